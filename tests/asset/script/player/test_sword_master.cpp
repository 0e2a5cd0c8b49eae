// Job 5, the sword master: the undying window cut off or not by the battle's end, the opening
// storm on the derived attack, the growing strike, the skills.
#include "ClassHarness.h"

#include "asset/script/player/SwordMaster/SwordMaster.h"

namespace herotest {
namespace {

class SwordMasterFight : public JobFight {};

// Both runs open the same window; they differ only in whether hurt_over comes before it runs out.
TEST_F(SwordMasterFight, UndyingWindowDelaysDeathByItsSecondsUnlessTheBattleEndsFirst) {
    for (const bool kill_first : {false, true}) {
        SCOPED_TRACE(kill_first);
        // With 100 hit points, each strike of 1000 is lethal.
        next_case([](auto& h) { h.pipeline.hp = 100; });
        // Transfer 17 holds the window's seconds and the attack gain in percent: 2 seconds, and
        // 1000 × 1.5 = 1500.
        env->data.trans = json{{"17", {{"lv", 1}, {"array", {{2, 50}}}}}};
        trace_calls();
        add_job_hero(5);
        engage();
        // The monster's death would end the battle as well, so it is ruled out and hurt_over stays
        // the only early end.
        monster->immortal = true;
        auto* S = script<hero::SwordMaster>();
        ASSERT_NE(S, nullptr);
        monster->strike(1000);  // lethal
        step();
        EXPECT_FALSE(player->is_Death);
        EXPECT_DOUBLE_EQ(S->dead_time, 2);
        EXPECT_DOUBLE_EQ(env->attr().atk, 1500) << "attack + 50 % for the window";
        monster->strike(1000);  // a second lethal hit inside the window does not kill either
        step();
        EXPECT_FALSE(player->is_Death);
        if (kill_first) {
            player->hurt_over();
            // Three seconds outlast the window of two, so a delayed death that survived the
            // battle's end would show up here.
            run_for(3);
            EXPECT_FALSE(player->is_Death);
            EXPECT_TRUE(only("player_hurt.call_death").empty());
        } else {
            // 1.9 and then 0.2 seconds close in on the window's end from both sides.
            run_for(1.9);
            EXPECT_FALSE(player->is_Death);
            run_for(0.2);
            EXPECT_TRUE(player->is_Death);
            EXPECT_EQ(only("player_hurt.call_death").size(), 1u);
        }
    }
}

TEST_F(SwordMasterFight, WithoutTheSecondTransferDeathComesAtOnceAndHitsAreTenPercentLighter) {
    env->data.pipeline.hp = 100;
    env->reload_atk_attr();
    add_job_hero(5);
    engage();
    // The 900 left after the reduction still exceeds the 100 hit points, so the strike below
    // kills.
    EXPECT_DOUBLE_EQ(player->roleAtkScript->_hurt(1000, "基础"), 900);
    monster->strike(1000);
    step();
    EXPECT_TRUE(player->is_Death);
}

TEST_F(SwordMasterFight, OpeningStormCutsOnTheDerivedAttackAtItsPace) {
    // The array reads as duration, interval and percent: 3 seconds at one cut per second gives 3 /
    // 1 = 3 cuts of 50 % each.
    env->data.trans = json{{"18", {{"lv", 1}, {"array", {{3, 1, 50}}}}}};
    env->data.skills = json::array({skill("强化术", "被动技能", "", {100, 50}, 5)});
    add_job_hero(5);
    spawn_fx();
    step();
    // The raised copy tells the two attacks apart: half of 1600 would be 800, while the cuts
    // expected below are 500, half of the derived 1000.
    EXPECT_DOUBLE_EQ(env->attr().atk, 1600) << "battle copy raised by 强化术";
    contact();
    step();
    // Counts over the whole trace, which is not cleared in this test, and matches the exact text,
    // so basic strikes are left out.
    auto count_cuts = [&] { return std::count(trace.begin(), trace.end(), std::string("hit 撕咬 500")); };
    EXPECT_EQ(fx->vfx, (V{"SmHitBox"}));
    EXPECT_EQ(count_cuts(), 1) << "the first cut lands at once, on the derived attack (1000 x 50 %)";
    // Slightly more than a second, so that a cut due right at the one-second mark is included.
    run_for(1.02);
    EXPECT_EQ(count_cuts(), 2);
    run_for(1.0);
    EXPECT_EQ(count_cuts(), 3);
    run_for(3);
    EXPECT_EQ(count_cuts(), 3) << "a / b cuts in all";
}

TEST_F(SwordMasterFight, StrikesOnFrameTwoAndGrowsItsAttackEverySixthStrike) {
    // Each growth adds 100 to the attack, taking it from 1000 to 1100.
    env->data.trans = json{{"16", {{"lv", 1}, {"array", {{100}}}}}};
    add_job_hero(5);
    engage();
    trace.clear();
    run_for(8);
    const auto h = hits_only();
    ASSERT_GE(h.size(), 8u);
    // Five strikes on the start attack, the sixth is the first to use the grown one.
    EXPECT_EQ(V(h.begin(), h.begin() + 8),
              (V{"无 1000", "无 1000", "无 1000", "无 1000", "无 1000", "无 1100", "无 1100", "无 1100"}));
    // The window begins after the entry for frame 2, so a hit as its first element was struck on
    // that very frame.
    const V w = window("atk:2", "atk:2");
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w[0], "hit 无 1000");
}

// Checks only the first skill hits of each case; later casts in the run are not compared.
TEST_F(SwordMasterFight, SkySkillGrowsEachCastAndDoomShredsThroughTheHitFinishing) {
    struct Case {
        const char* skill;
        std::vector<double> vals;
        const char* book;
        V first_hits;
    };
    // Sky with attack 1000: 1000 × 1.1 × 1.2 = 1320, then 1440 and 1560 as the factor grows by 0.1
    // a cast. A flurry cut is 1000 × 0.35 × 2 = 700.
    const std::vector<Case> cases{
        // Sky, j1 = 10: 1.1, 1.2, 1.3 of the attack, x 1.2 with its book.
        {"天穹", {100, 10}, "天穹之力", {"撕咬 1320", "撕咬 1440", "撕咬 1560"}},
        // Doom, j1 = 50 against defence 3610: shred 1805 x 2 (book) = 3610; D(3610) = 1805, x 2.
        {"殒命", {100, 50}, "殒命附魔", {"无 3610 碎甲(3610,0)"}},
        // Flurry: five quick cuts of D(1000 x 0.35) x 2.
        {"连击术", {100, 10}, "顶击连击术", {"撕咬 700", "撕咬 700", "撕咬 700", "撕咬 700", "撕咬 700"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skill);
        // Starts each case afresh, so the skill and the book are set after it and before the hero
        // is added.
        next_case();
        env->data.skills = json::array({skill(c.skill, "概率触发", "n", c.vals, 5, "剑术大师")});
        set_book(c.book);
        trace_calls();
        add_job_hero(5);
        // Only 殒命 needs defence to shred; at zero defence the other hits keep their plain
        // products.
        const double def = std::string(c.skill) == "殒命" ? 3610 : 0;
        engage(1e9, def);
        trace.clear();
        run_for(12);
        V skill_hits;
        // Basic strikes are labelled 无, and so is the hit of 殒命, which is why that one is
        // recognised by its 碎甲 part instead.
        for (const auto& h : hits_only())
            if (h.rfind("撕咬", 0) == 0 || h.find("碎甲") != std::string::npos) skill_hits.push_back(h);
        // Must stop the test when hits are missing, as the next line would otherwise read past the
        // end of skill_hits.
        ASSERT_GE(skill_hits.size(), c.first_hits.size());
        EXPECT_EQ(V(skill_hits.begin(), skill_hits.begin() + static_cast<long>(c.first_hits.size())), c.first_hits);
    }
}

}  // namespace
}  // namespace herotest
