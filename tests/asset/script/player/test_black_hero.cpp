// The black hero (job 1): its skills frame by frame, the transfer skills, the ranged book.
#include "ClassHarness.h"

#include "asset/script/player/blackHero/BlackHeroScript.h"

namespace herotest {
namespace {

class BlackHero : public ClassFight {
protected:
    void SetUp() override {
        ClassFight::SetUp();
        env->data.pipeline.mtk = 1000;
        env->reload_atk_attr();
    }
};

TEST_F(BlackHero, BasicAttackOnFrameFiveAndTwinBladesStrikeOnThreeAndSeven) {
    env->data.skills = json::array({skill("双刀", "概率触发", "skill_1", {100, 30}, 1, "黑袍")});
    env->data.blessing["双刀"] = 50;
    add_job_hero(1);
    engage();
    step(400);
    // Basic attacks strike on frame 5 of "atk" only.
    const auto cycle = window(trace, "atk:0", "skill_1:");
    ASSERT_GE(cycle.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(cycle.begin(), cycle.begin() + 7),
              (std::vector<std::string>{"atk:0", "atk:1", "atk:2", "atk:3", "atk:4", "atk:5", "hit 无 1000"}));
    // D(mtk) × (0.7 + 30 / 100) × 1.5, on frames 3 and 7; frame 9 hands back to "atk".
    EXPECT_EQ(window(trace, "skill_1:0", "atk:"), frames_with("skill_1", 10, {{3, {"无 1500"}}, {7, {"无 1500"}}}));
    const size_t end = find_from(trace, "skill_1:9");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(trace[end + 1], "atk:0");
}

struct BlastCase {
    const char* label;
    const char* skill;
    std::vector<const char*> books;
    double blessing;
    std::vector<std::string> hits;  // right after the frame that follows the roll
};

TEST_F(BlackHero, InstantBlastsAreScaledBeforeBookAndBlessingAndSentWithoutRiders) {
    const std::vector<BlastCase> cases{
        {"impact", "魔能冲击", {}, 0, {"魔伤 1400"}},
        {"impact, ultimate book over the cannon", "魔能冲击", {"究极冲击", "冲击炮"}, 50, {"魔伤 8400"}},
        {"impact with the skill master: the true half before the book", "魔能冲击", {"冲击炮", "技能大师"}, 0,
         {"真伤 700", "魔伤 2800"}},
        {"burst, chain book", "魔能爆裂", {"连环爆裂"}, 0, {"魔伤 6800"}},
        {"burst, ultimate chain book", "魔能爆裂", {"究极连环爆裂", "连环爆裂"}, 0, {"魔伤 15300"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto& d = next_case([](auto& h) {
            h.pipeline.mtk = 1000;
            h.pipeline.crit = 8000;  // never reaches a record sent directly
        });
        d.skills = json::array({skill(c.skill, "概率触发", "n", {100, 20}, 1, "黑袍")});
        for (const char* b : c.books) set_book(b);
        if (c.blessing) d.blessing[c.skill] = c.blessing;
        trace_calls();
        add_job_hero(1);
        engage();
        step(200);
        // The roll on frame 6 picks the skill; it acts on frame 7 and the hero keeps to "atk".
        const size_t first = find_from(trace, "hit " + c.hits[0]);
        ASSERT_NE(first, std::string::npos);
        ASSERT_GE(first, 2u);
        EXPECT_EQ(trace[first - 2], "atk:6");
        EXPECT_EQ(trace[first - 1], "atk:7");
        std::vector<std::string> got(trace.begin() + static_cast<long>(first),
                                     trace.begin() + static_cast<long>(std::min(trace.size(), first + c.hits.size())));
        std::vector<std::string> want;
        for (const auto& h : c.hits) want.push_back("hit " + h);
        EXPECT_EQ(got, want);
        EXPECT_EQ(trace[first + c.hits.size()], "atk:0");
    }
}

TEST_F(BlackHero, ChargeRaisesMagicForItsSecondsAndCannotStackAndBattleEndDropsItsUndo) {
    env->data.skills = json::array({skill("充能", "概率触发", "n", {100, 5, 2}, 1, "黑袍")});
    keep_texts = true;
    add_job_hero(1);
    engage();
    ASSERT_TRUE(run_until("showSkillTv 黑袍▪充能"));
    EXPECT_DOUBLE_EQ(env->data.attr.mtk, 1400) << "+ 1000 × (0.35 + 5 / 100)";
    EXPECT_EQ(count("land.addRoleBuff textrue/skill/充能.png"), 1u);
    // Rolls come every 10 frames (1.67 s at 6 fps): the one inside its 2 seconds changes nothing.
    run_for(1.9);
    EXPECT_DOUBLE_EQ(env->data.attr.mtk, 1400);
    EXPECT_EQ(count("showSkillTv 黑袍▪充能"), 1u);
    run_for(0.2);
    EXPECT_DOUBLE_EQ(env->data.attr.mtk, 1000);
    EXPECT_EQ(count("land.removeRoleBuff textrue/skill/充能.png"), 1u) << "ended after its 2 seconds";
    // Rolled after it ended, it applies again to the magic of that moment.
    env->data.attr.mtk = 2000;
    run_for(1.6);
    EXPECT_EQ(count("showSkillTv 黑袍▪充能"), 2u);
    EXPECT_DOUBLE_EQ(env->data.attr.mtk, 2800);
    // The battle ends while it lasts: the battle copy is rebuilt and the undo never runs.
    monster->hp = 0;
    monster->take(json{{"hurt_num", 1}});
    step();
    trace.clear();
    run_for(3);
    EXPECT_DOUBLE_EQ(env->data.attr.mtk, 1000) << "the rebuilt copy, not 1000 - 800";
    EXPECT_EQ(count("land.removeRoleBuff textrue/skill/充能.png"), 0u);
}

TEST_F(BlackHero, MagicSwordAddsToTheMagicRiderForItsSeconds) {
    env->data.skills = json::array({skill("魔化之剑", "概率触发", "n", {100, 200, 3}, 1, "黑袍")});
    add_job_hero(1);
    engage();
    ASSERT_TRUE(run_until("land.addRoleBuff textrue/skill/魔化之剑.png"));
    EXPECT_DOUBLE_EQ(env->data.buff.atk_mtk, 5) << "(3 + 200 / 100) × 1";
    trace.clear();
    run_for(1.5);
    // mtk 1000 × 5 % after defence, sent with each finished basic hit, before the hit itself.
    const auto h = hits_only();
    ASSERT_GE(h.size(), 2u);
    EXPECT_EQ(h[0], "魔力 50");
    EXPECT_EQ(h[1], "无 1000");
    run_for(1.6);
    EXPECT_DOUBLE_EQ(env->data.buff.atk_mtk, 0);
}

TEST_F(BlackHero, TransfersGiveShieldWithAbsorptionMagicRiderAndPiercingAtContact) {
    set_trans(4, {5000, 40});
    set_trans(5, {50});
    set_trans(6, {30});
    player = nullptr;
    add_job_hero(1);
    player->role_shield = 300;  // a shield from elsewhere stays
    spawn_c();
    step();
    EXPECT_DOUBLE_EQ(env->data.buff.atk_mtk, 0) << "nothing before contact";
    contact();
    step();
    EXPECT_DOUBLE_EQ(player->role_shield, 5300);
    EXPECT_DOUBLE_EQ(player->role_shield_ep, 0.6);
    EXPECT_TRUE(player->progress->visible);
    EXPECT_DOUBLE_EQ(env->data.buff.atk_mtk, 50);
    EXPECT_DOUBLE_EQ(env->data.buff.mtk_pass, 30);
    trace.clear();
    run_for(2);
    const auto h = hits_only();
    ASSERT_GE(h.size(), 2u);
    EXPECT_EQ(h[0], "魔力 500");
    EXPECT_EQ(h[1], "无 1000");
    // A blow on the shield: 60 % of it reaches the shield.
    monster->strike(1000);
    step();
    EXPECT_DOUBLE_EQ(player->role_shield, 5300 - 600);
}

TEST_F(BlackHero, MagicArmourAtBattleStartAndTheRangedBookShootsFromTheStance) {
    env->data.num_show = true;
    env->data.skills = json::array({skill("魔能护甲", "被动技能", "", {100, 20}, 1, "黑袍")});
    set_book("当我不会远程？");
    add_job_hero(1);
    spawn_c();
    step();
    // def += 20 / 100 × mtk, before contact; the hero is attacking from its stance at once.
    EXPECT_DOUBLE_EQ(env->data.attr.def, 200);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "skilltv 魔能护甲：护甲+200 #00CED1"), trace.end());
    EXPECT_EQ(env->data.walk_status, hero::ATK);
    EXPECT_EQ(player->sprite->animation(), "skill_4");
    trace.clear();
    run_for(3);
    EXPECT_FALSE(hits_only().empty()) << "strikes before the monster arrives";
    EXPECT_GE(cm->vfx.size(), 2u) << "a bolt at every end of the stance cycle";
    EXPECT_EQ(cm->vfx.front(), "BlackHeroBolt");
    // Contact turns it to "atk": no more bolts.
    contact();
    step();
    const size_t bolts = cm->vfx.size();
    run_for(3);
    EXPECT_EQ(cm->vfx.size(), bolts);
}

TEST_F(BlackHero, WithoutTheBookTheBlackHeroWaitsForContact) {
    add_job_hero(1);
    spawn_c();
    step();
    EXPECT_EQ(env->data.walk_status, hero::IDLE);
    run_for(2);
    EXPECT_TRUE(hits_only().empty());
}

}  // namespace
}  // namespace herotest
