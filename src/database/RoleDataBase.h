#pragma once
// The hero's state: the role record of the current hero (loaded and migrated here), the walk
// status, and the store's derived data. Sections below are kept by the code that fills them.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "database/BlessingData.h"
#include "database/RoleDataBase_attr.h"
#include "engine/Value.h"
#include "util/AttrTypes.h"
#include "util/DayKey.h"
#include "util/Json.h"
#include "util/Utils.h"

namespace game { class Game; }

// The pipeline result, the derived lists, the battle copies and the per-hit data (role_atk_attr,
// last_attr, role_buff, role_tz, role_quality, role_ys_attr, role_pwoer, role_equ, role_attr,
// role_in_atk_attr, role_in_atk_buff, role_in_atk_ys_attr, hit) come from RoleAttrPipeline.
class RoleDataBase : public RoleAttrPipeline {
public:
    using json = util::json;

    explicit RoleDataBase(game::Game& g);

    // ================= core: role record, load and migration, daily bookkeeping =================
    static constexpr int64_t max_strength = 200;
    static constexpr int64_t WORLD_BOSS_DAILY_CHALLENGE_LIMIT = 10;
    static constexpr const char* SOUL_TRIAL_CAP_FIX_MARK = "soul_trial_cap_1000_fixed";
    static constexpr const char* SOUL_TRIAL_CAP_FIX_NOTICE_MARK = "soul_trial_cap_fix_notice_seen";

    // The role record of the current hero (null until loaded), read here; every change goes
    // through the store's operations, each of which moves role_mark().
    const json& role_data() const { return role_.get(); }
    uint64_t role_mark() const { return role_.mark(); }
    json role_status = json{{"walk_status", Utils::WALK}};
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

    // ================= changes the screens ask for =================
    // (changes) Defined in RoleDataBase_changes.cpp. Each changes the role record only; the
    // screen refreshes, saves and tells what it needs.
    // Breakthrough: tp + 1, back to level 1 with no experience or unspent points, every base point
    // + attr_gain, skill points + skill_gain, one talent point while learned + unspent stay below talent_cap.
    void break_through(double attr_gain, double skill_gain, size_t talent_cap);
    // The association's rebirth: level 1, no experience, one more rebirth counted.
    void rebirth();
    void wear_title(int64_t goods_id);
    void take_off_title();
    // The job transfer's skills ([id, level] pairs); one of them raised to lv (the first pair of
    // that id above level 0): false when none is.
    void set_transfer(json skills);
    bool raise_transfer_skill(int64_t skill_id, int64_t lv);
    void choose_field(const std::string& name);
    void learn_field_talent(const std::string& name);
    void learn_specialization(const std::string& name);  // ys_sz
    void mark_ys_task_done(const std::string& name);      // ys_task
    void mark_dark_bug_taken();
    // Daily ad rewards: the keys added when missing (true when any was), the day turned (true
    // when the record changed), one ad watched.
    bool ensure_ad_keys();
    bool turn_ad_day(const std::string& day_key);
    void count_ad_watched();
    // The daily sign-in's day turned to day_key.
    util::DayTurn turn_sign_in_day(const std::string& day_key);
    // Stamina: regained up to max_strength, added without a cap (a potion), spent (a card).
    void regain_strength(double n);
    void add_strength(double n);
    void spend_strength(double n);
    void mark_level_gift_taken(const json& name);  // lvgif
    void settle_new_player_choice();               // new_role_choose off
    void count_login();                            // ach.ach_count.login_count, when the record has it
    void set_last_mode(int mode);
    void set_equ_index(int64_t index);             // the worn preset, 1..3
    void set_current_fb(const json& fb);           // fb1
    // Attribute points: `spent` of the unspent ones given out as role_attr; all given back
    // ((level - 1) * 5 unspent, role_attr as base_attr).
    void spend_attr_points(double spent, json role_attr);
    void reset_attr_points();
    // Talents: one learned for a talent point; all given back.
    void learn_talent(const std::string& name);
    void reset_talents();
    // The legend book: made when missing (returned), a skill comprehended, a level up (the extra
    // chance back to 0), the extra chance after a failure.
    const json& ensure_book();
    void learn_book_skill(const std::string& name);
    void raise_book_level();
    void set_book_progress(double prg);
    void ensure_book_progress();  // book_prg 0 when missing
    // Titles owned: the list made when missing (returned), one added.
    const json& ensure_title_list();
    void add_title(int64_t goods_id);
    // The worn preset (equ_<equ_index>), null when it is not a list; one slot set (an id or null).
    const json* worn_preset() const;
    void set_preset_slot(size_t slot, json equ_id);
    // What battles change: a dungeon finished (fb_over), a kill counted, the next dark level
    // opened (dark_map_max + 1, dark_map to it), one more abyss layer (sy).
    void mark_fb_over(const std::string& name);
    void count_kill();
    void advance_dark_map();
    void count_abyss_layer();
    // The offline-time sync point (unix seconds) and the stretch held after it; the key added as 0
    // when missing (true when the record exists).
    bool ensure_offline_sync_key(bool& added);
    void set_offline_sync_time(int64_t unix_seconds);
    void set_offline_sync_held(int64_t seconds);  // written when above 0 or already present
    static constexpr const char* OFFLINE_SYNC_KEY = "last_offline_sync_unix";
    static constexpr const char* OFFLINE_SYNC_HELD_KEY = "last_offline_sync_held";
    static constexpr const char* AD_DAILY_HELD_KEY = "ad_daily_held";
    static constexpr const char* SIGN_IN_HELD_KEY = "daily_sign_in_held";

    // ================= equipment blessings, attribute pipeline, battle copies =================
    // (equip) Defined in RoleDataBase_refresh.cpp.
    // Recomputes everything derived from the role record, makes a new battle copy when no fight
    // runs, and broadcasts "role_data" / "roleDataUpdate". Does nothing but broadcast before a record.
    void refresh();
    // A new battle copy from the last result (not while the walk status is ATK or WAIT_ATK).
    void reload_atk_attr();
    // The same with a dungeon's debuff map; the battlefield calls it before marking the run.
    void reload_atk_attr_with_debuff(const json& debuff);
    // One run of the pipeline on the role record; the result is not kept (refresh keeps it).
    attrs::CombatAttr get_atk_attr();
    // Loads the soul artifact record, then refresh and reload_atk_attr; returns the role record.
    json getData();
    // The ys_table record of the current hero, or null.
    json get_role_sy();
    // The animation frame set of job 0..7 ("brave/BraveAnimation", ...); nullopt for any other.
    static std::optional<std::string> get_role_frames(int job);
    // Hand-off to the attribute-change popup (previous, new); unset: no popup.
    std::function<void(const attrs::CombatAttr&, const attrs::CombatAttr&)> attr_change;
    // The hero's dungeon-run flag (is_in_fb of the hero node); unset: not in a run.
    std::function<bool()> is_in_fb;

    // ================= progress: experience, currencies, seal, rank, soul trial, gems =================
    // (stores) experience, levels, currencies, seal, adventurer rank, soul trial, gems, soul
    // artifact sums, gift codes, book and transfer skills, equipment blessings.
    // Defined in RoleDataBase_progress.cpp.
    static int64_t get_up_lv_exp(double lv);
    void addExp(double gain);
    void is_LvUp(double gain);
    int64_t get_max_role_lv() const;
    void direct_lvup_to_1000();
    void addGold(const std::string& type, double n);
    bool useGold(const std::string& type, double n);
    // Unspent skill points: a reward adds (finite, not negative), a learned or raised skill spends one.
    void add_skill_points(double n);
    bool spend_skill_point();
    bool is_lv_seal_break() const;
    double get_remake_count() const;
    bool can_break_lv_seal();
    std::string get_lv_seal_break_check();
    std::string break_lv_seal();

    static int64_t get_adv_lv_exp(double rank, double grade);
    void addAdvExp(double gain);
    void is_LvAdvUp(double gain);
    void advAttrUpdate();

    // The 16 soul trial blessings in table order: id → {name, max_lv, base_cost, quality, icon, info, require}.
    static const util::json& get_soul_trial_bless_defs();
    int64_t get_soul_trial_bless_level(const std::string& id);
    int64_t get_soul_trial_bless_cost(const std::string& id);
    bool is_soul_trial_bless_max(const std::string& id);
    bool is_soul_trial_bless_unlocked(const std::string& id);
    std::string get_soul_trial_bless_require_text(const std::string& id);
    void apply_soul_trial_bless_attr(attrs::CombatAttr& attr, attrs::BuffMap& buff);
    util::json upgrade_soul_trial_bless(const std::string& id);

    // The soul trial record, its missing parts added first; nullptr without a role record.
    const util::json* get_soul_trial_data() { return soul_trial_view(); }
    int64_t get_soul_trial_rebirth_count();
    int64_t get_soul_trial_rebirth_need_layer();
    double get_soul_trial_difficulty_multiplier();
    static util::json get_soul_trial_rebirth_rewards();
    bool can_rebirth_soul_trial();
    util::json grant_soul_trial_reward();
    util::json rebirth_soul_trial();
    bool add_soul_trial_attr(int64_t index, int64_t count);
    util::json reset_soul_trial_attr();
    bool add_soul_trial_point(double count);
    bool add_soul_trial_fragemt(double count);
    void set_fb_last_clear_time(const std::string& fb_name, double seconds);
    double get_fb_last_clear_time(const std::string& fb_name) const;

    // Gems of one equipped piece into the pipeline; gems 45..49 go to base points 0, 2, 4, 1, 3.
    void addGems(attrs::CombatAttr& attr, attrs::BuffMap& buff, std::span<double> base_points, const util::json& piece);
    // Soul artifacts, saved as ys_table: {role_id, hq_array}; null until loaded. Read here; the
    // changes below move ys_mark.
    const json& role_hq() const { return role_hq_; }
    uint64_t ys_mark() const { return ys_mark_; }
    const util::json* get_hq_name(const std::string& name) const;  // an owned artifact, or nullptr
    void put_hq(json record);  // the record whole (a load)
    // One artifact more (the record made for the current hero when there is none).
    void add_hq(json artifact);
    // An owned artifact one grade up: lv + 1, every element + step; false when not owned.
    bool upgrade_hq(const std::string& name, double step);
    static void raise_hq(json& artifact, double step);
    void addCdk(const std::string& code);
    bool hasBookSkill(const std::string& name) const;
    util::json getTransSkill(int64_t id);               // copy with `lv`, or null
    std::string getTransJob() const;                    // "剑圣" .. "魔渊" by role_job, "" otherwise
    // Soul artifact sums: elements into `ys`, base entries into attr and buff.
    void get_ys_data(attrs::CombatAttr& attr, attrs::BuffMap& buff, attrs::ElementArray& ys);

    // Equipment blessings (data, texts, caches); the pipeline adds the mechanic sums.
    BlessingData blessing;
    const util::json& get_blessing_data_list() { return blessing.get_blessing_data_list(game_); }
    util::json get_blessing_data_by_id(const util::json& id) { return blessing.get_blessing_data_by_id(game_, id); }
    int64_t get_blessing_level(const util::json& id, const util::json& lv) { return blessing.get_blessing_level(game_, id, lv); }
    double get_blessing_value(const util::json& id, const util::json& lv) { return blessing.get_blessing_value(game_, id, lv); }
    std::string get_blessing_display_name(const util::json& id, const util::json& lv) {
        return blessing.get_blessing_display_name(game_, id, lv);
    }
    std::string get_blessing_desc(const util::json& id, const util::json& lv) { return blessing.get_blessing_desc(game_, id, lv); }
    void rebuild_equipped_blessing_bonus_cache(const util::json& role_equ) {
        blessing.rebuild_equipped_blessing_bonus_cache(game_, role_equ);
    }
    double get_equipped_blessing_bonus(const std::string& s) const { return blessing.get_equipped_blessing_bonus(s); }
    double get_skill_blessing_multiplier(const std::string& s) const { return blessing.get_skill_blessing_multiplier(s); }
    double get_mechanic_blessing_bonus(const std::string& k) const { return blessing.get_mechanic_blessing_bonus(k); }
    void apply_equipped_blessing_mechanics(attrs::CombatAttr& attr, attrs::BuffMap& buff);

private:
    friend struct StoreTestAccess;  // tests only: tests/database/StoreTestAccess.h
    // The role record: written only through write(), which moves the mark the saver compares, so a
    // change cannot be left out of the next post.
    class Record {
    public:
        const json& get() const { return rec_; }
        json& write() { ++mark_; return rec_; }
        uint64_t mark() const { return mark_; }
    private:
        json rec_ = nullptr;
        uint64_t mark_ = 0;
    };
    Record role_;
    // The record to change now; take it again after a post rather than keeping it.
    json& write() { return role_.write(); }
    // The soul trial record with its missing parts added: to change (moves the mark), or to read
    // (moves it only when a part was missing).
    util::json* soul_trial_rec();
    const util::json* soul_trial_view();
    util::json& book_rec();  // the legend book, made when missing, to change
    json role_hq_ = nullptr;
    uint64_t ys_mark_ = 0;
    void post_save();
    json& first_clear_list();
    game::Game& game_;
    // What role_equ was copied from: the equipment list at its change mark, and the preset's ids. A
    // refresh with both unchanged keeps the copies it has.
    struct WornFrom {
        const void* bag = nullptr;
        uint64_t mark = 0;
        json ids;
    };
    std::optional<WornFrom> worn_from_;
};
