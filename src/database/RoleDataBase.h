#pragma once
// The hero's state: the role record of the current hero (loaded and migrated here), the walk
// status, and the store's derived data. Sections below are kept by the code that fills them.
#include <cstdint>
#include <string>

#include "engine/Value.h"
#include "util/Json.h"
#include "util/Utils.h"

namespace game { class Game; }

class RoleDataBase {
public:
    using json = util::json;

    explicit RoleDataBase(game::Game& g);

    // ================= core: role record, load and migration, daily bookkeeping =================
    static constexpr int64_t max_strength = 200;
    static constexpr int64_t WORLD_BOSS_DAILY_CHALLENGE_LIMIT = 10;
    static constexpr const char* SOUL_TRIAL_CAP_FIX_MARK = "soul_trial_cap_1000_fixed";
    static constexpr const char* SOUL_TRIAL_CAP_FIX_NOTICE_MARK = "soul_trial_cap_fix_notice_seen";

    json role_data = nullptr;                                  // null until loaded
    json role_status = json{{"walk_status", Utils::WALK}};
    json role_hq = nullptr;                                    // soul artifacts, saved as ys_table
    bool is_need_show = false;                                 // mode notice after creation
    eng::NodeRef _player;                                      // the hero node, once on the field

    // The record hero creation writes. base_attr: the ten base points after distribution.
    static json new_role_record(int64_t id, const std::string& device_id, const std::string& name, int64_t job,
                                const json& base_attr, int64_t mode);
    // A fresh hero id: creation time in ms plus a random 0..9999, redrawn while a folder has it.
    int64_t draw_new_role_id();
    // Loads the current hero's role table, fills every missing key, returns the record (null when
    // no role table could be read).
    json get_role_data();
    // The key-filling steps of the load on a record in memory (the daily state is separate).
    static void migrate(json& rec);
    // The id of the current hero (the settings store's `role`).
    json role_id() const;
    // The walk status as a number.
    int walk_status() const { return static_cast<int>(util::whole(role_status, "walk_status", Utils::WALK)); }
    void set_walk_status(int s) { role_status["walk_status"] = s; }

    // Day key "%04d-%02d-%02d" of the local date; "" when the system gives no date.
    std::string get_today_day_key() const;
    // Boss key: the id as text (3 and "3" are the same boss).
    static std::string boss_key(const json& boss_id);
    void ensure_world_boss_daily_state();
    int64_t get_world_boss_today_remaining(const json& boss_id);
    bool consume_world_boss_challenge(const json& boss_id);
    int64_t consume_world_boss_challenges(const json& boss_id, double count);
    bool has_world_boss_first_clear(const json& boss_id);
    void mark_world_boss_first_clear(const json& boss_id);

    void apply_soul_trial_cap_fix_if_needed();
    bool should_show_soul_trial_fix_notice() const;
    void mark_soul_trial_fix_notice_seen();

    // ================= equipment blessings, attribute pipeline, battle copies =================

    // ================= progress: experience, currencies, seal, rank, soul trial, gems =================

private:
    void post_save();
    json& first_clear_list();
    game::Game& game_;
};
