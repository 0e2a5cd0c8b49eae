// The third field button's dialog on a hero in the main scene: one reward through the reward box,
// the mark written first, never a second grant (also with two dialogs open, and after a reload).
#include "asset/role/HeroInfoFixture.h"

#include "asset/other/BugDialog.h"
#include "asset/script/bag/RewardBox.h"
#include "database/GoodsDataBase.h"
#include "database/StoreTestAccess.h"

namespace {
struct BugTest : HeroInfoFixture {
    int64_t held(int64_t id) {
        const json* p = g.bag->find_in_bag(id);
        return p ? util::whole((*p)[1]) : 0;
    }
    BugDialog* press_third() {
        const size_t before = m->children().size();
        m->press_field(3);
        return m->children().size() > before ? dynamic_cast<BugDialog*>(m->children().back().get()) : nullptr;
    }
};
}  // namespace

TEST_F(BugTest, TheRewardIsTakenOnceAndTheMarkIsSaved) {
    enter();
    ASSERT_TRUE(m->field3_visible());
    const double gold = util::num(role(), "gold"), dims = util::num(role(), "dims");
    const int64_t boxes = held(23);
    BugDialog* d = press_third();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name(), "bug_dialog");
    EXPECT_EQ(d->reward_text(), "奖励：绿宝石×20000、红宝石×100、黑石宝箱×2");
    BugDialog* second = press_third();  // two presses before claiming: two dialogs
    ASSERT_NE(second, nullptr);

    d->press_claim();
    EXPECT_TRUE(role().contains("dark_bug"));
    EXPECT_EQ(util::num(role(), "gold"), gold + 20000);
    EXPECT_EQ(util::num(role(), "dims"), dims + 100);
    EXPECT_EQ(held(23), boxes + 2);
    auto* box = dynamic_cast<bag::CdkBox*>(g.tree.find_node("CdkBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->showing());
    EXPECT_EQ(box->slots().size(), 1u);
    frame();
    EXPECT_EQ(g.tree.find_node("bug_dialog"), second);  // the first one closed
    EXPECT_TRUE(disk_role().contains("dark_bug"));

    second->press_claim();
    EXPECT_EQ(g.toast_log.back(), "已经领取过了！");
    EXPECT_EQ(util::num(role(), "gold"), gold + 20000);
    EXPECT_EQ(held(23), boxes + 2);
    frame();
    EXPECT_EQ(g.tree.find_node("bug_dialog"), nullptr);

    EXPECT_EQ(press_third(), nullptr);
    EXPECT_EQ(g.toast_log.back(), "已经领取过了！");
}

TEST_F(BugTest, AReloadedRecordStillHoldsTheMark) {
    enter();
    press_third()->press_claim();
    frame();
    const json saved = disk_role();
    ASSERT_TRUE(saved.contains("dark_bug"));
    const double gold = util::num(saved, "gold");

    // The hero's role table read back into a fresh game on the same folder.
    game::Game g2{game::Game::Options{dir.path, shell_res_root(), {}}};
    g2.settings->set_role(hero);
    ASSERT_TRUE(g2.role->get_role_data().is_object());
    EXPECT_TRUE(StoreTestAccess::role(*g2.role).contains("dark_bug"));
    auto* d = g2.tree.root()->make_child<BugDialog>(g2);
    d->press_claim();
    EXPECT_EQ(g2.toast_log.back(), "已经领取过了！");
    EXPECT_EQ(util::num(StoreTestAccess::role(*g2.role), "gold"), gold);
    EXPECT_EQ(g2.tree.find_node("CdkBox"), nullptr);
}
