#pragma once
// The archer of "召唤射手": fights beside the hero with a scaled copy of the hero's battle
// attributes, fixed when it is made, its own attack rate and defence curve. Every completed loop
// of its "atk" animation is one shot.
#include <string>

#include "asset/script/player/HeroEnv.h"
#include "engine/AnimatedSprite.h"
#include "engine/Nodes2D.h"

namespace hero {

struct HitRecord;

class Partner : public eng::Node2D {
public:
    explicit Partner(HeroEnv& env, std::string name = "Partner");

    static constexpr double K1 = 3600;
    static constexpr double K2 = 10;

    // The summoning skill's battle copy and the monster record; builds attr and the attack rate.
    void setPlayer(const json& skill, const json& moster);
    void _ready() override;

    void callHurt(HitRecord& r);
    int64_t get_player_hurt(double atk, double share = 0) const;
    bool isCrit();
    double get_role_atk_speed() const;
    // One shot: the physical one and, with "魔能射手", the magic one.
    void shoot();

    HeroEnv& env;
    eng::AnimatedSprite* sprite = nullptr;
    json skill_info;
    json atk_moster;
    attrs::BattleAttr attr;  // every key of the battle attributes, then of the buffs, scaled
    attrs::BuffMap attr_buff;
    double buff_skill = 0;
    double xx_pct = 0;   // lifesteal percent of "吸血射手"
    double mtk_atk = 0;  // magic-shot factor of "魔能射手", 0 = none
    bool has_skill_1 = false, has_skill_3 = false;
    double skill_1_a = 0, skill_1_b = 0;

protected:
    bool autostart_ = true;  // the archer shoots from the moment it stands on the field

private:
    void send(const HitRecord& r);
    double moster_num(const char* key) const;
};

// The assassin of "召唤刺客": fights like the archer, but only once the hero tells it `atk()`
// when the monster reaches the hero.
class Musher : public Partner {
public:
    explicit Musher(HeroEnv& env);
    void atk();
};

}  // namespace hero
