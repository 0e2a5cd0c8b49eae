// The goods bag menu on the real bag and goods stores, with no window.
#include <gtest/gtest.h>

#include "database/Groups.h"
#include "database/StoresFixture.h"
#include "asset/script/bag/BagScene.h"
#include "asset/script/bag/EquBag.h"
#include "database/BagDataBase.h"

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

TEST_F(BagSceneTest, HiddenTheGoodsGridAndTheEquipmentBagCatchUpWhenShown) {
    g->bag->append_bag(22, 5);
    auto* s = open();
    ASSERT_FALSE(s->visible);
    // Goods come and go while the panel is hidden; the selection stays on its tile.
    s->press_tile(0);
    for (int i = 0; i < 20; ++i) {
        g->bag->append_bag(22, 1);
        flush();
    }
    g->bag->remove_bag_id(22);
    g->bag->append_bag(23, 2);
    flush();
    s->_on_show();
    ASSERT_TRUE(s->visible);
    EXPECT_EQ(util::whole(s->tiles()[0].itemData(), "id"), 23);
    EXPECT_EQ(util::whole(s->tiles()[0].itemData(), "num"), 2);
    EXPECT_TRUE(s->tiles()[1].empty());
    // The selected goods are gone: so is the selection, rather than a frame on other goods.
    EXPECT_EQ(s->selected(), -1);

    // The equipment tab: a piece gained while the bag was hidden is on its grid when it shows.
    s->press_close();
    g->tree.step(1.0 / 60);
    const size_t before = s->equ_bag()->tiles().size();
    util::json piece = util::json::object();
    piece["id"] = 9001;
    piece["type"] = 0;
    piece["on_body"] = false;
    piece["last_equ"] = {{"name", "铁剑"}, {"quality", "普通"}, {"lv", 1}, {"point", 5}, {"img", "textrue/UI/equ_1.png"}};
    { util::json q = g->bag->equ(); q["equ_array"].push_back(piece); g->bag->put_equ(q); }
    g->broadcast(groups::equ_bag::equ_update);
    flush();
    s->_on_show();
    s->press_tab(bag::BagScene::EQUIPMENT);
    g->tree.step(1.0 / 60);
    bool shown = false;
    for (const auto& t : s->equ_bag()->tiles()) shown = shown || (t.has_sql() && t.sql_id() == 9001);
    EXPECT_TRUE(shown);
    EXPECT_EQ(s->equ_bag()->tiles().size(), before + 1);
}

}  // namespace
