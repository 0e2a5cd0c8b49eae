// The camp as the main scene's third menu panel.
#include "CampFixture.h"

#include "asset/login/Loading.h"
#include "asset/login/SaveSlots.h"
#include "asset/main/MainScene.h"
#include "asset/role/RoleCreate.h"
#include "database/StoreSupport.h"
#include "database/StoreTestAccess.h"

namespace {
// Tests the camp inside the real main scene, where it is the panel at index 2 of the menu, and
// takes it through saving and loading. A hero is created first, the camp is founded on the panel,
// and a forced save writes it to disk. The second test then replaces the whole scene and must look
// every node up again.
struct CampPanel : ShellFixture {
    MainScene* enter_new_hero() { return ShellFixture::enter_new_hero(1, "营地"); }
};
}  // namespace

TEST_F(CampPanel, TheMenuBarOpensTheCampAndFoundingIsSavedWithTheHero) {
    MainScene* m = enter_new_hero();
    ASSERT_NE(m, nullptr);
    auto* camp = dynamic_cast<CampSence*>(m->menu_array()[2]);
    ASSERT_NE(camp, nullptr);
    EXPECT_FALSE(camp->visible);
    EXPECT_TRUE(camp->is_in_group("camp_group"));

    // Opens the bag first, so that finding it hidden afterwards really shows the effect of the
    // camp button.
    m->press_menu(1);
    m->press_menu(2);  // the camp hides the bag
    EXPECT_TRUE(camp->visible);
    EXPECT_FALSE(m->menu_array()[1]->visible);
    camp->_on_show();
    EXPECT_FALSE(camp->visible);
    camp->_on_show();
    EXPECT_TRUE(camp->visible);

    // More than the price, so that the 50 left over show a payment of 100 and not a reset to zero.
    StoreTestAccess::role(*g.role)["dims"] = 150;
    camp->press_create();
    ASSERT_TRUE(camp->has_camp());
    EXPECT_EQ(util::num(StoreTestAccess::role(*g.role), "dims"), 50);
    EXPECT_EQ(util::num(g.camp->camp_data(), "role_id"), util::num(StoreTestAccess::role(*g.role), "id"));
    EXPECT_NEAR(camp->garden_left(), 56, 1e-9);
    m->forced_save();
    json disk = stores::load_table(g, "camp_table");
    ASSERT_TRUE(disk.is_object());
    EXPECT_EQ(util::str(disk, "camp_name"), "冒险者营地");
}

TEST_F(CampPanel, AContinuedHeroFindsItsCampProducingInTheBattleLog) {
    MainScene* m = enter_new_hero();
    ASSERT_NE(m, nullptr);
    auto* camp = dynamic_cast<CampSence*>(m->menu_array()[2]);
    StoreTestAccess::role(*g.role)["dims"] = 100;
    camp->press_create();
    m->forced_save();

    // Play the hero again from its slot.
    g.camp->put_camp(nullptr);
    shell::set_current_role(g, hero);
    sh->change_to<Loading>(false);
    frame();
    // Waits until the new scene stands and the loading screen has gone. The limit of 30 frames
    // turns a stuck load into a failed check instead of an endless loop.
    for (int i = 0; i < 30 && (!g.tree.find_node("MainScene") || g.tree.find_node("Loading")); ++i) frame();
    auto* m2 = dynamic_cast<MainScene*>(g.tree.find_node("MainScene"));
    ASSERT_NE(m2, nullptr);
    ASSERT_NE(m2, m);
    auto* camp2 = dynamic_cast<CampSence*>(m2->menu_array()[2]);
    ASSERT_NE(camp2, nullptr);
    ASSERT_TRUE(camp2->has_camp());
    EXPECT_FALSE(camp2->create_visible());
    EXPECT_GT(camp2->garden_left(), 0);

    std::vector<std::string> lines;
    g.tree.set_trace([&](const std::string& group, const std::string& method, eng::Node*, const eng::Args& a) {
        if (group == "land" && method == "showTv") {
            std::string t = eng::arg_str(a, 0);
            if (t.rfind("主城收益EXP +", 0) == 0) lines.push_back(t);
        }
    });
    seconds(camp2->production_period() + 1);
    // The trace writes into the local lines by reference, so it must be taken off before the test
    // returns.
    g.tree.set_trace(nullptr);
    EXPECT_EQ(lines.size(), 1u);
}
