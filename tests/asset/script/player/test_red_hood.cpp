// The red hood (job 2): the opening stance with its transfer skills, the direct strikes, the timed
// buffs and their cooldowns.
#include "ClassHarness.h"

#include "asset/script/player/HeroFormulas.h"
#include "asset/script/player/redhood/RedHood.h"

namespace herotest {
namespace {

class RedHoodFight : public ClassFight {};

TEST_F(RedHoodFight, ShootsFromTheStanceBeforeContactOnFramesOneAndSixAndRollsOnEight) {
    add_job_hero(2);
    spawn_c();
    frames_on = true;
    step();
    EXPECT_EQ(env->data.walk_status, hero::ATK);
    EXPECT_EQ(player->sprite->animation(), "skill_4");
    run_for(4);
    EXPECT_EQ(window(trace, "skill_4:0", "skill_4:9"),
              frames_with("skill_4", 9, {{1, {"无 1000"}}, {6, {"无 1000"}}}));
    // Contact switches to "atk", same strike frames.
    contact();
    step();
    trace.clear();
    run_for(4);
    EXPECT_EQ(window(trace, "atk:0", "atk:9"), frames_with("atk", 9, {{1, {"无 1000"}}, {6, {"无 1000"}}}));
}

TEST_F(RedHoodFight, StanceTransfersStrengthenShotsAndSlowTheMonsterAtEveryStanceFrame) {
    set_trans(7, {150});
    set_trans(8, {10});
    add_job_hero(2);
    spawn_c();
    frames_on = true;
    step();
    run_for(2);
    const auto h = hits_only();
    ASSERT_GE(h.size(), 2u);
    EXPECT_EQ(h[0], "无 1500");
    size_t stance_frames = 0;
    for (const auto& t : trace)
        if (t.rfind("skill_4:", 0) == 0) ++stance_frames;
    EXPECT_EQ(cm->speeds.size(), stance_frames) << "one cut at every frame of the stance";
    for (double f : cm->speeds) EXPECT_DOUBLE_EQ(f, 0.9);
    contact();
    step();
    trace.clear();
    const size_t cuts = cm->speeds.size();
    run_for(2);
    EXPECT_EQ(cm->speeds.size(), cuts) << "no cut once out of the stance";
    const auto after = hits_only();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0], "无 1000") << "normal shots out of the stance";
}

TEST_F(RedHoodFight, ThirdTransferRaisesCritDamageAtEveryCreation) {
    set_trans(9, {50});
    add_job_hero(2);
    spawn_c();
    step();
    EXPECT_DOUBLE_EQ(env->data.buff.crit_hrut, 50) << "the battle copy of this battle";
    // The end of the battle rebuilds the copy; the next battle's copy adds it once again.
    monster->hp = 0;
    monster->take(json{{"hurt_num", 1}});
    step();
    EXPECT_DOUBLE_EQ(env->data.buff.crit_hrut, 0);
    spawn_c();
    step();
    EXPECT_DOUBLE_EQ(env->data.buff.crit_hrut, 50);
}

struct StrikeCase {
    const char* label;
    const char* skill;
    std::vector<double> vals;
    std::vector<const char*> books;
    double agility, monster_def, trans_9;
    std::string hit;
};

TEST_F(RedHoodFight, DirectStrikesAreSentAsTheyAreWithoutAnotherCritRoll) {
    const double def_hit = static_cast<double>(hero::player_hurt(3000, 10000 * 0.01, 0, 1)) * 2.5;
    const std::vector<StrikeCase> cases{
        {"assassinate: a crit by itself", "刺杀", {100, 40}, {}, 0, 0, 0, "暴击 2250"},
        {"assassinate with crit damage, assassin book", "刺杀", {100, 40}, {"刺杀之术"}, 0, 0, 50, "暴击 7500"},
        {"assassinate ignores 99 % of the defence", "刺杀", {100, 40}, {"刺杀之术"}, 0, 10000, 50,
         "暴击 " + util::number_text(def_hit)},
        {"assassinate, strong book over the other", "刺杀", {100, 40}, {"强化刺杀术", "刺杀之术"}, 0, 0, 0,
         "暴击 9000"},
        {"fatal strike, agility 600", "致命一击", {100, 50}, {}, 600, 0, 0, "无 2800"},
        {"fatal strike, agility below 50 gives nothing", "致命一击", {100, 50}, {}, 40, 0, 0, "无 2500"},
        {"fatal strike, book: agility / 15", "致命一击", {100, 50}, {"致命打击"}, 600, 0, 0, "无 3500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto& d = next_case([&c](auto& h) {
            h.pipeline.crit = 8000;  // basic shots crit; the strikes are not rolled again
            h.role_attr[2] = c.agility;
        });
        d.skills = json::array({skill(c.skill, "概率触发", "n", c.vals, 2, "红帽")});
        for (const char* b : c.books) set_book(b);
        if (c.trans_9) set_trans(9, {c.trans_9});
        trace_calls();
        add_job_hero(2);
        spawn_c(1e9, c.monster_def);
        frames_on = true;
        step();
        run_for(4);
        // Rolled on frame 8, it strikes on frame 9 as the only hit of that frame.
        const size_t at = find_from(trace, "hit " + c.hit);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(trace[at - 1], "skill_4:9");
        EXPECT_EQ(trace[at + 1], "skill_4:0");
    }
}

TEST_F(RedHoodFight, FlashSwordRestoresTheKeptValuesThenCoolsDown) {
    env->data.pipeline.def = 1000;
    env->reload_atk_attr();
    // j1 3: attack + monster attack 100 × 10 %; 2 seconds; cooldown 2 seconds after it ends.
    env->data.skills = json::array({skill("闪光之剑", "概率触发", "n", {100, 3, 2, 2}, 2, "红帽")});
    keep_texts = true;
    add_job_hero(2);
    spawn_c();
    step();
    ASSERT_TRUE(run_until("showSkillTv 红帽▪闪光之剑"));
    step();
    auto& A = env->data.attr;
    EXPECT_DOUBLE_EQ(A.atk, 1010);
    EXPECT_DOUBLE_EQ(A.def, 750);
    EXPECT_DOUBLE_EQ(env->data.buff.atk_def, 25);
    A.atk += 500;  // another effect's change meanwhile is lost at its end
    run_for(2);
    EXPECT_DOUBLE_EQ(A.atk, 1000);
    EXPECT_DOUBLE_EQ(A.def, 1000);
    EXPECT_DOUBLE_EQ(env->data.buff.atk_def, 0);
    EXPECT_EQ(count("land.removeRoleBuff textrue/skill/闪光之剑.png"), 1u);
    // Rolls during the cooldown do nothing; after it the skill comes again.
    auto* S = player->roleAtkScript.get();
    EXPECT_TRUE(S->cooling_has("闪光之剑"));
    run_for(1.9);
    EXPECT_EQ(count("showSkillTv 红帽▪闪光之剑"), 1u);
    run_for(2);
    EXPECT_EQ(count("showSkillTv 红帽▪闪光之剑"), 2u);
}

TEST_F(RedHoodFight, DodgeLastsItsSecondsThenCoolsDown) {
    env->data.skills = json::array({skill("躲闪", "概率触发", "n", {100, 10, 1, 30}, 2, "红帽")});
    env->data.blessing["躲闪"] = 100;
    add_job_hero(2);
    spawn_c();
    step();
    ASSERT_TRUE(run_until("land.addRoleBuff textrue/skill/躲闪.png"));
    step();
    EXPECT_DOUBLE_EQ(env->data.buff.dodge, 30) << "(5 + 10) × 2";
    run_for(1.1);
    EXPECT_DOUBLE_EQ(env->data.buff.dodge, 0);
    EXPECT_EQ(count("land.removeRoleBuff textrue/skill/躲闪.png"), 1u);
    // Cooling down for 30 seconds: the rolls still pick it (and so end), but it does nothing.
    run_for(10);
    EXPECT_EQ(count("land.addRoleBuff textrue/skill/躲闪.png"), 1u);
    EXPECT_TRUE(player->roleAtkScript->cooling_has("躲闪"));
}

TEST_F(RedHoodFight, CritBoostStacksForTheBattleWithItsIconCounter) {
    env->data.skills = json::array({skill("暴击增强", "概率触发", "n", {100, 8, 1}, 2, "红帽")});
    add_job_hero(2);
    spawn_c();
    step();
    ASSERT_TRUE(run_until("land.addRoleBuff textrue/skill/暴击增强.png"));
    // A roll every 10 frames (1.67 s) and a cooldown of 1 second: every roll casts it.
    run_for(3.4);
    EXPECT_EQ(count("land.addRoleBuff textrue/skill/暴击增强.png"), 3u);
    EXPECT_DOUBLE_EQ(env->data.buff.crit_hrut, 30);
    EXPECT_EQ(count("land.removeRoleBuff textrue/skill/暴击增强.png"), 0u) << "the icon stays; its counter grows";
    // The rebuilt copy after the battle drops the stacked crit damage.
    monster->hp = 0;
    monster->take(json{{"hurt_num", 1}});
    step();
    EXPECT_DOUBLE_EQ(env->data.buff.crit_hrut, 0);
}

}  // namespace
}  // namespace herotest
