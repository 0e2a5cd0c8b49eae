#pragma once
// The class behaviour base: what every hero class shares in a fight. One fresh copy per battle;
// its timed effects wait on timers it owns, so a discarded copy never resumes them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "asset/script/player/HeroEnv.h"
#include "engine/Value.h"

namespace eng {
class AnimatedSprite;
class SceneTree;
}

namespace hero {

class Player;
class SoundPlayer;

// One hit on its way to the monster side ("moster_hurt" / "hurt").
struct HitRecord {
    double hurt_num = 0;
    std::string hurt_type = "无";
    double hurt_type_num = 0;
    double hurt_time = 0;
    std::string skill_type = "无";
    std::string img;        // status icon, sent when not empty
    std::string crit_type;  // kind of a crit, sent when not empty
    json to_json() const;
};

// A skill of the battle copy, read once per change of that copy.
struct SkillRec {
    std::string name, title, img, type, skill_frames;
    attrs::NameId id = 0;
    int job = -1;
    bool is_use = false;
    bool on_roll = false;  // type "概率触发"
    bool on_hit = false;   // type "受击触发"
    std::vector<double> vals;  // json_array, level-scaled
    double j(size_t k) const { return k < vals.size() ? vals[k] : 0.0; }
    static SkillRec from_json(const json& s);
};

class HeroEnv;
// The battle copy of the skill of that name when it is enabled, or null.
const json* enabled_skill(HeroEnv& env, const char* name);

// Names the fight code tests, interned once.
struct Names;
const Names& names();

// A transfer skill's row for its level (T[k]); empty when the hero does not own it.
struct TransRow {
    bool owned = false;
    std::vector<double> v;
    double operator[](size_t k) const { return k < v.size() ? v[k] : 0.0; }
    static TransRow from_json(const json& t);
};

// Where a class's attack animation acts: the frames of its basic strikes and the frame on which a
// due skill is chosen. A class whose skills are rolled on any frame chooses first, and a skill it
// picks takes that frame instead of the strike.
struct AttackFrames {
    std::vector<int> strikes;
    int choose = any_frame;
    static constexpr int any_frame = -1;
};

class BaseAtkScript : public eng::Owner {
public:
    BaseAtkScript(HeroEnv& env, AttackFrames frames);
    ~BaseAtkScript() override;
    // A new copy: creation runs again (transfer skills read anew, every field at its default).
    virtual std::unique_ptr<BaseAtkScript> fresh() const = 0;

    // ---- contract with the hero node, in battle order ----
    virtual void setPlayer(eng::AnimatedSprite* sprite, eng::SceneTree* tree, SoundPlayer* audio,
                           SoundPlayer* skill_audio, Player* parent);
    virtual void setMoster(const json* record);
    // The hero's level is read once per battle copy and again after a level-up.
    void level_changed() { role_lv_ = env.role_lv(); }
    virtual void attack_mode() {}
    // One frame of the attack animation against `record`.
    void doAttack(const json* record);
    virtual void doSimpleAttack(double local_buff = 1.0);
    void chooseSkill();
    void doAllSkill();
    double skillBuff(double amount);
    void callHurt(HitRecord& r);
    bool isCrit();
    void is_ys();
    virtual double _hurt(double amount, const std::string& kind) { return amount; }
    virtual void hasHurtSkill();
    virtual bool onDead() { return false; }
    virtual void quit();
    virtual void doSkill(const json* record) {}

    // ---- shared skills and angel hooks ----
    void currency_skill_4(const SkillRec& s);
    void angel_on_cast();
    void angel_echo(double ratio, bool boost);
    void angel_heal(double n);

    // ---- names in cooling_array (hot markers kept as flags for the hit path) ----
    bool cooling_has(const std::string& name) const;
    void cooling_add(const std::string& name);
    void cooling_remove(const std::string& name);
    const std::vector<std::string>& cooling() const { return cooling_array; }
    bool only_has(const std::string& name) const;
    void only_add(const std::string& name) { only_skill.push_back(name); }

    // Damage after defence against the record being fought: D(x) and D(x, s).
    int64_t D(double x) const;
    int64_t D(double x, double share) const;
    // Sends a hit record now (delivered at the end of the frame, in issue order).
    void send(const HitRecord& r);
    // Separate record: a fresh copy of hurt_bean with only the amount and kind set.
    void send_plain(double num, const char* type);
    void float_skill(const std::string& text, const std::string& colour = "");
    void add_role_buff(const std::string& img);
    void remove_role_buff(const std::string& img);
    void play_sound(SoundPlayer* p, const std::string& path);
    // Sets the speed of every animation of the hero's sprite that `pred` accepts.
    void set_anim_speed_if(bool (*pred)(const std::string&), double fps);

    HeroEnv& env;

    // Fields (defaults in every fresh copy).
    HitRecord hurt_bean;
    HitRecord bean;
    const json* atk_moster = nullptr;
    Player* parentNode = nullptr;
    eng::AnimatedSprite* player = nullptr;
    eng::SceneTree* tree = nullptr;
    SoundPlayer* audio = nullptr;
    SoundPlayer* skill_audio = nullptr;
    bool has_temp_skill = false;
    SkillRec temp_skill;
    bool is_skill = false;
    bool is_show_skill_name = false;
    int atk_time = 10;
    int skill_time = 0;
    double rand_count = 0;
    std::vector<std::string> cooling_array;
    std::vector<std::string> only_skill;
    int sword_sd = 10;
    double talent_mag_hp = 0;
    double dead_time = 0;
    bool is_in_speed = false, is_in_atk_buff = false, is_in_def_buff = false;
    struct TrueBuff {
        bool is_true = false;
        double num = 0;
    } is_in_true_buff;
    bool angel_psalm_attack_active = false;
    int64_t angel_psalm_attack_token = 0;
    bool angel_psalm_guard_active = false;
    int64_t angel_psalm_guard_token = 0;
    bool angel_verdict_force_crit = false;
    bool angel_verdict_last_forced = false;
    bool angel_echo_boost_active = false;
    int64_t angel_echo_boost_token = 0;
    bool quitted = false;

protected:
    // A class's own parts of an attack frame: before anything else (the record is set), and
    // after the strikes and the skill choice of the frame.
    virtual void attack_frame_starts() {}
    virtual void attack_frame_ends(int frame) {}
    const std::vector<SkillRec>& skills();

private:
    void cast_step(int step, double t);
    AttackFrames frames_;
    void read_moster(const json* record);
    std::vector<SkillRec> skills_;
    uint64_t skills_stamp_ = ~uint64_t{0};
    const json* skills_src_ = nullptr;
    double moster_def_ = 0, moster_max_hp_ = 0, moster_hp_ = 0;
    double role_lv_ = 1;
    bool flag_sword_storm_ = false, flag_energy_ = false;
};

}  // namespace hero
