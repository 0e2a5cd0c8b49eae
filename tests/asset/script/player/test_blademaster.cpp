// The blademaster (job 3): two strikes per cycle, the counter on raw blows, on-hit skills that all
// roll, the erase at contact, the timed defence skills and the war shield's barrage.
#include "ClassHarness.h"

#include "asset/script/player/Blademaster/BlademasterScript.h"
#include "asset/script/player/HeroFormulas.h"

namespace herotest {
namespace {

// Fixture with a base defence of 1000, the round figure behind most expected numbers: the on-hit
// skills, the armour guard and the stance swap all scale with defence rather than attack. Tests
// set skills, books, transfers and blessings first and call add_job_hero(3) after them.
class Blademaster : public ClassFight {
protected:
    void SetUp() override {
        ClassFight::SetUp();
        // Written to the pipeline and then carried into the battle attributes by reload_atk_attr,
        // so the order of these two lines matters.
        env->data.pipeline.def = 1000;
        env->reload_atk_attr();
    }
    // The cast is unchecked, so call this only after add_job_hero(3) has given the player a
    // blademaster script. It opens up fj and is_skill.
    hero::BlademasterScript* script() { return static_cast<hero::BlademasterScript*>(player->roleAtkScript.get()); }
};

TEST_F(Blademaster, StrikesOnFramesFiveAndTenAndRollsOnEleven) {
    env->data.skills = json::array({skill("铠甲防御", "概率触发", "n", {100, 5, 2}, 3, "女武神")});
    add_job_hero(3);
    engage();
    run_for(6);
    std::vector<std::string> frames_and_hits;
    // Only frame marks and hits are kept, because the exact comparison below would break on a buff
    // or text record falling inside the cycle.
    for (const auto& t : trace)
        if (t.rfind("atk:", 0) == 0 || t.rfind("hit ", 0) == 0) frames_and_hits.push_back(t);
    // A whole cycle: the hero frames of "atk" from the data (12), strikes on 5 and 10.
    EXPECT_EQ(window(frames_and_hits, "atk:0", "atk:11"), frames_with("atk", 11, {{5, {"无 1000"}}, {10, {"无 1000"}}}));
    // The roll falls on frame 11; the skill acts on the next frame, frame 0, with no strike of its own.
    const size_t cast = find_from(trace, "land.addRoleBuff textrue/skill/铠甲防御.png");
    ASSERT_NE(cast, std::string::npos);
    // This reads the full trace, since the filtered list has dropped the buff record. The assert
    // above must come first, or the index would be computed from npos.
    EXPECT_EQ(trace[cast - 1], "atk:0");
    EXPECT_EQ(trace[cast - 2], "atk:11");
}

TEST_F(Blademaster, CreationHardensDefenceAndTheCounterAnswersEveryRawBlowDodgedOrNot) {
    set_trans(10, {20});
    env->data.skills = json::array({skill("反击", "被动技能", "", {100, 30}, 3, "女武神")});
    env->data.blessing["反击"] = 50;
    add_job_hero(3);
    spawn_c();
    step();
    EXPECT_DOUBLE_EQ(env->data.attr.def, 1200) << "× (1 + 20 / 100) for this battle's copy";
    EXPECT_DOUBLE_EQ(script()->fj, 0.3);
    contact();
    step();
    // Drops whatever was recorded around contact, so the exact comparison sees only what the blow
    // causes.
    trace.clear();
    // fj × 1000 after 30 % of the monster's (zero) defence, × blessing 1.5.
    monster->strike(1000);
    step();
    EXPECT_EQ(hits_only(), std::vector<std::string>{"撕咬 450"});
    // A dodged blow is countered all the same.
    env->data.buff.dodge = 100;
    // With dodge at 100 the blow itself misses, yet the answer is still 1000 × 0.3 × 1.5 = 450:
    // the counter is worked out from the raw blow, not from the damage taken.
    trace.clear();
    monster->strike(1000);
    step();
    EXPECT_EQ(hits_only(), std::vector<std::string>{"撕咬 450"});
}

TEST_F(Blademaster, DisabledCounterGivesNoCounter) {
    json s = skill("反击", "被动技能", "", {100, 30}, 3, "女武神");
    s["is_use"] = false;
    env->data.skills = json::array({s});
    add_job_hero(3);
    engage();
    monster->strike(1000);
    step();
    // The trace also holds hits from other sources, so the loop rules out just the counter's kind
    // instead of asking for an empty list.
    for (const auto& h : hits_only()) EXPECT_NE(h.rfind("撕咬", 0), 0u) << h;
    EXPECT_DOUBLE_EQ(script()->fj, 0);
}

TEST_F(Blademaster, LifeEraseAtContactBeforeTheFirstStrike) {
    set_trans(12, {10});
    env->data.blessing["生命抹除"] = 100;
    keep_texts = true;
    add_job_hero(3);
    spawn_c(50000);
    step();
    EXPECT_TRUE(cm->removed.empty()) << "nothing before contact";
    frames_on = true;
    contact();
    step();
    ASSERT_EQ(cm->removed.size(), 1u);
    EXPECT_DOUBLE_EQ(cm->removed[0], 10000) << "hp 50000 × 10 % × blessing 2";
    const size_t erase = find_from(trace, "showSkillTv 生命抹除");
    const size_t first_hit = find_from(trace, "hit 无 1000");
    EXPECT_NE(erase, std::string::npos);
    // One step after contact may be too early for a basic hit, so a missing one is accepted; only
    // the order counts.
    EXPECT_TRUE(first_hit == std::string::npos || erase < first_hit);
}

// One row per source of the storm's factor. storm_chance becomes the skill's first parameter, and
// hits lists the expected records in the order they are sent.
struct OnHitCase {
    const char* label;
    std::vector<const char*> books;
    bool defender_set;
    double trans_11;
    double storm_chance;
    std::vector<std::string> hits;
};

// Storm factors: 1 gives 200, the book's 4 gives 800, and 1 + 3 + 0.5 = 4.5 gives 900. The reflect
// stays at 300 throughout, which shows that these bonuses touch the storm alone.
TEST_F(Blademaster, OnHitSkillsEachRollAndSeveralFireOnOneBlow) {
    // Defence 1000; storm j1 10: 1000 × 0.2 × factor after 15 % of the defence; reflect j1 20: 300.
    const std::vector<OnHitCase> cases{
        {"both fire, in list order", {}, false, 0, 100, {"撕咬 200", "撕咬 300"}},
        {"top counter book: × 4 and + 35 to each roll", {"顶级反击"}, false, 0, 0, {"撕咬 800", "撕咬 300"}},
        {"six defender pieces + 3, transfer 11 + 0.5", {}, true, 50, 100, {"撕咬 900", "撕咬 300"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto& d = next_case([](auto& h) {
            h.pipeline.hp = 1e6;
            h.pipeline.def = 1000;
        });
        d.skills = json::array({skill("反击风暴", "受击触发", "n", {c.storm_chance, 10}, 3, "女武神"),
                                skill("反射", "受击触发", "n", {100, 20}, 3, "女武神")});
        for (const char* b : c.books) set_book(b);
        if (c.defender_set) set_pieces(attrs::SetId::SwDefender, 6);
        if (c.trans_11) set_trans(11, {c.trans_11});
        trace_calls();
        add_job_hero(3);
        // Engage before scripting the draws, so that setup cannot use them up. 34 is the highest
        // draw that still passes a chance of 0 + 35, which pins the edge of the book's bonus; 99
        // passes only a full 100.
        engage();
        // Draws: the dodge roll of the blow, then one draw per on-hit skill.
        g.platform.random.script({99, 34, 99});
        monster->strike(100);
        step();
        EXPECT_EQ(hits_only(), std::vector<std::string>(c.hits.begin(), c.hits.end()));
        // Leftover draws must not leak into the next case.
        g.platform.random.clear_script();
    }
}

TEST_F(Blademaster, OnHitStrikeBetweenTheRollAndTheNextFrameSkipsTheChosenSkill) {
    env->data.skills = json::array({skill("铠甲防御", "概率触发", "n", {100, 5, 2}, 3, "女武神"),
                                    skill("反射", "受击触发", "n", {100, 20}, 3, "女武神")});
    add_job_hero(3);
    engage();
    auto* S = script();
    // Up to the roll: the chosen skill waits for the next frame.
    for (int i = 0; i < 2000 && !S->is_skill; ++i) step();
    ASSERT_TRUE(S->is_skill);
    // The blow lands after the roll on frame 11 and before the frame that would cast. Its on-hit
    // skill clears is_skill, so the armour guard is lost: no buff record, and defence stays at
    // 1000.
    monster->strike(100);
    step(12);
    EXPECT_FALSE(S->is_skill);
    EXPECT_EQ(count("land.addRoleBuff textrue/skill/铠甲防御.png"), 0u);
    EXPECT_DOUBLE_EQ(env->data.attr.def, 1000);
}

TEST_F(Blademaster, ArmourGuardAndStanceSwapLastTheirSecondsAndUndoTheirAmounts) {
    env->data.skills = json::array({skill("铠甲防御", "概率触发", "n", {100, 5, 1}, 3, "女武神")});
    set_book("强化铠甲");
    add_job_hero(3);
    engage();
    ASSERT_TRUE(run_until("land.addRoleBuff textrue/skill/铠甲防御.png"));
    step();
    // 1000 + 230 = 1230, and exactly 230 must come off again a second later.
    EXPECT_DOUBLE_EQ(env->data.attr.def, 1000 + 1000 * 0.2 * 1.15);
    run_for(1);
    EXPECT_DOUBLE_EQ(env->data.attr.def, 1000);

    // 1001 is chosen to make the share fractional, so the rounding shows: 1001 − 150 = 851, and
    // 30.03 becomes 30.
    next_case([](auto& h) { h.pipeline.def = 1001; });
    env->data.skills = json::array({skill("攻防转换", "概率触发", "n", {100, 5, 1}, 3, "女武神")});
    trace_calls();
    add_job_hero(3);
    engage();
    ASSERT_TRUE(run_until("land.addRoleBuff textrue/skill/攻防转换.png"));
    step();
    // Share 150.15: defence − 150, attack + whole part of 150.15 × 0.2 = 30, pierce + 35.
    EXPECT_DOUBLE_EQ(env->data.attr.def, 851);
    EXPECT_DOUBLE_EQ(env->data.attr.atk, 1030);
    EXPECT_DOUBLE_EQ(env->data.buff.atk_def, 35);
    run_for(1);
    // The undo has to return the rounded amounts that were applied; giving back 150.15 would leave
    // 1001.15.
    EXPECT_DOUBLE_EQ(env->data.attr.def, 1001);
    EXPECT_DOUBLE_EQ(env->data.attr.atk, 1000);
    EXPECT_DOUBLE_EQ(env->data.buff.atk_def, 0);
    EXPECT_EQ(count("land.removeRoleBuff textrue/skill/攻防转换.png"), 1u);
}

TEST_F(Blademaster, WarShieldBarrageLowersTheMonsterDefenceAndGivesItBack) {
    // max hp 10000 × 1 % = 100 per hit, half of the lowered defence ignored.
    env->data.skills = json::array({skill("战盾", "概率触发", "n", {100, 1, 0.5}, 3, "女武神")});
    add_job_hero(3);
    engage(5000);
    ASSERT_TRUE(run_until("land.addRoleBuff textrue/skill/战盾.png"));
    EXPECT_DOUBLE_EQ(player->atk_moster["attr"]["def"].get<double>(), 4000);
    trace.clear();
    run_for(0.9);
    // 2000 is half of the lowered 4000. The expected text comes from the game's own damage
    // formula, so this test checks the inputs and the number of hits, not the formula.
    const std::string one = "撕咬 " + util::number_text(static_cast<double>(hero::player_hurt(100, 2000, 0, 1)));
    EXPECT_EQ(count("hit " + one), 30u) << "30 hits, one every 0.03 s";
    // The last hit falls at 0.9 s and the undo at 1.4 s, so the check at 1.5 s sees the defence
    // restored.
    run_for(0.6);
    EXPECT_DOUBLE_EQ(player->atk_moster["attr"]["def"].get<double>(), 5000) << "0.5 s after the last hit";
    EXPECT_EQ(count("land.removeRoleBuff textrue/skill/战盾.png"), 1u);
}

TEST_F(Blademaster, StrongWarShieldDealsEightyHitsAndTheUltimateBookIgnoresDefence) {
    env->data.skills = json::array({skill("战盾", "概率触发", "n", {100, 1, 1}, 3, "女武神")});
    set_book("强化战盾");
    set_book("究极战盾");
    add_job_hero(3);
    engage(5000);
    ASSERT_TRUE(run_until("land.addRoleBuff textrue/skill/战盾.png"));
    trace.clear();
    // At one hit per 0.03 s, 2.35 s holds 78 whole intervals; the 80th hit falls at 2.4 s, inside
    // the extra 0.1 s.
    run_for(2.35);
    EXPECT_EQ(count("hit 撕咬 600"), 78u);
    run_for(0.1);
    EXPECT_EQ(count("hit 撕咬 600"), 80u) << "80 hits over 2.4 seconds, × 6 with no defence";
}

TEST_F(Blademaster, BattleEndCutsTheBarrageAndItsUndo) {
    env->data.skills = json::array({skill("战盾", "概率触发", "n", {100, 1, 1}, 3, "女武神")});
    add_job_hero(3);
    engage(5000);
    ASSERT_TRUE(run_until("land.addRoleBuff textrue/skill/战盾.png"));
    // About a third of the 30 hits have been dealt here, so plenty would still land if the
    // battle's end did not cut them.
    run_for(0.3);
    monster->hp = 0;
    monster->take(json{{"hurt_num", 1}});
    step();
    trace.clear();
    // Longer than the rest of the barrage plus the 0.5 s before its undo, so neither can simply be
    // late.
    run_for(3);
    EXPECT_TRUE(hits_only().empty());
    EXPECT_EQ(count("land.removeRoleBuff textrue/skill/战盾.png"), 0u);
}

TEST_F(Blademaster, StrongShieldAndBloodPowerAtBattleStart) {
    env->data.role_attr[1] = 100;
    env->data.pipeline.hp = 15000;
    // SetUp has already built the attributes, so the new hp needs a second reload before the hero
    // is added.
    env->reload_atk_attr();
    env->data.skills = json::array({skill("强力护盾", "被动技能", "", {100, 2}, 3, "女武神"),
                                    skill("血之力", "被动技能", "", {100, 1}, 3, "女武神")});
    set_book("强化血之力");
    add_job_hero(3);
    spawn_c();
    step();
    EXPECT_DOUBLE_EQ(player->role_shield, 700) << "500 + 2 × 100";
    EXPECT_FALSE(player->progress->visible) << "the bar shows at contact";
    EXPECT_DOUBLE_EQ(env->data.buff.hurt_buff, 2) << "15000 / 1500 × 0.2";
    EXPECT_DOUBLE_EQ(env->data.buff.skill_buff, 2);
    contact();
    step();
    EXPECT_TRUE(player->progress->visible);
}

}  // namespace
}  // namespace herotest
