/*
 * Checks the map screen, its map dialogs and the way into the dark world. A map button opens a
 * dialog; a level pressed there is either refused with a toast, or stored as the new position and
 * announced with next_land. The dark world asks for a level and a confirmation before dark_land is
 * sent. Tests set the lock matrix, the position and the hero's level in the stores beforehand, and
 * run a frame before they read group calls or look for closed dialogs.
 */
#include "MapFixture.h"

#include "asset/map/MapScene.h"
#include "engine/AnimationPlayer.h"

namespace {
struct Maps : MapFixture {
    MapScene* screen = nullptr;
    // Counts the calls of the callback given to the screen, which stands for hiding the other
    // menus.
    int menus_hidden = 0;
    void SetUp() override {
        MapFixture::SetUp();
        screen = main->make_child<MapScene>(sh, [this] { ++menus_hidden; });
        frame();
    }
    // The map dialog of a button (the map row by position).
    MapDialog* dialog(int button) {
        // A missing dialog is reported here and still returned as null, since ASSERT cannot be
        // used in a function with a return value. A caller that must stop has to check for itself.
        MapDialog* d = screen->press_map(button);
        EXPECT_NE(d, nullptr) << button;
        return d;
    }
    // Ids count from 1 and matrix rows from 0. The cells are the levels of the map: 1 cleared, 0
    // open, -1 locked.
    void lock_row(int id, json cells) {
        change_map([&](json& m) { m["map_lock"][static_cast<size_t>(id - 1)] = std::move(cells); });
    }
};
}  // namespace

TEST_F(Maps, StartsHiddenWithTheRowsOfTheMapFile) {
    EXPECT_FALSE(screen->visible);
    ASSERT_EQ(screen->rows().size(), 10u);
    EXPECT_EQ(screen->rows()[0]["name"], "地图1");
}

TEST_F(Maps, ToggleShowsAfterHidingTheMenusAndClosesWhenItsAnimationEnds) {
    screen->_on_show();
    EXPECT_TRUE(screen->visible);
    EXPECT_EQ(menus_hidden, 1);
    auto* anim = screen->find<eng::AnimationPlayer>("AnimationPlayer");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->current_animation(), "show");
    seconds(0.5);
    screen->_on_show();  // shown: plays backwards, hides at its end
    EXPECT_TRUE(screen->visible);
    // While it closes, the screen is still visible, so closing() is what tells this state from an
    // open screen.
    EXPECT_TRUE(screen->closing());
    seconds(MapScene::kShowSeconds + 0.05);
    EXPECT_FALSE(screen->visible);
    // Closing does not call the callback again; it belongs to showing.
    EXPECT_EQ(menus_hidden, 1);
    // The backdrop closes the same way.
    screen->_on_show();
    seconds(0.5);
    screen->press_backdrop();
    seconds(MapScene::kShowSeconds + 0.05);
    EXPECT_FALSE(screen->visible);
    EXPECT_DOUBLE_EQ(screen->modulate_alpha, 1.0);
}

TEST_F(Maps, ButtonsShowRowsByPositionWithTheLastThreeTurned) {
    // Buttons 8, 9 and 10 open maps 9, 10 and 8. Entry 0 is a filler, because buttons count from
    // 1; 0 and 11 give no dialog.
    const int expected[11] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 8};  // button -> map id
    for (int b = 1; b <= 10; ++b) {
        MapDialog* d = dialog(b);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(util::whole(d->row(), "id"), expected[b]) << b;
        EXPECT_EQ(d->parent(), screen);
    }
    EXPECT_EQ(screen->press_map(0), nullptr);
    EXPECT_EQ(screen->press_map(11), nullptr);
}

TEST_F(Maps, ANewHeroCanOnlyStandWhereItIs) {
    // A copy, because map() returns a reference to the live record and would compare it with
    // itself.
    const json before = map();
    for (int b = 1; b <= 10; ++b) {
        MapDialog* d = dialog(b);
        for (int lv = 0; lv < 3; ++lv) {
            d->_on_btn_lv1_pressed(lv);
            // The hero stands on map 1, level 1, which is level position 0. That state is 0, open;
            // all the others are -1, locked.
            const bool here = util::whole(d->row(), "id") == 1 && lv == 0;
            EXPECT_EQ(last_toast(), here ? "已经在此区域了" : "尚未解锁此区域") << b << " " << lv;
            EXPECT_EQ(screen->level_state(b, lv), here ? 0 : -1);
        }
        d->press_backdrop();
    }
    frame();
    EXPECT_EQ(map(), before);
    EXPECT_TRUE(rec->only("walk_event").empty());
    EXPECT_TRUE(screen->is_current_map(1));
    EXPECT_FALSE(screen->is_current_map(2));
}

TEST_F(Maps, ClearedAndOpenLevelsMoveTheHeroThereFromTheStart) {
    lock_row(1, {1, 1, 0});
    lock_row(2, {0, -1, -1});
    change_map([](json& m) {
        // The hero starts on level 3 of map 1, so that none of the cases below is the place where
        // it already stands.
        m["local_lv"] = 3;
        m["local_distance"] = 640;
    });
    struct Case {
        // level is the position in the dialog, from 0, and lv the stored number, from 1: position
        // 1 of map 1 is stored as level 2.
        int button, level;
        int64_t id, lv;
    } cases[] = {{1, 0, 1, 1},   // a cleared level of the current map
                 {1, 1, 1, 2},   // another one
                 {2, 0, 2, 1}};  // the open level of the next map
    // Both dialogs are opened before the hero moves and used for all the choices. A choice must
    // therefore go by the position stored at the time of the press, not by the one at opening.
    MapDialog* d1 = dialog(1);
    MapDialog* d2 = dialog(2);
    for (const auto& c : cases) {
        rec->clear();
        // Set again for each case, so that the 0 below shows a new start.
        g.maps->set_distance(640);
        (c.button == 1 ? d1 : d2)->_on_btn_lv1_pressed(c.level);
        frame();
        EXPECT_EQ(util::whole(map(), "local_id"), c.id);
        EXPECT_EQ(util::whole(map(), "local_lv"), c.lv);
        EXPECT_DOUBLE_EQ(util::num(map(), "local_distance"), 0);
        EXPECT_EQ(rec->only("walk_event"), S{"walk_event.next_land"});
    }
    // Standing there now: the same level says so and changes nothing.
    g.maps->set_distance(300);
    rec->clear();
    d2->_on_btn_lv1_pressed(0);
    frame();
    EXPECT_EQ(last_toast(), "已经在此区域了");
    EXPECT_DOUBLE_EQ(util::num(map(), "local_distance"), 300);
    EXPECT_TRUE(rec->only("walk_event").empty());
    // The dialogs stay open after a choice.
    EXPECT_FALSE(d1->is_queued_for_deletion());
    EXPECT_FALSE(d2->is_queued_for_deletion());
}

TEST_F(Maps, ALockMatrixMissingCellsCountsAsLocked) {
    // One row with one cell: the second level of map 1 has no cell at all and is refused like a
    // locked one.
    change_map([](json& m) { m["map_lock"] = json::array({json::array({0})}); });
    MapDialog* d = dialog(1);
    d->_on_btn_lv1_pressed(1);
    EXPECT_EQ(last_toast(), "尚未解锁此区域");
    EXPECT_EQ(util::whole(map(), "local_lv"), 1);
}

TEST_F(Maps, TheDarkWorldOpensAtLevelOneThousandAfterTheConfirmation) {
    screen->_on_show();
    // 999 and 1000 are the two sides of the limit.
    role()["role_lv"] = 999;
    screen->press_dark();
    EXPECT_EQ(last_toast(), "玩家达到1000级后可以进入此区域");
    EXPECT_FALSE(screen->confirm_visible());
    role()["role_lv"] = 1000;
    screen->press_dark();
    EXPECT_TRUE(screen->confirm_visible());
    screen->press_confirm_close();
    EXPECT_FALSE(screen->confirm_visible());
    screen->press_dark();
    // The enter button tests the level again.
    role()["role_lv"] = 999;
    // The first refusal left the same text in the log, so it is cleared to show that the enter
    // button gives its own.
    g.toast_log.clear();
    screen->press_confirm_enter();
    frame();
    EXPECT_EQ(g.toast_log, S{"玩家达到1000级后可以进入此区域"});
    EXPECT_TRUE(rec->only("walk_event").empty());
    EXPECT_TRUE(screen->visible);
    role()["role_lv"] = 1000;
    screen->press_confirm_enter();
    EXPECT_FALSE(screen->visible);  // at once, without the animation
    EXPECT_FALSE(screen->confirm_visible());
    frame();
    EXPECT_EQ(rec->only("walk_event"), S{"walk_event.dark_land"});
}

TEST_F(Maps, HidingTheScreenHidesTheConfirmation) {
    role()["role_lv"] = 1000;
    screen->_on_show();
    screen->press_dark();
    ASSERT_TRUE(screen->confirm_visible());
    screen->visible = false;  // the main scene's toggle hides it directly
    // The frame comes between hiding and showing, so that the screen can notice that it was hidden
    // without its own closing.
    frame();
    screen->_on_show();
    EXPECT_FALSE(screen->confirm_visible());
    screen->press_dark();
    seconds(0.5);
    // The second way to hide, through the closing animation, must drop the confirmation as well.
    screen->press_backdrop();
    seconds(0.5);
    screen->_on_show();
    EXPECT_FALSE(screen->confirm_visible());
}

TEST_F(Maps, TheDialogShowsItsMapWithTheLordBuiltWhereTheHeroStands) {
    MapDialog* d = dialog(3);
    EXPECT_EQ(d->name_text(), "地图3");
    EXPECT_EQ(d->lord_text(), "领主：领主3");
    EXPECT_EQ(d->info_text(), "第3张地图");
    EXPECT_EQ(d->sprite_set(), "moster_lord3");
    EXPECT_DOUBLE_EQ(d->sprite_scale(), 3);
    EXPECT_EQ(d->sprite_offset(), (eng::Vec2{4, -20}));
    // Map 1 level 1 at distance 0: L = 1, q = 280 for a lord.
    EXPECT_EQ(d->hp_text(), "生命 ： 560");
    EXPECT_EQ(d->atk_text(), "伤害 ： 40");
    EXPECT_EQ(d->def_text(), "护甲 ： 20");
    EXPECT_EQ(d->speed_text(), "速度 ： 50");
    // From map 2 level 3 at distance 500 the same map's lord is stronger: L = 5, q = 285.
    g.maps->set_map_position(2, 3);
    g.maps->set_distance(500);
    MapDialog* d2 = dialog(3);
    EXPECT_EQ(d2->hp_text(), "生命 ： 2850");
    EXPECT_EQ(d2->atk_text(), "伤害 ： 203");
    EXPECT_EQ(d->hp_text(), "生命 ： 560");  // an open dialog keeps what it showed
    d->press_backdrop();
    frame();
    // Both dialogs go by the same name. With the first one gone, the search still finds the
    // second.
    EXPECT_EQ(screen->find_node("MapDialog")->parent(), screen);
    d2->press_backdrop();
    frame();
    EXPECT_EQ(screen->find_node("MapDialog"), nullptr);
}

TEST_F(Maps, ALordMissingFromTheCatalogueShowsNoAttributes) {
    screen->visible = true;
    // The rows are copied, so the changed name stays out of the screen's own list. The dialog is
    // opened directly with the changed row, because press_map() would take the unchanged one.
    json rows = screen->rows();
    rows[0]["boss_name"] = "无名之王";
    MapDialog* d = MapDialog::_on_show(sh, *screen, rows[0]);
    EXPECT_TRUE(d->lord().is_null());
    EXPECT_EQ(d->hp_text(), "生命 ： 0");
    // The name comes from the row and is shown even when no lord is found; the life value falls
    // back to 0.
    EXPECT_EQ(d->lord_text(), "领主：无名之王");
}
