#pragma once
// The battlefield strip: spawns monsters, hands the fight to the hero, pays out kills, keeps the
// battle log and the two buff icon rows.
#include <functional>
#include <memory>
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
    BattleEnv& env_;
};
