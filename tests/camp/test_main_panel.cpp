// The camp as the main scene's third menu panel.
#include "CampFixture.h"

#include "asset/main/MainScene.h"
#include "asset/role/RoleCreate.h"
#include "database/StoreSupport.h"

namespace {
struct CampPanel : ShellFixture {
    // Spends all the points and creates the hero, then runs up to 30 frames until the main scene
    // is in the tree. The result is null if it has not appeared by then, so the test asserts on
    // it.
    MainScene* enter_new_hero() {
        consent();
        auto* rc = sh->change_to<RoleCreate>(false);
        frame();
        rc->set_name("营地");
        while (rc->points_left() > 0) rc->press_plus();
        EXPECT_TRUE(rc->press_create());
        for (int i = 0; i < 30 && !g.tree.find_node("MainScene"); ++i) frame();
        return dynamic_cast<MainScene*>(g.tree.find_node("MainScene"));
    }
};
}  // namespace

TEST_F(CampPanel, TheMenuBarOpensTheCampAndFoundingIsSavedWithTheHero) {
    MainScene* m = enter_new_hero();
    ASSERT_NE(m, nullptr);
    auto* camp = dynamic_cast<CampSence*>(m->menu_array()[2]);
    ASSERT_NE(camp, nullptr);
    EXPECT_FALSE(camp->visible);
    EXPECT_TRUE(camp->is_in_group("camp_group"));

    m->press_menu(1);
    m->press_menu(2);  // the camp hides the bag
    EXPECT_TRUE(camp->visible);
    EXPECT_FALSE(m->menu_array()[1]->visible);
    // _on_show toggles: on an open camp it hides, and the next call shows it again.
    camp->_on_show();
    EXPECT_FALSE(camp->visible);
    camp->_on_show();
    EXPECT_TRUE(camp->visible);

    // 150 before founding and 50 after pins the price at 100.
    g.role->role_data["dims"] = 150;
    camp->press_create();
    ASSERT_TRUE(camp->has_camp());
    EXPECT_EQ(util::num(g.role->role_data, "dims"), 50);
    EXPECT_EQ(util::num(g.camp->camp_data, "role_id"), util::num(g.role->role_data, "id"));
    EXPECT_NEAR(camp->garden_left(), 56, 1e-9);
    // The save has to come first, because the check below reads the stored table and not g.camp.
    m->forced_save();
    json disk = stores::load_table(g, "camp_table");
    ASSERT_TRUE(disk.is_object());
    EXPECT_EQ(util::str(disk, "camp_name"), "冒险者营地");
}
