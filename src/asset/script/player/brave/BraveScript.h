#pragma once
// Job 0, the brave: a melee class. Hits taken are 10 % lighter, a timed guard at battle start, a
// true strike every few basic attacks, basic attacks that can hit several times as hard, and three
// animated skills, one of which breaks the monster's armour.
#include "asset/script/player/BaseAtkScript.h"

namespace hero {

class BraveScript : public BaseAtkScript {
public:
    explicit BraveScript(HeroEnv& env);
    std::unique_ptr<BaseAtkScript> fresh() const override { return std::make_unique<BraveScript>(env); }

    void attack_mode() override;
    double _hurt(double amount, const std::string& kind) override;
    void doSimpleAttack(double local_buff = 1.0) override;
    void doSkill(const json* record) override;

    static constexpr const char* TRANS_3_ICON = "textrue/skill/ys/release_v1.2_61.png";

    TransRow trans_1, trans_2, trans_3;
    double trans_3_num = 1;
    int atk_num = 0;

protected:
    void attack_frame_ends(int frame) override;

private:
    void end_skill();
    void show_name_once();
};

}  // namespace hero
