/*
 * Runs GameWebSocketClient against the fixture's local server and checks two flows: the
 * announcement on connecting, answered with the hero's time away, and the daily sign-in, which
 * asks a time source for the day and falls back to the device's date. The client's two signals
 * append to off_lines and gifts, and tests pump until these vectors grow. A null in gifts is a
 * refused sign-in, so a call that is not ignored as pending adds one entry either way. The last
 * granted day sits in the hero's record, which clients in one test share through g.
 */
#include <gtest/gtest.h>

#include "NetFixture.h"
#include "asset/net/GameWebSocketClient.h"
#include "database/RoleDataBase.h"
#include "database/StoreTestAccess.h"

namespace {

// Both vectors collect from every client opened in a test, so with two clients an entry's position
// gives the order of the answers, not which client sent it.
struct UserSocket : NetFixture {
    std::vector<double> off_lines;
    std::vector<util::json> gifts;

    void SetUp() override {
        // This instant is 2023-11-14 22:13:20 UTC, already 06:13 on the 15th in UTC+8, so the
        // device's day and the network day can differ.
        g.platform.clock.pin_unix_ms(1'700'000'000'000);
        StoreTestAccess::role(*g.role) = util::json{{"id", 1234}, {"role_name", "hero"}, {"role_lv", 3}};
    }
    GameWebSocketClient* open(net::ServerConfig cfg) {
        auto owned = std::make_unique<GameWebSocketClient>(g, cfg);
        // Set before add_child, because the client starts connecting as it enters the tree. The
        // tree then owns it and the returned pointer is only borrowed.
        owned->retry_period = 0.5;
        auto* c = static_cast<GameWebSocketClient*>(g.tree.root()->add_child(std::move(owned)));
        c->onLoginSuccess.connect(*c, [this](double s) { off_lines.push_back(s); });
        c->on_day_gifs.connect(*c, [this](util::json d) { gifts.push_back(std::move(d)); });
        return c;
    }
    GameWebSocketClient* open() { return open(config()); }
};

TEST_F(UserSocket, AnnouncesTheHeroAndReportsTimeAway) {
    server.set_off_line(3600);
    auto* c = open();
    EXPECT_EQ(c->name(), "GameNet");
    // Nothing has been pumped since open(), so is_connect is already true while an attempt is
    // under way and does not prove that the server answered.
    EXPECT_TRUE(c->is_connect);
    ASSERT_TRUE(pump_until([&] { return !off_lines.empty(); }));
    EXPECT_EQ(off_lines, std::vector<double>{3600});
    auto msgs = server.user_messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0]["msg"], "info");
    EXPECT_EQ(msgs[0]["data"]["role_id"], 1234);
    EXPECT_EQ(msgs[0]["data"]["uuid"], g.platform.device_id());
}

TEST_F(UserSocket, MalformedOrOutOfRangeRepliesGrantNothing) {
    // Each bad reply is followed by a good one: only the good one may come through.
    server.set_user_reply({
        "not json",
        R"([1,2])",
        R"({"msg":"info","success":false,"json_data":{"off_line":5}})",
        R"({"msg":"info","success":"true","json_data":{"off_line":5}})",
        R"({"msg":"info","success":true})",
        R"({"msg":"info","success":true,"json_data":null})",
        R"({"msg":"info","success":true,"json_data":{"off_line":"5"}})",
        R"({"msg":"info","success":true,"json_data":{"off_line":-5}})",
        R"({"msg":"info","success":true,"json_data":{"off_line":1e300}})",
        R"({"msg":"other","success":true,"json_data":{"off_line":5}})",
        R"({"msg":"info","success":true,"json_data":{"off_line":77}})",
    });
    open();
    ASSERT_TRUE(pump_until([&] { return !off_lines.empty(); }));
    // The wait above ends at the first value. The extra 50 ms lets a later, unwanted one arrive
    // before the exact comparison; a bad reply let through would put its 5 or -5 beside the 77.
    pump_ms(50);
    EXPECT_EQ(off_lines, std::vector<double>{77});
}

TEST_F(UserSocket, ReconnectsOnItsTimerAndAnnouncesAgain) {
    server.set_off_line(60);
    auto* c = open();
    ASSERT_TRUE(pump_until([&] { return off_lines.size() == 1; }));
    EXPECT_FALSE(c->retry_timer_active());
    server.drop_user_connections();
    ASSERT_TRUE(pump_until([&] { return !c->is_connect; }));
    EXPECT_TRUE(c->retry_timer_active());
    // The timer runs on virtual time: half a second of frames brings the next attempt.
    ASSERT_TRUE(pump_until([&] { return off_lines.size() == 2; }));
    // Connections are counted from the start of the test, so the dropped one is still included: 1
    // + 1 = 2.
    EXPECT_EQ(server.user_connections(), 2u);
    EXPECT_EQ(server.user_messages().size(), 2u);
    EXPECT_TRUE(c->is_connect);
    EXPECT_FALSE(c->retry_timer_active());
}

TEST_F(UserSocket, UnreachableServerKeepsRetrying) {
    auto cfg = config();
    cfg.user_port = closed_port();
    auto* c = open(cfg);
    // The flag stays true until the attempt fails, so this waits for the refusal itself.
    ASSERT_TRUE(pump_until([&] { return !c->is_connect; }));
    EXPECT_TRUE(c->retry_timer_active());
    frame(40);  // past one period: a new attempt starts, fails again, the timer keeps going
    ASSERT_TRUE(pump_until([&] { return !c->is_connect; }));
    EXPECT_TRUE(c->retry_timer_active());
    EXPECT_TRUE(off_lines.empty());
}

TEST_F(UserSocket, SignInGrantsOncePerNetworkDay) {
    // Eight hours on, this is 23:59:59 on 31 December in UTC+8, the last second of that network
    // day. The later date, one second on, gives the key 2026-01-01.
    server.set_date("Wed, 31 Dec 2025 15:59:59 GMT");
    auto* c = open();
    c->sign_in();
    c->sign_in();  // pending: ignored
    ASSERT_TRUE(pump_until([&] { return gifts.size() == 1; }));
    // Leaves time for a second answer to show up, had the repeated call started a request of its
    // own.
    pump_ms(50);
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_EQ(gifts[0], GameWebSocketClient::DAILY_SIGN_REWARDS());
    EXPECT_EQ(StoreTestAccess::role(*g.role)["daily_sign_in_date"], "2025-12-31");

    c->sign_in();  // same network day
    ASSERT_TRUE(pump_until([&] { return gifts.size() == 2; }));
    EXPECT_TRUE(gifts[1].is_null());

    // Midnight in UTC+8, whatever the device's own date says.
    server.set_date("Wed, 31 Dec 2025 16:00:00 GMT");
    c->sign_in();
    ASSERT_TRUE(pump_until([&] { return gifts.size() == 3; }));
    EXPECT_EQ(gifts[2], GameWebSocketClient::DAILY_SIGN_REWARDS());
    EXPECT_EQ(StoreTestAccess::role(*g.role)["daily_sign_in_date"], "2026-01-01");
    const auto goods = GameWebSocketClient::DAILY_SIGN_REWARDS()["goods"];
    // The inner parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ(goods, (util::json{{72, 20}, {53, 200}, {54, 500}, {35, 1000}, {32, 5}}));
}

TEST_F(UserSocket, SignInWithoutNetworkUsesTheLocalDay) {
    auto cfg = config();
    cfg.time_url = "http://127.0.0.1:" + std::to_string(closed_port()) + "/";
    auto* c = open(cfg);
    c->sign_in();
    ASSERT_TRUE(pump_until([&] { return gifts.size() == 1; }));
    EXPECT_FALSE(gifts[0].is_null());
    EXPECT_EQ(StoreTestAccess::role(*g.role)["daily_sign_in_date"], net::local_day_key(g));

    // A source that is no address at all finishes at once, on the local day: already taken.
    cfg.time_url = "nonsense";
    // The new client shares the hero's record with the first one, so the day stored above is what
    // refuses it.
    auto* c2 = open(cfg);
    c2->sign_in();
    // No pumping in between: with an unusable address the answer is given inside sign_in() itself.
    ASSERT_EQ(gifts.size(), 2u);
    EXPECT_TRUE(gifts[1].is_null());
    // A flag left set would make the next sign_in() count as pending and be ignored.
    EXPECT_FALSE(c2->sign_in_pending);
}

TEST_F(UserSocket, SignInWithoutAHeroOrDateGrantsNothing) {
    auto cfg = config();
    cfg.time_url = "nonsense";
    auto* c = open(cfg);
    g.platform.clock.set_date_available(false);
    c->sign_in();
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_TRUE(gifts[0].is_null());
    // The date comes back first, so that the missing hero alone causes the second refusal.
    g.platform.clock.set_date_available(true);
    StoreTestAccess::role(*g.role) = nullptr;
    c->sign_in();
    ASSERT_EQ(gifts.size(), 2u);
    EXPECT_TRUE(gifts[1].is_null());
}

}  // namespace

namespace {
TEST_F(UserSocket, SignInTakesNoSecondGiftWhenTheDayKeyTurnsBack) {
    // The network day (UTC+8) is the 15th while the device still says the 14th.
    server.set_date("Tue, 14 Nov 2023 16:00:00 GMT");
    // Day keys are written year-month-day with leading zeros, so comparing them as text orders
    // them by date.
    ASSERT_LT(net::local_day_key(g), std::string("2023-11-15"));
    auto* online = open();
    auto offline_cfg = config();
    offline_cfg.time_url = "http://127.0.0.1:" + std::to_string(closed_port()) + "/";
    auto* offline = open(offline_cfg);
    online->sign_in();
    ASSERT_TRUE(pump_until([&] { return gifts.size() == 1; }));
    EXPECT_EQ(gifts[0], GameWebSocketClient::DAILY_SIGN_REWARDS());
    // The time source unreachable, reachable, unreachable again: one real day.
    for (auto* c : {offline, online, offline}) {
        const size_t n = gifts.size();
        c->sign_in();
        ASSERT_TRUE(pump_until([&] { return gifts.size() == n + 1; }));
        // The offline client's key is 2023-11-14, earlier than the stored 2023-11-15. Granting on
        // any different key would give a second gift here and move the stored day back.
        EXPECT_TRUE(gifts.back().is_null()) << "sign-in " << n + 1;
    }
    EXPECT_EQ(StoreTestAccess::role(*g.role)["daily_sign_in_date"], "2023-11-15");
    // The next network day grants again.
    server.set_date("Wed, 15 Nov 2023 16:00:00 GMT");
    online->sign_in();
    // One grant, three refusals and this grant make five entries.
    ASSERT_TRUE(pump_until([&] { return gifts.size() == 5; }));
    EXPECT_EQ(gifts.back(), GameWebSocketClient::DAILY_SIGN_REWARDS());
    EXPECT_EQ(StoreTestAccess::role(*g.role)["daily_sign_in_date"], "2023-11-16");
}
TEST_F(UserSocket, ADeviceDateFarAheadLocksTheSignInForOneRealDayAtMost) {
    auto cfg = config();
    cfg.time_url.clear();  // no time source: the device's date decides
    auto* c = open(cfg);
    // Each step starts from the record the steps before it left, so their order matters. Granting
    // on any different day would fail at the second step, and granting only on a day later than
    // 2106 would fail at the fourth.
    struct Step {
        const char* what;
        int64_t at_s;
        bool granted;
    };
    const int64_t real = 1'700'000'000;
    for (const Step& s : {Step{"in 2106", 4'300'000'000, true}, Step{"back on the real date", real, false},
                          Step{"again that day", real + 60, false}, Step{"the next real day", real + 86400, true},
                          Step{"2106 again", 4'300'000'000, false}}) {
        g.platform.clock.pin_unix_ms(s.at_s * 1000);
        const size_t n = gifts.size();
        c->sign_in();
        ASSERT_EQ(gifts.size(), n + 1) << s.what;  // without a time source the answer is at once
        EXPECT_EQ(!gifts.back().is_null(), s.granted) << s.what;
    }
}

}  // namespace
