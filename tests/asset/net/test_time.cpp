/*
 * Checks how the game gets its time from a server: a Date header is parsed into Unix seconds,
 * turned into a day key in UTC+8, and carried forward by an estimated clock. The parsing, clock
 * and address tests are pure calls, while the NetTimeRequest tests send real requests to the
 * fixture's local server. Those replies come back through a gate made from the tree, so a test
 * must pump before it can see a result. The callback is also tied to an Owner, which has to
 * outlive the request for the reply to be delivered.
 */
#include <gtest/gtest.h>

#include "NetFixture.h"
#include "asset/net/NetIo.h"
#include "asset/net/NetTime.h"

namespace {

// Puts another header in front, so each case also shows that the Date line is searched for and
// need not come first.
std::optional<int64_t> parse1(const std::string& line) { return net::parse_date({"Server: x", line}); }

TEST(NetTime, DateHeaderParse) {
    struct Case {
        std::string line;
        std::optional<int64_t> secs;
    };
    // The value is split at blanks, with extra blanks ignored, and the pieces are read by
    // position. Without the weekday, "01 Jan 1970 08:49:37 GMT" has the year in third place, where
    // the month is expected. The first case is plain arithmetic: 8 h, 49 min and 37 s make 31777.
    const Case cases[] = {
        {"Date: Thu, 01 Jan 1970 08:49:37 GMT", 8 * 3600 + 49 * 60 + 37},
        {"Date:   Thu, 01 Jan 1970 15:59:59 GMT  ", 15 * 3600 + 59 * 60 + 59},
        {"Date: Wed, 31 Dec 2025 23:59:59 GMT", 1767225599},
        {"Date: Thu, 29 Feb 2024 00:00:00 GMT", 1709164800},
        {"Date: Thu, 01 Jan 1970 00:00:00 GMT", std::nullopt},   // 0 counts as failure
        {"date: Thu, 01 Jan 1970 08:49:37 GMT", std::nullopt},   // name in lower case
        {"Date: Thu, 01 JAN 1970 08:49:37 GMT", std::nullopt},   // month in capitals
        {"Date: Thu, 01 January 1970 08:49:37 GMT", std::nullopt},
        {"Date: 01 Jan 1970 08:49:37", std::nullopt},            // four pieces
        {"Date: 01 Jan 1970 08:49:37 GMT", std::nullopt},        // no weekday: third piece no month
        {"Date: Fri, 30 Feb 2024 00:00:00 GMT", std::nullopt},   // impossible date
        {"Date: Thu, 01 Jan 1970 24:00:00 GMT", std::nullopt},
        {"Date: Thu, 01 Jan 1970 08:60:00 GMT", std::nullopt},
        {"Date: Thu, 01 Jan 1970 08:49 GMT", std::nullopt},
        {"Date: Thu, 1x Jan 1970 08:49:37 GMT", std::nullopt},
        {"Date: Wed, 01 Jan 3000 00:00:00 GMT", 32503680000},      // a date: the caller judges it
        {"Date: Fri, 01 Jan 999999999 00:00:00 GMT", std::nullopt},  // no year of an HTTP date
        {"Date: Fri, 01 Jan 02026 00:00:00 GMT", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse1(c.line), c.secs) << c.line;
    EXPECT_EQ(net::parse_date({}), std::nullopt);
    // The first Date line counts.
    EXPECT_EQ(net::parse_date({"Date: Thu, 01 Jan 1970 00:00:10 GMT", "Date: Thu, 01 Jan 1970 00:00:20 GMT"}), 10);
}

TEST(NetTime, DayKeyIsUtcPlus8) {
    // Eight hours on, 15:59:59 is 23:59:59 of the same day, while one second later it is midnight
    // of the next.
    EXPECT_EQ(net::network_day_key(*parse1("Date: Thu, 01 Jan 1970 15:59:59 GMT")), "1970-01-01");
    EXPECT_EQ(net::network_day_key(*parse1("Date: Thu, 01 Jan 1970 16:00:00 GMT")), "1970-01-02");
    EXPECT_EQ(net::network_day_key(1767225599), "2026-01-01");
    // Takes 8 hours off midnight UTC of 29 February, which is 16:00 on the 28th; the shift brings
    // it back to the leap day.
    EXPECT_EQ(net::network_day_key(1709164800 - 8 * 3600), "2024-02-29");
}

TEST(NetTime, EstimatedClock) {
    net::EstimatedClock c;
    EXPECT_EQ(c.now(111, 50.0), 111);  // before any sync: the device
    // The second argument is a running seconds counter, not a date. At 12.9 it has moved 2.9 s
    // since the sync at 10.0, and whole seconds are added: 1000 + 2. At 5.0 the difference is
    // negative and counts as 0.
    c.sync(1000, 10.0);
    EXPECT_EQ(c.now(111, 12.9), 1002);
    EXPECT_EQ(c.now(111, 5.0), 1000);  // never less than the synced value
    c.sync(0, 20.0);                   // a parsed 0 uses the device clock
    EXPECT_EQ(c.now(111, 30.0), 111);
}

TEST(NetUrl, OnlyPlainAddresses) {
    auto u = net::parse_url("http://127.0.0.1:8855/api/sign/ad_add");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->host, "127.0.0.1");
    EXPECT_EQ(u->port, "8855");
    EXPECT_EQ(u->target, "/api/sign/ad_add");
    EXPECT_EQ(net::parse_url("https://example.org")->port, "443");
    // Covers an unknown scheme, an empty host, blanks, a port above 65535 and a user name before
    // the host. The line break matters most: put into a request as it is, it would end the line
    // and start a header of its own.
    for (const char* bad : {"ftp://x/", "http://", "http://a b/", "http://x:99999/", "http://x:1/a b",
                            "http://x/a\r\nX: y", "http://us@er/", "file:///etc/passwd"})
        EXPECT_FALSE(net::parse_url(bad)) << bad;
}

struct NetTimeRequest : NetFixture {};

TEST_F(NetTimeRequest, HeadRequestGivesTheServerTime) {
    server.set_date("Tue, 14 Nov 2023 16:00:00 GMT");
    eng::Owner owner;
    auto gate = net::MainGate::make(g.tree);
    // The outer optional tells whether the callback has run, the inner one whether it brought a
    // time; a single optional could not tell "no answer yet" from "failed".
    std::optional<std::optional<int64_t>> got;
    ASSERT_TRUE(net::request_network_time(g.platform.tasks, gate, owner, config().time_url, config().timeout,
                                          [&](std::optional<int64_t> t) { got = t; }));
    ASSERT_TRUE(pump_until([&] { return got.has_value(); }));
    EXPECT_EQ(*got, 1'699'977'600);
}

TEST_F(NetTimeRequest, FailuresReportNoTime) {
    auto gate = net::MainGate::make(g.tree);
    eng::Owner owner;
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::string url;
    };
    const std::string local = config().time_url;
    // The cases share one server and run in order, each keeping what the last one set. That is why
    // the second puts the status back to 200: otherwise the 500 would cause its failure, not the
    // missing date.
    const Case cases[] = {
        {"status other than 200", [&] { server.set_time_status(500); }, local},
        {"no Date line", [&] { server.set_time_status(200); server.set_date(""); }, local},
        {"nothing listening", [] {}, "http://127.0.0.1:" + std::to_string(closed_port()) + "/"},
        // Dates no clock of this game can show: refused like a missing one.
        {"the year 3000", [&] { server.set_date("Wed, 01 Jan 3000 00:00:00 GMT"); }, local},
        {"a nine-digit year", [&] { server.set_date("Fri, 01 Jan 999999999 00:00:00 GMT"); }, local},
        {"before the game", [&] { server.set_date("Thu, 01 Jan 1970 16:00:00 GMT"); }, local},
        // A TLS request to a server that speaks no TLS: the handshake fails.
        {"TLS refused", [&] { server.set_date("Thu, 01 Jan 1970 16:00:00 GMT"); }, "https://127.0.0.1:" + std::to_string(server.api_port()) + "/"},
    };
    for (const auto& c : cases) {
        c.setup();
        std::optional<std::optional<int64_t>> got;
        ASSERT_TRUE(net::request_network_time(g.platform.tasks, gate, owner, c.url, config().timeout,
                                              [&](std::optional<int64_t> t) { got = t; })) << c.what;
        ASSERT_TRUE(pump_until([&] { return got.has_value(); })) << c.what;
        EXPECT_EQ(*got, std::nullopt) << c.what;
    }
    // An address that does not parse is refused at once by the return value, so a caller must not
    // wait for a callback in that case.
    EXPECT_FALSE(net::request_network_time(g.platform.tasks, gate, owner, "not a url", config().timeout, [](auto) {}));
}

TEST_F(NetTimeRequest, TimeOutEndsTheRequest) {
    server.set_delay_ms(1500);
    auto gate = net::MainGate::make(g.tree);
    eng::Owner owner;
    std::optional<std::optional<int64_t>> got;
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(net::request_network_time(g.platform.tasks, gate, owner, config().time_url, std::chrono::milliseconds(200),
                                          [&](std::optional<int64_t> t) { got = t; }));
    // The pump limit of 1200 ms lies below the server's delay of 1500 ms, so an answer within it
    // can only come from the 200 ms timeout.
    ASSERT_TRUE(pump_until([&] { return got.has_value(); }, 1200));
    EXPECT_EQ(*got, std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1200));
}

TEST_F(NetTimeRequest, ReplyForAnEndedOwnerIsDropped) {
    auto gate = net::MainGate::make(g.tree);
    bool called = false;
    {
        // The owner ends with this block, before any frame is pumped, so the request is under way
        // but its callback has lost its owner. The 300 ms afterwards give the reply time to
        // arrive.
        eng::Owner owner;
        ASSERT_TRUE(net::request_network_time(g.platform.tasks, gate, owner, config().time_url, config().timeout,
                                              [&](std::optional<int64_t>) { called = true; }));
    }
    pump_ms(300);
    EXPECT_FALSE(called);
}

TEST_F(NetTimeRequest, VersionEndpoint) {
    server.set_version("2.1.0", "公告");
    net::HttpRequest rq;
    rq.url = config().version_url();
    // This call returns the response directly, so neither a gate, an owner nor pumping is needed;
    // the calling thread waits meanwhile.
    auto r = net::http_request(rq);
    ASSERT_EQ(r.status, 200);
    auto j = util::parse(r.body);
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["json_data"]["version"], "2.1.0");
    EXPECT_EQ((*j)["json_data"]["announcement"], "公告");
}

}  // namespace
