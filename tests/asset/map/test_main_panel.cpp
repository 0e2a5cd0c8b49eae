// The map panel and the card slots inside the real main scene, on the shipped game data.
#include "game/ShellFixture.h"

#include "asset/login/Loading.h"
#include "asset/main/MainCard.h"
#include "asset/main/MainScene.h"
#include "asset/main/WalkEvent.h"
#include "asset/map/MapScene.h"
#include "asset/role/RoleCreate.h"
#include "asset/script/player/Player.h"
#include "database/CardDataBase.h"
#include "database/MapDataBase.h"
#include "database/RoleDataBase.h"
#include "database/StoreTestAccess.h"
#include "util/Utils.h"

using shell::json;

namespace {
struct Panel : ShellFixture {
    // Hides the base method of the same name and fixes its arguments, so the tests here enter the
    // game in the same way.
    MainScene* enter_new_hero() { return ShellFixture::enter_new_hero(1, "地图"); }
};
}  // namespace

TEST_F(Panel, TheMapButtonTogglesTheMapScreenAndItsChoiceMovesTheJourney) {
    MainScene* m = enter_new_hero();
    ASSERT_NE(m, nullptr);
    // The map screen is found by its place in the menu array. If the order changes, the cast gives
    // null and the test stops at the assertion.
    auto* maps = dynamic_cast<MapScene*>(m->menu_array()[4]);
    ASSERT_NE(maps, nullptr);
    EXPECT_FALSE(maps->visible);
    EXPECT_EQ(maps->rows().size(), 10u);
    // Opens another panel first, so that its hiding by the map panel can be seen.
    m->press_menu(1);
    maps->_on_show();  // the map panel's own toggle hides the other panels first
    EXPECT_TRUE(maps->visible);
    EXPECT_FALSE(m->menu_array()[1]->visible);
    // Clear map 1 level 1 and go there from the dialog of map 1, level 2.
    json map = g.maps->map_data();
    // In the lock matrix 1 is a cleared level, 0 an open one and -1 a locked one. Level 2 of map 1
    // becomes open here.
    map["map_lock"][0] = json::array({1, 0, -1});
    g.maps->put_map(map);
    MapDialog* d = maps->press_map(1);
    ASSERT_NE(d, nullptr);
    // The argument counts levels from 0 while the stored local_lv counts from 1, so 1 here becomes
    // 2 below.
    d->_on_btn_lv1_pressed(1);
    frame(2);
    auto* walk = m->find<WalkEvent>("WalkEvent");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->map_text, "翠绿平原·中");
    EXPECT_EQ(util::whole(g.maps->map_data(), "local_lv"), 2);
}

TEST_F(Panel, FromTheDarkWorldTheCurrentLevelTakesTheHeroBack) {
    MainScene* m = enter_new_hero();
    ASSERT_NE(m, nullptr);
    auto* maps = dynamic_cast<MapScene*>(m->menu_array()[4]);
    ASSERT_NE(maps, nullptr);
    // 1000 is the lowest level at which the dark world can be entered.
    StoreTestAccess::role(*g.role)["role_lv"] = 1000;
    maps->_on_show();
    maps->press_dark();
    maps->press_confirm_enter();
    frame(2);
    auto* hero = g.role->_player.as<hero::Player>();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->world_mode, Utils::DARK);
    // A distance other than 0 is needed to see that the return starts the level again. The toasts
    // are cleared to show that the choice is not refused, although the stored position is this
    // very level.
    g.maps->set_distance(300);
    g.toast_log.clear();
    maps->_on_show();
    maps->press_map(1)->_on_btn_lv1_pressed(0);
    frame(2);
    EXPECT_EQ(hero->world_mode, Utils::NOR);
    EXPECT_TRUE(g.toast_log.empty());
    EXPECT_DOUBLE_EQ(util::num(g.maps->map_data(), "local_distance"), 0);
    // Back in the normal world the same choice is refused again.
    maps->press_map(1)->_on_btn_lv1_pressed(0);
    EXPECT_EQ(g.toast_log.back(), "已经在此区域了");
}

TEST_F(Panel, TheJourneyHoldsFourCardSlotsWiredToItsRolls) {
    MainScene* m = enter_new_hero();
    ASSERT_NE(m, nullptr);
    auto* walk = m->find<WalkEvent>("WalkEvent");
    ASSERT_NE(walk, nullptr);
    std::vector<MainCard*> cards;
    for (int k = 1; k <= 4; ++k) {
        // The slots are looked up by name, card_1 to card_4, as children of the walk event.
        auto* c = dynamic_cast<MainCard*>(walk->get_child("card_" + std::to_string(k)));
        ASSERT_NE(c, nullptr) << k;
        cards.push_back(c);
    }
    walk->role_lucky = 45;
    g.role->set_walk_status(Utils::IDLE);
    g.platform.random.script({0, 999, 0});  // a card; 601..999 -> index 0
    walk->tick();
    EXPECT_TRUE(cards[0]->is_card_event());
    EXPECT_EQ(cards[0]->card_data(), g.cards->card_data()[0]);
    // The cost is measured against the value just before the press, so the test does not depend on
    // the stamina a new hero starts with.
    const double before = util::num(StoreTestAccess::role(*g.role), "strength");
    g.platform.random.script({3});
    cards[0]->_on_Panel_pressed();
    EXPECT_DOUBLE_EQ(util::num(StoreTestAccess::role(*g.role), "strength"), before - 2);
    EXPECT_FALSE(cards[0]->is_card_event());
    // Using the card must also empty the walk's own entry, not just the slot that shows it.
    EXPECT_TRUE(walk->card_slots[0].is_null());
}
