#include "platform/BuildPaths.h"
#include <gtest/gtest.h>

#include "NetFixture.h"
#include "asset/net/HttpBase.h"
#include "asset/net/NetIo.h"
#include "database/SettingDataBase.h"
#include "database/StoreTestAccess.h"

namespace {

struct Http : NetFixture {
    // Counters instead of flags, so that a signal sent twice is noticed. data stays null JSON
    // until a reply arrives, which is what the error cases expect.
    struct Outcome {
        int res = 0, err = 0;
        std::string url;
        util::json data;
    };
    // Both handlers keep a reference to o, so the Outcome has to outlive the client or at least
    // its last signal.
    HttpBase* client(Outcome& o) {
        auto* c = HttpBase::create(g, config());
        c->http_res.connect(*c, [&o](std::string url, util::json d) {
            ++o.res;
            o.url = std::move(url);
            o.data = std::move(d);
        });
        c->http_err.connect(*c, [&o] { ++o.err; });
        return c;
    }
    // Tells whether a client is in the tree, not how many there are. Tests wait for 0 to see that
    // a client has freed itself.
    size_t clients() { return g.tree.root()->find_node("HttpBase") ? 1 : 0; }
};

TEST_F(Http, PostRoundTripReportsTheBareEndpointAndIsFreed) {
    Outcome o;
    auto* c = client(o);
    EXPECT_EQ(c->http_url, "http://127.0.0.1:" + std::to_string(server.api_port()) + "/api/");
    c->http_post("sign/ad_add", util::dump(util::json{{"uuid", "dev"}, {"save_id", 42}}));
    c->http_post("sign/other", "{}");  // already started: ignored
    // Waiting for the node to disappear as well means that the counters can no longer change when
    // they are read.
    ASSERT_TRUE(pump_until([&] { return o.res + o.err > 0 && clients() == 0; }));
    EXPECT_EQ(o.res, 1);
    EXPECT_EQ(o.err, 0);
    EXPECT_EQ(o.url, "sign/ad_add");
    EXPECT_EQ(o.data, (util::json{{"ok", true}}));
    EXPECT_EQ(server.ad_count(), 1);
    auto bodies = server.api_bodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], (util::json{{"uuid", "dev"}, {"save_id", 42}}));
}

TEST_F(Http, RepliesAndFailures) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        int res, err;
        util::json data;
    };
    // Status and body are judged separately. With a 200, text that cannot be parsed is still a
    // success and hands over null; with a 500, even valid JSON is dropped and only the error is
    // raised. A redirect counts as an error too.
    const Case cases[] = {
        {"empty body", 200, "", 1, 0, nullptr},
        {"not JSON", 200, "<html>", 1, 0, nullptr},
        {"JSON array", 200, "[1,2]", 1, 0, util::json::array({1, 2})},
        {"server error", 500, R"({"ok":true})", 0, 1, nullptr},
        {"redirect", 302, "", 0, 1, nullptr},
    };
    for (const auto& c : cases) {
        server.set_api_reply("sign/ad_add", c.status, c.body);
        Outcome o;
        client(o)->http_post("sign/ad_add", "{}");
        ASSERT_TRUE(pump_until([&] { return o.res + o.err > 0 && clients() == 0; })) << c.what;
        EXPECT_EQ(o.res, c.res) << c.what;
        EXPECT_EQ(o.err, c.err) << c.what;
        EXPECT_EQ(o.data, c.data) << c.what;
    }
}

TEST_F(Http, GetOfAnEndpoint) {
    server.set_api_reply("rank/top", 200, R"({"n":3})");
    Outcome o;
    client(o)->http_get("rank/top");
    ASSERT_TRUE(pump_until([&] { return o.res + o.err > 0; }));
    EXPECT_EQ(o.url, "rank/top");
    EXPECT_EQ(o.data, (util::json{{"n", 3}}));
    EXPECT_EQ(server.ad_count(), 0);
}

TEST_F(Http, TimeOutAndUnreachableServerReportAnError) {
    // The server answers after 1500 ms, the client gives up after 200 ms, and the pump below stops
    // at 1200. An error within that time can only come from the client's own timeout.
    server.set_delay_ms(1500);
    Outcome o;
    auto cfg = config();
    cfg.timeout = std::chrono::milliseconds(200);
    auto* c = HttpBase::create(g, cfg);
    c->http_err.connect(*c, [&] { ++o.err; });
    c->http_res.connect(*c, [&](std::string, util::json) { ++o.res; });
    c->http_post("sign/ad_add", "{}");
    ASSERT_TRUE(pump_until([&] { return o.err > 0 && clients() == 0; }, 1200));
    EXPECT_EQ(o.res, 0);

    cfg.api_port = closed_port();
    // A fresh Outcome is needed: o.err is already 1 and would end the second wait at once.
    Outcome o2;
    auto* c2 = HttpBase::create(g, cfg);
    c2->http_err.connect(*c2, [&] { ++o2.err; });
    c2->http_post("sign/ad_add", "{}");
    ASSERT_TRUE(pump_until([&] { return o2.err > 0 && clients() == 0; }));
}

TEST_F(Http, EndpointsThatLeaveTheApiAreNotSent) {
    // Each of these could lead the request away from the API: up the path, to another host, or,
    // through the line break, into a header of its own. The caller learns of it by http_err, just
    // as for a network failure.
    for (const char* bad : {"../admin", "/etc", "http://elsewhere/x", "a b", "x\r\nHost: y", ""}) {
        Outcome o;
        client(o)->http_post(bad, "{}");
        ASSERT_TRUE(pump_until([&] { return o.err > 0 && clients() == 0; })) << bad;
        EXPECT_EQ(o.res, 0) << bad;
    }
    EXPECT_TRUE(server.api_bodies().empty());
}

TEST_F(Http, ClientFreedBeforeItsReplyDropsIt) {
    server.set_delay_ms(200);
    Outcome o;
    auto* c = client(o);
    c->http_post("sign/ad_add", "{}");
    c->queue_free();
    // 500 ms outlasts the server's 200 ms, so the reply has had its chance to arrive at the freed
    // client.
    pump_ms(500);
    EXPECT_EQ(o.res + o.err, 0);
}

TEST(HttpConfig, AddressesComeFromTheSettingsRecord) {
    NetTempDir dir;
    game::Game g{game::Game::Options{dir.path, fs::path(buildpaths::source_dir()) / "res", {}}};
    auto def = net::ServerConfig::from_settings(g);
    EXPECT_EQ(def.api_port, 8855);
    // The host is taken from the record itself, so the test pins the ports and paths but not the
    // default host name.
    EXPECT_EQ(def.user_ws_url(), "ws://" + def.host + ":8091/user_common");
    EXPECT_EQ(def.chat_ws_url(), "ws://" + def.host + ":8090/chatsocket");
    EXPECT_EQ(def.timeout, std::chrono::milliseconds(5000));
    auto& s = StoreTestAccess::settings(*g.settings);
    s["server_host"] = "game.example";
    s["server_api_port"] = 9000;
    // The highest port is 65535.
    s["server_chat_port"] = 70000;  // out of range: the default stays
    auto c = net::ServerConfig::from_settings(g);
    EXPECT_EQ(c.api_base(), "http://game.example:9000/api/");
    EXPECT_EQ(c.chat_port, 8090);
}

}  // namespace

TEST_F(Http, ReplyBodiesAreCappedAtOneMebibyteHoweverTheyAreFramed) {
    using F = net::StandinServer::Framing;
    const std::string url = "http://127.0.0.1:" + std::to_string(server.api_port()) + "/api/big";
    // Only Content-Length announces the size in advance. With chunks, or a body that ends when the
    // connection closes, the limit has to be applied while the bytes come in.
    for (F framing : {F::ContentLength, F::Chunked, F::UntilClose}) {
        server.set_api_framing(framing);
        // Half a mebibyte, exactly 1048576 bytes, one byte more, and eight mebibytes. The limit
        // itself is still allowed.
        for (size_t size : {size_t(512) << 10, size_t(1) << 20, (size_t(1) << 20) + 1, size_t(8) << 20}) {
            const std::string body(size, 'x');
            server.set_api_reply("big", 200, body);
            net::HttpRequest rq;
            rq.url = url;
            rq.timeout = std::chrono::milliseconds(3000);
            const net::HttpReply r = net::http_request(rq);
            const std::string what = "framing " + std::to_string(int(framing)) + ", " + std::to_string(size) + " bytes";
            if (size <= (size_t(1) << 20)) {
                EXPECT_EQ(r.status, 200) << what << ": " << r.error;
                EXPECT_EQ(r.body.size(), size) << what;
            } else {
                // An oversized body is not cut to the limit: the whole reply turns into an error
                // with status 0, so a caller cannot mistake a truncated text for a complete one.
                EXPECT_EQ(r.status, 0) << what;
                EXPECT_TRUE(r.body.empty()) << what;
                EXPECT_FALSE(r.error.empty()) << what;
            }
        }
    }
}
