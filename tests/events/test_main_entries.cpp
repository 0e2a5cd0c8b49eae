// The main scene reaches these screens: the more-functions entries 3 and 9, and the event scenes
// that the event cards build by path.
#include "heroinfo/HeroInfoFixture.h"

#include "asset/eventScene/EventShop.h"
#include "asset/eventScene/WorkEventScene.h"
#include "asset/eventScene/WorkEvents.h"
#include "asset/main/MoreFunctions.h"
#include "asset/menu/AdGif.h"
#include "asset/menu/HangupSetting.h"

// Adds no state; it only gives these tests a suite name of their own over the shared fixture.
struct MainEntriesTest : HeroInfoFixture {};

TEST_F(MainEntriesTest, MoreFunctionsOpensTheHangUpSettingsAndTheDailyAdRewards) {
    ASSERT_NE(enter(), nullptr);
    m->press_more();
    auto* more = dynamic_cast<MoreFunctions*>(m->find_node("more_bg", false));
    ASSERT_NE(more, nullptr);
    more->press_entry(3);
    EXPECT_FALSE(more->visible);
    EXPECT_NE(dynamic_cast<HangupSetting*>(m->find_node("HangupSetting", false)), nullptr);
    m->press_more();
    // The entry hid the menu without freeing it, so the pointer found earlier still serves.
    more->press_entry(9);
    EXPECT_FALSE(more->visible);
    auto* ad = dynamic_cast<AdGif*>(m->find_node("AdGif", false));
    ASSERT_NE(ad, nullptr);
    frame();
    EXPECT_EQ(ad->title(), "每日广告上限: 10/10");
}

TEST_F(MainEntriesTest, TheEventScenesAreBuiltByPathWithTheNamesTheDialogKnows) {
    ASSERT_NE(enter(), nullptr);
    for (const char* name : {"WorkEventScene", "TempEventScene", "MiningEventScene", "DoingEventScene",
                             "AssociationEvent"}) {
        const std::string path = std::string("asset/eventScene/") + name;
        // Checked before building, so an unregistered path fails with the path in the message
        // rather than as a null node.
        ASSERT_TRUE(g.tree.has_scene(path)) << path;
        auto node = g.tree.instance_scene(path);
        ASSERT_NE(node, nullptr);
        // The node name is the last part of the path: asset/eventScene/WorkEventScene gives
        // WorkEventScene.
        EXPECT_EQ(node->name(), name);
        // reload is expected on two of the five; the other three must not report it.
        EXPECT_EQ(node->has_method("reload"), std::string(name) == "MiningEventScene" || std::string(name) == "DoingEventScene");
    }
}
