// Job 4, the blood king, and its archers: strike and roll frames, the ice skill, the shield
// transfer, the battle-start passives and summons, the archer's own shots, rate and riders.
#include "ClassHarness.h"

#include "asset/script/player/BloodKing/BloodKingScript.h"
#include "asset/script/player/BloodKing/Partner.h"

namespace herotest {
namespace {

class BloodKing : public JobFight {};

TEST_F(BloodKing, StrikesOnFrameThreeRollsOnFiveAndTheIceSkillHitsAsMagicAtOnce) {
    auto& d = env->data;
    d.pipeline.mtk = 2000;
    d.skills = json::array({skill("冰晶冲击", "概率触发", "n", {100, 50}, 4, "水元素")});
    set_book("冰魄冲击");
    d.blessing["冰晶冲击"] = 10;
    keep_texts = true;
    add_job_hero(4);
    engage();
    trace.clear();
    step(150);
    // Frame 3 strikes; frame 5 rolls once the counter is full; the skill acts on the next frame.
    // Ice: D(2000 x (1.5 + 0.5)) x 3 (book) x 1.1 (blessing), no crit roll, no riders.
    const V w = window("atk:3", "atk:3");
    ASSERT_GE(w.size(), 3u);
    EXPECT_EQ(V(w.begin(), w.begin() + 3), (V{"hit 无 1000", "atk:4", "atk:5"}));
    const auto h = hits_only();
    ASSERT_GE(h.size(), 3u);
    auto it = std::find(h.begin(), h.end(), "魔伤 13200");
    ASSERT_NE(it, h.end());
    EXPECT_EQ(std::count(h.begin(), h.end(), "魔伤 13200"), std::count(trace.begin(), trace.end(),
                                                                     std::string("showSkillTv 水元素▪冰晶冲击")));
    // The skill state ends at once: basic strikes go on right after the ice hit.
    const auto ice = std::find(trace.begin(), trace.end(), "hit 魔伤 13200");
    const auto next_hit = std::find_if(ice + 1, trace.end(), [](const std::string& t) { return t.rfind("hit ", 0) == 0; });
    ASSERT_NE(next_hit, trace.end());
    EXPECT_EQ(*next_hit, "hit 无 1000");
}

TEST_F(BloodKing, ShieldTransferMovesItsShareAndNoOnHitSkillIsRolled) {
    struct Case {
        double a;
        double expect;
        size_t shields;
    };
    for (const Case c : {Case{100, 600, 1}, Case{0, 1000, 0}}) {
        SCOPED_TRACE(c.a);
        next_case();
        env->data.trans = json{{"14", {{"lv", 1}, {"array", {{c.a, 40, 50}}}}}};
        // An always-rolling on-hit skill that this class must never roll.
        env->data.skills = json::array({skill("护甲增强", "受击触发", "", {100, 10, 5}, 0)});
        trace_calls();
        add_job_hero(4);
        engage();
        auto* S = script<hero::BloodKingScript>();
        ASSERT_NE(S, nullptr);
        trace.clear();
        EXPECT_DOUBLE_EQ(S->_hurt(1000, "基础"), c.expect);
        step();
        EXPECT_EQ(only("player_hurt.add_shield_one").size(), c.shields);
        EXPECT_DOUBLE_EQ(player->role_shield, c.shields ? 200 : 0);
        const double def = env->attr().def;
        monster->strike(100);
        step(2);
        EXPECT_DOUBLE_EQ(env->attr().def, def) << "no armour skill for job 4";
    }
}

TEST_F(BloodKing, BattleStartPassivesAndTwoArchersWithTheRetinueSet) {
    auto& d = env->data;
    d.role_attr[4] = 1000;
    d.pipeline.mtk = 500;
    d.skills = json::array({skill("寒冰护盾", "被动技能", "", {100, 2}, 4), skill("附魔之手", "被动技能", "", {100, 20}, 4),
                            skill("召唤射手", "被动技能", "", {100, 10}, 4), skill("召唤刺客", "被动技能", "", {100, 10}, 4)});
    set_book("究极护盾");
    set_book("强力护盾");
    set_pieces(attrs::SetId::SwRetinue, 6);
    d.num_show = true;
    add_job_hero(4);
    spawn_fx();
    step();
    // Shield: 500 + 2 x 1000 x 1.35; hand: 100 + 20 / 100 x 1000.
    EXPECT_DOUBLE_EQ(env->attr().def, 3200);
    EXPECT_DOUBLE_EQ(env->attr().mtk, 800);
    EXPECT_EQ(only("skilltv 寒冰护盾"), (V{"skilltv 寒冰护盾：护甲+3200 #00CED1"}));
    std::vector<std::pair<std::string, double>> summons;
    for (const auto& c : player->array->children())
        summons.emplace_back(c->name(), static_cast<eng::Node2D*>(c.get())->position.x);
    ASSERT_EQ(summons.size(), 3u);
    EXPECT_EQ(summons[0], (std::pair<std::string, double>{"Partner", -80}));
    EXPECT_EQ(summons[1].second, -110);
    EXPECT_NE(summons[2].first.find("Musher"), std::string::npos);
    // Archers take the attributes before the set and book effects: atk 1000 x (0.25 + 0.1).
    auto* a = static_cast<hero::Partner*>(player->array->children()[0].get());
    EXPECT_DOUBLE_EQ(a->attr.atk, 350);
    EXPECT_DOUBLE_EQ(a->attr.mtk, 800 * 0.35);
    // The assassin waits for contact; the archers shoot already: each loop of 8 frames at 6 a second.
    auto* m = static_cast<hero::Musher*>(player->array->children()[2].get());
    EXPECT_FALSE(m->sprite->is_playing());
    contact();
    step();
    EXPECT_TRUE(m->sprite->is_playing());
    // Frees every summon at the end of the battle.
    monster->immortal = false;
    monster->hp = 1;
    run_for(2);
    EXPECT_TRUE(monster->dead);
    step();
    EXPECT_TRUE(player->array->children().empty());
}

TEST_F(BloodKing, ArcherShotIgnoresAThirdOfDefenceWithAFloorOfOneAndCarriesItsRiders) {
    auto& d = env->data;
    d.pipeline.mtk = 1000;
    env->reload_atk_attr();
    env->buff().atk_true = 100;    // x 0.35 = 35
    env->buff().atk_max_hp = 10;   // x 0.35 = 3.5: above 3, counts as 3.2
    env->buff().atk_mtk = 100;     // x 0.35 = 35 % of the archer's magic attack (350)
    env->attr().hp = 100;          // hurt, so lifesteal shows
    d.skills = json::array({skill("吸血射手", "被动技能", "", {100, 10}, 4), skill("魔能射手", "被动技能", "", {100, 50}, 4)});
    set_book("究极弓手");
    g.tree.root()->make_child<Sink>();
    g.tree.root()->make_child<FxMonster>(1e9);
    auto a = std::make_unique<hero::Partner>(*env);
    json rec = json{{"name", "m"}, {"attr", {{"def", 0}, {"max_hp", 100000}, {"hp", 100000}}}};
    a->setPlayer(skill("召唤射手", "被动技能", "", {100, 10}, 4), rec);
    auto* archer = static_cast<hero::Partner*>(g.tree.root()->add_child(std::move(a)));
    EXPECT_DOUBLE_EQ(archer->xx_pct, 10);
    EXPECT_DOUBLE_EQ(archer->mtk_atk, 1.5);
    trace.clear();
    archer->shoot();
    step();
    // Physical: 1000 x 0.35 = 350 against a defence floored at 1 -> 349; + D(100000 x 3.2 %) = 3199;
    // riders in buff order: true 35, magic D(350 x 35 %) = 122; the record; the ultimate book's 70 %;
    // then the magic shot D(1000 x 1.5) = 1499 (def floor 1).
    EXPECT_EQ(hits_only(), (V{"真伤 35", "魔力 122", "无 3548", "真伤 2483.6", "魔力 1499"}));
    // Lifesteal: (349 + 122) x 10 % = 47, the max-hit-point share not counted.
    EXPECT_DOUBLE_EQ(env->attr().hp, 147);
}

TEST_F(BloodKing, ArcherRateFollowsItsOwnCurve) {
    struct Case {
        double speed, rate;
    };
    auto a = std::make_unique<hero::Partner>(*env);
    for (const Case c : {Case{0, 6}, Case{5000, 42}, Case{20000, 60}, Case{200000, 135.6}, Case{1200000, 136.2}}) {
        a->attr.speed = c.speed;
        EXPECT_DOUBLE_EQ(a->get_role_atk_speed(), c.rate) << c.speed;
    }
}

}  // namespace
}  // namespace herotest
