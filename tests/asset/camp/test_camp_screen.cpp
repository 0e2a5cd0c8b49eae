// The camp screen: founding, the camp text, the production step and the two timers.
#include "CampFixture.h"

#include "asset/camp/CampRates.h"
#include "asset/camp/Groups.h"
#include "database/StoreTestAccess.h"

namespace {
struct Camp : CampFixture {};

const char* kText100 =
    "当前营地为1级，最多容纳10人口，目前活动人口为2，营地的冒险者们觉得非常满意（工人可以协会后者旅行者商店购买招募卷轴）";
}  // namespace

TEST_F(Camp, FoundingWithExactly100RubiesLeavesNoneAndOpensTheBuildings) {
    EXPECT_FALSE(cs->has_camp());
    EXPECT_TRUE(cs->create_visible());
    EXPECT_TRUE(cs->cover_visible());
    EXPECT_FALSE(cs->text_visible());
    EXPECT_EQ(cs->garden_period(), 0);
    cs->press_building("主城");  // under the cover: nothing opens
    frame();
    EXPECT_EQ(cs->find_node("BuildMain"), nullptr);

    cs->press_create();
    ASSERT_TRUE(cs->has_camp());
    EXPECT_EQ(util::num(StoreTestAccess::role(*g.role), "dims"), 0);
    EXPECT_FALSE(cs->create_visible());
    EXPECT_FALSE(cs->cover_visible());
    EXPECT_EQ(cs->camp_text(), kText100);
    auto* banner = child_of<Title>(cs, "Title");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->text(), "营地创建成功！");
    const json& c = camp();
    EXPECT_EQ(util::num(c, "role_id"), 1);
    EXPECT_EQ(util::num(c, "worker"), 2);
    EXPECT_EQ(util::num(c["build"]["矿洞"], "human_max"), 2);
    EXPECT_EQ(cs->garden_period(), 56);
    EXPECT_NEAR(cs->garden_left(), 56, 1e-9);

    cs->press_create();  // a second founding is not offered
    EXPECT_EQ(util::num(StoreTestAccess::role(*g.role), "dims"), 0);
}

TEST_F(Camp, FoundingWithTooFewRubiesChangesNothing) {
    StoreTestAccess::role(*g.role)["dims"] = 99;
    cs->press_create();
    EXPECT_EQ(last_toast(), "红宝石不足，无法创建营地");
    EXPECT_FALSE(cs->has_camp());
    EXPECT_EQ(util::num(StoreTestAccess::role(*g.role), "dims"), 99);
    EXPECT_EQ(cs->find_node("Title"), nullptr);
}

TEST_F(Camp, MainCityExperienceBelowLevel1000Only) {
    found();
    StoreTestAccess::role(*g.role)["role_lv"] = 101;
    build("主城")["lv"] = 1;
    cs->mainWork();
    // 10 * 101^2 * 1 * (101 / 250) + 1000, cut for the hero, shown as computed.
    EXPECT_EQ(exp(), 42212);
    frame();
    ASSERT_EQ(land->calls.size(), 1u);
    EXPECT_EQ(land->calls[0], "showTv:主城收益EXP +42212.04");

    StoreTestAccess::role(*g.role)["role_lv"] = 1000;
    StoreTestAccess::role(*g.role)["role_exp"] = 0;
    cs->mainWork();
    frame();
    EXPECT_EQ(exp(), 0);
    EXPECT_EQ(land->calls.size(), 1u);
}

TEST_F(Camp, MineDigsWorkersTimesLevelOfGoldOrIronAndFragmentsFromLevelThree) {
    found();
    json& mine = build("矿洞");
    struct Case {
        double lv, workers, draw;
        double gold, iron, fragments;
    };
    const Case cases[] = {
        {1, 2, 70, 2, 0, 0},    // 70 > 70 - 1: gold
        {1, 2, 69, 0, 2, 0},    // iron
        {2, 3, 99, 6, 0, 0},    // lucky, but no fragments below level 3
        {5, 2, 86, 10, 0, 3},   // 86 > 90 - 5: fragments M - 2 and gold
        {5, 2, 85, 10, 0, 0},   // gold only
        {5, 2, 65, 0, 10, 0},   // 65 is not above 70 - 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        mine["lv"] = c.lv;
        mine["human"] = c.workers;
        mine["count"] = json::array({0, 0, 0});
        { json b = g.bag->bag_data(); b["item_array"] = json::array(); g.bag->put_bag(b); }
        g.platform.random.script({c.draw});
        cs->mineDoWork();
        EXPECT_EQ(util::num(mine["count"][0]), c.gold);
        EXPECT_EQ(util::num(mine["count"][1]), c.iron);
        EXPECT_EQ(util::num(mine["count"][2]), c.fragments);
        EXPECT_EQ(held(12), c.fragments);
    }
    // Without workers nothing is dug and nothing is drawn.
    mine["human"] = 0;
    g.platform.random.script({99});
    cs->mineDoWork();
    EXPECT_EQ(g.platform.random.scripted_left(), 1u);
    EXPECT_EQ(util::num(mine["count"][0]), 0);
    g.platform.random.clear_script();
}

TEST_F(Camp, SmeltersTakeTheirRatioOfOreAndCarryPartsOfABlock) {
    found();
    json& mine = build("矿洞");
    json& iron = build("炼铁厂");
    json& gold = build("炼金厂");
    // Workers but too little ore: nothing taken, nothing made.
    iron["human"] = 1;
    mine["count"] = json::array({0, 99, 0});
    cs->metalWork_1();
    EXPECT_EQ(util::num(mine["count"][1]), 99);
    EXPECT_EQ(held(1), 0);
    // 1 + 1/20 blocks a step: twenty steps make 21 from 2000 ore.
    mine["count"] = json::array({0, 2050, 0});
    for (int i = 0; i < 20; ++i) cs->metalWork_1();
    EXPECT_EQ(held(1), 21);
    EXPECT_EQ(util::num(mine["count"][1]), 50);
    // The gold smelter reads the gold ore and its own ratio; without workers it waits.
    mine["count"] = json::array({240, 0, 0});
    cs->metalWork_2();
    EXPECT_EQ(held(2), 0);
    gold["human"] = 2;
    cs->metalWork_2();
    EXPECT_EQ(util::num(mine["count"][0]), 120);
    EXPECT_EQ(held(2), 1);  // 1.1
}

TEST_F(Camp, LumberMillCutsLevelPlusAWorkerTwelfthAStep) {
    found();
    json& mill = build("伐木厂");
    cs->metalWork_3();
    EXPECT_EQ(held(3), 0);  // no workers
    mill["human"] = 3;
    for (int i = 0; i < 4; ++i) cs->metalWork_3();
    EXPECT_EQ(held(3), 5);  // 4 * 1.25
}

TEST_F(Camp, ProductionTimerStepsOncePerPeriodAndOnlyWithACamp) {
    const double p = cs->production_period();
    EXPECT_EQ(p, camp_rates::kProductionSeconds);
    seconds(2 * p + 1);
    EXPECT_EQ(exp(), 0);
    EXPECT_TRUE(land->calls.empty());

    found();
    build("矿洞")["human"] = 2;
    g.platform.random.script({0, 0, 0});  // iron each step
    const double before = exp();
    seconds(p + 0.5);  // the timer keeps its phase from the screen's start
    frame();
    EXPECT_GT(exp(), before);
    EXPECT_EQ(land->calls.size(), 1u);
    EXPECT_EQ(util::num(build("矿洞")["count"][1]), 2);
    seconds(p);
    EXPECT_EQ(land->calls.size(), 2u);
    EXPECT_EQ(util::num(build("矿洞")["count"][1]), 4);
    g.platform.random.clear_script();
}

TEST_F(Camp, GardenPaysAStoneEachPeriodAndRestartsOnEveryRefresh) {
    found();
    seconds(55.9);
    EXPECT_EQ(held(53), 0);
    seconds(0.2);
    EXPECT_EQ(held(53), 1);
    frame();
    EXPECT_EQ(std::count(bag_views->calls.begin(), bag_views->calls.end(), "bagDataUpdate"), 1);

    // Opening and closing the screen restart the countdown, whoever toggles it.
    seconds(50);
    cs->visible = true;  // as the main scene's menu bar does
    frame();
    EXPECT_NEAR(cs->garden_left(), 56, 0.05);
    seconds(50);
    cs->_on_show();  // closes
    EXPECT_NEAR(cs->garden_left(), 56, 1e-9);
    seconds(50);
    cs->press_backdrop();  // already closed: nothing changes
    seconds(6.5);
    EXPECT_EQ(held(53), 2);

    // A garden upgrade's refresh of the group sets the new period.
    build("花园")["lv"] = 10;
    g.broadcast(groups::camp_group::reload);
    frame();
    EXPECT_EQ(cs->garden_period(), 20);
    EXPECT_NEAR(cs->garden_left(), 20, 0.05);
    seconds(20.1);
    EXPECT_EQ(held(53), 3);
}

TEST_F(Camp, BuildingButtonsOpenTheirDialogsAndTheEmptyOneIsClosed) {
    found();
    struct Case {
        const char* button;
        const char* node;
    };
    const Case cases[] = {{"主城", "BuildMain"},     {"矿洞", "BuildMine"},   {"炼铁厂", "BuildMetal"},
                          {"炼金厂", "BuildMetal"},  {"伐木厂", "BuildMetal"}, {"锻造工厂", "BuildWork"},
                          {"商会", "BuildShop"},     {"花园", "BuildPark"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        cs->press_building(c.button);
        frame();
        eng::Node* d = cs->find_node(c.node);
        ASSERT_NE(d, nullptr);
        if (auto* b = dynamic_cast<BuildDialog*>(d)) {
            EXPECT_EQ(b->building_name(), c.button);
        }
        d->queue_free();
        frame();
    }
    cs->press_building("");
    EXPECT_EQ(last_toast(), "暂时还未开放，敬请期待！");
}

TEST_F(Camp, ALoadedCampStartsItsGardenAtOnce) {
    // A camp that the hero already had: the screen made afterwards shows it.
    g.camp->create();
    auto* second = g.tree.root()->make_child<CampSence>(*sh, nullptr);
    EXPECT_TRUE(second->has_camp());
    EXPECT_EQ(second->camp_text(), kText100);
    EXPECT_NEAR(second->garden_left(), 56, 1e-9);
}
