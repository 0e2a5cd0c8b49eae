#pragma once
// The monster of one encounter: runs in from the right, hits the hero once per cycle of its attack
// animation, takes the hero's damage packets with their statuses, runs the named monsters' effects,
// and reports its death to the battlefield and the walking panel.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "asset/script/moster/BattleEnv.h"
#include "asset/script/player/HeroEnv.h"
#include "engine/AnimatedSprite.h"
#include "engine/Node.h"

class BaseMoster : public eng::Node2D, public hero::MonsterView {
public:
    using json = nlohmann::ordered_json;
    enum class MosterStatus { RUN, IDLE, ATK, DIE };

    explicit BaseMoster(BattleEnv& env, std::string name = "BaseMoster");

    // Called by the battlefield before the monster is added.
    virtual void setData(const json& record);
    void _ready() override;  // the base start-up, then the kind's own (startup_kind)
    void _physics_process(double dt) override;

    void _draw() override;  // title and health bar

    // Steps that kinds replace.
    virtual void startup_kind() {}
    virtual void attack();
    virtual void hurt(const json& packet);
    virtual void m_death();
    virtual void player_death();
    virtual void atk_cycle();                 // the hit at the end of an attack-animation cycle
    virtual double boss_skill(double amount);  // attack-side named effects
    virtual double boss_skill_2(double a);     // difficulty and intake-side named effects
    virtual double other_buff(double a);       // resistance
    virtual void heroSkill();                  // set-up weakening

    void removeHp(double amount);
    void set_speed(double factor);
    void add_vfx(eng::Node* effect);
    void clear();
    void addMosterStatus(const json& packet);

    void showSkillTv(const std::string& text, const std::string& colour);
    void showTv(const std::string& text, const std::string& colour);
    static std::string get_hurt_string(double v);
    // Colour and column of a damage kind: 0 attack, 1 skill, 2 element; big = enlarged and in front.
    static void kind_style(const std::string& kind, std::string& colour, int& column, bool& big);
    // Damage of the monster's blow on the hero for the given hero defence.
    static double get_moster_hurt(const json& record, double hero_def);

    bool has_buff(const std::string& s) const;

    // What the hero reads and does to the live monster.
    double current_hp() const override { return hp; }
    bool has_status(std::string_view s) const override;
    json& own_record() override { return data; }
    void set_angel_revelation(double seconds) override;
    void show_skill_tv(const std::string& text, const std::string& colour) override { showSkillTv(text, colour); }

    // State read by the hero side and by kinds.
    json data;
    json moster_temp_data;
    double hp = 0;
    std::vector<std::string> status_buff;
    std::vector<std::string> buff_array;
    MosterStatus moster_status = MosterStatus::DIE;
    double speed = 8;
    eng::Vec2 velocity;
    bool is_atk_start = false;
    double hurt_num = 0;
    double ms = 0;
    int boss_hf = 1;

    // Shown state.
    std::string title;
    std::string tint;
    double bar_max = 0, bar_value = 0;
    double title_y = -60;
    eng::AnimatedSprite* sprite = nullptr;  // the body's frames
    bool physics_on = true;
    double atk_fps = 6;
    eng::Node2D* vfx_anchor = nullptr;

    static constexpr double kContactGap = 70;  // body half widths of hero and monster
    static constexpr float kTitleFont = 16.f;
    static constexpr double kTitleGap = 22;    // the name's top above the life bar
    // The name line over the life bar: the title and the name, the grade shown once.
    std::string label_text() const;
    static constexpr double kBurnSeconds = 1.0;

protected:
    BattleEnv& env_;
    void play(const std::string& anim);
    void stop_anim() { sprite->stop(); }
    void on_anim_finished();
    virtual void refresh_atk_rate();
    void count_kill();  // ach.ach_count.kill_count + 1
    double snap_attr(const char* key) const;
    void restore_attr(const char* key);  // the snapshot's value, whole or real as it was
    json& attr() { return data["attr"]; }
    double attr_num(const char* key) const;
    bool num_show();  // the settings' damage numbers switch (on when unset)
    void set_attr(const char* key, double v) { data["attr"][key] = v; }
    void remove_status(const std::string& s);
    void self_buff_roll();
    void label(const std::string& text, const std::string& colour, int column, bool big, bool skill);
    int64_t draw100();
    bool ready_ = false;
    int64_t label_seq_ = 0;
};

// The holy warrior: the base without any change.
class WhMoster : public BaseMoster {
public:
    explicit WhMoster(BattleEnv& env) : BaseMoster(env, "WhMoster") {}
};

// A figure without combat: falls under gravity, faces the other way, joins no group.
class Moster : public eng::Node2D {
public:
    Moster() : eng::Node2D("Moster") {}
    eng::Vec2 velocity;
    bool mirrored = false;
    double floor_y = 0;
    void _ready() override { mirrored = true; }
    void _physics_process(double dt) override;
};
