// Where the growth screens open from: the legend book as menu panel 3, the rank panel and the
// artifact list of the hero information screen, the talents of the more-functions popup and the
// reveal of artifacts drawn from boxes.
#include "game/ShellFixture.h"

#include "asset/main/MainScene.h"
#include "asset/main/MoreFunctions.h"
#include "asset/menu/BookScene.h"
#include "asset/role/RoleCreate.h"
#include "asset/role/RoleInfo.h"
#include "asset/role/hq/HqScript.h"
#include "asset/role/role_skill/Talent.h"
#include "asset/script/adventurer/AdventurerLV.h"
#include "database/GoodsDataBase.h"
#include "database/RoleDataBase.h"
#include "database/StoreTestAccess.h"

using util::json;

namespace {
// Enters the main scene with a new hero and goes on from there through a menu, a button, a popup
// entry or the goods store's hook. The screen that results is fetched from the node it should hang
// under and cast to its type, which checks the place as well as the kind. Working of the screens
// themselves is touched lightly: a rank name, the talent points and the book's closing.
struct GrowthPanels : ShellFixture {
    MainScene* enter_new_hero() { return ShellFixture::enter_new_hero(1, "成长"); }
};
}  // namespace

TEST_F(GrowthPanels, TheBookIsTheFourthMenuAndTogglesAfterHidingTheOthers) {
    MainScene* m = enter_new_hero();
    ASSERT_NE(m, nullptr);
    auto* book = dynamic_cast<BookScene*>(m->menu_array()[3]);
    ASSERT_NE(book, nullptr);
    EXPECT_FALSE(book->visible);
    EXPECT_EQ(util::num(StoreTestAccess::role(*g.role), "book_prg"), 0);
    m->press_menu(2);
    // Opened first, so that opening the book has a visible menu to hide.
    m->press_menu(3);
    EXPECT_TRUE(book->visible);
    EXPECT_FALSE(m->menu_array()[2]->visible);
    m->press_menu(3);  // the book closes itself, its animation backwards
    EXPECT_TRUE(book->closing());
    // The book stays visible until its backward animation is over; the extra 0.05 seconds carry
    // the test safely past the end.
    seconds(BookScene::kAnimSeconds + 0.05);
    EXPECT_FALSE(book->visible);
    book->_on_show();
    EXPECT_TRUE(book->visible);
    EXPECT_FALSE(m->menu_array()[1]->visible);
}

TEST_F(GrowthPanels, HeroInformationOpensTheRankPanelAndTheArtifactList) {
    MainScene* m = enter_new_hero();
    ASSERT_NE(m, nullptr);
    auto* info = dynamic_cast<RoleInfo*>(m->menu_array()[0]);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->adventurer(), nullptr);
    EXPECT_FALSE(info->adventurer()->visible);
    info->press_adv();
    EXPECT_TRUE(info->adventurer()->visible);
    EXPECT_EQ(info->adventurer()->rank_name(), "黑铁级冒险者");
    info->press_hq();
    EXPECT_NE(dynamic_cast<HqScript*>(info->find_node("HqScript")), nullptr);
    // The list has to be the real screen and not come with a ComingSoon node.
    EXPECT_EQ(info->find_node("ComingSoon"), nullptr);
}

TEST_F(GrowthPanels, TheFirstMoreFunctionOpensTheTalentsUnderTheMainScene) {
    MainScene* m = enter_new_hero();
    ASSERT_NE(m, nullptr);
    // Built directly under the scene, without the more button, so the test rests on entry 1 alone.
    auto* more = m->make_child<MoreFunctions>(*sh, *m, m->offline_time_request);
    more->press_entry(1);
    EXPECT_FALSE(more->visible);
    // Searched under the main scene, not under the popup: the popup is hidden by now, and the
    // talents must not depend on it.
    auto* t = dynamic_cast<Talent*>(m->get_child("Talent"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->points_text(), "可用天赋点：1");
}

TEST_F(GrowthPanels, ArtifactsFromBoxesAreRevealedOverTheMainScene) {
    MainScene* m = enter_new_hero();
    ASSERT_NE(m, nullptr);
    // Nothing here calls HqShow::install, so entering the main scene must have filled the hook
    // already.
    ASSERT_TRUE(static_cast<bool>(g.goods->show_hq));
    g.goods->show_hq(g.goods->getHq("精灵之弓"));
    EXPECT_NE(dynamic_cast<HqShow*>(m->get_child("HqShow")), nullptr);
}
