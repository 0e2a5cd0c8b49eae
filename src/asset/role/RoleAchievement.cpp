/*
 * Builds the achievement rows from the role record afresh on each call of counters, keeping no
 * copy, so a changed record shows at the next call.
 */
#include "asset/role/RoleAchievement.h"

#include <cmath>

#include "database/RoleDataBase.h"
#include "game/Game.h"
#include "util/Json.h"

using util::json;

RoleAchievement::RoleAchievement(game::Game& g) : eng::Screen("RoleAchievement"), g_(g) {}

std::vector<std::pair<std::string, std::string>> RoleAchievement::counters() const {
    static const std::pair<const char*, const char*> kRows[] = {
        {"kill_count", "击杀怪物"}, {"login_count", "累计登录"}, {"ad_count", "观看广告"}, {"remake_count", "累计重生"}};
    const json* counts = nullptr;
    const json& r = g_.role->role_data();
    // Each level is tested before it is indexed; if one is missing or not an object, counts stays
    // null and all rows show 0.
    if (r.is_object() && r.contains("ach") && r["ach"].is_object() && r["ach"].contains("ach_count") &&
        r["ach"]["ach_count"].is_object())
        counts = &r["ach"]["ach_count"];
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [key, label] : kRows) {
        double v = counts ? util::num(*counts, key) : 0;
        // NaN, infinities and negatives become 0, and trunc then drops fractions: 3.9 shows as 3.
        if (!std::isfinite(v) || v < 0) v = 0;
        out.emplace_back(label, util::number_text(std::trunc(v)));
    }
    return out;
}
