#pragma once
// Job 4, the blood king: a melee caster. One basic strike per attack animation, one magic chance
// skill, and a transfer that turns part of each hit taken into shield. Most of its strength is in
// the battle-start passives and the archers the hero summons for it.
#include "asset/script/player/BaseAtkScript.h"

namespace hero {

class Player;

class BloodKingScript : public BaseAtkScript {
public:
    explicit BloodKingScript(HeroEnv& env);
    std::unique_ptr<BaseAtkScript> fresh() const override { return std::make_unique<BloodKingScript>(env); }

    double _hurt(double amount, const std::string& kind) override;
    void doSimpleAttack(double local_buff = 1.0) override;
    void doSkill(const json* record) override;
    // This class rolls nothing when hit.
    void hasHurtSkill() override {}
    void skill_1();

    // Battle-start passives of job 4, applied by the hero node: ice shield, enchanted hand and the
    // summons. Archers take the battle attributes as they stand now.
    static void battle_start(Player& p);

    TransRow trans_2;  // 14: chance, share of the hit, percent of the share that becomes shield
};

}  // namespace hero
