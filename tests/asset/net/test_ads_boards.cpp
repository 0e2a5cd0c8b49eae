// The rewarded-video wrappers and the leaderboards panel.
#include "OnlineFixture.h"

#include "asset/net/AdCount.h"
#include "asset/net/TapTapLeaderboardScene.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/StoreTestAccess.h"
#include "platform/sdk/AdPlugin.h"

namespace {

// Counts the two signals of g.ads through a listener node and plays the plugin's part by emitting
// its events on a fake. Nothing is bound in SetUp, so a test without ready() sees the game with no
// plugin.
struct AdTest : OnlineFixture {
    // Shared with g.ads after bind, so the test can go on emitting events and reading the recorded
    // calls.
    std::shared_ptr<plat::FakeAd> ad = std::make_shared<plat::FakeAd>();
    int complete = 0, closed = 0;
    eng::Node* listener = nullptr;
    void SetUp() override {
        OnlineFixture::SetUp();
        // The hero's id comes back as save_id in the request that counts a video.
        g.settings->set_role(77);
        listener = g.tree.root()->make_child<eng::Node>("listener");
        g.ads->_on_video_complete.connect(*listener, [this] { ++complete; });
        g.ads->_on_video_closed.connect(*listener, [this] { ++closed; });
    }
    // The plugin is bound and consent given before initAd.
    void ready() {
        g.ads->bind(ad);
        g.ads->set_consent(true);
        g.ads->initAd();
    }
};

TEST_F(AdTest, WithoutThePluginALoadFails) {
    EXPECT_FALSE(g.ads->load_Reward_ad());
    EXPECT_STREQ(plat::BmobPlugin::kLoadFailed, "插件加载失败，请尝试重启游戏");
}

// The reward must come between 0.2 and 0.4 seconds after _OnAdSuccess, and it must do so while the
// tree is paused. The 0.1 second game timer serves as the control: it would have fired well within
// that time if the pause did not hold it.
TEST_F(AdTest, AWatchedVideoIsCountedPausesTheGameAndRewardsAfterTheDelay) {
    ready();
    EXPECT_TRUE(g.ads->loadReward());
    EXPECT_EQ(ad->load_calls, 1);
    EXPECT_EQ(ad->last_placement, g.ads->placement);
    ad->emit("_OnAdShow");
    frame();
    EXPECT_TRUE(g.tree.paused());
    // A game timer stands still while the video plays.
    bool game_timer = false;
    g.tree.start_timer(*listener, 0.1, [&] { game_timer = true; });
    ad->emit("_OnAdSuccess");
    seconds(0.2);
    EXPECT_EQ(complete, 0);
    seconds(0.2);
    EXPECT_EQ(complete, 1);  // the delay runs out during the pause
    EXPECT_FALSE(game_timer);
    ad->emit("_OnAdClosed");
    frame();
    EXPECT_FALSE(g.tree.paused());
    EXPECT_EQ(closed, 1);
    // The timer kept its remaining time over the pause, so 0.2 seconds of running frames are
    // enough for its 0.1.
    seconds(0.2);
    EXPECT_TRUE(game_timer);
    // The count travels over a real socket, so it is awaited on real time; seconds() alone would
    // not guarantee that it has arrived.
    ASSERT_TRUE(pump_until([&] { return server.ad_count() == 1; }));
    EXPECT_EQ(server.api_bodies().back(), (shell::json{{"uuid", shell::device_id(g)}, {"save_id", 77}}));
}

TEST_F(AdTest, AVideoClosedBeforeItsRewardGivesOnlyTheCloseButIsCounted) {
    ready();
    ad->emit("_OnAdShow");
    ad->emit("_OnAdClosed");
    // One second is far beyond the 0.4 within which a reward arrives, so a count of 0 means that
    // none is pending.
    seconds(1);
    EXPECT_EQ(complete, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(g.tree.paused());
    ASSERT_TRUE(pump_until([&] { return server.ad_count() == 1; }));
}

// The close is passed on within a frame while the reward still waits out its delay, so listeners
// must accept _on_video_closed before _on_video_complete, and closing must not cancel a reward
// already earned.
TEST_F(AdTest, TheCloseMayComeBeforeTheReward) {
    ready();
    ad->emit("_OnAdShow");
    ad->emit("_OnAdSuccess");
    ad->emit("_OnAdClosed");
    frame();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(complete, 0);
    seconds(0.4);
    EXPECT_EQ(complete, 1);
}

TEST_F(AdTest, TheSecondPluginRelaysCompletionAndAsksForTheNextVideoOnClose) {
    auto second = std::make_shared<plat::FakeAd2>();
    plat::AdPlugin plugin(g.tree, second);
    EXPECT_EQ(second->calls, std::vector<std::string>{"init"});
    int closes = 0;
    plugin.on_rewarded_close.connect(*listener, [&] { ++closes; });
    // One pass over the listed events gives two closes but a single further load, so a new video
    // is not requested for each on_rewarded_close.
    for (const auto& e : plat::AdPlugin::event_names()) second->emit(e);
    frame();
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(second->calls, (std::vector<std::string>{"init", "load_Reward_ad"}));
    // Without a plugin both calls must simply return; the test passes by getting through them.
    plat::AdPlugin none(g.tree, nullptr);
    none.load_rewarded_video();
    none.show_rewarded_video();
}

// ---------------------------------------------------------------- leaderboards

struct BoardTest : OnlineFixture {
    // The fresh hero record is in place before a test opens the panel, since the scores are read
    // from the hero when it opens.
    void SetUp() override {
        OnlineFixture::SetUp();
        phone();
        StoreTestAccess::role(*g.role) = RoleDataBase::new_role_record(5, "dev", "勇者", 0,
                                                         shell::json::array({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 1);
    }
    // The tree owns the panel, so the returned pointer is good only until the panel is closed. The
    // frame lets the opening work run, score submission included, before the test looks at the
    // recorded calls.
    TapTapLeaderboardScene* open(TapTapLeaderboardScene::Config c = TapTapLeaderboardScene::BOARD_CONFIG()) {
        auto* p = static_cast<TapTapLeaderboardScene*>(
            g.tree.root()->add_child(std::make_unique<TapTapLeaderboardScene>(*sh, c)));
        frame();
        return p;
    }
};

// The dark map and the soul trial of a new hero both stand at 1 and are sent to boards 0 and 1.
// The abyss score is 0, so board 2 gets no call at all, not a call with 0.
TEST_F(BoardTest, ANewHeroSubmitsDarkAndSoulTrialButNotAZeroAbyss) {
    const auto& c = TapTapLeaderboardScene::BOARD_CONFIG();
    open();
    std::vector<std::string> submits;
    // rfind with position 0 matches only at the start of the string, which makes it a prefix test.
    for (const auto& call : fake->calls)
        if (call.rfind("submitSingleScore:", 0) == 0) submits.push_back(call);
    EXPECT_EQ(submits, (std::vector<std::string>{"submitSingleScore:" + c[0].id + ",1",
                                                 "submitSingleScore:" + c[1].id + ",1"}));
}

// The submission order is not the board order: board 0 gets 9, then board 2 gets 4, then board 1
// gets 30. Board 3 has a button but receives no score.
TEST_F(BoardTest, ScoresAreSubmittedInOrderAndEveryConfiguredButtonOpensItsBoard) {
    const auto& c = TapTapLeaderboardScene::BOARD_CONFIG();
    StoreTestAccess::role(*g.role)["dark_map_max"] = 9;
    StoreTestAccess::role(*g.role)["sy"] = 4;
    (*StoreTestAccess::soul_trial(*g.role))["max_layer"] = 30;
    auto* p = open();
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"submitSingleScore:" + c[0].id + ",9",
                                                     "submitSingleScore:" + c[2].id + ",4",
                                                     "submitSingleScore:" + c[1].id + ",30"}));
    fake->calls.clear();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(p->button_enabled(i));
        p->press_board(i);
    }
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"openLeaderboard:" + c[0].id + ",public",
                                                     "openLeaderboard:" + c[1].id + ",public",
                                                     "openLeaderboard:" + c[2].id + ",public",
                                                     "openLeaderboard:" + c[3].id + ",public"}));
    // The panel is gone from the tree only after the next frame.
    p->press_backdrop();
    frame();
    EXPECT_EQ(g.tree.find_node("TapTapLeaderboardScene"), nullptr);
}

// An identifier of spaces alone counts as missing. Of the new hero's two submissions the one for
// board 0 drops out, which leaves one, and a press on the disabled button must not reach the
// platform either.
TEST_F(BoardTest, ABoardWithoutAnIdentifierIsOffAndGetsNothing) {
    auto c = TapTapLeaderboardScene::BOARD_CONFIG();
    c[0].id = "   ";
    auto* p = open(c);
    EXPECT_EQ(fake->count("submitSingleScore"), 1u);  // soul trial only
    EXPECT_FALSE(p->button_enabled(0));
    p->press_board(0);
    EXPECT_EQ(fake->count("openLeaderboard"), 0u);
}

// Uses the plain fixture because BoardTest calls phone(), which would switch the boards on.
TEST_F(OnlineFixture, OnTheDesktopBuildTheBoardsAreGreyedAndSayWhy) {
    auto* p = static_cast<TapTapLeaderboardScene*>(g.tree.root()->add_child(std::make_unique<TapTapLeaderboardScene>(*sh)));
    frame();
    EXPECT_EQ(p->note(), TapTapLeaderboardScene::kNeedsPhone);
    for (int i = 0; i < TapTapLeaderboardScene::kBoards; ++i) EXPECT_FALSE(p->button_enabled(i)) << i;
}

TEST_F(BoardTest, WithThePlatformThereIsNoNote) { EXPECT_EQ(open()->note(), ""); }

}  // namespace
