// Gem inlay, level up, break down and exchange on the real bag store, with no window.
#include <gtest/gtest.h>

#include "database/StoresFixture.h"
#include "asset/script/equ/Gems.h"

namespace {

using stores_test::json;

// Gives each gem test a hero, an emptied bag and a single unworn piece of equipment with id 9.
// That leaves gem and essence counts starting from nothing, so the numbers a test expects come
// from what it put in itself.
class GemsTest : public stores_test::StoresTest {
protected:
    void SetUp() override {
        StoresTest::SetUp();
        hero();
        empty_bag();
        json b = body(9);
        json q = g->bag->equ();
        // q is a copy of the stored equipment record, so the new row exists in the store only once
        // put_equ has written the whole record back.
        q["equ_array"].push_back({{"id", 9}, {"last_equ", b}, {"local_equ", b}, {"type", 0}, {"on_body", false},
                                  {"lock", false}, {"qh", 0}});
        g->bag->put_equ(q);
    }
    equ::YsEquGems* bag_view() { return g->tree.root()->make_child<equ::YsEquGems>(*g); }
    // A missing stack and a count of zero both read as 0, so tests can compare counts without
    // first checking that the stack exists.
    int64_t gems(int64_t id, int64_t lv) {
        const json* s = g->bag->find_in_gems_bag(id, lv);
        return s ? util::whole(*s, "num") : 0;
    }
    json piece() { return *g->bag->get_equ_id(9); }
};

// Both values double with the level: the cost is 50 x 2^(lv-1), so level 11 gives 50 x 1024 =
// 51200, and the gain is 20 x 2^(lv-1), so level 12 gives 20 x 2048 = 40960.
TEST_F(GemsTest, CostsAndGainsFollowTheLevel) {
    EXPECT_EQ(equ::gem_lvup_cost(1), 50);
    EXPECT_EQ(equ::gem_lvup_cost(2), 100);
    EXPECT_EQ(equ::gem_lvup_cost(11), 51200);
    for (auto [lv, gain] : std::vector<std::pair<int64_t, int64_t>>{{1, 20}, {2, 40}, {3, 80}, {12, 40960}})
        EXPECT_EQ(equ::gem_breakdown_gain(lv), gain) << lv;
}

TEST_F(GemsTest, AnEmptyGemBagSaysWhereGemsComeFrom) {
    auto* v = bag_view();
    EXPECT_EQ(v->empty_note(), "背包里还没有宝石。\n击杀怪物有机会获得宝石精华；在背包中使用宝石精华，每50个可兑换1个1级宝石。");
    g->bag->append_bag_gems(36, 1, 1);
    EXPECT_EQ(v->empty_note(), "");
}

// Of three gems two go into the sockets and the refused third stays in the bag, leaving 1. Taking
// out gem1 returns its gem, and the next inlay fills that freed gem1 key again.
TEST_F(GemsTest, TwoSocketsThenRefusedAndTakingOutFreesOne) {
    g->bag->append_bag_gems(36, 1, 3);
    auto* v = bag_view();
    v->setEqu(g->bag->get_equ_id(9));
    for (int i = 0; i < 3; ++i) {
        v->select(36, 1);
        v->press_inlay();
    }
    EXPECT_EQ(toasts(), (std::vector<std::string>{"镶嵌成功！！", "镶嵌成功！！", "每个装备最多镶嵌两个宝石"}));
    EXPECT_EQ(gems(36, 1), 1);
    ASSERT_TRUE(equ::take_out_gem(*g, 9, "gem1"));
    EXPECT_EQ(gems(36, 1), 2);
    v->select(36, 1);
    v->press_inlay();
    EXPECT_EQ(piece()["gems"]["gem1"], (json{{"id", 36}, {"lv", 1}}));
}

// The essence is followed through one run: 60 - 50 for the first raise leaves 10, too little for
// the 100 of level 2; breaking that gem down adds 40, and the 50 then pay for exactly one
// exchange.
TEST_F(GemsTest, ViewOnlyRefusesInlayButRaisesAndBreaksDown) {
    g->bag->append_bag_gems(37, 1, 1);
    g->bag->append_bag(35, 60);
    auto* v = bag_view();
    v->setOnlyShow();
    v->select(37, 1);
    v->press_inlay();
    EXPECT_EQ(toasts().back(), "点击装备中的宝石按钮即可镶嵌");
    v->press_lvup();
    EXPECT_EQ(gems(37, 2), 1);
    EXPECT_EQ(gems(37, 1), 0);
    EXPECT_TRUE(v->selected().is_null());  // the stack ran out
    EXPECT_EQ(held(35), 10);
    v->select(37, 2);
    v->press_lvup();
    EXPECT_EQ(toasts().back(), "需要宝石精华 * 100");
    EXPECT_EQ(gems(37, 2), 1);
    v->press_breakdown();
    EXPECT_EQ(v->dialog_text(), "分解可获得40个宝石精华\n是否分解？\n");
    v->confirm_breakdown();
    EXPECT_EQ(toasts().back(), "分解成功！");
    EXPECT_EQ(held(35), 50);
    equ::exchange_gem(*g, 38);
    EXPECT_EQ(gems(38, 1), 1);
    EXPECT_EQ(held(35), 0);
    equ::exchange_gem(*g, 38);
    EXPECT_EQ(toasts().back(), "宝石精华不足！");
}

}  // namespace
