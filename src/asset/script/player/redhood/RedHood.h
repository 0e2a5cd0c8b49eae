#pragma once
// Job 2, the red hood: a ranged physical class built on crits and dodging. It opens every battle
// shooting from its stance ("skill_4"), where two transfer skills strengthen its shots and slow the
// approaching monster; all its skills act at once.
#include "asset/script/player/BaseAtkScript.h"

namespace hero {

class RedHood : public BaseAtkScript {
public:
    explicit RedHood(HeroEnv& env);
    std::unique_ptr<BaseAtkScript> fresh() const override { return std::make_unique<RedHood>(env); }

    void doSimpleAttack(double local_buff = 1.0) override;
    void doSkill(const json* record) override;

    // The opening stance, where transfers 7 and 8 act.
    bool in_stance() const;

    TransRow trans_1, trans_2, trans_3;  // transfer skills 7, 8, 9

protected:
    void attack_frame_starts() override;

private:
    void show_name(const SkillRec& s);
    void flash_sword(const SkillRec& s);
    void dodge_skill(const SkillRec& s);
    void crit_up(const SkillRec& s);
};

}  // namespace hero
