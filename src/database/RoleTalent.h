#pragma once
// The talent set of the hero. Here: the passive stage of the attribute pipeline, the flat bonuses of
// the six passive talents learned in the role record's talent_array.
#include "util/AttrTypes.h"
#include "util/Json.h"

class RoleTalent {
public:
    // Adds, for every learned passive talent, its bonus to attr and buff. L = whole part of
    // role_lv / 10, at least 1. Other talent names add nothing here.
    static void addRoleAttr(const util::json& role, attrs::CombatAttr& attr, attrs::BuffMap& buff);
};
