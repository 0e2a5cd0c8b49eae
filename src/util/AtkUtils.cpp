/*
 * Turns attack and defence into whole damage, and battle speed into an attack animation rate. Both
 * damage directions share one shape: defence over defence plus a level term is the blocked share,
 * and the rest of the attack goes through whole_damage. Overloads taking a monster record read it
 * through null-tolerant helpers, so a missing number counts as 0.
 */
#include "util/AtkUtils.h"

#include <cmath>
#include <limits>

namespace {

// Whole part toward zero, kept inside int64 (a degenerate defence must not make it undefined).
int64_t whole_damage(double v) {
    // NaN would fail both range tests below and reach the cast, so it has to leave here.
    if (!std::isfinite(v)) return 0;
    constexpr double lim = 9.0e18;
    if (v > lim) return static_cast<int64_t>(lim);
    if (v < -lim) return -static_cast<int64_t>(lim);
    return static_cast<int64_t>(std::trunc(v));
}

const util::json* field(const util::json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

double number(const util::json* j) { return (j && j->is_number()) ? j->get<double>() : 0.0; }

}  // namespace

int64_t AtkUtils::player_hurt(double atk, double def, double atk_def, double role_lv) {
    if (atk_def > 0) def = def - def * atk_def / 100;
    if (def < 0) def = 0.1;
    // With atk 1000, def 3610 and level 1 the share is 3610 / (3610 + 3600 + 10) = 0.5, so 500
    // lands.
    double a = def / (def + role_lv * K1 + K2);
    if (a >= 1 || !std::isfinite(a)) a = 0.999;
    return whole_damage(atk * (1 - a));
}

int64_t AtkUtils::moster_hurt(double atk, double lv, const util::json* other_attr, double def) {
    if (other_attr && other_attr->is_object()) {
        // Order matters: from atk 100, atk_pass 50 then atk_true 20 gives 170, the reverse 180.
        for (auto it = other_attr->begin(); it != other_attr->end(); ++it) {
            if (!it->is_number()) continue;
            const double v = it->get<double>();
            const std::string& k = it.key();
            if (k == "atk_def") def = def - def * v / 100;
            else if (k == "atk_pass") atk = atk + atk * v / 100;
            else if (k == "atk_true") atk = atk + v;
        }
    }
    const double a = def / (def + lv * K3 + K4);
    return whole_damage(atk * (1 - a));
}

double AtkUtils::moster_def(const util::json& moster) {
    const util::json* attr = field(moster, "attr");
    return attr ? number(field(*attr, "def")) : 0.0;
}

int64_t AtkUtils::moster_hurt(const util::json& moster, double def) {
    const util::json* attr = field(moster, "attr");
    const double atk = attr ? number(field(*attr, "atk")) : 0.0;
    return moster_hurt(atk, number(field(moster, "lv")), field(moster, "other_attr"), def);
}

// Each segment starts where the previous one ends (6, 9, 21.6), so the bonus never jumps; changing
// a rate means changing the later offsets too.
double AtkUtils::speed_bonus(double s) {
    if (s <= 5000) return s * 0.0012;
    if (s <= 20000) return 6 + (s - 5000) * 0.0002;
    if (s <= 200000) return 9 + (s - 20000) * 0.00007;
    return 21.6 + (s - 200000) * 0.0000001;
}

double AtkUtils::role_atk_speed(double speed, int64_t job) {
    const double base = job == 6 ? 10.0 : (job == 7 ? 16.0 : 6.0);
    // Speed 5000 on base 6 gives 6 * (1 + 6) = 42.
    const double rate = base * (1 + speed_bonus(speed));
    // Nearest tenth, halves up; the small nudge keeps 135.6 from landing on 135.59999.
    return std::floor(rate * 10 + 0.5 + 1e-9) / 10;
}
