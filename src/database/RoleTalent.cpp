/*
 * Turns learned talent names into stat bonuses by looking each one up in a fixed table, whose
 * member pointers say which field to raise.
 */
#include "database/RoleTalent.h"

#include <array>
#include <cmath>

namespace {

// per: what the amount is multiplied by (L = level / 10 at least 1, or the level itself).
enum class Per { L, Level, One };
// Each row sets one of attr and buff and leaves the other null, which the adding loop skips.
struct PassiveRow {
    const char* name;
    double attrs::CombatAttr::*attr;
    double attrs::BuffMap::*buff;
    double amount;
    Per per;
};
const std::array<PassiveRow, 6> kPassives{{
    {"初级剑技", &attrs::CombatAttr::atk, nullptr, 100, Per::L},
    {"防御加强", &attrs::CombatAttr::def, nullptr, 150, Per::L},
    {"魔能提升", &attrs::CombatAttr::mtk, nullptr, 70, Per::L},
    {"血雾", nullptr, &attrs::BuffMap::atk_hf_xx, 5, Per::One},
    {"坚不可摧", nullptr, &attrs::BuffMap::hurt_exempt, 5, Per::One},
    {"魔能强化", &attrs::CombatAttr::mtk, nullptr, 15, Per::Level},
}};

}  // namespace

void RoleTalent::addRoleAttr(const util::json& role, attrs::CombatAttr& attr, attrs::BuffMap& buff) {
    if (!role.is_object()) return;
    auto it = role.find("talent_array");
    if (it == role.end() || !it->is_array()) return;
    double lv = util::num(role, "role_lv");
    // At level 37 L is 3, so 初级剑技 adds 300 atk, while 魔能强化 uses the full level: 15 x 37 = 555 mtk.
    double L = std::trunc(lv / 10);
    if (L < 1) L = 1;
    // A name listed twice is added twice.
    for (const auto& t : *it) {
        if (!t.is_string()) continue;
        const auto& name = t.get_ref<const std::string&>();
        for (const auto& row : kPassives) {
            if (name != row.name) continue;
            double v = row.amount * (row.per == Per::L ? L : row.per == Per::Level ? lv : 1.0);
            if (row.attr) attr.*row.attr += v;
            if (row.buff) buff.*row.buff += v;
        }
    }
}
