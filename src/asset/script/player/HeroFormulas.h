#pragma once
// Damage after defence and attack rate as the hero side calls them: the shared formulas of
// AtkUtils, read from plain numbers so that a hit does no lookup.
#include <cmath>
#include <cstdint>

#if __has_include("util/AtkUtils.h")
#include "util/AtkUtils.h"
#define HERO_HAS_ATKUTILS 1
#endif

namespace hero {

// Damage that attack `atk` deals against defence `def` with the hero's pierce and level.
inline int64_t player_hurt(double atk, double def, double atk_def, double role_lv) {
#ifdef HERO_HAS_ATKUTILS
    return AtkUtils::player_hurt(atk, def, atk_def, role_lv);
#else
    if (atk_def > 0) def = def - def * atk_def / 100.0;
    if (def < 0) def = 0.1;
    double a = def / (def + role_lv * 3600.0 + 10.0);
    if (a >= 1) a = 0.999;
    return static_cast<int64_t>(atk * (1 - a));
#endif
}

// Frames per second of the attack animation.
inline double role_atk_speed(double speed, int64_t job) {
#ifdef HERO_HAS_ATKUTILS
    return AtkUtils::role_atk_speed(speed, job);
#else
    double r;
    if (speed <= 5000) r = speed * 0.0012;
    else if (speed <= 20000) r = 6 + (speed - 5000) * 0.0002;
    else if (speed <= 200000) r = 9 + (speed - 20000) * 0.00007;
    else r = 21.6 + (speed - 200000) * 0.0000001;
    const double base = job == 6 ? 10 : job == 7 ? 16 : 6;
    return std::floor(base * (1 + r) * 10 + 0.5) / 10;
#endif
}

}  // namespace hero
