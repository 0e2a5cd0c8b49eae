// The inventory screens as the player reaches them from the main scene: the bag menu with its
// equipment bag and gem bag, the item view over it, the goods store's popups and the stage-clear box.
#include "asset/main/Groups.h"
#include "database/Groups.h"
#include "database/StoreTestAccess.h"
#include "game/ShellFixture.h"

#include "asset/login/Loading.h"
#include "asset/main/MainScene.h"
#include "asset/role/RoleCreate.h"
#include "asset/script/bag/BagScene.h"
#include "asset/script/bag/EquBag.h"
#include "asset/script/bag/RewardBox.h"
#include "asset/script/equ/EquItem.h"
#include "asset/script/equ/Gems.h"
#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/MapDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "util/EquUtils.h"

using shell::json;

namespace {

struct Wiring : ShellFixture {
    bag::BagScene* bag_menu(MainScene* m) { return dynamic_cast<bag::BagScene*>(m->menu_array()[1]); }
    // A fresh field drop in the bag, as the battlefield makes one.
    int64_t drop(const std::string& quality = "普通") {
        json made = g.equ->createEqu("野外掉落的", quality);
        g.broadcast(groups::equ_bag::equ_update);
        frame();
        return util::whole(made, "id");
    }
};

TEST_F(Wiring, BagMenuHoldsTheEquipmentBagAndOpensTheItemViewOverIt) {
    auto* m = enter_new_hero();
    ASSERT_NE(m, nullptr);
    auto* b = bag_menu(m);
    ASSERT_NE(b, nullptr);
    m->press_menu(1);
    frame();
    EXPECT_TRUE(b->visible);
    b->press_tab(bag::BagScene::EQUIPMENT);
    bag::EquBag* eb = b->equ_bag();
    ASSERT_NE(eb, nullptr);
    const int64_t id = drop();
    // The starter weapon is worn: only the drop is listed, on the weapon tab or its own.
    const int64_t type = util::whole(*g.bag->get_equ_id(id), "type");
    eb->press_tab(static_cast<int>(type));
    ASSERT_TRUE(eb->tiles()[0].has_sql());
    EXPECT_EQ(eb->tiles()[0].sql_id(), id);
    EXPECT_FALSE(eb->tiles()[1].has_sql());

    eb->press_tile(0);
    auto* view = dynamic_cast<equ::EquItem*>(m->find_node("EquItem"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parent(), m);
    // The popup is the top screen: its buttons take the input over the bag.
    EXPECT_TRUE(view->has_input());
    EXPECT_FALSE(b->has_input());
    view->press_equip();
    frame();
    EXPECT_EQ(m->find_node("EquItem"), nullptr);
    EXPECT_EQ((*g.bag->get_equ_id(id))["on_body"], true);
    // Worn pieces leave the grid; a piece it replaced comes back.
    for (const auto& t : eb->tiles()) EXPECT_FALSE(t.has_sql() && t.sql_id() == id);
    EXPECT_EQ(eb->tiles()[0].has_sql(), type == 0);
}

TEST_F(Wiring, GemAreaOpensTheGemBagViewOnlyAndGemEssenceOpensTheExchange) {
    auto* m = enter_new_hero();
    ASSERT_NE(m, nullptr);
    auto* b = bag_menu(m);
    m->press_menu(1);
    b->press_gems();
    auto* gems = dynamic_cast<equ::YsEquGems*>(b->find_node("YsEquGems"));
    ASSERT_NE(gems, nullptr);
    EXPECT_EQ(gems->parent(), b);
    EXPECT_TRUE(gems->only_show());
    gems->press_backdrop();
    frame();

    g.bag->append_bag(equ::GEM_ESSENCE_ID, 60);
    g.broadcast(groups::bag_data::bagDataUpdate);
    frame();
    int tile = -1;
    for (int i = 0; i < b->max_size(); ++i)
        if (util::whole(b->tiles()[size_t(i)].itemData(), "id") == equ::GEM_ESSENCE_ID) tile = i;
    ASSERT_GE(tile, 0);
    b->press_tile(tile);
    b->press_use();
    auto* ex = dynamic_cast<equ::GemCreate*>(m->find_node("GemCreate"));
    ASSERT_NE(ex, nullptr);
    ex->press_gem(36);
    ASSERT_NE(g.bag->find_in_gems_bag(36, 1), nullptr);
    EXPECT_EQ(g.toast_log.back(), "兑换成功！");
}

TEST_F(Wiring, ClearingAMapStageShowsTheStageClearBoxWithTheFirstClearSkillPoints) {
    auto* m = enter_new_hero();
    ASSERT_NE(m, nullptr);
    const double skill = util::num(StoreTestAccess::role(*g.role), "skill_num");
    g.broadcast(groups::walk_event::walkOver);
    frame();
    auto* box = dynamic_cast<bag::WinBox*>(m->find_node("WinBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parent(), m);
    EXPECT_NE(box->text().find("技能点 +2"), std::string::npos);
    EXPECT_EQ(util::num(StoreTestAccess::role(*g.role), "skill_num"), skill + 2);
    box->press_button();
    frame();
    EXPECT_EQ(m->find_node("WinBox"), nullptr);
}

}  // namespace
