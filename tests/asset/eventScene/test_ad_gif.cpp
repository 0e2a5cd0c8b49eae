// Daily ad rewards: the daily count on the network or local day, the ad-free flag, the phone
// build's videos through the advert layer, and the desktop build's refusal.
#include "EventsFixture.h"

#include "asset/menu/AdGif.h"
#include "asset/net/NetTime.h"
#include "database/GoodsDataBase.h"
#include "platform/sdk/AdPlugin.h"

// Drives the ad reward screen through its buttons and checks the hero record, the bag, the title
// and the toasts afterwards. A test first sets what the screen reads (day key, count, flag,
// platform name), then calls open, which puts the screen under the main scene and runs a frame.
// Time requests wait in a queue until the test answers them, so the state before and after a reply
// can both be checked. Video results are injected by calling the callbacks on g.ads directly.
struct AdGifTest : EventsFixture {
    // The time request: answered when the test says so.
    std::vector<std::function<void(int64_t)>> pending;
    bool refuse_request = false;
    AdGif::TimeRequest request() {
        return [this](std::function<void(int64_t)> done) {
            // The flag is read when the request is made, not when request() is called, so a test
            // can change it while the same screen is open. A refused request drops its callback
            // without calling it.
            if (refuse_request) return false;
            pending.push_back(std::move(done));
            return true;
        };
    }
    void answer(int64_t unix_time) {
        // The queue is emptied before any callback runs: a callback may send a new request, and a
        // push into the vector being walked would invalidate the loop. Such a request waits for
        // the next answer.
        auto p = std::move(pending);
        pending.clear();
        for (auto& d : p) d(unix_time);
    }
    // No network in these tests: by default the time request cannot be sent.
    AdGif* open(AdGif::TimeRequest r = [](std::function<void(int64_t)>) { return false; }) {
        // The main scene owns the screen; the returned pointer must not be used once the screen
        // has been closed and a frame has run.
        auto* a = static_cast<AdGif*>(main->add_child(std::make_unique<AdGif>(*sh, std::move(r))));
        frame();
        return a;
    }
    std::shared_ptr<plat::FakeAd> phone_ads() {
        g.platform.set_os_name("Android");
        auto fake = std::make_shared<plat::FakeAd>();
        g.ads->bind(fake);
        return fake;
    }
    double ad_count() { return util::num(role()["ach"]["ach_count"], "ad_count"); }
    std::string today() { return net::local_day_key(g); }
};

TEST_F(AdGifTest, OpeningAddsTheKeysAndCountsTheRewardsLeft) {
    // The fixture's record has the ad counter under "ach" but no daily keys; with "ach" removed
    // too, opening has to cope with a record that lacks them all.
    role().erase("ach");
    const auto posts = g.sqlite->posts();
    auto* a = open();
    EXPECT_EQ(util::str(role(), "ad_daily_date"), today());
    EXPECT_EQ(util::num(role(), "ad_daily_count"), 0);
    EXPECT_EQ(ad_count(), 0);
    EXPECT_GT(g.sqlite->posts(), posts);
    EXPECT_EQ(a->title(), "每日广告上限: 10/10");
    EXPECT_TRUE(a->watch_enabled());
    // Choice 0 is preselected and pays 15 of goods 32, which is why the other tests look for goods
    // 32 when they press watch without choosing.
    EXPECT_EQ(a->chosen(), 0);
    EXPECT_EQ(AdGif::choice(a->chosen()).goods_id, 32);
    EXPECT_EQ(AdGif::choice(a->chosen()).count, 15);
}

TEST_F(AdGifTest, TheDailyLimitDisablesTheButtonEvenAboveTen) {
    // 10 is the limit itself; 12 would make the title show -2 if the remainder were not held at
    // zero.
    for (int count : {10, 12}) {
        role()["ad_daily_date"] = today();
        role()["ad_daily_count"] = count;
        auto* a = open();
        EXPECT_EQ(a->title(), "每日广告上限: 0/10") << count;
        EXPECT_FALSE(a->watch_enabled());
        // With this flag a press normally grants at once, so the empty bag below shows that the
        // daily limit wins over the flag.
        settings()["mg"] = true;
        a->press_watch();
        EXPECT_EQ(held(32), 0);
        a->press_close();
        frame();
    }
}

TEST_F(AdGifTest, ANewNetworkDayResetsTheCount) {
    role()["ad_daily_date"] = "2023-11-14";
    role()["ad_daily_count"] = 10;
    auto* a = open(request());
    EXPECT_TRUE(a->syncing());
    EXPECT_FALSE(a->watch_enabled());
    ASSERT_EQ(pending.size(), 1u);
    // 2023-11-14 16:00 UTC is already the 15th in UTC+8.
    answer(1'699'977'600);
    // The reply plus eight hours is 1'700'006'400, an exact multiple of 86'400, so it falls on the
    // first second of the 15th: midnight itself already counts as the new day.
    EXPECT_EQ(util::str(role(), "ad_daily_date"), "2023-11-15");
    EXPECT_EQ(util::num(role(), "ad_daily_count"), 0);
    EXPECT_EQ(a->title(), "每日广告上限: 10/10");
    EXPECT_TRUE(a->watch_enabled());
}

TEST_F(AdGifTest, WithoutNetworkTimeTheLocalDayDecides) {
    role()["ad_daily_date"] = "2000-01-01";
    role()["ad_daily_count"] = 4;
    // A request that cannot be sent is settled during opening, so the screen never waits in its
    // syncing state and the stale count of 4 is dropped at once.
    refuse_request = true;
    auto* a = open(request());
    EXPECT_FALSE(a->syncing());
    EXPECT_EQ(util::str(role(), "ad_daily_date"), today());
    EXPECT_EQ(a->title(), "每日广告上限: 10/10");
    refuse_request = false;
    a->press_watch();
    answer(0);  // a failed request: the local day again
    EXPECT_EQ(util::str(role(), "ad_daily_date"), today());
}

TEST_F(AdGifTest, TheAdFreeFlagGrantsWithoutAVideoAndStillCounts) {
    settings()["mg"] = true;
    auto* a = open();
    a->press_choice(7);  // 100 skill points
    a->press_watch();
    // Skill points are no goods: they go straight into the hero record, while the choice below
    // lands in the bag.
    EXPECT_EQ(util::num(role(), "skill_num"), 100);
    EXPECT_EQ(util::num(role(), "ad_daily_count"), 1);
    // A grant raises two counters, the daily one that a new day resets and the one kept with the
    // achievements.
    EXPECT_EQ(ad_count(), 1);
    auto shown = popups();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->text(), "技能点 +100");
    EXPECT_EQ(a->title(), "每日广告上限: 9/10");
    EXPECT_TRUE(a->watch_enabled());
    a->press_choice(1);  // goods 9, 500
    a->press_watch();
    EXPECT_EQ(held(9), 500);
    EXPECT_EQ(util::num(role(), "ad_daily_count"), 2);
    frame();
    EXPECT_GE(bag_views->count("bagDataUpdate"), 1u);
}

TEST_F(AdGifTest, ThePhoneBuildShowsAVideoAndPaysOnceForIt) {
    auto fake = phone_ads();
    auto* a = open();
    a->press_watch();
    EXPECT_EQ(fake->load_calls, 1);
    EXPECT_EQ(fake->last_placement, g.ads->placement);
    EXPECT_TRUE(a->ad_requested());
    EXPECT_FALSE(a->watch_enabled());
    // The plugin may close before the delayed reward; either order pays once.
    g.ads->_OnAdClosed();
    g.ads->_OnAdSuccess();
    // The second success must be ignored: paying for it as well would leave 30 of goods 32 and a
    // daily count of 2.
    g.ads->_OnAdSuccess();
    frame(24);  // the reward is announced 0.3 seconds after the plugin reports it
    EXPECT_EQ(held(32), 15);
    EXPECT_EQ(util::num(role(), "ad_daily_count"), 1);
    EXPECT_EQ(ad_count(), 1);
    EXPECT_TRUE(a->watch_enabled());
}

TEST_F(AdGifTest, AVideoClosedBeforeItsRewardGivesNothing) {
    auto fake = phone_ads();
    auto* a = open();
    a->press_watch();
    // Closing alone frees the button straight away, with no reward and nothing taken from the
    // daily count.
    g.ads->_OnAdClosed();
    EXPECT_EQ(held(32), 0);
    EXPECT_EQ(util::num(role(), "ad_daily_count"), 0);
    EXPECT_TRUE(a->watch_enabled());
}

TEST_F(AdGifTest, ThePhoneBuildWithoutThePluginKeepsTheRequestOpen) {
    // Only the platform name is set and no advert object is bound, so the press takes the phone
    // path and fails there.
    g.platform.set_os_name("Android");
    auto* a = open();
    a->press_watch();
    EXPECT_EQ(last_toast(), plat::BmobPlugin::kLoadFailed);
    EXPECT_FALSE(a->watch_enabled());
    EXPECT_EQ(util::num(role(), "ad_daily_count"), 0);
}

TEST_F(AdGifTest, TheDesktopBuildRefusesWithoutTheFlag) {
    auto* a = open();
    a->press_watch();
    EXPECT_EQ(last_toast(), AdGif::kAndroidOnly);
    EXPECT_TRUE(a->watch_enabled());
    EXPECT_EQ(util::num(role(), "ad_daily_count"), 0);
    EXPECT_EQ(held(32), 0);
}

TEST_F(AdGifTest, AClosedScreenHearsNoMoreVideos) {
    auto fake = phone_ads();
    auto* a = open();
    a->press_watch();
    a->press_close();
    frame();
    g.ads->_OnAdSuccess();
    // This is the same wait as in the paid case, so a reward still reaching the closed screen
    // would have shown up by now.
    frame(24);
    EXPECT_EQ(held(32), 0);
    EXPECT_EQ(util::num(role(), "ad_daily_count"), 0);
}

TEST_F(AdGifTest, EveryChoiceIsAGoodsOfTheCatalogueButTheSkillPoints) {
    for (int i = 0; i < AdGif::kChoices; ++i) {
        const auto& c = AdGif::choice(i);
        // A goods id of 0 marks the choice that pays skill points, which has no catalogue entry to
        // look up.
        if (c.goods_id) {
            EXPECT_TRUE(g.goods->getGoodsId(c.goods_id).is_object()) << c.box;
        }
    }
}

TEST_F(AdGifTest, ADayKeyThatTurnsBackReopensNothing) {
    // The device says the 14th; the network day (UTC+8) is already the 15th.
    ASSERT_LT(today(), std::string("2023-11-15"));
    const int64_t net_15th = 1'699'977'600, net_16th = net_15th + 86'400;
    settings()["mg"] = true;
    auto* a = open(request());
    answer(net_15th);
    for (int i = 0; i < 10; ++i) {
        a->press_watch();
        // If the press queued a time request, this answers it with the same day; with an empty
        // queue it does nothing.
        answer(net_15th);
    }
    EXPECT_EQ(util::num(role(), "ad_daily_count"), 10);
    EXPECT_EQ(a->title(), "每日广告上限: 0/10");
    // The time source unreachable (the device's date), then reachable again: the same real day.
    struct Step {
        const char* what;
        bool reachable;
        int64_t net_time;
    };
    // The first and last steps fall back to the device's 14th, which is earlier than the stored
    // 15th. Taking over that key would reset the count now and again when the 15th returned.
    for (const Step& s : {Step{"device date", false, 0}, Step{"network day again", true, net_15th},
                          Step{"failed reply", true, 0}}) {
        refuse_request = !s.reachable;
        a->press_close();
        frame();
        a = open(request());
        if (s.reachable) answer(s.net_time);
        EXPECT_EQ(a->title(), "每日广告上限: 0/10") << s.what;
        EXPECT_FALSE(a->watch_enabled()) << s.what;
        EXPECT_EQ(util::str(role(), "ad_daily_date"), "2023-11-15") << s.what;
    }
    EXPECT_EQ(ad_count(), 10);
    // Ten grants of 15 make 150; the three reopenings have added nothing.
    EXPECT_EQ(held(32), 150);
    // The next network day opens ten more.
    refuse_request = false;
    a->press_close();
    frame();
    a = open(request());
    answer(net_16th);
    EXPECT_EQ(a->title(), "每日广告上限: 10/10");
    EXPECT_EQ(util::str(role(), "ad_daily_date"), "2023-11-16");
}
