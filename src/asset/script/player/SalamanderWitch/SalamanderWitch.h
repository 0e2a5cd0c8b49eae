#pragma once
// Job 6, the salamander witch: a ranged fire mage. A magic bolt rides every basic strike, skills
// are rolled on any frame, and its magic attack turns into element damage: an affinity on all five
// element attributes and an element echo after every skill hit. The hero node writes the element
// fields at battle start.
#include "asset/script/player/BaseAtkScript.h"

namespace hero {

class Player;

class SalamanderWitch : public BaseAtkScript {
public:
    explicit SalamanderWitch(HeroEnv& env);
    std::unique_ptr<BaseAtkScript> fresh() const override { return std::make_unique<SalamanderWitch>(env); }

    void attack_mode() override {}
    double _hurt(double amount, const std::string& kind) override;
    void doSimpleAttack(double local_buff = 1.0) override;
    void doSkill(const json* record) override;
    void skill_1();
    void skill_2();
    void skill_3();
    void skill_4();
    void skill_5();
    void do_skill_element_hurt();
    double get_book_magic_attack_buff() const;
    void do_book_true_hurt(double h);

    // Battle-start work of job 6 done by the hero node after the stance: the book factor on magic
    // attack and the element setup of the class behaviour (when it is the witch's).
    static void battle_start(Player& p);

    TransRow trans_1, trans_2, trans_3;  // 19, 20, 21
    int64_t element_affinity_attr = 0;
    double element_affinity_buff = 1.0;
    double skill_element_ratio = 0.0;
    double skill_element_buff = 1.0;
    double skill_element_true_ratio = 0.0;

private:
    double magic_hit(double k, double factor, const char* blessing);
};

}  // namespace hero
