// The attack loop: stance, strike and roll frames, frames per tick, the order of a hit's records.
#include "HeroHarness.h"

#include "asset/script/player/HeroFormulas.h"
#include "asset/script/player/brave/BraveScript.h"

namespace herotest {
namespace {

class Attack : public Fight {
protected:
    void watch_frames() { frames_on = true; }
    // The trace from the first frame after contact.
    std::vector<std::string> after_contact() {
        std::vector<std::string> out;
        bool started = false;
        for (const auto& t : trace) {
            if (t == "atk:1") started = true;
            if (started) out.push_back(t);
        }
        return out;
    }
};

TEST_F(Attack, MeleeHeroIdlesUntilContactThenStrikesOnFrameFourAndTrueStrikesOnFrameFive) {
    env->data.trans = json{{"1", {{"lv", 1}, {"array", {{2, 50}}}}}};
    add_hero();
    spawn();
    step();
    EXPECT_EQ(env->data.walk_status, hero::IDLE);
    EXPECT_EQ(player->sprite->animation(), "idle");
    EXPECT_TRUE(player->is_atk);
    run_for(3);
    EXPECT_TRUE(hits_only().empty()) << "a melee hero waits for the monster";

    watch_frames();
    contact();
    step();
    EXPECT_EQ(env->data.walk_status, hero::ATK);
    EXPECT_EQ(player->sprite->animation(), "atk");
    trace.clear();
    step(160);  // two cycles of eight frames at 6 frames a second
    const std::vector<std::string> want{
        "atk:1", "atk:2", "atk:3", "atk:4", "hit 无 1000", "atk:5", "atk:6", "atk:7", "atk:0",
        "atk:1", "atk:2", "atk:3", "atk:4", "hit 无 1000", "atk:5", "hit 真伤 500", "atk:6",
        "atk:7", "atk:0"};
    EXPECT_EQ(after_contact(), want);
}

TEST_F(Attack, HighAttackRateCrossesSeveralFramesPerTickAndStrikesOnEachStrikeFrame) {
    env->data.pipeline.speed = 1e9;  // 735.5 frames a second: about twelve frames per tick
    env->reload_atk_attr();
    add_hero();
    spawn();
    step();
    EXPECT_DOUBLE_EQ(player->sprite->frames.fps("atk"), hero::role_atk_speed(1e9, 0));
    EXPECT_DOUBLE_EQ(player->sprite->frames.fps("skill_1"), hero::role_atk_speed(1e9, 0));
    contact();
    step();
    watch_frames();
    trace.clear();
    step();
    // One tick: every frame crossed reaches the hook; the frame-4 hits follow at the end of the tick.
    int frames = 0, fours = 0;
    size_t first_hit = trace.size();
    for (size_t i = 0; i < trace.size(); ++i) {
        if (trace[i].rfind("atk:", 0) == 0) {
            ++frames;
            if (trace[i] == "atk:4") ++fours;
        } else if (first_hit == trace.size()) {
            first_hit = i;
        }
    }
    EXPECT_GE(frames, 12);
    EXPECT_GE(fours, 1);
    ASSERT_EQ(hits_only().size(), static_cast<size_t>(fours));
    for (const auto& h : hits_only()) EXPECT_EQ(h, "无 1000");
    for (size_t i = first_hit; i < trace.size(); ++i) EXPECT_EQ(trace[i].rfind("hit ", 0), 0u) << trace[i];
    // A second of fighting: one hit per cycle of eight frames.
    trace.clear();
    step(60);
    const double rate = hero::role_atk_speed(1e9, 0);
    EXPECT_NEAR(static_cast<double>(hits_only().size()), rate / 8, 2);
}

TEST_F(Attack, CallHurtSendsTheRidersInTheirOrder) {
    auto& d = env->data;
    d.pipeline.mtk = 2000;
    d.pipeline.crit = 8000;  // every roll crits
    d.role_buff.crit_hrut = 50;
    d.role_buff.atk_true = 77;
    d.role_buff.atk_now_hp = 1;
    d.role_buff.atk_max_hp = 2;
    d.role_buff.atk_mtk = 10;
    d.role_buff.atk_hf_xx = 10;
    d.role_ys = {100, 0, -5, 0, 50};
    d.role_lv = 50;
    set_pieces(attrs::SetId::FgBurner, 4);
    set_pieces(attrs::SetId::AngelBlazingHymn, 6);
    d.pipeline.hp = 10000;
    env->reload_atk_attr();
    add_hero();
    spawn(100000);
    step();
    env->data.attr.hp = 5000;  // lifesteal heals only below the maximum
    d.num_show = true;
    keep_texts = true;
    // The true sword of a generic skill is running.
    player->roleAtkScript->is_in_true_buff = {true, 0.1};
    trace.clear();
    player->roleAtkScript->setMoster(&player->atk_moster);
    player->roleAtkScript->bean = player->roleAtkScript->hurt_bean;
    player->roleAtkScript->doSimpleAttack();
    step();
    // Crit: 1000 x 2.0 = 2000. The true sword's 10 % and atk_true go first; the record grows by
    // atk_now_hp (1 % of the live 94600 left after the hymn burst), atk_max_hp (2 % of 100000) and
    // the burner (1 % of the record's hp). The magic rider goes alone: six hymn pieces are also four,
    // so atk_mtk is 10 + 350: 2000 x 3.6 x 1.5 crit. Then the record, the hymn charge
    // ((1000 + 2000) x 5) and the element hit (150 + 150 x 50 / 25).
    EXPECT_DOUBLE_EQ(env->data.buff.atk_mtk, 360);
    const std::vector<std::string> want{"真伤 200", "真伤 77", "魔力 10800", "暴击 5946", "真伤 15000", "元素 450"};
    EXPECT_EQ(hits_only(), want);
    // Lifesteal: (2000 + 10800) x 10 %.
    EXPECT_DOUBLE_EQ(env->data.attr.hp, 6280);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "showTv +1280"), trace.end());
    EXPECT_EQ(player->angel_hymn_hit_count, 4);
}

TEST_F(Attack, CritRollsAndForcedCrits) {
    auto& d = env->data;
    add_hero();
    spawn();
    step();
    auto* S = player->roleAtkScript.get();
    env->data.attr.crit = 100;
    g.platform.random.script({99, 100, 7999});
    EXPECT_TRUE(S->isCrit());
    EXPECT_FALSE(S->isCrit());
    EXPECT_FALSE(S->isCrit());
    env->data.attr.crit = 0;
    S->angel_verdict_force_crit = true;
    EXPECT_TRUE(S->isCrit());
    EXPECT_TRUE(S->angel_verdict_last_forced);
    EXPECT_FALSE(S->angel_verdict_force_crit);
    // A true-damage record uses the roll up without being multiplied.
    S->angel_verdict_force_crit = true;
    hero::HitRecord r = S->hurt_bean;
    r.hurt_num = 100;
    r.hurt_type = "真伤";
    trace.clear();
    S->callHurt(r);
    step();
    EXPECT_EQ(hits_only(), std::vector<std::string>{"真伤 100"});
    EXPECT_FALSE(S->angel_verdict_force_crit);
    (void)d;
}

TEST_F(Attack, SkillRollBonusesAndOrder) {
    auto& d = env->data;
    // Two generic skills fire in one roll; the first class skill ends it.
    d.skills = json::array({skill("缓速打击", "概率触发", "", {10, 5, 3}, -1, "通用"),
                            skill("魔能龙卷", "概率触发", "", {10, 0, 1}, -1, "通用"),
                            skill("勇者重劈", "概率触发", "skill_2", {10, 0}, 0),
                            skill("二连击", "概率触发", "skill_1", {10, 0}, 0)});
    d.pipeline.mtk = 100;
    env->reload_atk_attr();
    set_book("技能大师");
    set_book("传奇剑技");  // the last test wins: a bonus of 6, not 15
    add_hero();
    spawn();
    step();
    auto* S = player->roleAtkScript.get();
    // Chance 10 + 6: draws below 16 succeed.
    g.platform.random.script({15, 15, 15, 0});
    trace.clear();
    S->chooseSkill();
    step();
    EXPECT_EQ(S->temp_skill.name, "勇者重劈");
    EXPECT_TRUE(S->is_skill);
    EXPECT_EQ(player->sprite->animation(), "skill_2");
    EXPECT_EQ(g.platform.random.scripted_left(), 1u) << "the skill after the class skill is not rolled";
    g.platform.random.clear_script();
    // Slow status, then the tornado: magic damage of mtk x 2.5, its skill-master true half first.
    EXPECT_EQ(hits_only(), (std::vector<std::string>{"无 0 缓速(5.15,3)", "真伤 125", "魔伤 250"}));

    // 16 fails.
    S->is_skill = false;
    g.platform.random.script({16, 16, 16, 16});
    trace.clear();
    S->chooseSkill();
    step();
    EXPECT_TRUE(hits_only().empty());
    EXPECT_FALSE(S->is_skill);
}

}  // namespace
}  // namespace herotest
