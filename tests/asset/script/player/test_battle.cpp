// Battle start and end: runtimes, timers that outlive their battle, charge, job, set and book
// effects, talent buffs and the talent roll, the buff list, the change popup and lifesteal.
#include "HeroHarness.h"

#include <algorithm>

#include "asset/script/player/AtkHeal.h"
#include "asset/script/player/AttrBuff.h"
#include "asset/script/player/Groups.h"
#include "asset/script/player/HeroFormulas.h"
#include "asset/script/player/RoleTalentSkill.h"
#include "asset/script/player/brave/BraveScript.h"
#include "database/Groups.h"

namespace herotest {
namespace {

using attrs::SetId;

// Trace entries for these tests hold the group, the method and the string arguments of a call;
// numeric arguments are left out by record(), so a lookup must spell the image path but never a
// duration.
class Battle : public Fight {
protected:
    bool traced(const std::string& s) const { return std::find(trace.begin(), trace.end(), s) != trace.end(); }
};

// A battle's buffs are undone in two ways: a timer when they run out, or the rebuild of the battle
// copy when the battle ends. If both happened, the late undo would take 500 attack from a copy
// that never had it.
TEST_F(Battle, ABattleEndingMidTimerNeverRunsThatTimersUndo) {
    env->data.skills = json::array({skill("伤害突破", "概率触发", "", {100, 30, 5}, -1, "通用")});
    set_pieces(SetId::AngelBlazingHymn, 4);
    ready_hero();
    EXPECT_DOUBLE_EQ(env->buff().skill_buff, 350);
    auto* S = player->roleAtkScript.get();
    S->chooseSkill();
    step();
    EXPECT_DOUBLE_EQ(env->attr().atk, 1500);
    EXPECT_TRUE(traced("land.addRoleBuff textrue/skill/伤害突破.png"));
    run_for(1);
    trace.clear();
    // The blow calls take() directly, so it is not traced as a hit. 1e12 exceeds the 1e9 hit
    // points of a default monster, which then sends hurt_over itself; the step lets that take
    // effect.
    monster->take(json{{"hurt_num", 1e12}});  // the monster dies one second in
    step();
    EXPECT_EQ(player->roleAtkScript, nullptr);
    EXPECT_TRUE(traced("land.removeAllBuff"));
    EXPECT_DOUBLE_EQ(env->attr().atk, 1000) << "the rebuilt copy";
    EXPECT_DOUBLE_EQ(env->buff().skill_buff, 0);
    // One second before the death plus six after it passes the skill's 5 seconds, so a surviving
    // timer would have fired by now.
    run_for(6);
    EXPECT_DOUBLE_EQ(env->attr().atk, 1000) << "the skill's undo never ran on the new copy";
    EXPECT_DOUBLE_EQ(env->buff().skill_buff, 0) << "the hymn's undo is token-bound";
    EXPECT_FALSE(traced("land.removeRoleBuff textrue/skill/伤害突破.png"));
}

// Both skills have a chance of 100, so one chooseSkill call casts the two together. Neither
// carries frames of its own, so neither ends the roll as a class skill would.
TEST_F(Battle, TimedSkillsUndoWhenTheyRunOut) {
    env->data.skills = json::array({skill("伤害突破", "概率触发", "", {100, 30, 2}, -1, "通用"),
                                    skill("背刺", "概率触发", "", {100, 0, 2}, -1, "通用")});
    env->data.blessing["背刺"] = 100;  // m = 2
    ready_hero();
    auto* S = player->roleAtkScript.get();
    S->chooseSkill();
    EXPECT_DOUBLE_EQ(env->attr().atk, 1500);
    EXPECT_DOUBLE_EQ(env->attr().crit, 400);
    EXPECT_DOUBLE_EQ(env->buff().crit_hrut, 20);
    env->attr().crit = 50;  // a change meanwhile is lost when the backstab ends
    S->chooseSkill();       // both blocked while they run
    EXPECT_DOUBLE_EQ(env->attr().atk, 1500);
    // 126 ticks, just past the 120 of the 2-second duration. The backstab writes back the crit it
    // remembered at its cast, 0, which is why the 50 set above disappears.
    run_for(2.1);
    EXPECT_DOUBLE_EQ(env->attr().atk, 1000);
    EXPECT_DOUBLE_EQ(env->attr().crit, 0);
    EXPECT_DOUBLE_EQ(env->buff().crit_hrut, 0);
    EXPECT_TRUE(S->cooling_has("背刺")) << "three more seconds of cooldown";
    // 2.1 + 3 = 5.1 seconds since the cast, just past 2 seconds of effect and 3 of cooldown.
    run_for(3);
    EXPECT_FALSE(S->cooling_has("背刺"));
}

TEST_F(Battle, SpeedSkillsNeverOverlapAndSetTheAttackRateBackFromTheSpeedOfTheirEnd) {
    env->data.skills = json::array({skill("攻速提升", "概率触发", "", {100, 15, 2}, -1, "通用"),
                                    skill("极速突破", "概率触发", "", {100, 15, 2}, -1, "通用")});
    ready_hero();
    // The hero's speed is 0 here, which gives the base rate that both animations start from.
    const double rate = hero::role_atk_speed(0, 0);
    auto* S = player->roleAtkScript.get();
    S->chooseSkill();
    EXPECT_DOUBLE_EQ(player->sprite->frames.fps("atk"), rate * 1.5);
    EXPECT_DOUBLE_EQ(player->sprite->frames.fps("skill_1"), rate) << "the second is blocked by the first";
    env->attr().speed = 5000;  // raised meanwhile: the end sets the rate of that moment
    run_for(2.1);
    // Dividing the boosted rate by 1.5 would bring back the rate of speed 0. The expected value is
    // computed anew from speed 5000, so a change made during the boost is kept.
    EXPECT_DOUBLE_EQ(player->sprite->frames.fps("atk"), hero::role_atk_speed(5000, 0));
    EXPECT_FALSE(S->is_in_speed);
}

TEST_F(Battle, AngelOnCastStepsRunInOrderAndTheForcedCritIsArmedAfterThePsalm) {
    env->data.skills = json::array({skill("勇者重劈", "概率触发", "skill_2", {100, 0}, 0)});
    set_pieces(SetId::AngelChantTide, 4);
    set_pieces(SetId::AngelRadiantPardon, 2);
    ready_hero();
    auto* S = player->roleAtkScript.get();
    env->data.walk_status = hero::IDLE;  // no further rolls or crit draws meanwhile
    // Lowered so that the heal is visible: 8 % of the 10000 maximum is 800, which gives 5800.
    env->attr().hp = 5000;
    S->chooseSkill();
    EXPECT_TRUE(S->angel_psalm_attack_active);
    EXPECT_FALSE(S->angel_verdict_force_crit);
    EXPECT_DOUBLE_EQ(env->attr().hp, 5000 + 800) << "two pieces: 8 % of max hp";
    // 174 ticks, then 12 more: the two checks bracket the 180 ticks of the 3-second delay. A crit
    // roll spends the forced crit, so an attacking hero could use it up before the second check
    // reads it.
    run_for(2.9);
    EXPECT_FALSE(S->angel_verdict_force_crit);
    run_for(0.2);
    EXPECT_TRUE(S->angel_verdict_force_crit) << "armed 3 seconds after the cast";
    EXPECT_FALSE(S->angel_psalm_attack_active);
}

// Chance skills are rolled by chooseSkill and the on-hit skill by hasHurtSkill, so the test drives
// both by hand and needs no blow from the monster.
TEST_F(Battle, HealAndTornadoAndArmorOnHit) {
    env->data.skills = json::array({skill("回复", "概率触发", "", {100, 100, 2}, -1, "通用"),
                                    skill("魔能龙卷", "概率触发", "", {100, 50}, -1, "通用"),
                                    skill("护甲增强", "受击触发", "", {100, 50, 2}, -1, "通用")});
    env->data.pipeline.mtk = 1000;
    env->reload_atk_attr();
    add_hero();
    monster = nullptr;
    auto* m = spawn();
    m->record["attr"]["def"] = 5000;
    step();
    contact();
    step();
    auto* S = player->roleAtkScript.get();
    trace.clear();
    S->chooseSkill();
    step();
    // 300 above the maximum of 10000. Lifesteal behaves differently: it stops at the maximum, as
    // the Lifesteal test below shows.
    EXPECT_DOUBLE_EQ(env->attr().hp, 10300) << "the heal may pass the maximum";
    // Magic attack 1000 x 3.0. The tornado's factor is 2.5 when its second value is 0 and 3.0 with
    // the 50 used here.
    EXPECT_EQ(hits_only(), std::vector<std::string>{"魔伤 3000"}) << "no defence, no cooldown";
    S->chooseSkill();
    EXPECT_DOUBLE_EQ(env->attr().hp, 10300) << "the heal cools down for j2 seconds";
    S->hasHurtSkill();
    EXPECT_DOUBLE_EQ(env->attr().def, 400);
    // A second hit while the armour buff runs must not stack it to 800; the undo after 2 seconds
    // then returns to exactly 0.
    S->hasHurtSkill();
    EXPECT_DOUBLE_EQ(env->attr().def, 400);
    run_for(2.1);
    EXPECT_DOUBLE_EQ(env->attr().def, 0);
}

TEST_F(Battle, AnEncounterWithoutItsMonsterDoesNotBlockTheBattlefield) {
    add_hero();
    env->data.walk_status = hero::WAIT_ATK;
    // An empty node reference stands for a monster that was gone before the call arrived. The hero
    // must fall back to walking with is_atk off; the real spawn below shows that the next
    // encounter can still start.
    g.tree.call_group(groups::role_status::wait_atk, {eng::NodeRef(), json{{"attr", {{"def", 0}}}}});
    step();
    EXPECT_FALSE(player->is_atk);
    EXPECT_EQ(env->data.walk_status, hero::WALK);
    spawn();
    step();
    EXPECT_TRUE(player->is_atk);
    EXPECT_NE(player->roleAtkScript, nullptr);
}

// One battle gets three endings: the call the dying monster sends, a second one through the group,
// and a direct call. Repeating the cleanup must leave the same state as doing it once, with the
// hero walking at full life and no attack script.
TEST_F(Battle, HurtOverTwiceIsSafe) {
    ready_hero();
    monster->take(json{{"hurt_num", 1e12}});
    g.tree.call_group(groups::player_hurt::hurt_over);
    player->hurt_over();
    step();
    step();
    EXPECT_FALSE(player->is_atk);
    EXPECT_EQ(player->roleAtkScript, nullptr);
    EXPECT_EQ(env->data.walk_status, hero::WALK);
    EXPECT_DOUBLE_EQ(env->attr().hp, 10000);
    spawn();
    step();
    contact();
    run_for(1);
    // The trace was not cleared, yet a hit in it must come from the second battle: the first ended
    // right after contact, while a strike needs frame 4, about 40 ticks in at 6 frames a second.
    // The 60 ticks run here are enough for one.
    EXPECT_FALSE(hits_only().empty());
}

TEST_F(Battle, AttackHookWithoutRecordClearsTheField) {
    ready_hero();
    player->has_moster_record = false;
    trace.clear();
    // 30 ticks cross about three frames at 6 frames a second, so the frame hook gives up the
    // encounter before strike frame 4 is reached.
    run_for(0.5);
    EXPECT_TRUE(traced("land.clearMoster"));
    EXPECT_FALSE(player->is_atk);
    EXPECT_EQ(env->data.walk_status, hero::WALK);
}

TEST_F(Battle, ChargeRunsAtTheMonsterStunsItAndReturnsToTheRestingSpot) {
    env->data.skills = json::array({skill("冲锋", "被动", "", {0}, 0)});
    // The stun needs an entry in the talent catalogue, a list of lists of names with their images.
    env->data.talent_catalogue = json::array({json::array({{{"name", "眩晕"}, {"img", "textrue/tf/stun.png"}}})});
    add_hero();
    const eng::Vec2 rest = player->position;
    spawn();
    step();
    // 1200 px a second is 20 px per tick, so the five ticks below cover at most 100 px. During the
    // charge the status is WALK, not ATK, and the run animation plays.
    EXPECT_DOUBLE_EQ(player->velocity.x, 1200);
    EXPECT_EQ(env->data.walk_status, hero::WALK);
    EXPECT_EQ(player->sprite->animation(), "run");
    step(5);
    EXPECT_GT(player->position.x, rest.x);
    // However fast the charge is, it may not carry the hero closer to the monster than
    // contact_gap.
    EXPECT_LE(player->position.x, monster->position.x - player->contact_gap);
    trace.clear();
    contact();
    step();
    ASSERT_FALSE(hits_only().empty());
    // Read as kind, damage, then status(value,time): a hit without damage that stuns for 1. The
    // first entry alone is checked, since other hits may follow it.
    EXPECT_EQ(hits_only()[0], "无 0 眩晕(0,1)");
    monster->take(json{{"hurt_num", 1e12}});
    step();
    EXPECT_DOUBLE_EQ(player->velocity.x, 0);
    // Compared exactly and one tick after the battle's end: the hero is put back on the spot at
    // once and does not walk there, so repeated charges cannot make him drift.
    EXPECT_EQ(player->position, rest);
}

TEST_F(Battle, JobNineFightsAsTheBrave) {
    // Set before the hero is created, because base_script already exists once he stands on the
    // field, without a battle.
    env->data.hit.job = 9;
    add_hero();
    EXPECT_NE(dynamic_cast<hero::BraveScript*>(player->base_script.get()), nullptr);
    EXPECT_EQ(player->sprite->offset, (eng::Vec2{0, -10}));
    EXPECT_STREQ(hero::job_row(9).frames, "brave/BraveAnimation");
}

TEST_F(Battle, BraveGuardAtBattleStart) {
    env->data.skills = json::array({skill("勇者护体", "被动", "", {0, 2}, 0, "勇者")});
    // The first role attribute, 500, times the skill's second value, 2, gives the 1000 armour
    // expected on a base of 0.
    env->data.role_attr[0] = 500;
    env->data.num_show = true;
    add_hero();
    trace.clear();
    spawn();
    step();
    EXPECT_DOUBLE_EQ(env->attr().def, 1000);
    EXPECT_TRUE(traced("skilltv 勇者护体：护甲+1000 #00CED1"));
}

TEST_F(Battle, SetAndBookEffectsAtBattleStart) {
    set_pieces(SetId::SwDestroyer, 4);
    set_pieces(SetId::AngelRevelationEye, 2);
    set_book("秘笈勇者");
    set_book("教主");
    set_book("射手之魂");
    env->data.role_attr[2] = 1000;
    env->data.num_show = true;
    add_hero();
    spawn();
    step();
    auto& A = env->attr();
    // Destroyer 2: x 1.15 with the first battle's max hp boost; the brave book x 1.2 (and its own
    // boost on the same first battle); the lord adds 1.1 of the attack the books started from.
    EXPECT_DOUBLE_EQ(A.atk, 1000 * 1.15 * 1.2 + 1150 * 1.1);
    // 10000 x 1.15 x 1.2 = 13800. Current life is raised along with the maximum, so the hero
    // starts the battle full and not at 10000 of 13800.
    EXPECT_DOUBLE_EQ(A.max_hp, 10000 * 1.15 * 1.2);
    EXPECT_DOUBLE_EQ(A.hp, A.max_hp);
    EXPECT_DOUBLE_EQ(env->buff().crit_hrut, 215);
    EXPECT_TRUE(traced("skilltv 射手之魂：爆伤+215 #00CED1"));
    // own_record returns a reference, so the cut from 100 to 82 lands in the monster's own record
    // and not in the copy sent with the encounter.
    EXPECT_DOUBLE_EQ(monster->record["attr"]["atk"].get<double>(), 82);
    EXPECT_EQ(monster->texts, std::vector<std::string>{"启示之眼"});
    EXPECT_TRUE(player->is_load_skill);
    // The next battle: the one-time hit-point boosts are spent.
    monster->take(json{{"hurt_num", 1e12}});
    step();
    spawn();
    step();
    EXPECT_DOUBLE_EQ(env->attr().max_hp, 10000);
}

// Shields arrive at two moments: the book's at battle start, the others at contact. The bar is set
// up at contact, so it must include what was there before.
TEST_F(Battle, ContactEffectsAndTheShieldBarAtContact) {
    env->data.hit.talents.set(attrs::name_id("魔剑士"));
    set_pieces(SetId::LavaFel, 6);
    set_book("强化魔盾");
    env->data.pipeline.mtk = 100;
    env->reload_atk_attr();
    add_hero();
    spawn();
    step();
    EXPECT_DOUBLE_EQ(player->role_shield, 200) << "the book's shield at battle start";
    EXPECT_FALSE(player->progress->visible) << "the bar shows at contact";
    contact();
    step();
    EXPECT_DOUBLE_EQ(env->attr().atk, 500);
    EXPECT_DOUBLE_EQ(env->buff().atk_mtk, 100);
    // The 200 from battle start are kept and contact adds 850, for 1050 in total. The bar takes
    // that sum as its maximum and opens full.
    EXPECT_DOUBLE_EQ(player->role_shield, 200 + 250 + 600);
    EXPECT_TRUE(player->progress->visible);
    EXPECT_DOUBLE_EQ(player->progress->max_value, 1050);
    EXPECT_DOUBLE_EQ(player->progress->value, 1050);
    monster->take(json{{"hurt_num", 1e12}});
    step();
    EXPECT_DOUBLE_EQ(player->role_shield, 0);
    EXPECT_FALSE(player->progress->visible);
}

TEST_F(Battle, FireGodSetsAtBattleStart) {
    set_pieces(SetId::FgHeatwave, 2);
    set_pieces(SetId::FgFlameDivinity, 4);
    set_book("魔法终结者");
    set_book("教皇");
    env->data.pipeline.mtk = 1000;
    env->data.pipeline.speed = 100;
    env->reload_atk_attr();
    add_hero();
    spawn();
    step();
    auto& A = env->attr();
    // Heatwave: + 15 % of the monster's speed (300); divinity 2: x 1.15, 4: mtk + 0.75 atk;
    // the books: mtk x 1.3, speed x 1.55, atk_mtk + 100, and the pope's + 1.2 of the attack.
    EXPECT_DOUBLE_EQ(A.speed, (100 + 45) * 1.55);
    // Order matters: magic attack goes from 1000 to 1150, gains 0.75 of the already raised attack
    // (862.5) and is then multiplied by 1.3, which makes 2616.25. Adding 0.75 of the unraised
    // attack would give 2470.
    EXPECT_DOUBLE_EQ(A.mtk, (1150 + 1150 * 0.75) * 1.3);
    EXPECT_DOUBLE_EQ(A.atk, 1150 + 1150 * 1.2);
    EXPECT_DOUBLE_EQ(env->buff().atk_mtk, 100);
    // The frame rate must be set after the speed bonuses: it follows the final 224.75, not the 100
    // the hero came with.
    EXPECT_DOUBLE_EQ(player->sprite->frames.fps("atk"), hero::role_atk_speed(A.speed, 0)) << "the rate after them";
}

// The burst raises dodge from 10 to 90 and later restores a remembered value. A second burst that
// starts during the first finds 90; if it remembered that, the hero would keep 90 for good. The
// value from before the first burst, 10, has to win.
TEST_F(Battle, GodlessDodgeBurstRestoresItsFirstRememberedValue) {
    set_pieces(SetId::FgGodless, 4);
    env->data.role_buff.dodge = 10;
    env->reload_atk_attr();
    add_hero();
    spawn();
    step();
    EXPECT_DOUBLE_EQ(env->buff().dodge, 90);
    player->is_in_fb = true;  // a dungeon run: the copy is not rebuilt between battles
    run_for(1);
    monster->take(json{{"hurt_num", 1e12}});
    step();
    spawn();  // a new burst while the first still runs
    step();
    run_for(3.1);
    EXPECT_DOUBLE_EQ(env->buff().dodge, 10);
}

TEST_F(Battle, AngelLoopsStopWithTheBattle) {
    set_pieces(SetId::AngelRevelationEye, 6);
    set_pieces(SetId::AngelSanctuary, 6);
    ready_hero();
    run_for(4.1);
    EXPECT_EQ(monster->revelations, 3);
    const bool up = player->angel_sanctuary_active;
    (void)up;
    run_for(0.5);  // 4.6 s: inside the second 1.5 s window of the 4 s cycle
    EXPECT_TRUE(player->angel_sanctuary_active);
    // The battle ends inside the active window, so the flag must drop at once and not when the
    // window would have run out.
    monster->take(json{{"hurt_num", 1e12}});
    step();
    EXPECT_FALSE(player->angel_sanctuary_active);
    const int before = monster->revelations;
    // 4.6 + 8 = 12.6 seconds lies inside the window that would open at 12, so a loop that outlived
    // its battle would show the sanctuary as active here.
    run_for(8);
    EXPECT_EQ(monster->revelations, before);
    EXPECT_FALSE(player->angel_sanctuary_active);
}

TEST_F(Battle, TalentBuffsFromTheRoll) {
    ready_hero();
    auto* S = player->roleAtkScript.get();
    env->data.num_show = true;
    trace.clear();
    g.tree.call_group(groups::player_hurt::addBuff, {std::string("剑意突破"), std::string("i/1.png")});
    g.tree.call_group(groups::player_hurt::addBuff, {std::string("剑意突破"), std::string("i/1.png")});
    step();
    EXPECT_DOUBLE_EQ(S->rand_count, 5);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "land.addRoleBuff i/1.png"), 1) << "the second changes nothing";
    EXPECT_TRUE(traced("skilltv 天赋▪剑意突破 #6495ED"));
    run_for(5);
    EXPECT_DOUBLE_EQ(S->rand_count, 0);
    EXPECT_FALSE(S->cooling_has("剑意突破"));
    EXPECT_TRUE(traced("land.removeRoleBuff i/1.png"));

    // Insight: parry for 2 s, then a heal and + 30 % defence for 5 s.
    env->attr().def = 1000;
    env->attr().hp = 5000;
    // Called directly, without the group, so the parry is already in place on the next line with
    // no step between.
    player->addBuff("洞察之眼", "i/2.png");
    EXPECT_TRUE(S->cooling_has("招架"));
    run_for(2);
    EXPECT_FALSE(S->cooling_has("招架"));
    EXPECT_DOUBLE_EQ(env->attr().hp, 6000);
    EXPECT_DOUBLE_EQ(env->attr().def, 1300);
    run_for(5);
    EXPECT_DOUBLE_EQ(env->attr().def, 1000);
    EXPECT_FALSE(S->cooling_has("洞察之眼"));

    // Energy crystal: magic riders summed for 2 s, a tenth of it becomes shield. (The hero stands
    // still here so that only this one hit counts.)
    env->data.walk_status = hero::IDLE;
    player->addBuff("能量结晶", "i/3.png");
    S->talent_mag_hp = 0;
    // The rider is a percentage of magic attack: 100 % of 5000 adds 5000 to the sum, and the base
    // damage of 1 does not count. The tenth that becomes shield is 500.
    env->buff().atk_mtk = 100;
    env->attr().mtk = 5000;
    hero::HitRecord r = S->hurt_bean;
    r.hurt_num = 1;
    S->callHurt(r);
    EXPECT_DOUBLE_EQ(S->talent_mag_hp, 5000);
    run_for(2);
    EXPECT_DOUBLE_EQ(player->role_shield, 500);
    EXPECT_TRUE(player->progress->visible);
    EXPECT_DOUBLE_EQ(S->talent_mag_hp, 0);
}

TEST_F(Battle, SwordStormLastsTenHits) {
    ready_hero();
    auto* S = player->roleAtkScript.get();
    player->addBuff("剑意风暴", "textrue/tf/48x48/skill_icons43.png");
    trace.clear();
    // Eleven hits show both sides of the limit: ten at 100 x 1.1 = 110, the eleventh back at 100.
    // The icon is removed once and the counter stops at 10.
    for (int i = 0; i < 11; ++i) {
        hero::HitRecord r = S->hurt_bean;
        r.hurt_num = 100;
        S->callHurt(r);
    }
    step();
    const auto h = hits_only();
    ASSERT_EQ(h.size(), 11u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(h[i], "无 110");
    EXPECT_EQ(h[10], "无 100");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "land.removeRoleBuff textrue/tf/48x48/skill_icons43.png"), 1);
    EXPECT_EQ(S->sword_sd, 10);
}

TEST_F(Battle, BiteFiresOncePerBattle) {
    ready_hero();
    env->attr().hp = 100;
    trace.clear();
    // The monster has 1e9 hit points and survives the 1e8 bite, so the second call falls in the
    // same battle and must do nothing. The bite also fills the hero's life from 100 to the
    // maximum.
    player->doTalentSkill("撕咬");
    player->doTalentSkill("撕咬");
    step();
    EXPECT_EQ(hits_only(), std::vector<std::string>{"撕咬 100000000"});
    EXPECT_DOUBLE_EQ(env->attr().hp, 10000);
}

TEST_F(Battle, TalentRollFiresOneTalentPerTick) {
    env->data.talent_array = json::array({"战锤", "禁术"});
    env->data.talent_catalogue = json::array({json::array({{{"name", "禁术"}, {"img", "i/ban.png"}}})});
    env->data.pipeline.def = 700;
    env->reload_atk_attr();
    ready_hero();
    auto* T = player->talent_skill.get();
    // Shuffle of two (one draw: 0 swaps them), then 10 for 禁术 (misses), 9 for 战锤 (fires).
    g.platform.random.script({0, 10, 9});
    trace.clear();
    T->doAtkBuff(&player->atk_moster, 0);
    step();
    EXPECT_EQ(hits_only(), std::vector<std::string>{"无 700"}) << "战锤: damage after defence of def";
    // 禁术 nine times: eight stacks, then nothing.
    env->data.talent_array = json::array({"禁术"});
    // With a single talent there is nothing to shuffle, so each round needs one scripted draw, the
    // chance roll. Eight stacks of 15 make the skill bonus of 120, and the ninth round leaves it
    // there.
    for (int i = 0; i < 9; ++i) {
        g.platform.random.script({0});
        T->doAtkBuff(&player->atk_moster, 0);
        step();
    }
    EXPECT_EQ(T->mag_count, 8);
    EXPECT_DOUBLE_EQ(env->buff().skill_buff, 120);
    // The timer rolls while attacking.
    g.platform.random.clear_script();
    env->data.talent_array = json::array({"战锤"});
    trace.clear();
    run_for(30);
    EXPECT_FALSE(hits_only().empty());
}

TEST_F(Battle, FloatingTextsFollowTheNumberSetting) {
    add_hero();
    player->showTv("-5", "#ff4242");
    player->showSkillTv("x", "");
    EXPECT_TRUE(trace.empty());
    env->data.num_show = true;
    // Each label takes two draws, x then y. The y draw is divided as an integer: 59 / 4 = 14 gives
    // 44 for the number, 3 / 4 = 0 gives 60 for the skill text.
    g.platform.random.script({119, 59, 5, 3});
    player->showTv("-5", "#ff4242");
    player->showSkillTv("奥义x", "");
    ASSERT_EQ(player->number_box->child_count(), 1u);
    const auto* l = dynamic_cast<hero::FloatLabel*>(player->number_box->children()[0].get());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->position, (eng::Vec2{119, 59 / 4 + 30}));
    const auto* k = dynamic_cast<hero::FloatLabel*>(player->skill_box->children()[0].get());
    EXPECT_TRUE(k->special);
    EXPECT_EQ(k->position, (eng::Vec2{5, 3 / 4 + 60}));
    run_for(1);
    EXPECT_EQ(player->number_box->child_count(), 0u) << "labels free themselves";
}

TEST_F(Battle, AlertBubbleLevelMarkAndEffectSpriteHideWhenTheyEnd) {
    add_hero();
    g.tree.call_group(groups::role_status::eventTrigger, {std::string("触发事件！！！")});
    g.tree.call_group(groups::role_status::roleLVup);
    step();
    EXPECT_TRUE(player->alert->visible);
    EXPECT_EQ(player->alert_label->text, "触发事件！！！");
    EXPECT_FALSE(player->lvup_mark->visible) << "the animation player was busy with the alert";
    run_for(1.5);
    EXPECT_FALSE(player->alert->visible);
    // The level mark refused during the alert is not queued, so it has to be requested again once
    // the alert is over.
    g.tree.call_group(groups::role_status::roleLVup);
    step();
    EXPECT_TRUE(player->lvup_mark->visible);
    run_for(1.1);
    EXPECT_FALSE(player->lvup_mark->visible);
    // Four frames at 20 a second last 0.2 seconds, and the animation does not loop, so it has
    // ended well within the half second below. The sprite returns to frame 0, ready for the next
    // effect.
    player->effect->frames = eng::SpriteFrames::from_json("fx", R"({"anims":{"firecast":{"frames":4,"fps":20,"loop":false}}})");
    g.tree.call_group(groups::player_hurt::showEffect, {std::string("firecast")});
    step();
    EXPECT_TRUE(player->effect->visible);
    run_for(0.5);
    EXPECT_FALSE(player->effect->visible);
    EXPECT_EQ(player->effect->frame(), 0);
}

TEST(Lifesteal, HealsAShareOnlyBelowTheMaximum) {
    struct Row {
        double hp, amount, percent, hf, hp_after, shown;
    };
    // 15 % of 1000 is 150, and a healing bonus of 20 % makes it 180. At full life nothing is
    // healed and 0 is returned. From 9900 life stops at 10000, but the returned amount is still
    // the uncapped 150.
    const std::vector<Row> rows{
        {5000, 1000, 15, 0, 5150, 150},
        {5000, 1000, 15, 20, 5180, 180},
        {10000, 1000, 15, 0, 10000, 0},
        {9900, 1000, 15, 0, 10000, 150},
    };
    for (const auto& r : rows) {
        // Each row gets a game and hero world of its own, so life changed by one row cannot reach
        // the next.
        auto g = std::make_unique<game::Game>(Fight::options());
        hero::HeroEnv env(*g);
        env.data.attr.max_hp = 10000;
        env.data.attr.hp = r.hp;
        env.data.buff.hf_buff = r.hf;
        EXPECT_DOUBLE_EQ(hero::xx(env, r.amount, r.percent), r.shown);
        EXPECT_DOUBLE_EQ(env.data.attr.hp, r.hp_after);
    }
}

TEST_F(Battle, BuffListShowsEveryKeyOnceAndToggles) {
    env->data.role_buff.hurt_exempt = 12;
    auto* panel = g.tree.root()->make_child<hero::AttrBuff>(*env);
    EXPECT_FALSE(panel->visible);
    // Repeated calls must not pile up rows: after three of them there are 21 lines, not 42 or 63,
    // and the label group in the scene tree agrees.
    panel->showAttr();
    panel->showAttr();
    panel->showAttr();
    const auto lines = panel->lines();
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], "atk_buff 0%");
    EXPECT_EQ(lines[16], "hurt_exempt 12%");
    EXPECT_EQ(g.tree.group_size("VBoxContainer_LABEL"), 21u);
    panel->backdrop_pressed();
    EXPECT_FALSE(panel->visible);
    EXPECT_TRUE(panel->lines().empty());
}

TEST_F(Battle, ChangePopupShowsOneLineEveryPointFourSeconds) {
    auto* pop = g.tree.root()->make_child<hero::AttrChange>([this](const std::string& k) { return env->attr_string(k); });
    // Both start equal and just two attributes are changed, so two lines are due: the gain of 120
    // and the loss of 30, with the sign written apart from the number.
    attrs::CombatAttr a, b;
    b.atk = 120;
    b.def = -30;
    pop->change(a, b);
    EXPECT_EQ(pop->shown, std::vector<std::string>{"攻击 + 120"});
    run_for(0.3);
    EXPECT_EQ(pop->shown.size(), 1u);
    // 0.3 + 0.15 = 0.45 seconds, just past the 0.4-second gap; the first line appeared at once,
    // without waiting.
    run_for(0.15);
    EXPECT_EQ(pop->shown, (std::vector<std::string>{"攻击 + 120", "护甲 - 30"}));
    // Equal attributes produce no line at all, so the list stays at two.
    pop->change(a, a);
    EXPECT_EQ(pop->shown.size(), 2u);
}

}  // namespace
}  // namespace herotest
