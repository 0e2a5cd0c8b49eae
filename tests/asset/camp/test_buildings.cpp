// The building dialogs: their texts, workers and upgrades.
#include "CampFixture.h"
#include "database/StoreTestAccess.h"

namespace {
// Founds a camp, opens building dialogs on its screen and checks the texts they print, the price
// of upgrades and the movement of workers. Buildings and camp are JSON records that the tests
// change in place to set up a case; an open dialog is told of such a change by reload(), while its
// own buttons refresh it. Materials are paid from the bag. The camp screen follows an upgrade
// through a group reload, which needs a frame to arrive.
struct Buildings : CampFixture {
    void SetUp() override {
        CampFixture::SetUp();
        // Has to follow the base set-up, which makes the hero and the screen whose create button
        // is pressed here.
        found();
    }
    template <class T>
    T* open(const std::string& building) {
        // Closes dialogs left from earlier calls, so a pointer returned before must not be used
        // after the next open.
        for (auto& c : cs->children())
            if (dynamic_cast<BuildDialog*>(c.get())) c->queue_free();
        cs->press_building(building);
        frame();
        // The type alone is not enough, because BuildMetal serves three buildings; the name tells
        // them apart. A dialog still waiting for deletion is passed over, and null comes back if
        // no dialog of type T fits.
        for (auto& c : cs->children())
            if (auto* d = dynamic_cast<T*>(c.get()); d && !d->is_queued_for_deletion() && d->building_name() == building)
                return d;
        return nullptr;
    }
    // Adds to what the bag already holds. Mind the order of the arguments: stone is id 4, wood id
    // 3 and iron id 1.
    void materials(int64_t stone, int64_t wood, int64_t iron) {
        give(4, stone);
        give(3, wood);
        give(1, iron);
    }
};
}  // namespace

TEST_F(Buildings, TextsOfEveryDialog) {
    // Level 100 fixes the experience line: 10 * 100^2 * 1 * (100 / 250) + 1000 = 41000.
    StoreTestAccess::role(*g.role)["role_lv"] = 100;
    auto* main = open<BuildMain>("主城");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->lines(), (std::vector<std::string>{util::str(build("主城"), "info"), "主城等级：1",
                                                       "经验收益：41000/分钟"}));
    EXPECT_EQ(main->cost_text(), "升级需要：铁块*300 石块*300 木材*300");

    build("矿洞")["human"] = 2;
    // The three stores are gold ore, iron ore and fragments, in this order.
    build("矿洞")["count"] = json::array({12, 34, 5});
    auto* mine = open<BuildMine>("矿洞");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->lines(),
              (std::vector<std::string>{"开采速度：2/5秒", util::str(build("矿洞"), "info"), "矿洞等级：1",
                                        "金矿原料数量：12", "铁矿原料数量：34", "已获得碎片数量：5", "工人数量：2"}));

    build("炼铁厂")["human"] = 1;
    auto* iron = open<BuildMetal>("炼铁厂");
    ASSERT_NE(iron, nullptr);
    EXPECT_EQ(iron->lines(), (std::vector<std::string>{"炼铁厂", util::str(build("炼铁厂"), "info"), "工厂等级：1",
                                                       "铁块加工比例：1/100", "加工速度：1.0625/60秒", "工人数量：1"}));
    build("炼金厂")["human"] = 1;
    auto* gold = open<BuildMetal>("炼金厂");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->lines()[3], "金块加工比例：1/120");
    EXPECT_EQ(gold->lines()[4], "加工速度：1.05/60秒");
    EXPECT_EQ(gold->cost_text(), "升级需要：铁块*200 石块*200 木材*200");

    auto* mill = open<BuildMetal>("伐木厂");
    ASSERT_NE(mill, nullptr);
    // The mill uses no ore and has no ratio, but its line stays as an empty one, so the speed is
    // still found at index 4.
    EXPECT_EQ(mill->lines()[3], "");
    EXPECT_EQ(mill->lines()[4], "伐木效率：0");
    build("伐木厂")["human"] = 3;
    mill->reload();
    // Level 1 plus 3 workers / 12 = 1.25; without workers the line above showed a bare 0.
    EXPECT_EQ(mill->lines()[4], "伐木效率：1.25/60秒");

    auto* park = open<BuildPark>("花园");
    ASSERT_NE(park, nullptr);
    EXPECT_EQ(park->lines()[1], "花园等级：1");
    EXPECT_EQ(park->lines()[2], "领悟之石收益：1/169秒");  // the timer pays every 56 seconds
    EXPECT_EQ(park->cost_text(), "升级需要：领悟之石*250");
    build("花园")["lv"] = 10;
    // The record was changed behind the dialog's back, so the dialog has to be told to read it
    // again.
    park->reload();
    EXPECT_EQ(park->lines()[2], "领悟之石收益：1/70秒");
    EXPECT_EQ(park->cost_text(), "已达到建筑等级上限");

    auto* work = open<BuildWork>("锻造工厂");
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->lines()[2], "强化需要减少：0");
    EXPECT_EQ(work->cost_text(), "升级需要：铁块*500 石块*500 木材*500");
}

TEST_F(Buildings, MainCityUpgradeRaisesTheCampAndRefreshesTheScreen) {
    // Exactly the price of the first upgrade, so an empty bag afterwards shows that all three
    // materials were taken.
    materials(300, 300, 300);
    auto* main = open<BuildMain>("主城");
    main->press_upgrade();
    EXPECT_EQ(util::num(build("主城"), "lv"), 2);
    // The building and the camp each store a level, and the two must rise together. Room for
    // people grows by 5 a level: 10, 15, and 25 at level 4.
    EXPECT_EQ(util::num(camp(), "lv"), 2);
    EXPECT_EQ(util::num(camp(), "max_people"), 15);
    EXPECT_EQ(held(4) + held(3) + held(1), 0);
    EXPECT_EQ(main->lines()[1], "主城等级：2");
    EXPECT_EQ(main->cost_text(), "升级需要：铁块*500 石块*500 木材*500");
    auto* banner = child_of<Title>(cs, "Title");
    ASSERT_NE(banner, nullptr);
    // Both banners are named Title, so the old one has to go before the search below can prove
    // anything about the upgrade's own.
    seconds(3);  // the founding banner has gone
    materials(500, 500, 500);
    main->press_upgrade();
    auto* up = child_of<Title>(cs, "Title");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->text(), "建筑升级成功！");
    seconds(10);
    // An upgrade restarts the 56-second garden countdown: ten seconds after the second one 46 are
    // left, and the third sets it back to 56.
    EXPECT_NEAR(cs->garden_left(), 46, 0.05);
    materials(700, 700, 700);
    main->press_upgrade();
    frame();  // the group's reload reaches the screen
    EXPECT_EQ(cs->camp_text().rfind("当前营地为4级，最多容纳25人口", 0), 0u);
    EXPECT_NEAR(cs->garden_left(), 56, 0.05);
}

TEST_F(Buildings, UpgradeRefusals) {
    // Short by one iron block: nothing is taken.
    materials(200, 200, 199);
    auto* mine = open<BuildMine>("矿洞");
    // Puts the main city above the mine, so that only the missing iron block can be the reason for
    // the refusal.
    build("主城")["lv"] = 3;
    mine->press_upgrade();
    EXPECT_EQ(last_toast(), "材料不足，无法升级");
    EXPECT_EQ(held(4), 200);
    EXPECT_EQ(held(3), 200);
    EXPECT_EQ(held(1), 199);
    EXPECT_EQ(util::num(build("矿洞"), "lv"), 1);

    // No building passes the main city, but the garden may.
    for (const char* b : {"矿洞", "炼铁厂", "炼金厂", "伐木厂", "锻造工厂"}) {
        SCOPED_TRACE(b);
        // Equal to the main city's level, which is already the limit for these five buildings.
        build(b)["lv"] = 3;
        g.toast_log.clear();
        materials(100000, 100000, 100000);
        // Comparing with a std::string compares the text; two plain char pointers would compare
        // addresses. The casts give the three dialog types one common base.
        BuildDialog* d = b == std::string("矿洞")          ? static_cast<BuildDialog*>(open<BuildMine>(b))
                         : b == std::string("锻造工厂") ? static_cast<BuildDialog*>(open<BuildWork>(b))
                                                            : static_cast<BuildDialog*>(open<BuildMetal>(b));
        ASSERT_NE(d, nullptr);
        // Read after the materials are given, since the bag keeps growing from round to round.
        const int64_t stone = held(4);
        d->press_upgrade();
        EXPECT_EQ(last_toast(), "已经达到建筑等级上限");
        EXPECT_EQ(util::num(build(b), "lv"), 3);
        EXPECT_EQ(held(4), stone);
    }
    build("花园")["lv"] = 3;
    give(53, 600);
    auto* park = open<BuildPark>("花园");
    park->press_upgrade();
    EXPECT_EQ(util::num(build("花园"), "lv"), 4);
    EXPECT_EQ(held(53), 0);
    frame();
    // The period fits 60 - 4 * level: 56 seconds at level 1, 44 at level 4 and 20 at level 10.
    EXPECT_EQ(cs->garden_period(), 44);  // camp_group reload
    EXPECT_NEAR(cs->garden_left(), 44, 0.05);

    // Level 10 is the end for the main city and the garden.
    for (const char* b : {"主城", "花园"}) {
        build(b)["lv"] = 10;
        g.toast_log.clear();
        BuildDialog* d = b == std::string("主城") ? static_cast<BuildDialog*>(open<BuildMain>(b))
                                                  : static_cast<BuildDialog*>(open<BuildPark>(b));
        EXPECT_EQ(d->cost_text(), "已达到建筑等级上限");
        d->press_upgrade();
        EXPECT_EQ(last_toast(), "已经达到建筑等级上限");
        EXPECT_EQ(util::num(build(b), "lv"), 10);
    }
}

TEST_F(Buildings, WorksUpgradesAddWorkerPlacesAndLowerTheRatio) {
    // Lifts the main city's limit out of the way, so that nine upgrades can take the works from
    // level 1 to 10.
    build("主城")["lv"] = 10;
    materials(200000, 200000, 200000);
    auto* iron = open<BuildMetal>("炼铁厂");
    for (int i = 0; i < 9; ++i) iron->press_upgrade();
    EXPECT_EQ(util::num(build("炼铁厂"), "lv"), 10);
    EXPECT_EQ(util::num(build("炼铁厂"), "human_max"), 20);
    // In a smelter count is the ore needed for a block: nine upgrades lower 100 by 5 each, to 55.
    // In the mine the same key holds the array of stores, which an upgrade must leave alone.
    EXPECT_EQ(util::num(build("炼铁厂"), "count"), 55);
    EXPECT_EQ(iron->cost_text(), "已达到建筑等级上限");
    // 200+800+1600+2800+4200+7400+9900+15000+22000 of each.
    EXPECT_EQ(held(4), 200000 - 63900);
    EXPECT_EQ(held(1), 200000 - 63900);
    auto* mine = open<BuildMine>("矿洞");
    mine->press_upgrade();
    EXPECT_EQ(util::num(build("矿洞"), "human_max"), 4);
    EXPECT_TRUE(util::num(build("矿洞")["count"][0]) == 0);  // the ore store is untouched
}

TEST_F(Buildings, AssigningAndReleasingWorkers) {
    auto* mine = open<BuildMine>("矿洞");
    mine->press_add_worker();
    mine->press_add_worker();
    EXPECT_EQ(util::num(build("矿洞"), "human"), 2);
    // Speed is level times workers and is stored in the record, so it has to change with each
    // worker added or released.
    EXPECT_EQ(util::num(build("矿洞"), "speed"), 2);
    EXPECT_EQ(util::num(camp(), "worker"), 0);
    EXPECT_EQ(mine->lines().back(), "工人数量：2");
    mine->press_add_worker();
    // The mine's two places are full as well, but the lack of free workers is reported first.
    EXPECT_EQ(last_toast(), "工人不足!");
    // worker counts the free ones and worker_now all of them: 2 in the mine and 1 free make 3.
    // Assigning and releasing move only the first number.
    camp()["worker"] = 1;
    camp()["worker_now"] = 3;
    mine->press_add_worker();
    EXPECT_EQ(last_toast(), "已经达到工人上限，请升级建筑!");
    EXPECT_EQ(util::num(camp(), "worker"), 1);
    mine->press_remove_worker();
    EXPECT_EQ(util::num(build("矿洞"), "human"), 1);
    EXPECT_EQ(util::num(build("矿洞"), "speed"), 1);
    EXPECT_EQ(util::num(camp(), "worker"), 2);
    mine->press_remove_worker();
    // Without this guard the mine would drop to -1 workers and the camp would gain one from
    // nowhere.
    mine->press_remove_worker();  // none left: nothing
    EXPECT_EQ(util::num(build("矿洞"), "human"), 0);
    EXPECT_EQ(util::num(camp(), "worker"), 3);
    EXPECT_EQ(util::num(camp(), "worker_now"), 3);
}

TEST_F(Buildings, ForgeWorkshopHoldsTheSynthesisAndOpensTheArtifactExchange) {
    auto* work = open<BuildWork>("锻造工厂");
    ASSERT_NE(work->synthesis(), nullptr);
    // The synthesis belongs to the dialog from the start and is only shown or hidden, so closing
    // it leaves the pointer valid.
    EXPECT_FALSE(work->synthesis()->visible);
    work->press_synthesis();
    EXPECT_TRUE(work->synthesis()->visible);
    work->synthesis()->press_close();
    EXPECT_FALSE(work->synthesis()->visible);
    work->press_hq_convert();
    frame();
    EXPECT_NE(work->find_node("HqConvert"), nullptr);
    work->press_backdrop();
    frame();
    EXPECT_EQ(cs->find_node("BuildWork"), nullptr);
}

TEST_F(Buildings, SaveRequestsOnlyWhereTheCampOrBagChangesHands) {
    // Reads a running counter, so the checks compare it with the value p taken before the first
    // press.
    auto posts = [this] { return g.sqlite->posts(); };
    auto* mine = open<BuildMine>("矿洞");
    uint64_t p = posts();
    mine->press_add_worker();
    EXPECT_EQ(posts(), p + 1);
    camp()["worker"] = 0;
    mine->press_add_worker();  // refused
    mine->press_upgrade();     // no materials
    EXPECT_EQ(posts(), p + 1);
    materials(200, 200, 200);
    // The mine may not pass the main city, so level 2 must be allowed there before the mine can
    // reach it.
    build("主城")["lv"] = 2;
    mine->press_upgrade();
    EXPECT_EQ(util::num(build("矿洞"), "lv"), 2);
    EXPECT_EQ(posts(), p + 2);
    mine->press_remove_worker();
    EXPECT_EQ(posts(), p + 3);
    // The production step and the garden write with the next save request.
    build("矿洞")["human"] = 1;
    cs->campWorkThread();
    cs->garden_tick();
    give(5, 5);
    Synthesis* s = g.tree.root()->make_child<Synthesis>(*sh);
    s->press_grade(6);
    s->press_count(1);
    s->press_synthesis();
    EXPECT_EQ(held(6), 1);
    // Still three requests, for the worker added, the upgrade and the worker released; the
    // synthesis changed the bag without asking for a save.
    EXPECT_EQ(posts(), p + 3);
}
