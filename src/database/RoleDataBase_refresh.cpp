// Battle copies of the pipeline result: made when no fight runs, with the set and talent bonuses of
// battle, and at the start of a dungeon run with its debuffs and caps.
#include <cmath>

#include "database/RoleDataBase_attr.h"

using json = util::json;

namespace {

bool talent_held(const json& role, const char* name) {
    if (!role.is_object()) return false;
    auto it = role.find("talent_array");
    if (it == role.end() || !it->is_array()) return false;
    for (const auto& t : *it)
        if (t.is_string() && t.get_ref<const std::string&>() == name) return true;
    return false;
}

}  // namespace

void RoleAttrPipeline::reload_attr_check_tz(attrs::BattleAttr& copy, const json& role) {
    int brave = 0;
    for (const auto& s : role_tz) brave += s == "熔岩套-勇者庇护";
    if (brave >= 6) {
        copy.hp *= 1.1;
        copy.atk *= 1.1;
        copy.def *= 1.1;
    }
    copy.max_hp = copy.hp;
    if (talent_held(role, "战前准备")) {
        double b = std::trunc(copy.hp * 0.15);
        copy.max_hp += b;
        copy.hp += b;
    }
}

bool RoleAttrPipeline::reload_atk_attr(const json& role, int walk_status) {
    if (walk_status == kWalkAtk || walk_status == kWalkWaitAtk) return false;
    if (!role_atk_attr) return false;
    role_in_atk_attr = attrs::BattleAttr(*role_atk_attr);
    role_in_atk_ys_attr = role_ys_attr;
    reload_attr_check_tz(role_in_atk_attr, role);
    role_in_atk_attr.max_mp = role_atk_attr->mp;
    role_in_atk_buff = role_buff;
    has_battle_copy = true;
    return true;
}

bool RoleAttrPipeline::reload_atk_attr_with_debuff(const json& role, int walk_status, bool in_fb,
                                                   const json& debuff) {
    if (walk_status == kWalkAtk || walk_status == kWalkWaitAtk) return false;
    if (!role_atk_attr) return false;
    // A run's copy keeps its max_mp: a new copy inside a run starts from the previous one's.
    double keep_max_mp = role_in_atk_attr.max_mp;
    role_in_atk_attr = attrs::BattleAttr(*role_atk_attr);
    role_in_atk_ys_attr = role_ys_attr;
    reload_attr_check_tz(role_in_atk_attr, role);
    role_in_atk_attr.max_mp = in_fb ? keep_max_mp : role_atk_attr->mp;
    role_in_atk_buff = role_buff;
    has_battle_copy = true;
    if (!debuff.is_object()) return true;

    auto& c = role_in_atk_attr;
    for (auto it = debuff.begin(); it != debuff.end(); ++it) {
        if (!it->is_number()) continue;
        double v = it->get<double>();
        const std::string& k = it.key();
        if (k == "atk") c.atk *= 1 - v;
        else if (k == "def") c.def *= 1 - v;
        else if (k == "hp") { c.hp *= 1 - v; c.max_hp = c.hp; }
        else if (k == "speed") c.speed *= 1 - v;
        else if (k == "crit") c.crit *= 1 - v;
    }
    auto cap = [&](const char* key, double& value) {
        auto it = debuff.find(key);
        if (it != debuff.end() && it->is_number() && value > it->get<double>()) value = it->get<double>();
    };
    cap("speed_max", c.speed);
    // xx_max is a fraction (the dungeon board shows it x 100 as "吸血限制 30%"); lifesteal is in
    // percent points.
    if (auto it = debuff.find("xx_max"); it != debuff.end() && it->is_number()) {
        double limit = it->get<double>() * 100;
        if (role_in_atk_buff.atk_hf_xx > limit) role_in_atk_buff.atk_hf_xx = limit;
    }
    cap("atk_def_max", role_in_atk_buff.atk_def);
    cap("hurt_exempt_max", role_in_atk_buff.hurt_exempt);
    return true;
}
