#pragma once
// The hero on the battlefield: walk and battle states, battle start, the attack hook driven by
// the sprite's frames, damage taken, shields, death and the end of a battle.
//
// Groups it answers (calls are delivered at the end of the frame):
//   "role_status": wait_atk(monster node, monster record), roleStatusUpdate, roleLVup, eventTrigger(text)
//   "player_hurt": attack_mode, hurt(amount, kind), hurt_over, call_death, add_shield(points),
//                  add_shield_one(points), set_shield_ep(factor), showTv(text, colour),
//                  showSkillTv(text, colour), showEffect(name), addBuff(name, icon),
//                  doTalentSkill(name), speed_update(fps)
// The battlefield also calls hurt_over() directly.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "asset/script/player/BaseAtkScript.h"
#include "asset/script/player/HeroEnv.h"
#include "asset/script/player/PlayerNodes.h"
#include "engine/Node.h"

namespace eng {
class AnimatedSprite;
class AnimationPlayer;
class Timer;
}

namespace game {
class Game;
}

namespace hero {

class TalentBuff;
class RoleTalentSkill;

// One row of the job table.
struct JobRow {
    const char* frames;   // animation frame set as the data names it ("brave/BraveAnimation")
    const char* anim_set; // sprite set under res/textrue/anim ("hero_0")
    eng::Vec2 offset;
    bool mirrored;
    double scale;         // 0: as the scene has it
};
const JobRow& job_row(int job);
// The class behaviour of a job (any job without its own class fights as the brave).
std::unique_ptr<BaseAtkScript> create_base_script(HeroEnv& env, int job);

class Player : public eng::Node2D {
    std::unique_ptr<HeroEnv> owned_env_;  // first: it outlives every other member

public:
    explicit Player(HeroEnv& env);
    // A hero that owns its world.
    explicit Player(std::unique_ptr<HeroEnv> env);
    ~Player() override;
    // The hero of the running game, on the stores.
    static std::unique_ptr<Player> create(game::Game& g);

    static constexpr double GRAVITY = 100;
    static constexpr double CHARGE_SPEED = 1200;

    void _ready() override;
    void _physics_process(double dt) override;

    // ---- group methods ----
    void wait_atk(eng::Node* moster_node, const json& record);
    void roleStatusUpdate();
    void roleLVup();
    void eventTrigger(const std::string& text);
    void attack_mode();
    void hurt(double amount, const std::string& kind);
    void hurt_over();
    void call_death();
    void add_shield(double points);
    void add_shield_one(double points);
    void set_shield_ep(double factor) { role_shield_ep = factor; }
    void showTv(const std::string& text, const std::string& colour);
    void showSkillTv(const std::string& text, const std::string& colour);
    void showEffect(const std::string& name);
    void addBuff(const std::string& name, const std::string& img);
    void doTalentSkill(const std::string& name);
    void speed_update(double fps);

    // ---- direct calls ----
    double get_angel_hymn_extra_attack();
    void check_atk();
    void reload_role_shield();
    void set_world_mode(int mode);
    void set_walk(int status);
    // Attack rate on "atk" and every animation whose name holds "skill".
    void apply_attack_rate();

    HeroEnv& env;

    // Fields read by other scripts.
    eng::Vec2 velocity;
    bool is_atk = false;
    bool is_Death = false;
    bool is_in_things = false;
    bool has_moster_record = false;
    json atk_moster;
    std::unique_ptr<BaseAtkScript> roleAtkScript;
    std::unique_ptr<BaseAtkScript> base_script;
    eng::NodeRef moster;
    int64_t atk_rand_time = 0;
    double role_shield = 0;
    double role_shield_ep = 1;
    bool is_in_fb = false;
    std::unique_ptr<RoleTalentSkill> talent_skill;
    int world_mode = NOR;
    std::unique_ptr<TalentBuff> role_talent_Buff;
    bool is_load_skill = false;
    bool is_fire_tz_hg = false, is_fire_tz_fh = false;
    int angel_hymn_hit_count = 0;
    bool angel_sanctuary_active = false;
    int64_t angel_sanctuary_battle_id = 0;
    int64_t angel_battle_token = 0;
    int64_t angel_wall_break_token = 0;
    std::optional<eng::Vec2> local_position;

    // Child nodes.
    eng::AnimatedSprite* sprite = nullptr;   // "player"
    ShieldBar* progress = nullptr;
    eng::Node2D* number_box = nullptr;
    eng::Node2D* skill_box = nullptr;
    eng::AnimatedSprite* effect = nullptr;
    eng::Node2D* alert = nullptr;
    eng::Label* alert_label = nullptr;
    eng::Node2D* lvup_mark = nullptr;
    eng::AnimationPlayer* anim_player = nullptr;
    eng::Node2D* array = nullptr;            // summons
    eng::Timer* talent_timer = nullptr;
    eng::Timer* buff_timer = nullptr;
    SoundPlayer* audio = nullptr;
    SoundPlayer* skill_audio = nullptr;

    // Scene settings.
    eng::Vec2 number_box_size{120, 60};
    eng::Vec2 skill_box_size{160, 60};
    double talent_period = 1.0;
    double floor_y = 0;          // the hero stands on the floor at this height
    double contact_gap = 40;     // a charge stops this far before the monster node

    // Every floating text as it is shown (text, colour, skill text): a record for screens and tests.
    std::function<void(const std::string&, const std::string&, bool)> on_float;

private:
    void on_frame_changed(int frame);
    void on_animation_finished();
    void end_runtime();
    void apply_job_effects();
    void doTzSkill();
    void doBookSkill();
    void contact_effects();
    void hymn_burst();
    void revelation_loop(int64_t token);
    void sanctuary_cycle(int64_t id);
    void lose_hp(double h);
    void immortal_effect(int v);
    void wall_break();
    void dodge_burst();
    void float_text(eng::Node2D* box, eng::Vec2 size, bool skill_text, const std::string& text,
                    const std::string& colour);
    void bind_methods();

    eng::Owner battle_owner_;   // angel timers of the current battle
    std::vector<std::unique_ptr<BaseAtkScript>> retired_scripts_;
    bool in_frame_hook_ = false;
    bool on_floor_seen_ = false;
    std::optional<double> dodge_saved_;
    uint64_t dodge_serial_ = 0;
    uint64_t battle_serial_ = 0;
    uint64_t copy_epoch_ = 0;   // battle copies rebuilt by this node
    bool first_load_ = false;   // this battle start applied the one-time hit-point boosts
};

}  // namespace hero
