#pragma once
// The skill catalogues (skills, legend book, transfer skills), the hero's learned skills and their
// battle copy, in which every per-level value is already multiplied by the skill's level.
#include <cstdint>
#include <string>
#include <vector>

#include "util/Json.h"

namespace game { class Game; }

class SkillDataBase {
public:
    using json = util::json;
    static constexpr int64_t SKILL_MAX_LV = 150;

    explicit SkillDataBase(game::Game& g);
    void load();  // reads the catalogues again

    json all_skill = json::array();      // list of skill records
    json all_book = json::object();      // "0".."7" → legend-book skills of that class
    json all_transkill = json::object(); // "0".."7" → transfer skills of that class
    json all_field = json::array();      // the fields and their talents (field screen)
    std::string talent_file = "database/Talent.json";

    json role_skill = json::array();          // the hero's skills (unscaled values)
    json role_skill_in_atk = json::array();   // battle copy (scaled by level)

    void refreshSkill();
    void reload_in_atk();
    void reload_temp_skill(json& in_atk, const json& stored);
    bool addNewSkill(const std::string& name);
    json* findSkill_Role(const std::string& name);         // live
    json* findSkill_Role_in_atk(const std::string& name);  // live
    json find_in_trans(int64_t id) const;                  // copy or null

    // Per-level values of a json_array: index 1 .. n-1 for n == 2, 1 .. n-2 for n >= 3.
    static void scale_values(json& values, double lv, const json* unscaled = nullptr);

private:
    game::Game& game_;
    bool loaded_ = false;
    void sync_and_copy(bool cap_levels);
    const json* catalogue(const std::string& name) const;
};

// Rules of the transfer skills, read by the transfer screen and the transfer-skill screen.
namespace transfer {

constexpr int64_t kStartLv = 1;  // level of every transfer skill right after the transfer

// Job j owns the transfer skills 3j + 1 to 3j + 3.
std::vector<int64_t> skill_ids(int64_t job);
// `info` with each "{}" filled by the next value of `row`. A row shorter than the text starts
// over from its first value: one value may serve two effects of the same skill.
std::string fill_info(const std::string& info, const util::json& row);
// Row `lv` (1-based, kept inside the table) of a transfer skill record's `array`; null without rows.
util::json row_of(const util::json& skill, int64_t lv);
// Number of level rows of a transfer skill record.
int64_t max_lv(const util::json& skill);

}  // namespace transfer
