#pragma once
// The battlefield strip: spawns monsters, hands the fight to the hero, pays out kills, keeps the
// battle log and the two buff icon rows.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "asset/script/moster/BattleEnv.h"
#include "engine/Node.h"
#include "util/MosterUtils.h"

class BaseMoster;
class SkillBuffItem;

class Land : public eng::Node2D {
public:
    using json = nlohmann::ordered_json;
    explicit Land(BattleEnv& env);

    void _ready() override;

    void addMoster(const std::string& name);
    void addCardMoster(const std::string& name);
    void clearMoster();
    void showTv(const std::string& text, const std::string& colour);
    void win(const json& record);
    void set_equ();

    void addRoleBuff(const std::string& path) { add_buff(role_buff, role_row, path); }
    void removeRoleBuff(const std::string& path) { remove_buff(role_buff, role_row, path); }
    void addMosterBuff(const std::string& path) { add_buff(moster_buff, moster_row, path); }
    void removeMosterBuff(const std::string& path) { remove_buff(moster_buff, moster_row, path); }
    void removeAllBuff();

    // ---- modes ----
    void go_fb();
    void is_fb_next();
    void fb_over();
    void create_fb_moster(const json& record, const std::string& fb_name);
    bool go_soul_trial();
    bool ensure_soul_trial_state();
    void soul_trial_win(const json& record);
    void soul_trial_fail();
    bool go_world_boss(const json& record);
    bool quick_world_boss(const json& record);
    void world_boss_win(const json& record);
    void world_boss_fail();
    void sy_mode(bool auto_mode);
    void call_slime();

    // Dungeon monsters still to come; nothing before the first run, -1 after a run.
    std::optional<int64_t> fb_count;
    bool is_in_soul_trial = false;
    bool is_in_world_boss = false;
    static constexpr int64_t kFbMonsters = 50;

    MosterUtils mosterUtils;
    std::vector<std::string> role_buff, moster_buff;
    eng::Node2D* spawn = nullptr;   // spawn marker
    eng::Node2D* msgbox = nullptr;  // battle log
    eng::Node2D* role_row = nullptr;
    eng::Node2D* moster_row = nullptr;
    // Lines shown so far (the window draws msgbox; the headless summary counts these).
    size_t log_count = 0;

    static constexpr double kPayWait = 0.35;

private:
    enum class Builder { Normal, Card };
    void spawn_moster(const std::string& name, Builder b);
    void add_buff(std::vector<std::string>& list, eng::Node2D* row, const std::string& path);
    void remove_buff(std::vector<std::string>& list, eng::Node2D* row, const std::string& path);
    struct Step {
        std::function<void()> fn;
        double wait_after;
    };
    void run_steps(std::shared_ptr<std::vector<Step>> steps, size_t i);
    // Spawn marker, physics on, velocity zero, pushed ahead of a hero that stands too close.
    void place(BaseMoster& m);
    void end_challenge();  // both challenge flags and the hero's is_in_fb off, walking again
    void grant_world_boss(const json& record, double times);
    static json boss_key(const json& record);
    BattleEnv& env_;
};
