// The offline-time sync: one payment per stretch away, never for play, never for a clock set back.
#include "OfflineFixture.h"
#include "database/StoreTestAccess.h"

using Sync = OfflineFixture;

TEST_F(Sync, NewHeroThenAwayThenReturnAtOncePaysEachStretchOnce) {
    StoreTestAccess::role(*g.role).erase(OfflineSync::kKey);
    {
        Entry e(g, true);
        EXPECT_EQ(key(), 0);  // the key is added on entry
        EXPECT_TRUE(e.sync->request_in_progress());
        e.reply(now());
        EXPECT_TRUE(e.paid.empty());  // never synced: nothing to pay
        EXPECT_EQ(key(), kStart);
        EXPECT_TRUE(e.sync->timer_running());
        play(95);  // the 30-second timer keeps the key with the play
        EXPECT_EQ(key(), kStart + 90);
        e.sync->store(true);  // quit
        EXPECT_EQ(key(), kStart + 95);
    }
    away(3600);
    {
        Entry e(g, true);
        e.reply(now());
        EXPECT_EQ(e.paid, std::vector<int64_t>({3600}));
        e.sync->role_login_gifs(3600);  // the server's seconds later on: still once
        EXPECT_EQ(e.paid.size(), 1u);
        play(40);
        e.sync->store(true);
    }
    {
        Entry e(g, true);  // entering again without time away
        e.reply(now());
        EXPECT_TRUE(e.paid.empty());
    }
}

TEST_F(Sync, PlayTimeAndDeviceClockChangesWhilePlayingAreNeverPaid) {
    StoreTestAccess::role(*g.role)[OfflineSync::kKey] = kStart - 600;
    const int64_t real_entry = now();
    {
        Entry e(g, true);
        // A focus loss and 20 s of play before the late reply: both stay out of the time away.
        play(12);
        e.sync->store(false);
        EXPECT_EQ(key(), kStart - 600 + 12);
        play(8);
        e.reply(now());
        EXPECT_EQ(e.paid, std::vector<int64_t>({600}));
        shift_device_clock(86400);  // the player sets the clock a day forward while playing
        play(100);
        e.sync->store(true);
        EXPECT_EQ(key(), real_entry + 120);  // counted on the monotonic clock
    }
    shift_device_clock(-86400);
    away(300);
    {
        Entry e(g, true);
        e.reply(now());  // the network time
        EXPECT_EQ(e.paid, std::vector<int64_t>({300}));
    }
}

TEST_F(Sync, QuitBeforeTheReplyKeepsTheStretchForTheNextEntry) {
    StoreTestAccess::role(*g.role)[OfflineSync::kKey] = kStart - 1000;
    {
        Entry e(g, true);
        play(5);
        e.sync->store(true);  // quit while the time request is out
        EXPECT_EQ(key(), kStart - 1000 + 5);
    }
    away(200);
    {
        Entry e(g, false);  // no network: the device clock, at once
        EXPECT_EQ(e.paid, std::vector<int64_t>({1200}));
    }
}

TEST_F(Sync, ClockSetBackPaysNothingAndPuttingItRightPaysOnlyTheRealStretches) {
    StoreTestAccess::role(*g.role)[OfflineSync::kKey] = kStart;
    away(120);
    shift_device_clock(-10 * 86400);
    {
        Entry e(g, false);  // no network, clock ten days behind
        EXPECT_TRUE(e.paid.empty());
        EXPECT_EQ(key(), now());  // counts on from the clock it has
        play(60);
        e.sync->store(true);
        EXPECT_EQ(key(), now());
    }
    away(86400);  // a day away with the clock still behind: a real day
    {
        Entry e(g, false);
        EXPECT_EQ(e.paid, std::vector<int64_t>({86400}));
        play(30);
        e.sync->store(true);
    }
    shift_device_clock(10 * 86400);  // clock put right, then two hours away
    away(7200);
    {
        Entry e(g, false);
        // 120 s before the clock trick and the two hours: the ten days and the play are not paid,
        // nor the day a second time.
        EXPECT_EQ(e.paid, std::vector<int64_t>({120 + 7200}));
    }
}

TEST_F(Sync, AReadingFarAheadDoesNotStopTheRealDateFromPaying) {
    const int64_t y2106 = 4'300'000'000;  // a device clock run past 32 bits
    StoreTestAccess::role(*g.role)[OfflineSync::kKey] = kStart;
    const int64_t ahead = y2106 - now();
    shift_device_clock(ahead);
    {
        Entry e(g, false);
        ASSERT_EQ(e.paid.size(), 1u);  // inside the window: that reading is paid
        EXPECT_EQ(e.paid[0], y2106 - kStart);
        play(10);
        e.sync->store(true);
    }
    shift_device_clock(-ahead);  // back on the real date
    {
        Entry e(g, false);
        EXPECT_TRUE(e.paid.empty());
        EXPECT_EQ(key(), kStart + 10);
        play(60);
        e.sync->store(true);
    }
    away(86400);
    {
        Entry e(g, false);  // the next real day pays as always
        EXPECT_EQ(e.paid, std::vector<int64_t>({86400}));
        play(5);
        e.sync->store(true);
    }
    away(500);
    shift_device_clock(ahead);
    {
        // The far clock once more, as far ahead as before: only the 500 s away are paid, not its
        // 82 years a second time.
        Entry e(g, false);
        EXPECT_EQ(e.paid, std::vector<int64_t>({500}));
    }
}

TEST_F(Sync, ReadingsOffThePlausibleWindowAreRefused) {
    struct Case {
        const char* what;
        int64_t network;  // 0: no network reply
        int64_t device;
        int64_t paid;     // the stretch of 600 s away, or nothing
    };
    const Case cases[] = {
        {"time server in the year 3000", 32'503'680'000, kStart + 600, 600},  // the device clock stands in
        {"time server before the game", 1'000'000'000, kStart + 600, 600},
        {"device clock 1e11 s ahead", 0, kStart + 100'000'000'000, 0},
        {"device clock at 4e12 s", 0, 4'000'000'000'000, 0},
        {"device clock in 1990", 0, 631'152'000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreTestAccess::role(*g.role) = json{{"id", 1}, {"role_lv", 10}, {OfflineSync::kKey, kStart}};
        g.platform.clock.pin_unix_ms(c.device * 1000);
        Entry e(g, c.network != 0);
        if (c.network != 0) e.reply(c.network);
        EXPECT_EQ(e.paid, c.paid ? std::vector<int64_t>{c.paid} : std::vector<int64_t>{});
        play(30);
        e.sync->store(true);
        // Refused: the stored time counts on with the play only.
        EXPECT_EQ(key(), c.paid ? kStart + 600 + 30 : kStart + 30);
        e.sync.reset();
        g.platform.clock.pin_unix_ms((kStart + 30 + 900) * 1000);  // the right clock again
        Entry next(g, false);
        EXPECT_EQ(next.paid, std::vector<int64_t>({c.paid ? 900 - 600 : 900}));
    }
}

TEST(SyncMeasure, EachEntryPaysWhatLiesBeyondWhatWasPlayedOrPaid) {
    using M = OfflineSync::Measure;
    struct Case {
        int64_t last, held, now;
        M want;
    };
    const int64_t T = 1'800'000'000;
    const Case cases[] = {
        {0, 0, T, {0, T, 0}},                    // never synced
        {T, 0, T + 50, {50, T + 50, 0}},         // the ordinary stretch
        {T, 0, T, {0, T, 0}},                    // no time away
        {T, 0, T - 100, {0, T - 100, 100}},      // behind: counts on from there, 100 s held
        {T, 100, T + 30, {30, T + 30, 100}},     // ahead of the stored time, within the held
        {T, 100, T + 130, {30, T + 130, 0}},     // beyond the held time: only what lies beyond
        {T, 100, T - 5, {0, T - 5, 105}},        // further behind: the same held moment
    };
    for (const Case& c : cases) {
        const M m = OfflineSync::measure(c.last, c.held, c.now);
        EXPECT_EQ(m.away, c.want.away) << c.last << " " << c.held << " " << c.now;
        EXPECT_EQ(m.base, c.want.base) << c.now;
        EXPECT_EQ(m.held, c.want.held) << c.now;
    }
}

TEST_F(Sync, ServerSecondsOpenOnceAndNeverPayMoreThanTheMeasuredStretch) {
    struct Case {
        int64_t server;
        bool before_reply;
        int64_t paid;
    };
    const Case cases[] = {
        {500, true, 500},    // smaller: the server's number
        {90000, true, 1800}, // play offline counted by the server: capped
        {1200, false, 0},    // after the sync paid: nothing more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        StoreTestAccess::role(*g.role)[OfflineSync::kKey] = now() - 1800;
        Entry e(g, true);
        if (c.before_reply) e.sync->role_login_gifs(static_cast<double>(c.server));
        e.reply(now());
        if (!c.before_reply) e.sync->role_login_gifs(static_cast<double>(c.server));
        int64_t total = 0;
        for (int64_t p : e.paid) total += p;
        EXPECT_EQ(e.paid.size(), 1u);
        EXPECT_EQ(total, c.before_reply ? c.paid : 1800);
        e.sync->role_login_gifs(std::nan(""));
        e.sync->role_login_gifs(-5);
        EXPECT_EQ(e.paid.size(), 1u);
    }
}

TEST_F(Sync, FailedReplyUsesDeviceClockAndStoresPostOrWrite) {
    StoreTestAccess::role(*g.role)[OfflineSync::kKey] = kStart - 50;
    Entry e(g, true);
    uint64_t posts = g.sqlite->posts();
    e.reply(0);  // failed request, bad status or no Date header
    EXPECT_EQ(e.paid, std::vector<int64_t>({50}));
    EXPECT_EQ(g.sqlite->posts(), posts + 1);
    play(30);
    EXPECT_EQ(g.sqlite->posts(), posts + 2);  // the timer's store posts a save
    EXPECT_EQ(key(), kStart + 30);
    e.reply(kStart + 99999);  // a second completion changes nothing
    EXPECT_EQ(e.paid.size(), 1u);
    EXPECT_EQ(key(), kStart + 30);
}

TEST_F(Sync, NoRoleRecordReadsAndWritesNothing) {
    StoreTestAccess::role(*g.role) = nullptr;
    Entry e(g, false);
    e.sync->store(true);
    e.sync->store(false);
    EXPECT_TRUE(e.paid.empty());
    EXPECT_TRUE(StoreTestAccess::role(*g.role).is_null());
}
