/*
 * Checks the popup that shows received goods one entry at a time. It goes away after the last
 * press or when its timer ends, and with goods_off set it is not shown at all; in these cases
 * goodeHide is sent once. The recorder is both the node passed in when opening and the listener
 * for that call.
 */
#include "MapFixture.h"

#include "asset/script/bag/GoodsShow.h"
#include "database/SettingDataBase.h"
#include "database/StoreTestAccess.h"
#include "util/EquUtils.h"

namespace {
struct Goods : MapFixture {
    // num counts up from 1, so a text such as "木材 +2" also tells which entry is showing.
    json list(std::initializer_list<const char*> names) {
        json l = json::array();
        int n = 1;
        for (const char* name : names)
            l.push_back({{"name", name}, {"num", n++}, {"img", "textrue/goods/1.png"}, {"quality", "普通"}});
        return l;
    }
};
}  // namespace

TEST_F(Goods, EachPressShowsTheNextEntryAndTheLastClosesIt) {
    auto* p = bag::GoodsShow::goodsShow(g, *rec, list({"铁块", "木材", "石块"}));
    ASSERT_NE(p, nullptr);
    // The popup hangs under main, not under the node passed in.
    EXPECT_EQ(p->parent(), main);
    EXPECT_EQ(p->text(), "铁块 +1");
    EXPECT_EQ(p->frame(), EquUtils::get_equ_box("普通").value());
    p->press();
    EXPECT_EQ(p->text(), "木材 +2");
    p->press();
    EXPECT_EQ(p->text(), "石块 +3");
    frame();
    EXPECT_TRUE(rec->only("goodeHide").empty());
    p->press();
    p->press();  // closed already: nothing more
    frame();
    EXPECT_EQ(rec->only("goodeHide"), S{"goodeHide.goodeHide"});
    EXPECT_EQ(main->find_node("GoodsShow"), nullptr);
}

// The entry's own quality is 普通, so the 史诗 frame must come from something other than the quality.
TEST_F(Goods, GemsWearTheEpicFrame) {
    json l = list({"红宝石"});
    l[0]["quality"] = "普通";
    auto* p = bag::GoodsShow::goodsShow(g, *rec, l);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->frame(), EquUtils::get_equ_box("史诗").value());
}

TEST_F(Goods, TheTimerAndTheGoodsOffSettingCloseItTellingTheGroupOnce) {
    auto* p = bag::GoodsShow::goodsShow(g, *rec, list({"铁块", "木材"}));
    ASSERT_NE(p, nullptr);
    // The timer closes the popup with the second entry unseen: still open after 174 frames, gone
    // after 12 more.
    p->setTime(3);
    seconds(2.9);
    EXPECT_NE(main->find_node("GoodsShow"), nullptr);
    seconds(0.2);
    EXPECT_EQ(main->find_node("GoodsShow"), nullptr);
    EXPECT_EQ(rec->only("goodeHide"), S{"goodeHide.goodeHide"});
    rec->clear();
    StoreTestAccess::settings(*g.settings)["goods_off"] = true;
    // No popup is made and the result is null, yet listeners still hear goodeHide, so code waiting
    // for the close goes on.
    EXPECT_EQ(bag::GoodsShow::goodsShow(g, *rec, list({"铁块"})), nullptr);
    frame();
    EXPECT_EQ(rec->only("goodeHide"), S{"goodeHide.goodeHide"});
    EXPECT_EQ(main->find_node("GoodsShow"), nullptr);
}
