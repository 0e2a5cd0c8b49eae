// The hero's journey changes only through the map store's operations, and each of them reaches
// the map file at the next post.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "StoresFixture.h"
#include "platform/Files.h"

namespace stores_test {

namespace {

using MapProgress = StoresTest;

// The fixture holds no hero here, so the stored record is null. The mark is read before the calls
// and compared after them: a setter that built a record out of nothing would show as a non-null
// record, and one that only announced a change would move the mark. clear_level() reports the
// missing record through a false result.
TEST_F(MapProgress, WithoutARecordNothingIsMadeUp) {
    ASSERT_TRUE(g->maps->map_data().is_null());
    const uint64_t mark = g->maps->mark();
    g->maps->add_distance(5);
    g->maps->set_distance(5);
    g->maps->set_map_position(2, 2);
    g->maps->reset_distance();
    EXPECT_FALSE(g->maps->clear_level());
    EXPECT_TRUE(g->maps->map_data().is_null());
    EXPECT_EQ(g->maps->mark(), mark) << "nothing changed, nothing to save";
}

TEST_F(MapProgress, ChosenLevelsStartAtTheirBeginningAndTheDistanceRunsOn) {
    hero();
    g->maps->refresh();
    // A reference, not a copy: the later checks read the store's live record through it, so they
    // rely on the operations editing that record in place.
    const json& m = g->maps->map_data();
    g->maps->add_distance(250);
    g->maps->add_distance(0.5);
    EXPECT_EQ(util::num(m, "local_distance"), 250.5);
    // Choosing a level also drops the 250.5 walked so far, because the distance belongs to the
    // level the hero is on.
    g->maps->set_map_position(3, 2);
    EXPECT_EQ(util::num(m, "local_id"), 3);
    EXPECT_EQ(util::num(m, "local_lv"), 2);
    EXPECT_EQ(util::num(m, "local_distance"), 0);
    // set_distance() replaces and add_distance() adds, so 40 and then 10 give 50. The reset that
    // follows clears the distance but leaves the chosen map 3 alone.
    g->maps->set_distance(40);
    g->maps->add_distance(10);
    EXPECT_EQ(util::num(m, "local_distance"), 50);
    g->maps->reset_distance();
    EXPECT_EQ(util::num(m, "local_distance"), 0);
    EXPECT_EQ(util::num(m, "local_id"), 3);
}

TEST_F(MapProgress, ClearingALevelOpensTheNextAndMovesTheHeroThere) {
    hero();
    g->maps->refresh();
    struct Case {
        const char* what;
        size_t id, lv;
        bool cleared_before;
        size_t next_id, next_lv;
        bool first, last;
    };
    // The rows show three levels to a map and ten maps: 4/3 is followed by 5/1, while 10/3 has no
    // successor and stays. `first` depends on whether the level was already marked cleared, not on
    // its position.
    const Case cases[] = {
        {"first level, first time", 1, 1, false, 1, 2, true, false},
        {"a level cleared before", 1, 2, true, 1, 3, false, false},
        {"a third level opens the next map", 4, 3, false, 5, 1, true, false},
        {"the last level: the hero stays", 10, 3, false, 10, 3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json m = MapDataBase::new_map_record(42);
        m["local_id"] = c.id;
        m["local_lv"] = c.lv;
        m["local_distance"] = 900;
        // Ids and levels count from 1 but map_lock counts from 0, so map 4 level 3 is
        // map_lock[3][2]. In a cell, 1 means cleared and 0 means open.
        m["map_lock"][c.id - 1][c.lv - 1] = c.cleared_before ? 1 : 0;
        g->maps->put_map(m);
        const auto cleared = g->maps->clear_level();
        ASSERT_TRUE(cleared);
        EXPECT_EQ(cleared->first, c.first);
        EXPECT_EQ(cleared->last_level, c.last);
        const json& now = g->maps->map_data();
        EXPECT_EQ(util::num(now, "local_id"), c.next_id);
        EXPECT_EQ(util::num(now, "local_lv"), c.next_lv);
        EXPECT_EQ(util::num(now, "local_distance"), 0);
        EXPECT_EQ(now["map_lock"][c.id - 1][c.lv - 1], 1);
        // On the last level the "next" cell is the level's own, which was just checked to be 1, so
        // the test for 0 would fail there.
        if (!c.last) {
            EXPECT_EQ(now["map_lock"][c.next_id - 1][c.next_lv - 1], 0) << "the next level is open";
        }
    }
}

TEST_F(MapProgress, EveryOperationReachesTheFileAtTheNextPost) {
    hero();
    g->maps->refresh();
    // The steps run in this order on one record. The distance is set to 120 just before the reset,
    // which gives the reset something to change.
    expect_each_step_saved("map_table", {
        {"distance walked", [&] { g->maps->add_distance(33.25); }},
        {"a level chosen", [&] { g->maps->set_map_position(1, 1); }},
        {"distance set", [&] { g->maps->set_distance(120); }},
        {"back to the start", [&] { g->maps->reset_distance(); }},
        {"a level cleared", [&] { ASSERT_TRUE(g->maps->clear_level()); }},
        {"the record replaced", [&] { g->maps->put_map(MapDataBase::new_map_record(42)); }},
    }, [&] { return g->maps->mark(); }, [&]() -> const json& { return g->maps->map_data(); });
}

}  // namespace

}  // namespace stores_test
