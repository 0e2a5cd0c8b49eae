// Job 6, the salamander witch: ranged from the start, the bolt of every strike, the element setup
// at battle start, the echoes of its skills, and its timed skills cut off by the battle's end.
#include "ClassHarness.h"

#include "asset/script/player/SalamanderWitch/SalamanderWitch.h"

namespace herotest {
namespace {

class Witch : public JobFight {
protected:
    void SetUp() override {
        JobFight::SetUp();
        env->data.pipeline.mtk = 2000;
        env->reload_atk_attr();
    }
};

TEST_F(Witch, AttacksAtOnceAndEveryStrikeOnFrameFiveCarriesABoltAndItsTrueEcho) {
    env->data.trans = json{{"19", {{"lv", 1}, {"array", {{50}}}}}};
    set_book("焚世法典");
    add_job_hero(6);
    spawn_fx();
    step();
    EXPECT_EQ(env->data.walk_status, hero::ATK) << "a ranged mage does not wait for contact";
    EXPECT_DOUBLE_EQ(env->attr().mtk, 4000) << "焚世法典 doubles magic attack";
    frames_on = true;
    trace.clear();
    run_for(3);
    // The book's atk_mtk 200 rides the strike first: D(4000 x 200 %); then the strike itself.
    // Bolt: D(4000) x book factor (1 + 0.5) x transfer 19 (1.5) = 9000, repeated as true damage.
    const V w = window("atk:5", "atk:");
    EXPECT_EQ(w, (V{"hit 魔力 8000", "hit 无 1000", "hit 魔力 9000", "hit 真伤 9000"}));
}

TEST_F(Witch, ElementSetupWritesTheClassFieldsAndAllFiveElements) {
    auto& d = env->data;
    d.skills = json::array({skill("元素亲和", "被动技能", "", {100, 30}, 6, "爆裂法师"),
                            skill("元素升灵", "被动技能", "", {100, 5}, 6, "爆裂法师")});
    d.trans = json{{"21", {{"lv", 2}, {"array", {{1, 1}, {20, 30}}}}}};
    set_book("炎术精修");
    set_book("焚世法典");
    set_book("元素共鸣");
    set_book("升灵咏叹");
    d.num_show = true;
    add_job_hero(6);
    spawn_fx();
    step();
    auto* W = script<hero::SalamanderWitch>();
    ASSERT_NE(W, nullptr);
    // mtk x 2 (炎术精修) x 2 (焚世法典) = 8000 before the element setup; speed x 2.5.
    EXPECT_DOUBLE_EQ(env->attr().mtk, 8000);
    EXPECT_DOUBLE_EQ(env->buff().mtk_pass, 20);
    EXPECT_DOUBLE_EQ(env->buff().atk_mtk, 230);
    // Affinity with its book: two fifths of 8000 x 0.5.
    EXPECT_EQ(W->element_affinity_attr, 1600);
    EXPECT_DOUBLE_EQ(W->element_affinity_buff, 2.0);
    for (double v : env->ys()) EXPECT_DOUBLE_EQ(v, 1600);
    EXPECT_DOUBLE_EQ(W->skill_element_ratio, 0.25 + 0.05 + 0.35);
    EXPECT_DOUBLE_EQ(W->skill_element_buff, 1.8);
    EXPECT_DOUBLE_EQ(W->skill_element_true_ratio, 0.5);
    EXPECT_EQ(only("skilltv 爆裂法师"), (V{"skilltv 爆裂法师▪元素亲和", "skilltv 爆裂法师▪元素升灵"}));
}

TEST_F(Witch, MeteorSendsTwelveHitsEachWithItsEchoesWithinOneFrame) {
    auto& d = env->data;
    d.skills = json::array({skill("元素升灵", "被动技能", "", {100, 15}, 6), skill("炽焰连星", "概率触发", "n", {100, 40}, 6)});
    set_book("流星爆裂");
    set_book("焚世法典");
    set_book("升灵咏叹");
    add_job_hero(6);
    spawn_fx();
    step();
    frames_on = true;
    trace.clear();
    run_for(4);
    // Magic attack 4000: each hit D(4000 x 1.0) x 3 = 12000, its true echo; the element echo
    // D(4000 x 0.75) x 1.8 = 5400 and half of it as true damage.
    const auto h = hits_only();
    auto first = std::find(h.begin(), h.end(), "魔伤 12000");
    ASSERT_NE(first, h.end());
    V burst(first, first + std::min<long>(48, h.end() - first));
    V want;
    for (int i = 0; i < 12; ++i)
        for (const char* x : {"魔伤 12000", "真伤 12000", "元素 5400", "真伤 2700"}) want.push_back(x);
    EXPECT_EQ(burst, want);
    // All 48 within the one frame after the roll.
    const auto at = std::find(trace.begin(), trace.end(), "hit 魔伤 12000");
    ASSERT_NE(at, trace.begin());
    EXPECT_EQ(std::prev(at)->rfind("atk:", 0), 0u);
}

TEST_F(Witch, RolledFrameSuppressesThatFramesStrike) {
    // A roll on frame 5 that picks a skill: no basic strike on it.
    env->data.skills = json::array({skill("爆炎弹", "概率触发", "n", {100, 60}, 6)});
    add_job_hero(6);
    spawn_fx();
    step();
    auto* W = script<hero::SalamanderWitch>();
    ASSERT_NE(W, nullptr);
    W->skill_time = W->atk_time;
    player->sprite->set_frame(5);
    step();
    const auto h = hits_only();
    EXPECT_TRUE(std::find(h.begin(), h.end(), "无 1000") == h.end()) << "roll took frame 5";
    step(1);
    trace.clear();
    W->doAttack(&player->atk_moster);  // the skill runs on the next frame: D(2000 x 2.0)
    step();
    EXPECT_EQ(hits_only(), (V{"魔伤 4000"}));
}

TEST_F(Witch, CoreResonanceCannotOverlapAndABattleEndingFirstNeverRunsItsUndo) {
    env->data.skills = json::array({skill("炎核共鸣", "概率触发", "n", {100, 30, 6}, 6)});
    add_job_hero(6);
    spawn_fx();
    step();
    run_for(4);
    // Gain: 2000 x 0.5 once; a second roll while it runs changes nothing.
    EXPECT_DOUBLE_EQ(env->attr().mtk, 3000);
    EXPECT_EQ(only("land.addRoleBuff").size(), 1u);
    run_for(3);
    EXPECT_DOUBLE_EQ(env->attr().mtk, 3000);
    EXPECT_EQ(only("land.addRoleBuff").size(), 1u);
    // The battle ends with the gain still running: the rebuilt copy is not lowered later.
    monster->hp = 1;
    run_for(2);
    ASSERT_TRUE(monster->dead);
    EXPECT_DOUBLE_EQ(env->attr().mtk, 2000);
    trace.clear();
    run_for(8);
    EXPECT_DOUBLE_EQ(env->attr().mtk, 2000);
    EXPECT_TRUE(only("land.removeRoleBuff").empty());
}

TEST_F(Witch, ShieldTransferWithNoChanceNeverMovesDamage) {
    env->data.trans = json{{"20", {{"lv", 1}, {"array", {{0, 50, 50}}}}}};
    add_job_hero(6);
    spawn_fx();
    step();
    EXPECT_DOUBLE_EQ(player->roleAtkScript->_hurt(1000, "基础"), 1000);
}

}  // namespace
}  // namespace herotest
