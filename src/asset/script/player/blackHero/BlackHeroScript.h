#pragma once
// Job 1, the black hero: a fighter whose skills scale with magic attack. A shield with damage
// absorption, a magic rider and magic piercing from its transfer skills; one animated two-hit
// skill, two instant magic blasts and two timed magic buffs.
#include "asset/script/player/BaseAtkScript.h"
#include "engine/Node.h"

namespace hero {

class BlackHeroScript : public BaseAtkScript {
public:
    explicit BlackHeroScript(HeroEnv& env);
    std::unique_ptr<BaseAtkScript> fresh() const override { return std::make_unique<BlackHeroScript>(env); }

    void attack_mode() override;
    void doSimpleAttack(double local_buff = 1.0) override;
    void doSkill(const json* record) override;

    TransRow trans_1, trans_2, trans_3;  // transfer skills 4, 5, 6

private:
    void end_skill();
    void end_instant();
    void show_name();
    void timed_mtk(const SkillRec& s);
    void timed_magic_sword(const SkillRec& s);
};

// The bolt a ranged black hero ("当我不会远程？") throws at the end of every stance cycle: a short
// visual the monster carries on itself; it frees itself after one flight.
class BlackHeroBolt : public eng::Node2D {
public:
    BlackHeroBolt() : eng::Node2D("BlackHeroBolt") {}
    // Flight time follows the attack rate: one cycle of its frames at `fps`.
    void start(double fps);
    static constexpr int FRAMES = 6;
    double life = 0;
};

}  // namespace hero
