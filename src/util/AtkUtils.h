#pragma once
// Damage after defence and the hero's attack rate. They run on every hit: plain arithmetic on
// fields, no allocation.
#include <cstdint>

#include "util/Json.h"

class AtkUtils {
public:
    // Defence divisors: hero hits a monster (per hero level, addend), monster hits the hero.
    static constexpr double K1 = 3600, K2 = 10, K3 = 10, K4 = 3600;

    // Hero damage: attack `atk` against monster defence `def`, hero pierce `atk_def` (percent),
    // hero level `role_lv`. Whole number, toward zero.
    static int64_t player_hurt(double atk, double def, double atk_def, double role_lv);
    // Monster damage of one basic hit: the monster's attack and level against hero defence `def`,
    // after the monster's `other_attr` entries (atk_def, atk_pass, atk_true) in their stored order.
    static int64_t moster_hurt(double atk, double lv, const util::json* other_attr, double def);
    // Frames per second of the attack animation from battle speed and job.
    static double role_atk_speed(double speed, int64_t job);
    // The piecewise speed bonus r of the attack rate.
    static double speed_bonus(double speed);

    // Shorthands that read a monster record as the battlefield builds it.
    static double moster_def(const util::json& moster);
    static int64_t player_hurt(double atk, const util::json& moster, double atk_def, double role_lv) {
        return player_hurt(atk, moster_def(moster), atk_def, role_lv);
    }
    static int64_t player_hurt_def(double atk, const util::json& moster, double num, double atk_def,
                                   double role_lv) {
        return player_hurt(atk, moster_def(moster) * (1 - num), atk_def, role_lv);
    }
    static int64_t moster_hurt(const util::json& moster, double def);

    // ---- lifesteal and other hero-side helpers (hero combat code adds its members below) ----
};
