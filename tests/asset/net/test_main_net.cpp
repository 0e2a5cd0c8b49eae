// The main scene's user channel: created with the scene, on the server of the settings record,
// feeding the offline-time sync and the daily sign-in.
#include "SocialFixture.h"

#include "asset/main/MoreFunctions.h"
#include "asset/main/OfflineEarnings.h"
#include "asset/script/bag/RewardBox.h"
#include "database/StoreTestAccess.h"
#include "util/Utils.h"

namespace {

size_t count_of_dialogs(MainScene* m) {
    size_t n = 0;
    for (const auto& c : m->children())
        if (dynamic_cast<LoginGifs*>(c.get()) && !c->is_queued_for_deletion()) ++n;
    return n;
}
LoginGifs* dialog(MainScene* m) { return dynamic_cast<LoginGifs*>(m->get_child("LoginGifs")); }
std::string away_text(double s) { return "本次离线时长：" + Utils::get_time_string(s); }

TEST_F(SocialFixture, WithoutAServerTheSceneStaysOfflineAndPlaysOn) {
    auto* m = enter();
    ASSERT_NE(m, nullptr);
    auto* net = game_net(m);
    ASSERT_NE(net, nullptr);
    seconds(25);
    EXPECT_FALSE(net->is_connect);
    EXPECT_FALSE(net->retry_timer_active());  // nothing to retry
    EXPECT_EQ(server.user_connections(), 0u);
    EXPECT_TRUE(m->offline_sync()->synced());  // the device clock stood in at once
    EXPECT_EQ(util::whole(StoreTestAccess::role(*g.role), "last_offline_sync_unix"), kNow);
    EXPECT_TRUE(g.toast_log.empty());
}

TEST_F(SocialFixture, TheUserChannelAnnouncesTheHeroAndItsOfflineSecondsOpenTheDialogOnce) {
    point_at_server();
    time_from_server();
    server.set_date("Tue, 14 Nov 2023 22:13:20 GMT");  // kNow
    server.set_delay_ms(600);                          // the server's seconds come before the time
    server.set_off_line(1800);
    auto* m = enter(kNow - 3600);
    ASSERT_NE(m, nullptr);
    auto* net = game_net(m);
    ASSERT_NE(net, nullptr);
    ASSERT_TRUE(pump_until([&] { return !server.user_messages().empty(); }));
    EXPECT_EQ(server.user_messages().front(),
              (json{{"msg", "info"}, {"data", {{"uuid", g.platform.device_id()}, {"role_id", kHero}}}}));
    ASSERT_TRUE(pump_until([&] { return dialog(m) != nullptr; }));
    // Paid for the shorter of the two measures of the same stretch.
    EXPECT_EQ(dialog(m)->time_text(), away_text(1800));
    ASSERT_TRUE(pump_until([&] { return !m->offline_sync()->request_in_progress(); }));

    // A dropped channel comes back on its timer and announces again; no second dialog.
    server.drop_user_connections();
    ASSERT_TRUE(pump_until([&] { return server.user_messages().size() >= 2; }, 8000));
    pump_ms(100);
    EXPECT_EQ(server.user_connections(), 2u);
    EXPECT_EQ(count_of_dialogs(m), 1u);
}

TEST_F(SocialFixture, AnUnreachableServerIsRetriedWhileTheGamePlaysOn) {
    point_at_server();
    StoreTestAccess::settings(*g.settings)["server_user_port"] = closed_port();
    auto* m = enter();
    ASSERT_NE(m, nullptr);
    auto* net = game_net(m);
    ASSERT_TRUE(pump_until([&] { return !net->is_connect && net->retry_timer_active(); }));
    EXPECT_TRUE(m->offline_sync()->synced());
    EXPECT_TRUE(g.toast_log.empty());
    // The sign-in does not wait on the channel.
    m->press_more();
    auto* more = dynamic_cast<MoreFunctions*>(m->get_child("more_bg"));
    ASSERT_NE(more, nullptr);
    more->press_entry(4);
    EXPECT_FALSE(more->is_in_day_gif());
    EXPECT_FALSE(StoreTestAccess::role(*g.role)["daily_sign_in_date"].get<std::string>().empty());
}

TEST_F(SocialFixture, TheOfflineSyncMeasuresAgainstTheNetworkTime) {
    time_from_server();
    server.set_date("Tue, 14 Nov 2023 22:13:20 GMT");  // kNow
    g.platform.clock.pin_unix_ms((kNow + 86400) * 1000);  // the device clock set a day ahead
    auto* m = enter(kNow - 3600);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(pump_until([&] { return dialog(m) != nullptr; }));
    EXPECT_EQ(dialog(m)->time_text(), away_text(3600));
    EXPECT_EQ(util::whole(StoreTestAccess::role(*g.role), "last_offline_sync_unix"), kNow);
}

TEST_F(SocialFixture, TheSignInEntryTakesTheNetworkDayAndGrantsOnce) {
    time_from_server();
    // 16:00 UTC is midnight in UTC+8: already the 15th there, the 14th on the device.
    server.set_date("Tue, 14 Nov 2023 16:00:00 GMT");
    auto* m = enter();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(pump_until([&] { return !m->offline_sync()->request_in_progress(); }));
    const double logins = util::num(StoreTestAccess::role(*g.role)["ach"]["ach_count"], "login_count");
    m->press_more();
    auto* more = dynamic_cast<MoreFunctions*>(m->get_child("more_bg"));
    ASSERT_NE(more, nullptr);
    more->press_entry(4);
    EXPECT_TRUE(more->is_in_day_gif());
    ASSERT_TRUE(pump_until([&] { return !more->is_in_day_gif(); }));
    EXPECT_EQ(StoreTestAccess::role(*g.role)["daily_sign_in_date"], "2023-11-15");
    EXPECT_EQ(util::num(StoreTestAccess::role(*g.role)["ach"]["ach_count"], "login_count"), logins + 1);
    EXPECT_NE(m->get_child("CdkBox"), nullptr);
    EXPECT_FALSE(more->visible);

    m->press_more();
    more->press_entry(4);
    ASSERT_TRUE(pump_until([&] { return !more->is_in_day_gif(); }));
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"今日已经领取过了，明天再来吧"});
    EXPECT_TRUE(more->visible);
    EXPECT_EQ(util::num(StoreTestAccess::role(*g.role)["ach"]["ach_count"], "login_count"), logins + 1);
}

}  // namespace
