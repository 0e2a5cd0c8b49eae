#pragma once
// Job 3, the blademaster (女武神): a melee defender whose damage grows out of its defence. Two
// strikes per attack cycle, a harder defence at creation, counter hits on every hit taken, on-hit
// skills that may all fire on one hit, and a share of the monster's hit points erased at contact.
#include "asset/script/player/BaseAtkScript.h"

namespace hero {

class BlademasterScript : public BaseAtkScript {
public:
    explicit BlademasterScript(HeroEnv& env);
    std::unique_ptr<BaseAtkScript> fresh() const override { return std::make_unique<BlademasterScript>(env); }

    double _hurt(double amount, const std::string& kind) override;
    void attack_mode() override;
    void doSimpleAttack(double local_buff = 1.0) override;
    void doSkill(const json* record) override;
    void hasHurtSkill() override;

    void skill_1(const SkillRec& s);  // 铠甲防御
    void skill_2(const SkillRec& s);  // 攻防转换
    void skill_3(const SkillRec& s);  // 反击风暴
    void skill_4(const SkillRec& s);  // 战盾
    void skill_5(const SkillRec& s);  // 反射

    static constexpr double SHIELD_HIT_GAP = 0.03;

    TransRow trans_1, trans_2, trans_3;  // transfer skills 10, 11, 12
    double fj = 0;                       // counter ratio of "反击"

private:
    void show_name(const SkillRec& s);
    // The hero side's monster record, writable (the war shield lowers its defence).
    json* moster_record();
    void moster_def_add(double d);
};

}  // namespace hero
