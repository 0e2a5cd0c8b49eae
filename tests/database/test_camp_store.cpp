// The camp changes only through the camp store's operations, each of which reaches the camp file
// at the next post.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "StoresFixture.h"
#include "platform/Files.h"

namespace stores_test {

namespace {

using CampStore = StoresTest;

// Each operation called here must cope with a null camp rather than start a partial record, and
// smelt_ore reports the refusal as false.
TEST_F(CampStore, WithoutACampNothingIsMadeUp) {
    ASSERT_TRUE(g->camp->camp_data().is_null());
    const uint64_t mark = g->camp->mark();
    g->camp->upgrade("主城");
    g->camp->assign_worker("矿洞");
    g->camp->recall_worker("矿洞");
    g->camp->recruit_worker();
    g->camp->add_ore(0, 5);
    EXPECT_FALSE(g->camp->smelt_ore(0, 1));
    g->camp->take_ore(0, 1);
    EXPECT_TRUE(g->camp->camp_data().is_null());
    EXPECT_EQ(g->camp->mark(), mark) << "nothing changed, nothing to save";
}

TEST_F(CampStore, AnUpgradeRaisesTheLevelAndWhatTheBuildingHolds) {
    hero();
    struct Case {
        const char* building;
        // A count of -2 is left unchecked, as the mine keeps a list there instead of one number,
        // and a human_max of -1 is unchecked too.
        double camp_lv, max_people, human_max, count;  // after; -1: not present
    };
    const Case cases[] = {
        {"主城", 2, 15, -1, 10},
        {"矿洞", 1, 10, 4, -2},
        {"炼铁厂", 1, 10, 4, 95},
        {"炼金厂", 1, 10, 4, 115},
        {"伐木厂", 1, 10, 4, 55},
        {"锻造工厂", 1, 10, -1, -1},
        {"花园", 1, 10, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.building);
        // A fresh camp for each case keeps the upgrades apart, so each building goes from level 1
        // to 2 and the camp's own level is seen to rise with 主城 alone.
        g->camp->put_camp(CampDataBase::new_camp(42));
        g->camp->upgrade(c.building);
        const json& camp = g->camp->camp_data();
        const json& b = camp["build"][c.building];
        EXPECT_EQ(util::num(b, "lv"), 2);
        EXPECT_EQ(util::num(camp, "lv"), c.camp_lv);
        EXPECT_EQ(util::num(camp, "max_people"), c.max_people);
        if (c.human_max >= 0) {
            EXPECT_EQ(util::num(b, "human_max"), c.human_max);
        }
        if (c.count >= 0) {
            EXPECT_EQ(util::num(b, "count"), c.count);
        } else if (c.count == -1) {
            EXPECT_FALSE(b.contains("count"));
        }
    }
    g->camp->upgrade("城墙");
    EXPECT_FALSE(g->camp->camp_data()["build"].contains("城墙")) << "no such building: nothing made";
}

TEST_F(CampStore, WorkersMoveBetweenTheCampAndABuilding) {
    hero();
    g->camp->create();
    g->camp->assign_worker("矿洞");
    g->camp->assign_worker("炼铁厂");
    // A reference into the held record, not a copy, so the checks further down see what
    // recall_worker and recruit_worker change in place.
    const json& camp = g->camp->camp_data();
    EXPECT_EQ(util::num(camp, "worker"), 0);
    EXPECT_EQ(util::num(camp["build"]["矿洞"], "human"), 1);
    EXPECT_EQ(util::num(camp["build"]["矿洞"], "speed"), 1);
    g->camp->recall_worker("矿洞");
    EXPECT_EQ(util::num(camp, "worker"), 1);
    EXPECT_EQ(util::num(camp["build"]["矿洞"], "human"), 0);
    EXPECT_EQ(util::num(camp["build"]["矿洞"], "speed"), 0);
    g->camp->recruit_worker();
    EXPECT_EQ(util::num(camp, "worker"), 2);
    // worker counts the idle ones and worker_now the whole crew: 2 idle plus the 1 still in 炼铁厂
    // make 3.
    EXPECT_EQ(util::num(camp, "worker_now"), 3);
}

TEST_F(CampStore, OreIsMinedSmeltedWhenThereIsEnoughAndTaken) {
    hero();
    g->camp->create();
    json camp = g->camp->camp_data();
    camp["build"]["矿洞"].erase("count");  // an older mine without its ore list
    g->camp->put_camp(camp);
    g->camp->add_ore(1, 150);
    // Bound only after add_ore has made the erased list again; as a reference it then follows 150
    // down to 50 after smelting 100 and to 20 after taking 30.
    const json& ore = g->camp->camp_data()["build"]["矿洞"]["count"];
    EXPECT_EQ(ore, json::parse("[0,150.0,0]"));
    // Json numbers compare by value, so 150 would equal 150.0 above; the stored type needs its own
    // check.
    EXPECT_TRUE(ore[1].is_number_float()) << "the slot is held as a real";
    EXPECT_FALSE(g->camp->smelt_ore(1, 200)) << "not enough ore: nothing taken";
    EXPECT_FALSE(g->camp->smelt_ore(1, 0));
    EXPECT_EQ(util::num(ore[1]), 150);
    EXPECT_TRUE(g->camp->smelt_ore(1, 100));
    EXPECT_EQ(util::num(ore[1]), 50);
    g->camp->take_ore(1, 30);
    EXPECT_EQ(util::num(ore[1]), 20);
    EXPECT_FALSE(g->camp->smelt_ore(0, 1));
    EXPECT_TRUE(ore[0].is_number_float()) << "a smelter's look at a slot makes it a real too";
}

TEST_F(CampStore, EveryOperationReachesTheFileAtTheNextPost) {
    hero();
    // The steps build on one another: a camp must be founded before the rest can change it, and
    // 300 ore mined leaves enough for smelting 120 and taking 1. The mark and the record are
    // passed as functions because both have to be read afresh after each step.
    expect_each_step_saved("camp_table", {
        {"founded", [&] { g->camp->create(); }},
        {"upgraded", [&] { g->camp->upgrade("矿洞"); }},
        {"a worker sent", [&] { g->camp->assign_worker("矿洞"); }},
        {"ore mined", [&] { g->camp->add_ore(0, 300); }},
        {"ore smelted", [&] { EXPECT_TRUE(g->camp->smelt_ore(0, 120)); }},
        {"ore taken", [&] { g->camp->take_ore(0, 1); }},
        {"a worker called back", [&] { g->camp->recall_worker("矿洞"); }},
        {"a worker recruited", [&] { g->camp->recruit_worker(); }},
        {"the record replaced", [&] { g->camp->put_camp(CampDataBase::new_camp(42)); }},
    }, [&] { return g->camp->mark(); }, [&]() -> const json& { return g->camp->camp_data(); });
}

}  // namespace

}  // namespace stores_test
