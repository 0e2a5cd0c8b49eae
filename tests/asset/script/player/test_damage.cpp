// Damage taken: the pipeline step by step, shields, caps, once-per-battle triggers, death.
#include "HeroHarness.h"

#include <functional>

#include "asset/script/player/PlayerNodes.h"

namespace herotest {
namespace {

using attrs::SetId;

// One hit on a fresh hero with 10000 hit points. The amount is what arrives before the class hook,
// and setup changes the state after the battle has begun. Texts and hits are compared whole, so an
// extra float or a returned hit fails the row as surely as a missing one.
struct HurtRow {
    const char* step;
    std::function<void(Fight&, hero::Player&, hero::HeroEnv&)> setup;
    double amount;
    const char* kind;
    double dodge_draw;            // the dodge roll (a real in [0, 100))
    double hp_lost;
    double shield_after;
    std::vector<std::string> texts;  // floated, in order
    std::vector<std::string> hits;   // sent back to the monster
};

// Makes set_pieces public because the setup lambdas call it from outside, on the Fight they are
// handed. Their cast to Damage holds as every row runs inside a test of this fixture.
class Damage : public Fight {
public:
    using Fight::set_pieces;
};

// The floated number is not always the hit points lost: it is taken before the caps and before the
// shield pays. With undying 6 it reads -9000 while 4100 are lost. Sanctuary 4 counts the first 12
// % of max hp in full and 40 % of the rest: 1200 + 7800 x 0.4 = 4320.
TEST_F(Damage, PipelineOneRowPerStep) {
    // The brave's class hook takes 10 % first: 1000 arrives as 900.
    const std::vector<HurtRow> rows{
        {"plain hit", nullptr, 1000, "基础", 50, 900, 0, {"tv -900 #ff4242"}, {}},
        {"element hit is coloured", nullptr, 1000, "元素", 50, 900, 0, {"tv -900 #DDA0DD"}, {}},
        {"a negative amount costs 1", nullptr, -50, "基础", 50, 1, 0, {"tv -1 #ff4242"}, {}},
        {"dodge costs nothing",
         [](Fight&, hero::Player&, hero::HeroEnv& e) { e.buff().dodge = 30; }, 1000, "基础", 29.9, 0, 0,
         {"skilltv 闪避 #00CED1"}, {}},
        {"a dodge beats parry and thorns, and sends no thorns hit",
         [](Fight&, hero::Player& p, hero::HeroEnv& e) {
             // Parry and thorns act while their names are in the script's cooling list, so adding
             // the names is enough to arm both.
             e.buff().dodge = 30;
             p.roleAtkScript->cooling_add("招架");
             p.roleAtkScript->cooling_add("荆棘");
         },
         1000, "基础", 0, 0, 0, {"skilltv 闪避 #00CED1"}, {}},
        {"parry: x 0.3", [](Fight&, hero::Player& p, hero::HeroEnv&) { p.roleAtkScript->cooling_add("招架"); }, 1000,
         "基础", 50, 270, 0, {"skilltv 招架 #00CED1", "tv -270 #ff4242"}, {}},
        {"thorns: half, and the half back after defence",
         [](Fight&, hero::Player& p, hero::HeroEnv&) { p.roleAtkScript->cooling_add("荆棘"); }, 1000, "基础", 50, 450,
         0, {"skilltv 荆棘吸收 #00CED1", "tv -450 #ff4242"}, {"撕咬 450"}},
        {"exemption above 70 counts as 70",
         [](Fight&, hero::Player&, hero::HeroEnv& e) { e.buff().hurt_exempt = 90; }, 1000, "基础", 50, 270, 0,
         {"tv -270 #ff4242"}, {}},
        {"brave ward: - 2000, and 1 at least",
         [](Fight& f, hero::Player&, hero::HeroEnv&) { static_cast<Damage&>(f).set_pieces(SetId::LavaBraveWard, 2); },
         1000, "基础", 50, 1, 0, {"tv -1 #ff4242"}, {}},
        {"shield with efficiency 0.5 holds",
         [](Fight&, hero::Player& p, hero::HeroEnv&) {
             // Efficiency scales the damage before the shield pays: 900 x 0.5 = 450, which leaves
             // 50 of the 500.
             p.add_shield(500);
             p.set_shield_ep(0.5);
         },
         1000, "基础", 50, 0, 50, {"tv -450 #ff4242"}, {}},
        {"a broken shield lets the rest through uncapped",
         [](Fight& f, hero::Player& p, hero::HeroEnv&) {
             // Undying 6 would cap the loss at 4100, but the cap does not apply to what passes a
             // breaking shield: 9000 - 100 = 8900.
             p.add_shield(100);
             static_cast<Damage&>(f).set_pieces(SetId::LavaUndying, 6);
         },
         10000, "基础", 50, 8900, 0, {"tv -9000 #ff4242"}, {}},
        {"calm wall 4: x 0.75 while a shield stands",
         [](Fight& f, hero::Player& p, hero::HeroEnv&) {
             p.add_shield(5000);
             static_cast<Damage&>(f).set_pieces(SetId::AngelCalmWall, 4);
         },
         1000, "基础", 50, 0, 4325, {"tv -675 #ff4242"}, {}},
        {"fire crown 6: a tenth bypasses the shield",
         [](Fight&, hero::Player& p, hero::HeroEnv&) {
             // The 900 splits into 90 for the hit points and 810 for the shield, and only the
             // shield's part is floated.
             p.add_shield(5000);
             p.is_fire_tz_hg = true;
         },
         1000, "基础", 50, 90, 4190, {"tv -810 #ff4242"}, {}},
        {"sanctuary up: a quarter back as true damage, a fifth taken",
         [](Fight& f, hero::Player& p, hero::HeroEnv&) {
             // The active flag is set by hand, so the row tests the damage step without having to
             // trigger the sanctuary. Both shares come from the 900: 225 goes back and 180 is
             // taken.
             static_cast<Damage&>(f).set_pieces(SetId::AngelSanctuary, 6);
             p.angel_sanctuary_active = true;
         },
         1000, "基础", 50, 180, 0, {"tv -180 #ff4242"}, {"真伤 225"}},
        {"undying 6: one hit costs 41 % of max hp at most",
         [](Fight& f, hero::Player&, hero::HeroEnv&) { static_cast<Damage&>(f).set_pieces(SetId::LavaUndying, 6); },
         10000, "基础", 50, 4100, 0, {"tv -9000 #ff4242"}, {}},
        {"sanctuary 4: above 12 % only 40 % counts",
         [](Fight& f, hero::Player&, hero::HeroEnv&) { static_cast<Damage&>(f).set_pieces(SetId::AngelSanctuary, 4); },
         10000, "基础", 50, 4320, 0, {"tv -9000 #ff4242"}, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.step);
        // Rows share one game, so the old battle is torn down and a new environment built;
        // otherwise shields, buffs and lost hit points would carry over.
        TearDown();
        env = std::make_unique<hero::HeroEnv>(g);
        env->data.pipeline.atk = 1000;
        env->data.pipeline.hp = 10000;
        env->data.walk_status = hero::WALK;
        // Copies the pipeline values into the battle attributes, so it has to follow the
        // assignments above.
        env->reload_atk_attr();
        trace_calls();
        trace.clear();
        ready_hero();
        env->data.num_show = true;
        // Runs after the battle start on purpose. Two calm wall pieces grant a shield at that
        // moment, which would spoil the exact 5000 its row sets up.
        if (r.setup) r.setup(*this, *player, *env);
        // Cleared again so that nothing the setup floated is counted. Leftover draws are dropped
        // next, since the dodge roll must take the scripted number first.
        trace.clear();
        g.platform.random.clear_script();
        g.platform.random.script({r.dodge_draw});
        player->hurt(r.amount, r.kind);
        step();
        EXPECT_DOUBLE_EQ(10000 - env->attr().hp, r.hp_lost);
        EXPECT_DOUBLE_EQ(player->role_shield, r.shield_after);
        EXPECT_EQ(player->progress->visible, r.shield_after > 0);
        std::vector<std::string> texts;
        for (const auto& t : trace)
            if (t.rfind("tv ", 0) == 0 || t.rfind("skilltv ", 0) == 0) texts.push_back(t);
        EXPECT_EQ(texts, r.texts);
        EXPECT_EQ(hits_only(), r.hits);
    }
}

// The cap is written back to the buff, not just applied to the one hit. Code that later takes a
// bonus away therefore subtracts from the capped value.
TEST_F(Damage, ExemptionStaysCappedInTheBuffMap) {
    ready_hero();
    env->buff().hurt_exempt = 90;
    g.platform.random.script({50});
    player->hurt(1000, "基础");
    EXPECT_DOUBLE_EQ(env->buff().hurt_exempt, 70);
}

TEST_F(Damage, PontiffManaAbsorbsHitsWhileItLasts) {
    ready_hero();
    player->is_fire_tz_fh = true;
    env->attr().mp = 5;
    g.platform.random.script({50});
    // Dividing by 0.9 cancels the class hook, so 3000 arrives and costs 3 mana, one per 1000. The
    // division is not exact in floating point, hence the near comparison.
    player->hurt(3000 / 0.9, "基础");
    EXPECT_DOUBLE_EQ(env->attr().hp, 10000);
    EXPECT_NEAR(env->attr().mp, 2, 1e-9);
}

// One hit crosses all three thresholds at once, so the test also pins the order in which the
// triggers fire and float their names.
TEST_F(Damage, OncePerBattleTriggersFireOnce) {
    env->data.talent_array = json::array({"背水一战"});
    env->data.hit.talents.set(attrs::name_id("背水一战"));
    set_pieces(SetId::AngelFinalEdict, 6);
    env->data.immortal_level = 2;
    env->data.pipeline.def = 1000;
    env->reload_atk_attr();
    ready_hero();
    env->data.num_show = true;
    keep_texts = true;
    trace.clear();
    g.platform.random.script({50, 50, 50});
    // 9000 after the class hook: 1000 hit points left, below 20 %, 30 % and 50 %.
    player->hurt(10000, "基础");
    step();
    // Last stand: def + 30 %, atk + 15 %, exemption + 15; the edict: hurt and skill buffs + 250;
    // immortal soul at level 2: heal 21 % of max hp, exemption + 38 for 3 seconds.
    EXPECT_DOUBLE_EQ(env->attr().def, 1300);
    EXPECT_DOUBLE_EQ(env->attr().atk, 1150);
    EXPECT_DOUBLE_EQ(env->buff().hurt_buff, 250);
    EXPECT_DOUBLE_EQ(env->buff().skill_buff, 250);
    // The sum of 78 may stand above 70 here because the cap is applied when a hit is taken, not
    // when a bonus is added.
    EXPECT_DOUBLE_EQ(env->buff().hurt_exempt, 15 + 25 + 38);
    EXPECT_DOUBLE_EQ(env->attr().hp, 1000 + 2100);
    const std::vector<std::string> order{"skilltv 背水一战 #00CED1", "skilltv 终章号令 #FFD700", "skilltv 灵魂不灭 #00CED1",
                                         "tv +2100 #00FF7F"};
    std::vector<std::string> texts;
    for (const auto& t : trace)
        if (t.rfind("skilltv", 0) == 0 || t.rfind("tv +", 0) == 0) texts.push_back(t);
    EXPECT_EQ(texts, order);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "land.addRoleBuff textrue/tf/48x48/skill_icons34.png"), trace.end());
    // A second low hit changes none of them.
    env->attr().hp = 500;
    // This hit leaves the hero below every threshold again, so a trigger without its once-only
    // guard would fire a second time. It also brings the exemption down to 70.
    player->hurt(100, "基础");
    step();
    EXPECT_DOUBLE_EQ(env->attr().def, 1300);
    EXPECT_DOUBLE_EQ(env->buff().hurt_buff, 250);
    // The immortal exemption ends after its 3 seconds (capped to 70 by the hits meanwhile).
    run_for(3);
    // The undo takes off the full 38 even though the cap already removed 8, so 32 remain and not
    // 40.
    EXPECT_DOUBLE_EQ(env->buff().hurt_exempt, 70 - 38);
}

TEST_F(Damage, ImmortalUndoNeverTouchesACopyRebuiltMeanwhile) {
    env->data.immortal_level = 1;
    env->data.role_buff.hurt_exempt = 20;
    env->reload_atk_attr();
    ready_hero();
    g.platform.random.script({50});
    // The factors cancel the 10 % class cut and the 20 % exemption, leaving 200 hit points, low
    // enough for the immortal soul.
    player->hurt(9800 / 0.9 * 1.25, "基础");  // 20 % exemption: 9800 taken
    EXPECT_DOUBLE_EQ(env->buff().hurt_exempt, 20 + 34);
    monster->take(json{{"hurt_num", 1e12}});  // the monster dies: the battle ends, the copy is rebuilt
    step();
    EXPECT_DOUBLE_EQ(env->buff().hurt_exempt, 20);
    // Runs past the 3 seconds of the bonus. An undo that still acted on the rebuilt copy would
    // leave 20 - 34 = -14.
    run_for(4);
    EXPECT_DOUBLE_EQ(env->buff().hurt_exempt, 20) << "the rebuilt copy never had the bonus";
}

TEST_F(Damage, CalmWallBreakHealsAndWeakensTheMonsterForFourSeconds) {
    set_pieces(SetId::AngelCalmWall, 6);
    ready_hero();
    EXPECT_DOUBLE_EQ(player->role_shield, 5500) << "two pieces: 55 % of max hp at battle start";
    // The battle-start shield is swapped for one of 100, so that the next hit is sure to break it.
    player->role_shield = 0;
    player->add_shield(100);
    // Leaves room below the maximum of 10000 for the heal, which would otherwise go past it: 9425
    // + 1000.
    env->attr().hp = 5000;
    g.platform.random.script({50});
    player->hurt(1000, "基础");
    // Four pieces: x 0.75 while the shield stands; 675 - 100 reaches the hit points; then the heal.
    EXPECT_DOUBLE_EQ(env->attr().hp, 5000 - 575 + 1000);
    EXPECT_DOUBLE_EQ(monster->record["attr"]["atk"].get<double>(), 80);
    EXPECT_DOUBLE_EQ(monster->record["attr"]["speed"].get<double>(), 200) << "65 % of 300, not below 200";
    run_for(4.1);
    EXPECT_DOUBLE_EQ(monster->record["attr"]["atk"].get<double>(), 100);
    // The old speed must be remembered, not worked out backwards: the floor turned 195 into 200,
    // and 200 / 0.65 would not give 300.
    EXPECT_DOUBLE_EQ(monster->record["attr"]["speed"].get<double>(), 300);
}

// A monster may strike before contact is reported. The hit itself then has to move the hero from
// idle to attacking, and it still passes the class hook: 500 x 0.9 = 450.
TEST_F(Damage, HitTakenBeforeContactStartsTheFight) {
    add_hero();
    spawn();
    step();
    ASSERT_EQ(env->data.walk_status, hero::IDLE);
    trace.clear();
    monster->strike(500);
    step();
    EXPECT_EQ(env->data.walk_status, hero::ATK);
    EXPECT_EQ(player->sprite->animation(), "atk");
    EXPECT_DOUBLE_EQ(env->attr().hp, 10000 - 450);
}

TEST_F(Damage, DeathRunsThreeSecondsThenTheHeroWalksWithRebuiltAttributes) {
    ready_hero();
    trace.clear();
    monster->strike(20000);
    step();
    EXPECT_TRUE(player->is_Death);
    EXPECT_EQ(env->data.walk_status, hero::DIE);
    EXPECT_EQ(player->sprite->animation(), "die");
    EXPECT_TRUE(monster->saw_death);
    EXPECT_NE(g.tree.root()->find_node("Death"), nullptr);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "moster_hurt.player_death"), trace.end());
    // Hits during the sequence are dropped.
    const double hp = env->attr().hp;
    monster->strike(100);
    step();
    EXPECT_DOUBLE_EQ(env->attr().hp, hp);
    // The two runs stop on either side of the 3-second mark. Until then the battle still counts as
    // running, which is why is_atk stays true although the hero is dead.
    run_for(2.9);
    EXPECT_TRUE(player->is_atk);
    run_for(0.2);
    EXPECT_FALSE(player->is_Death);
    EXPECT_FALSE(player->is_atk);
    EXPECT_EQ(env->data.walk_status, hero::WALK);
    EXPECT_EQ(player->sprite->animation(), "run");
    EXPECT_DOUBLE_EQ(env->attr().hp, 10000) << "rebuilt outside a dungeon";
    EXPECT_EQ(player->roleAtkScript, nullptr);
    // The next encounter fights again.
    trace.clear();
    // The same hero is used again without add_hero. Its script was released with the death, so
    // landing a hit proves that the new encounter creates another.
    spawn();
    step();
    contact();
    run_for(1);
    EXPECT_FALSE(hits_only().empty());
}

TEST_F(Damage, LosingToALordLeavesTheWalkToTheWalkingEvents) {
    add_hero();
    auto* m = spawn();
    (void)m;
    step();
    // Set after the spawn step has filled atk_moster and before the fight, so the defeat finds the
    // lord's quality in place.
    player->atk_moster["quality"] = "领主级";
    contact();
    step();
    trace.clear();
    monster->strike(20000);
    run_for(3.1);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "walk_event.killReBack"), trace.end());
    // The death sequence clears its own flag but hands the walk status to killReBack; setting WALK
    // here as well would interfere with that.
    EXPECT_EQ(env->data.walk_status, hero::DIE) << "left to killReBack";
    EXPECT_FALSE(player->is_Death);
}

// Death ends the run itself: the dungeon flag falls and the attributes are rebuilt to full, unlike
// a won battle, which keeps the wear.
TEST_F(Damage, DeathInADungeonClosesTheBoard) {
    ready_hero();
    player->is_in_fb = true;
    trace.clear();
    monster->strike(20000);
    run_for(3.1);
    EXPECT_FALSE(player->is_in_fb);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "fb_broad.quit"), trace.end());
    EXPECT_DOUBLE_EQ(env->attr().hp, 10000);
}

// With the dungeon flag set, the end of a won battle must not rebuild the attributes. The 900 lost
// stay lost, whereas outside a dungeon the copy is made anew.
TEST_F(Damage, DungeonRunKeepsTheWornCopyBetweenBattles) {
    ready_hero();
    player->is_in_fb = true;
    g.platform.random.script({50});
    player->hurt(1000, "基础");
    monster->take(json{{"hurt_num", 1e12}});
    step();
    EXPECT_FALSE(player->is_atk);
    EXPECT_DOUBLE_EQ(env->attr().hp, 9100);
}

}  // namespace
}  // namespace herotest
