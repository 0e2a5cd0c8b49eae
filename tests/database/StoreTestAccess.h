#pragma once
// Tests only: a store's record in place, to set up what a hand-edited or older file would hold
// without going through the store's operations. Nothing is saved; where the store keeps a change
// mark, the hand-out moves it, as the store's own changes do.
#include <string>

#include "database/BagDataBase.h"
#include "database/CampDataBase.h"
#include "database/FireFbDataBase.h"
#include "database/MapDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SkillDataBase.h"
#include "util/Json.h"

struct StoreTestAccess {
    static util::json& role(RoleDataBase& r) { return r.write(); }
    static util::json* soul_trial(RoleDataBase& r) { return r.soul_trial_rec(); }
    static util::json& hq(RoleDataBase& r) { ++r.ys_mark_; return r.role_hq_; }
    static util::json& settings(SettingDataBase& s) { return s.setting_data_; }
    static util::json& bgm_array(SettingDataBase& s) { return s.bgm_array_; }
    static util::json& all_lv_gif(SettingDataBase& s) { return s.all_lv_gif_; }
    static util::json& skills(SkillDataBase& s) { return s.stored_rec(); }
    static util::json& battle_skills(SkillDataBase& s) { return s.in_atk_; }
    static util::json& transfer_catalogue(SkillDataBase& s) { return s.all_transkill_; }
    static util::json& camp(CampDataBase& c) { return c.rec(); }
    // A dungeon kind's catalogue list (a damaged or changed file).
    static util::json& fb_list(FireFbDataBase& f, const std::string& kind) { return f.fb_data_[kind]; }
    // The map catalogue as read (a changed file).
    static util::json& map_catalogue(MapDataBase& m) { return m.base_data_; }
    // The equipment piece's record; nullptr when no piece has the id.
    static util::json* equ_piece(BagDataBase& b, int64_t id) { return b.piece(id); }
    // The building's record; nullptr when the camp has none of that name.
    static util::json* camp_building(CampDataBase& c, const std::string& name) { return c.building(name); }
};
