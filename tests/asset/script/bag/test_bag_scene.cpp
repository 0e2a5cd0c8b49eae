// The goods bag menu on the real bag and goods stores, with no window.
#include <gtest/gtest.h>

#include "database/StoresFixture.h"
#include "asset/script/bag/BagScene.h"

namespace {

class BagSceneTest : public stores_test::StoresTest {
protected:
    void SetUp() override {
        StoresTest::SetUp();
        hero();
        empty_bag();
    }
    bag::BagScene* open() { return g->tree.root()->make_child<bag::BagScene>(*g, [this] { ++hidden_menus; }); }
    void run(double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) g->tree.step(1.0 / 60);
    }
    int hidden_menus = 0;
};

TEST_F(BagSceneTest, TilesAreFixedAtBuildTimeAndSelectionShowsTheRightButtons) {
    g->bag->append_bag(22, 5);
    g->bag->append_bag(23, 2);
    g->bag->append_bag(75, 1);
    auto* s = open();
    EXPECT_FALSE(s->visible);
    EXPECT_EQ(s->max_size(), 33);
    EXPECT_EQ(util::whole(s->tiles()[0].itemData(), "num"), 5);
    EXPECT_TRUE(s->tiles()[3].empty());
    s->_on_show();
    EXPECT_TRUE(s->visible);
    EXPECT_EQ(hidden_menus, 1);
    s->press_tile(1);  // a chest: use all offered
    EXPECT_EQ(s->click_id(), 23);
    EXPECT_TRUE(s->buttons_shown());
    EXPECT_TRUE(s->use_all_shown());
    s->press_tile(2);  // a title: not
    EXPECT_FALSE(s->use_all_shown());
    s->press_tile(0);
    s->press_use();
    EXPECT_EQ(toasts().back(), "该道具无法使用");
    s->press_close();
    EXPECT_FALSE(s->visible);
    EXPECT_EQ(s->click_id(), 0);
}

TEST_F(BagSceneTest, ThrowAwayNeedsTwoPressesWithinTwoSeconds) {
    g->bag->append_bag(22, 5);
    auto* s = open();
    s->_on_show();
    s->press_tile(0);
    s->press_remove();
    EXPECT_EQ(held(22), 5);
    run(2.1);
    EXPECT_EQ(s->remove_count(), 0);
    s->press_remove();
    EXPECT_EQ(held(22), 5);
    run(1.0);
    s->press_remove();
    EXPECT_EQ(held(22), 0);
    flush();
    EXPECT_TRUE(s->tiles()[0].empty());  // the broadcast refreshed the grid
}

}  // namespace
