/*
 * Checks TapTapPlugin and BmobPlugin against in-memory fakes, in both directions. Calls go from
 * the wrapper to its fake, which keeps the forwarded TapTap calls as text for comparison. Events
 * go from the fake's `emit` into the wrapper and reach signal listeners when the SceneTree is
 * stepped, so a test emits, runs a frame and then compares. Consent gates the start of both
 * plugins, and an `eng::Owner` limits how long a listener stays connected.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/SceneTree.h"
#include "platform/sdk/AdPlugin.h"
#include "platform/sdk/FakeTapTap.h"
#include "platform/sdk/TapTapPlugin.h"

using plat::FakeTapTap;
using plat::TapTapPlugin;
using json = nlohmann::ordered_json;

namespace {
// A wrapper already bound to a fake, with consent given unless a test asks otherwise. `tree` must
// stay declared before `tap`, which takes it at construction; members are destroyed in reverse, so
// the wrapper also goes before its tree.
struct Bound {
    eng::SceneTree tree;
    TapTapPlugin tap{tree};
    std::shared_ptr<FakeTapTap> fake = std::make_shared<FakeTapTap>();
    Bound(bool consent = true) {
        tap.bind(fake);
        tap.set_consent(consent);
    }
    // Events emitted before this step reach their listeners during it.
    void frame() { tree.step(1.0 / 60); }
};
}  // namespace

TEST(TapTapPlugin, WithoutPluginEveryCallDoesNothingAndQueriesGiveDefaults) {
    eng::SceneTree tree;
    TapTapPlugin tap(tree);
    tap.bind(nullptr);
    // Consent is given so that the missing plugin alone explains why nothing happens below.
    tap.set_consent(true);
    EXPECT_FALSE(tap.is_available());
    EXPECT_FALSE(tap.is_bound());
    EXPECT_EQ(tap.get_current_account(), json::object());
    EXPECT_EQ(tap.get_age_range(), -1);
    EXPECT_EQ(tap.get_remaining_time(), -1);
    int heard = 0;
    eng::Owner o;
    tap.sdk_init.connect(o, [&](bool, std::string) { ++heard; });
    tap.init_sdk("id", "token");
    tap.login();
    tap.logout();
    tap.startup_compliance();
    tap.list_cloud_archives();
    tap.download_cloud_archive_to_file("a", "b", "/tmp/x");
    tap.create_cloud_archive_from_directory("n", "s");
    tap.open_leaderboard("lb");
    tap.submit_single_score("lb", 3);
    tap.delete_cloud_archive("a");
    // The step gives a queued event its chance to arrive; without it a zero count could just mean
    // that delivery was still pending.
    tree.step(1.0 / 60);
    EXPECT_EQ(heard, 0);
    // With no plugin the request is not even remembered, unlike a request that only lacks consent,
    // which turns this flag true.
    EXPECT_FALSE(tap.sdk_init_requested());
}

TEST(TapTapPlugin, InitIsAskedOnceUntilAFailureIsReported) {
    Bound b;
    b.tap.init_sdk("abc", "tok");
    // Swallowed while the first request is unanswered, so the count stays at 1.
    b.tap.init_sdk("abc", "tok");
    EXPECT_EQ(b.fake->count("initSdk"), 1u);
    EXPECT_EQ(b.fake->calls[0], "initSdk:abc,3,0101");  // defaults: no global, switch shown, no age range, log

    std::vector<std::string> heard;
    eng::Owner o;
    b.tap.sdk_init.connect(o, [&](bool ok, std::string m) { heard.push_back((ok ? "ok:" : "fail:") + m); });
    b.fake->emit("sdk_init", {false, std::string("net")});
    b.frame();
    EXPECT_EQ(heard, std::vector<std::string>{"fail:net"});
    // After the reported failure the same call goes through again and the count rises from 1 to 2.
    // The success emitted next closes the gate, so a further call leaves it at 2.
    b.tap.init_sdk("abc", "tok");
    EXPECT_EQ(b.fake->count("initSdk"), 2u);

    b.fake->emit("sdk_init", {true, std::string()});
    b.frame();
    b.tap.init_sdk("abc", "tok");
    EXPECT_EQ(b.fake->count("initSdk"), 2u);
}

TEST(TapTapPlugin, InitWaitsForThePrivacyConsent) {
    Bound b(/*consent=*/false);
    b.tap.init_sdk("abc", "tok");
    EXPECT_EQ(b.fake->count("initSdk"), 0u);
    EXPECT_TRUE(b.tap.sdk_init_requested());
    // Two requests made before consent collapse into one: granting it sends a single `initSdk`,
    // and granting it again sends no more.
    b.tap.init_sdk("abc", "tok");
    b.tap.set_consent(true);
    EXPECT_EQ(b.fake->count("initSdk"), 1u);
    b.tap.set_consent(true);
    EXPECT_EQ(b.fake->count("initSdk"), 1u);
}

TEST(TapTapPlugin, ComplianceUsesTheCurrentAccountOnlyForAnEmptyIdentifier) {
    Bound b;
    b.tap.startup_compliance();
    b.tap.startup_compliance("u42");
    EXPECT_EQ(b.fake->calls, (std::vector<std::string>{"startupComplianceByCurrentAccount", "startupCompliance:u42"}));
}

TEST(TapTapPlugin, OperationsForwardWithTheirDefaults) {
    Bound b;
    b.tap.open_leaderboard("lb");
    b.tap.load_player_centered_scores("lb");
    b.tap.create_cloud_archive_from_directory("save_all_roles", "sum");
    b.tap.show_tap_user_profile();
    // Comparing the whole list also checks the order and that no extra call was made. Arguments
    // the test leaves out show up as their defaults, some of them as nothing between two commas.
    EXPECT_EQ(b.fake->calls, (std::vector<std::string>{"openLeaderboard:lb,public", "loadPlayerCenteredScores:lb,public,,10",
                                                       "createCloudArchiveFromDirectory:save_all_roles,sum,,0,,,",
                                                       "showTapUserProfile:,"}));
    b.fake->account = json{{"name", "甲"}};
    EXPECT_EQ(b.tap.get_current_account()["name"], "甲");
    b.fake->account = json::array();  // anything but a dictionary counts as no account
    EXPECT_EQ(b.tap.get_current_account(), json::object());
}

TEST(TapTapPlugin, EventsFromAnyThreadArriveOnTheMainThreadInOrderWithTheirArguments) {
    Bound b;
    std::vector<std::string> heard;
    eng::Owner o;
    auto main_id = std::this_thread::get_id();
    b.tap.login_success.connect(o, [&](json d) {
        EXPECT_EQ(std::this_thread::get_id(), main_id);
        heard.push_back("login:" + d.value("name", ""));
    });
    b.tap.compliance_event.connect(o, [&](int64_t c, json) { heard.push_back("code:" + std::to_string(c)); });
    b.tap.cloudsave_list_success.connect(o, [&](std::string t) { heard.push_back("list:" + t); });
    b.tap.cloudsave_download_fail.connect(o, [&](int64_t c, std::string m) {
        heard.push_back("dlfail:" + std::to_string(c) + m);
    });
    // The arguments are built with the same types the listeners take: json, int64_t and
    // std::string.
    std::thread t([&] {
        b.fake->emit("login_success", {json{{"name", "乙"}}});
        b.fake->emit("compliance_event", {int64_t(500), json::object()});
        b.fake->emit("cloudsave_list_success", {std::string("[]")});
        b.fake->emit("cloudsave_download_fail", {int64_t(7), std::string("x")});
        // An unknown name must be ignored without disturbing the others: five emits, four entries
        // heard.
        b.fake->emit("no_such_signal", {});
    });
    // Joining first means that all five emits are done and that `heard` is read with no other
    // thread running.
    t.join();
    EXPECT_TRUE(heard.empty());  // nothing runs off the main thread
    b.frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"login:乙", "code:500", "list:[]", "dlfail:7x"}));
}

TEST(TapTapPlugin, ListenersOfAnEndedScreenAreNotCalledAndAllSignalsAreRelayed) {
    Bound b;
    int heard = 0;
    {
        eng::Owner screen;
        b.tap.login_cancel.connect(screen, [&] { ++heard; });
    }
    b.fake->emit("login_cancel");
    b.frame();
    EXPECT_EQ(heard, 0);
    // This number has to change along with the list whenever a relayed signal is added or removed.
    EXPECT_EQ(TapTapPlugin::signal_names().size(), 23u);
}

TEST(TapTapPlugin, EventsQueuedAfterTheWrapperIsGoneAreDropped) {
    eng::SceneTree tree;
    auto fake = std::make_shared<FakeTapTap>();
    eng::Owner screen;  // a listener that outlives the wrapper
    std::vector<std::string> heard;
    {
        TapTapPlugin tap(tree);
        tap.bind(fake);
        tap.login_cancel.connect(screen, [&] { heard.push_back("first"); });
        fake->emit("login_cancel");
        tree.step(1.0 / 60);
        EXPECT_EQ(heard, std::vector<std::string>{"first"}) << "relayed while the wrapper lives";
        fake->emit("login_cancel");  // queued for the main thread, then the wrapper goes
    }
    fake->emit("login_cancel");  // the sink went with the wrapper
    // The event queued inside the block comes due here, when its wrapper no longer exists, so
    // delivery must notice that instead of touching the destroyed object.
    tree.step(1.0 / 60);
    EXPECT_EQ(heard, std::vector<std::string>{"first"}) << "nothing reaches a listener of the wrapper that is gone";
    // A new wrapper on the same plugin hears what comes after it, once.
    TapTapPlugin again(tree);
    again.bind(fake);
    again.login_cancel.connect(screen, [&] { heard.push_back("again"); });
    // Run with the new wrapper already connected, so either earlier undelivered event, the queued
    // one or the one emitted without a sink, would show up here if it had been kept.
    tree.step(1.0 / 60);
    EXPECT_EQ(heard, std::vector<std::string>{"first"}) << "no old event is replayed";
    fake->emit("login_cancel");
    tree.step(1.0 / 60);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "again"}));
}

TEST(BmobPlugin, AdvertsStartOnlyAfterConsentAndOnce) {
    plat::BmobPlugin ads;
    ads.initAd();  // no plugin: nothing
    auto fake = std::make_shared<plat::FakeAd>();
    ads.bind(fake);
    ads.initAd();
    EXPECT_EQ(fake->init_calls, 0);
    // Consent alone takes the count from 0 to 1, with no further `initAd` call; the call after it
    // must not start the adverts a second time.
    ads.set_consent(true);
    EXPECT_EQ(fake->init_calls, 1);
    ads.initAd();
    EXPECT_EQ(fake->init_calls, 1);
}
