#pragma once
// Job 7, the dark sword: a melee hybrid. Each attack animation holds a physical and a magic basic
// strike, and the three transfers chain across them: a physical strike readies an empowered magic
// strike, which readies a follow-up after the next physical strike.
#include "asset/script/player/BaseAtkScript.h"

namespace hero {

class Player;

class DarkSword : public BaseAtkScript {
public:
    explicit DarkSword(HeroEnv& env);
    std::unique_ptr<BaseAtkScript> fresh() const override { return std::make_unique<DarkSword>(env); }

    void attack_mode() override;
    double _hurt(double amount, const std::string&) override { return amount; }
    void doSimpleAttack(double local_buff = 1.0) override;
    void doMagicAttack(double local_buff = 1.0);
    void doSkill(const json* record) override;
    void skill_1();
    void skill_2();
    void skill_3();
    void skill_4();
    void skill_5();
    double get_book_attack_buff() const;
    void do_book_true_hurt(double h);

    // Battle-start passive of job 7, applied by the hero node.
    static void battle_start(Player& p);

    TransRow trans_1, trans_2, trans_3;  // 22, 23, 24
    std::string trans_1_name, trans_2_name, trans_3_name;
    bool trans_magic_ready = false;
    bool trans_return_ready = false;

protected:
    void attack_frame_ends(int frame) override {
        if (frame == 10) doMagicAttack();
    }

private:
    void twin_hit(double ka, double km, double factor, const char* blessing);
};

}  // namespace hero
