// The main scene reaches these screens: the more-functions entries 3 and 9, and the event scenes
// that the event cards build by path.
#include "asset/role/HeroInfoFixture.h"

#include "asset/eventScene/EventShop.h"
#include "asset/eventScene/WorkEventScene.h"
#include "asset/eventScene/WorkEvents.h"
#include "asset/main/Dialog.h"
#include "asset/main/MainCard.h"
#include "asset/main/MoreFunctions.h"
#include "database/CardDataBase.h"
#include "asset/menu/AdGif.h"
#include "asset/menu/HangupSetting.h"
#include "asset/net/NetTime.h"
#include "asset/net/StandinServer.h"
#include "database/StoreTestAccess.h"

#include <chrono>
#include <thread>

// Adds nothing to the base fixture; the tests enter the main scene first and then work on it
// through m.
struct MainEntriesTest : HeroInfoFixture {};

// Walks two entries of one panel in turn. The pointer to the panel is taken once and used for both
// openings, so an entry has to hide the panel and not delete it.
TEST_F(MainEntriesTest, MoreFunctionsOpensTheHangUpSettingsAndTheDailyAdRewards) {
    ASSERT_NE(enter(), nullptr);
    // The time source refuses at once: the screen falls back to the device's day.
    int port = 0;
    {
        // The server lives only inside this block. Its port number outlives it, so the address set
        // below points at a port that has just been closed, and the request fails without a long
        // wait.
        net::StandinServer s;
        port = s.api_port();
    }
    StoreTestAccess::settings(*g.settings)["time_url"] = "http://127.0.0.1:" + std::to_string(port) + "/";
    // A day long past, so the date check at the end can only pass if the screen wrote today's
    // local key.
    role()["ad_daily_date"] = "2000-01-01";
    role()["ad_daily_count"] = 10;
    m->press_more();
    auto* more = dynamic_cast<MoreFunctions*>(m->find_node("more_bg", false));
    ASSERT_NE(more, nullptr);
    more->press_entry(3);
    EXPECT_FALSE(more->visible);
    EXPECT_NE(dynamic_cast<HangupSetting*>(m->find_node("HangupSetting", false)), nullptr);
    m->press_more();
    more->press_entry(9);
    EXPECT_FALSE(more->visible);
    auto* ad = dynamic_cast<AdGif*>(m->find_node("AdGif", false));
    ASSERT_NE(ad, nullptr);
    // The request runs in real time while frames run on virtual time, so the loop pumps frames
    // against the real clock. Five seconds bound a hang, and the check after the loop tells a
    // timeout from a finished sync.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ad->syncing() && std::chrono::steady_clock::now() < end) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(ad->syncing());
    EXPECT_EQ(util::str(role(), "ad_daily_date"), net::local_day_key(g));
    EXPECT_EQ(ad->title(), "每日广告上限: 10/10");
}

TEST_F(MainEntriesTest, TheEventScenesAreBuiltByPathWithTheNamesTheDialogKnows) {
    ASSERT_NE(enter(), nullptr);
    for (const char* name : {"WorkEventScene", "TempEventScene", "MiningEventScene", "DoingEventScene",
                             "AssociationEvent"}) {
        const std::string path = std::string("asset/eventScene/") + name;
        ASSERT_TRUE(g.tree.has_scene(path)) << path;
        auto node = g.tree.instance_scene(path);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->name(), name);
        // Only the two timed scenes take a card through reload after they are built; the other
        // three must not offer the method.
        EXPECT_EQ(node->has_method("reload"), std::string(name) == "MiningEventScene" || std::string(name) == "DoingEventScene");
    }
}

TEST_F(MainEntriesTest, AnEventCardOpensItsSceneInTheDialogGivenTheCard) {
    ASSERT_NE(enter(), nullptr);
    auto* slot = dynamic_cast<MainCard*>(m->find_node("card_1"));
    ASSERT_NE(slot, nullptr);
    // A default state stands in for the hero, so the slot does not depend on what the scene would
    // report.
    slot->hero_state = [] { return MainCard::HeroState{}; };
    slot->cardReload();
    role()["strength"] = 10;
    // The card is picked by position, and the name check below pins it: a reordered card table
    // fails here and not in some later, less clear check.
    const json mining = g.cards->card_data()[8];
    ASSERT_EQ(util::str(mining, "card_name"), "野外开采");
    slot->set_event(mining);
    slot->_on_Panel_pressed();
    auto* dialog = dynamic_cast<Dialog*>(m->find_node("Dialog", false));
    ASSERT_NE(dialog, nullptr);
    auto* scene = dynamic_cast<events::MiningEventScene*>(dialog->event_scene());
    ASSERT_NE(scene, nullptr);
    // The bar's length comes from the card's own count, which shows that the dialog passed the
    // card on to the scene.
    EXPECT_EQ(scene->progress_max(), 6 * util::num(mining["card_json"], "count"));
    frame();
    // A hero with speed 0 already gets 13 frames a second, so this needs no particular speed.
    EXPECT_GT(scene->fps(), 11);
    // The association opens without a dialog, with its offers.
    slot->set_event(g.cards->card_data()[13]);
    slot->_on_Panel_pressed();
    auto* assoc = dynamic_cast<events::AssociationEvent*>(m->find_node("AssociationEvent", false));
    ASSERT_NE(assoc, nullptr);
    EXPECT_EQ(assoc->offers().size(), 6u);
    dialog->remove();  // the dialog holds the shell, which this fixture drops before the game
    frame();
}
