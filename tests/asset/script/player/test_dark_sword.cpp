// Job 7, the dark sword: the physical and magic strikes of each loop, the transfer chain across
// them, the battle-start books, its skills and their timed gains.
#include "ClassHarness.h"

#include "asset/script/player/darksword/DarkSword.h"

namespace herotest {
namespace {

class DarkSwordFight : public JobFight {
protected:
    void SetUp() override {
        JobFight::SetUp();
        env->data.pipeline.mtk = 2000;
        env->reload_atk_attr();
    }
    // Hits of the first `loops` attack loops after contact, one list per loop.
    std::vector<V> loops(int n) {
        std::vector<V> out(1);  // the loop under way when the trace starts
        for (const auto& t : trace) {
            if (t == "atk:0") out.emplace_back();
            else if (!out.empty() && t.rfind("hit ", 0) == 0) out.back().push_back(t.substr(4));
            else if (!out.empty() && t.rfind("atk:", 0) == 0 && t != "atk:5" && t != "atk:10") continue;
        }
        if (out.size() > static_cast<size_t>(n)) out.resize(static_cast<size_t>(n));
        return out;
    }
};

TEST_F(DarkSwordFight, PlainStrikesOnFramesFiveAndTenWithTheBookFactorAndBlessing) {
    env->data.blessing["双修普攻"] = 50;
    add_job_hero(7);
    engage();
    trace.clear();
    run_for(6);
    const V w5 = window("atk:5", "atk:");
    const V w10 = window("atk:10", "atk:");
    EXPECT_EQ(w5, (V{"hit 无 1500"}));
    EXPECT_EQ(w10, (V{"hit 魔力 3000"}));
}

TEST_F(DarkSwordFight, TransferChainAlternatesEmpoweredStrikeAndFollowUp) {
    // 22: half the defence ignored; 23: 40 % of magic attack at 35 % off; 24: 30 % / 20 %.
    env->data.trans = json{{"22", {{"name", "魔刃"}, {"lv", 1}, {"array", {{50}}}}},
                           {"23", {{"name", "回刃"}, {"lv", 1}, {"array", {{40}}}}},
                           {"24", {{"name", "双刃"}, {"lv", 1}, {"array", {{30, 20}}}}}};
    env->data.num_show = true;
    add_job_hero(7);
    spawn_fx(1e9, 3610);
    step();
    frames_on = true;
    trace.clear();
    contact();
    run_for(2.5);
    // Defence 3610 at level 1: D(x) = x / 2; with half ignored D(2000) = 1333; the follow-up
    // D(800) with 35 % ignored = 484.
    const auto L = loops(3);
    ASSERT_EQ(L.size(), 3u);
    EXPECT_EQ(L[0], (V{"无 500", "魔力 1333"}));  // strike 5 readies, strike 10 is empowered
    EXPECT_EQ(L[1], (V{"无 500", "魔伤 484", "物理 150", "魔伤 200", "魔力 1333"}));
    EXPECT_EQ(L[2], L[1]);
    // Each transfer's name floats when it acts, in chain order.
    V names;
    for (const auto& t : trace)
        if (t == "skilltv 魔刃" || t == "skilltv 回刃" || t == "skilltv 双刃") names.push_back(t.substr(8));
    ASSERT_GE(names.size(), 7u);
    EXPECT_EQ(V(names.begin(), names.begin() + 7), (V{"魔刃", "回刃", "双刃", "魔刃", "回刃", "双刃", "魔刃"}));
}

TEST_F(DarkSwordFight, OnlyTheFirstTransferEmpowersEveryMagicStrikeAndItCritsAsMagic) {
    env->data.trans = json{{"22", {{"name", "魔刃"}, {"lv", 1}, {"array", {{100}}}}}};
    env->data.pipeline.crit = 8000;
    add_job_hero(7);
    engage(1e9, 3610);
    trace.clear();
    run_for(6);
    // All defence ignored: D(2000, 1) = 2000, crit x 1.5.
    const auto L = loops(2);
    ASSERT_EQ(L.size(), 2u);
    EXPECT_EQ(L[0], (V{"暴击 750", "魔力暴击 3000"}));
    EXPECT_EQ(L[1], L[0]);
}

TEST_F(DarkSwordFight, BattleStartBooksMultiplyBothAttacksAndTheTrueEchoFollowsSkills) {
    env->data.skills = json::array({skill("黑刃斩", "概率触发", "n", {100, 10, 30}, 7, "暗黑武士")});
    set_book("魔武共鸣");
    set_book("终焉魔剑录");
    add_job_hero(7);
    engage();
    // x 1.2 x 1.6 each; atk_mtk + 150.
    EXPECT_DOUBLE_EQ(env->attr().atk, 1920);
    EXPECT_DOUBLE_EQ(env->attr().mtk, 3840);
    EXPECT_DOUBLE_EQ(env->buff().atk_mtk, 150);
    trace.clear();
    run_for(6);
    // Blade: D(1920 x 1.2) = 2304, D(3840 x 1.0) = 3840, then half their sum as true damage.
    const auto h = hits_only();
    auto it = std::find(h.begin(), h.end(), "物理 2304");
    ASSERT_NE(it, h.end());
    ASSERT_LT(std::distance(it, h.end()), 100);
    EXPECT_EQ(V(it, it + 3), (V{"物理 2304", "魔伤 3840", "真伤 3072"}));
}

TEST_F(DarkSwordFight, CorrosionBreaksArmourInItsKindAndShredsWithTheBook) {
    env->data.skills = json::array({skill("暗蚀", "概率触发", "n", {100, 10, 0, 50, 5}, 7)});
    set_book("暗蚀王印");
    add_job_hero(7);
    engage(1e9, 10000);
    trace.clear();
    run_for(6);
    const auto h = hits_only();
    // Raw 1000 x 1.0 + 2000 x 0.5 = 2000 against 10000 defence: D = trunc(2000 x 3610 / 13610) = 530,
    // x 3.2; break (250 + 50) + 300000; then the shred 10000 x 8 % as true damage.
    auto it = std::find_if(h.begin(), h.end(), [](const std::string& x) { return x.rfind("破甲", 0) == 0; });
    ASSERT_NE(it, h.end());
    EXPECT_EQ(*it, "破甲 1696");
    ASSERT_NE(it + 1, h.end());
    EXPECT_EQ(*(it + 1), "真伤 800");
}

TEST_F(DarkSwordFight, SoulDrainGainEndsAfterItsSecondsAndCoolsFiveMore) {
    env->data.skills = json::array({skill("噬魂", "概率触发", "n", {100, 50, 2}, 7)});
    add_job_hero(7);
    engage();
    auto* S = script<hero::DarkSword>();
    ASSERT_NE(S, nullptr);
    trace.clear();
    run_for(3.5);
    ASSERT_EQ(only("land.addRoleBuff").size(), 1u);
    // Running or cooling: listed; 2 s on, then 5 s more, no second cast meanwhile.
    EXPECT_TRUE(S->cooling_has("噬魂"));
    EXPECT_DOUBLE_EQ(env->buff().atk_hf_hp, 0) << "the 2 s gain already ended";
    run_for(3.5);
    EXPECT_EQ(only("land.addRoleBuff").size(), 1u);
    run_for(4);
    EXPECT_EQ(only("land.addRoleBuff").size(), 2u) << "cast again once the cooldown ended";
}

TEST_F(DarkSwordFight, TwinResonanceRestoresSpeedExactlyAndABattleEndCutsItOff) {
    env->data.skills = json::array({skill("双极共鸣", "概率触发", "n", {100, 5, 5, 3}, 7)});
    env->data.pipeline.speed = 1000;
    env->data.blessing["双极共鸣"] = 30;
    env->reload_atk_attr();
    set_book("双极超载");
    add_job_hero(7);
    engage();
    // Until the first gain ends (a recast comes only on a later roll frame).
    bool ended = false;
    for (int i = 0; i < 600 && !ended; ++i) {
        step();
        ended = !only("land.removeRoleBuff").empty();
        if (!ended && !only("land.addRoleBuff").empty()) {
            EXPECT_DOUBLE_EQ(env->attr().speed, 1000 + 1000 * 0.35 * 1.3);
        }
    }
    ASSERT_TRUE(ended);
    ASSERT_EQ(only("land.addRoleBuff").size(), 1u);
    // Gains: atk 1000 x 0.2 x 1.5 x 1.3, mtk 2000 x 0.2 x 1.5 x 1.3, speed 1000 x 0.35 x 1.3: all back.
    EXPECT_DOUBLE_EQ(env->attr().speed, 1000);
    EXPECT_DOUBLE_EQ(env->attr().atk, 1000);
    EXPECT_DOUBLE_EQ(env->attr().mtk, 2000);
    // A new cast, then the battle ends: the rebuilt copy keeps its values.
    run_for(2);
    monster->hp = 1;
    run_for(2);
    ASSERT_TRUE(monster->dead);
    trace.clear();
    run_for(4);
    EXPECT_DOUBLE_EQ(env->attr().speed, 1000);
    EXPECT_TRUE(only("land.removeRoleBuff").empty());
}

TEST_F(DarkSwordFight, AbyssWallAddsShieldExemptionAndHealing) {
    env->data.skills = json::array({skill("魔渊壁垒", "被动技能", "", {100, 6}, 7)});
    add_job_hero(7);
    spawn_fx();
    step();
    EXPECT_DOUBLE_EQ(player->role_shield, 3000 * 0.3);
    EXPECT_DOUBLE_EQ(env->buff().hurt_exempt, 10);
    EXPECT_DOUBLE_EQ(env->buff().hf_buff, 50);
}

}  // namespace
}  // namespace herotest
