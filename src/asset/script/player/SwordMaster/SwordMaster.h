#pragma once
// Job 5, the sword master: a fast melee duellist. Grows its attack every sixth strike, can double
// a strike by chance, opens each fight with a timed storm of cuts, takes 10 % less damage, and
// with its second transfer refuses to die for a few seconds while its attack rises.
#include "asset/script/player/BaseAtkScript.h"
#include "engine/Nodes2D.h"

namespace hero {

class Player;

// The hit effect of the opening storm: a visual that frees itself.
class SmHitBox : public eng::Node2D {
public:
    SmHitBox() : eng::Node2D("SmHitBox") {}
    void _process(double dt) override;
    double life = 0.6;

private:
    double age_ = 0;
};

class SwordMaster : public BaseAtkScript {
public:
    explicit SwordMaster(HeroEnv& env);
    std::unique_ptr<BaseAtkScript> fresh() const override { return std::make_unique<SwordMaster>(env); }

    bool onDead() override;
    void attack_mode() override;
    double _hurt(double amount, const std::string& kind) override;
    void doSimpleAttack(double local_buff = 1.0) override;
    void doSkill(const json* record) override;
    void trans_3_skill();
    void skill_1();
    void skill_2();
    void skill_3();

    // Battle-start passives of job 5, applied by the hero node.
    static void battle_start(Player& p);

    TransRow trans_1, trans_2, trans_3;  // 16, 17, 18
    int atk_count = 0;
    bool is_in_dead_time = false;
    int tq_count = 1;

private:
    void cut(double count);
    void flurry_hit(int left, double j1, double factor, double m);
};

}  // namespace hero
