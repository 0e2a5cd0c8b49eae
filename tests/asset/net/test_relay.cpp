// The chat relay client against the stand-in relay on loopback: toasts, the login, chat broadcasts
// to every open window, the history, blocked names, the login reply reaching the offline-time sync,
// and packets it must not act on.
#include "SocialFixture.h"

#include <enet/enet.h>

#include <thread>

#include "asset/main/OfflineEarnings.h"
#include "asset/net/Chat.h"
#include "asset/net/NetClient.h"
#include "asset/net/StandinRelay.h"
#include "database/Groups.h"
#include "database/StoreTestAccess.h"
#include "util/Utils.h"

namespace {

using namespace std::chrono_literals;

// The toast log is compared whole against these strings, so a change of wording in the client,
// even of one punctuation mark, fails the tests here.
const std::string kConnected = "已连接至聊天服务器！";
const std::string kDropped = "服务器已断开连接！";
const std::string kFailed = "无法连接到服务器！";

// Builds the exact markup one message adds to a window's chat_text(), so equality with one result
// also proves that nothing else was shown. The caller passes the name line complete with level and
// colon: "甲 Lv.1：" and "在" give a blank line, the bold name line, then the indented content.
std::string shown(const std::string& name_line, const std::string& content) {
    return "\n\n [b]" + name_line + "[/b]\n[indent]" + content + "[/indent]";
}
std::string away_text(double s) { return "本次离线时长：" + Utils::get_time_string(s); }

// A UDP port on loopback that takes datagrams and never answers.
struct SilentPort {
    // The port stays 0 unless the socket was created, bound and asked for its address, so a test
    // checks the port before relying on it.
    ENetSocket sock = ENET_SOCKET_NULL;
    int port = 0;
    SilentPort() {
        net::enet_ready();
        sock = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        // The zeroed address binds to port 0, which lets the system choose a free port; reading
        // the address back is the only way to learn which one. Nothing ever reads from the socket,
        // so a connection attempt sent there can only run into its timeout.
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        if (sock != ENET_SOCKET_NULL && enet_socket_bind(sock, &a) == 0 && enet_socket_get_address(sock, &a) == 0)
            port = a.port;
    }
    ~SilentPort() {
        if (sock != ENET_SOCKET_NULL) enet_socket_destroy(sock);
    }
};

// A member of "role_data" that takes the offline hand-off, so the trace shows what reaches it.
struct RoleDataMember : eng::Node {
    // The handler does nothing on purpose: the call only has to be delivered for the trace hook of
    // RelayTest to record it.
    RoleDataMember() : eng::Node("RoleDataMember") {
        add_to_group(groups::role_data::group);
        bind(groups::role_data::role_login_gifs, [](const eng::Args&) {});
    }
};

struct RelayTest : SocialFixture {
    net::StandinRelay relay;
    std::vector<std::string> trace;  // delivered calls to "chat" and "role_data"

    // The base set-up runs first, then the hook goes in before a test adds any node, so no
    // delivery is missed. An entry is "group.method " plus the first argument as text, for example
    // "chat.addTextInfo {...}"; further arguments are left out, and a call without arguments ends
    // in the blank.
    void SetUp() override {
        SocialFixture::SetUp();
        g.tree.set_trace([this](const std::string& group, const std::string& method, eng::Node*, const eng::Args& a) {
            if (group == "chat" || group == "role_data")
                trace.push_back(group + "." + method + " " + (a.empty() ? "" : eng::to_string(a[0])));
        });
    }
    // Writes into the live settings record. Call it before enter(): the main scene decides from
    // these settings whether it makes a client.
    void point_at_relay() {
        json& s = StoreTestAccess::settings(*g.settings);
        s["relay_host"] = "127.0.0.1";
        s["relay_port"] = relay.port();
    }
    // Builds the configuration by hand, past the settings record, so a test can choose a bad port
    // or a short timeout for a single client.
    net::ServerConfig relay_config(int port, std::chrono::milliseconds timeout = 2000ms) const {
        net::ServerConfig c;
        c.relay_host = "127.0.0.1";
        c.relay_port = port;
        c.timeout = timeout;
        return c;
    }
    // The tree owns the client and the returned pointer is only borrowed: it must not be used once
    // the node has been queued for deletion and a frame has run.
    NetClient* client(const net::ServerConfig& cfg) {
        return static_cast<NetClient*>(g.tree.root()->add_child(std::make_unique<NetClient>(g, cfg)));
    }
    // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
    // that returns one. After a failed connection the test therefore goes on with an unconnected
    // client.
    NetClient* connected_client() {
        auto* c = client(relay_config(relay.port()));
        EXPECT_TRUE(pump_until([&] { return c->is_connected(); }));
        return c;
    }
    // A chat window with no chat channel: what it shows came through the relay client.
    Chat* window() {
        return static_cast<Chat*>(g.tree.root()->add_child(std::make_unique<Chat>(g, net::ServerConfig{})));
    }
    // Collects the open chat windows in child order. A window that was closed can still be among
    // the children until its deletion is carried out, so queued ones are skipped.
    std::vector<Chat*> windows(MainScene* m) {
        std::vector<Chat*> out;
        for (const auto& c : m->children())
            if (auto* w = dynamic_cast<Chat*>(c.get()); w && !w->is_queued_for_deletion()) out.push_back(w);
        return out;
    }
    // Counts instead of looking up by name, since a lookup returns one node and would hide a
    // second dialog.
    size_t dialogs(MainScene* m) {
        size_t n = 0;
        for (const auto& c : m->children())
            if (dynamic_cast<LoginGifs*>(c.get()) && !c->is_queued_for_deletion()) ++n;
        return n;
    }
};

TEST_F(RelayTest, TheRelayAddressIsASettingUnsetByDefaultOnPort7231) {
    auto def = net::ServerConfig::from_settings(g);
    EXPECT_EQ(def.relay_host, "");
    EXPECT_EQ(def.relay_port, 7231);
    // A reference to the stored record, so each later from_settings() call sees the values
    // assigned just before it.
    json& s = StoreTestAccess::settings(*g.settings);
    s["relay_host"] = "relay.example";
    s["relay_port"] = 7300;
    auto set = net::ServerConfig::from_settings(g);
    EXPECT_EQ(set.relay_host, "relay.example");
    EXPECT_EQ(set.relay_port, 7300);
    s["relay_host"] = 12;      // wrong type: no relay
    s["relay_port"] = "7300";  // wrong type: the default port
    auto wrong = net::ServerConfig::from_settings(g);
    EXPECT_EQ(wrong.relay_host, "");
    EXPECT_EQ(wrong.relay_port, 7231);
}

TEST_F(RelayTest, ConnectingLogsInUnreliablyInOrderAndADropIsToasted) {
    auto* c = client(relay_config(relay.port()));
    ASSERT_TRUE(pump_until([&] { return !g.toast_log.empty(); }));
    EXPECT_EQ(g.toast_log, std::vector<std::string>{kConnected});
    EXPECT_TRUE(c->is_connected());
    ASSERT_TRUE(pump_until([&] { return !relay.received().empty(); }));
    const auto login = relay.received().front();
    EXPECT_EQ(login.message, (json{{"type", "login"}, {"entity", {{"uuid", g.platform.device_id()}}}}));
    // Neither reliable nor unsequenced: ENet does not resend such a packet if it is lost, and
    // discards it if a later one has overtaken it.
    EXPECT_FALSE(login.reliable);
    EXPECT_TRUE(login.sequenced);

    relay.drop_all();
    ASSERT_TRUE(pump_until([&] { return g.toast_log.size() == 2; }));
    EXPECT_EQ(g.toast_log, (std::vector<std::string>{kConnected, kDropped}));
    EXPECT_FALSE(c->is_connected());
    // Further frames give a repeated toast the chance to appear; checking the size at once would
    // prove little.
    pump_ms(50);
    EXPECT_EQ(g.toast_log.size(), 2u);  // said once
}

TEST_F(RelayTest, ARelayThatCannotBeReachedFailsWithOneToast) {
    SilentPort silent;
    ASSERT_NE(silent.port, 0);
    struct Case {
        const char* what;
        std::string host;
        int port;
    };
    // Only the first case has to wait for the 300 ms timeout. The two bad host names carry the
    // real relay's port, so if a name were cut at the odd character and used anyway, the
    // connection count at the end would show it.
    const std::vector<Case> cases = {
        {"never answers", "127.0.0.1", silent.port},
        {"not a host name", "127.0.0.1;reboot", relay.port()},
        {"blank in the name", "relay host", relay.port()},
        {"no port", "127.0.0.1", 0},
    };
    for (const auto& k : cases) {
        // Each case starts with an empty log and ends with its client removed, so a late toast
        // from one case cannot be counted in the next.
        g.toast_log.clear();
        auto cfg = relay_config(k.port, 300ms);
        cfg.relay_host = k.host;
        auto* c = client(cfg);
        ASSERT_TRUE(pump_until([&] { return !g.toast_log.empty(); })) << k.what;
        pump_ms(30);
        EXPECT_EQ(g.toast_log, std::vector<std::string>{kFailed}) << k.what;
        EXPECT_FALSE(c->is_connected()) << k.what;
        c->queue_free();
        frame();
    }
    EXPECT_EQ(relay.connections(), 0u);
}

TEST_F(RelayTest, HistoryIsStoredNotShownAndBlockedNamesAreDropped) {
    const json a = {{"nick_name", "甲"}, {"level", 3}, {"content", "你好"}};
    const json b = {{"nick_name", "乙"}, {"level", "9"}, {"content", "早"}};
    // Two entries are unusable: one has a name but no level or content, the other is a bare
    // number. The level may be a number or a string, as 3 and "9" both survive, unconverted.
    relay.set_chat_history(json::array({a, {{"nick_name", "丙"}}, b, 42}));
    auto* w = window();
    auto* c = connected_client();
    ASSERT_TRUE(pump_until([&] { return !c->history().empty(); }));
    EXPECT_EQ(c->history(), json::array({a, b}));  // the well-formed ones, in order
    EXPECT_TRUE(w->chat_text().empty());

    // The block applies to a part of the name, ignores case, and looks at both "name" and
    // "nick_name": "xsbx" is caught although the nick name beside it is harmless.
    for (const json& m : {json{{"nick_name", "SB"}, {"level", 1}, {"content", "x"}},
                          json{{"nick_name", "大sB哥"}, {"level", 1}, {"content", "x"}},
                          json{{"nick_name", "我是傻逼"}, {"level", 1}, {"content", "x"}},
                          json{{"name", "xsbx"}, {"nick_name", "好名字"}, {"level", 1}, {"content", "x"}}})
        relay.broadcast_chat(m);
    // Sent last as a marker: once it is shown, the four before it have had their turn. Its content
    // also shows that a spaced-out "S B" in the text does not block a message. The history staying
    // at two entries shows that live messages are not added to it.
    relay.broadcast_chat({{"nick_name", "好人"}, {"level", 5}, {"content", "S B 不算"}});
    ASSERT_TRUE(pump_until([&] { return !w->chat_text().empty(); }));
    pump_ms(30);
    EXPECT_EQ(w->chat_text(), shown("好人 Lv.5：", "S B 不算"));
    EXPECT_EQ(c->history(), json::array({a, b}));
}

TEST_F(RelayTest, AHistoryLongerThanAWindowKeepsItsLatestMessages) {
    json history = json::array();
    // With the names n0 to n399 and a limit of 300, the first 100 go and n100 becomes the oldest.
    // If the trailing 42 were counted before being discarded, the front would be n101 and only 299
    // would remain.
    for (int i = 0; i < 400; ++i) history.push_back({{"nick_name", "n" + std::to_string(i)}, {"level", 1}, {"content", "c"}});
    history.push_back(42);  // not a message: no room taken
    relay.set_chat_history(history);
    window();
    auto* c = connected_client();
    ASSERT_TRUE(pump_until([&] { return !c->history().empty(); }));
    ASSERT_EQ(c->history().size(), Chat::kMaxMessages);
    EXPECT_EQ(c->history().front()["nick_name"], "n100");
    EXPECT_EQ(c->history().back()["nick_name"], "n399");
}

TEST_F(RelayTest, AFloodFromTheRelayIsTakenABoundedPartAFrameAndItsOldestPacketsDropped) {
    auto* w = window();
    auto* c = connected_client();
    pump_ms(50);
    // Must stay well above what the link may queue, or nothing would have to be dropped.
    constexpr int kSent = 1000;
    for (int i = 0; i < kSent; ++i)
        relay.broadcast_chat({{"nick_name", "m" + std::to_string(i)}, {"level", 1}, {"content", "x"}});
    // The flood arrives while the game draws no frame.
    std::this_thread::sleep_for(1500ms);
    // One single frame after the pause: however much is waiting, it may hand over no more than its
    // share, which keeps a flood from stalling the game.
    frame();
    EXPECT_LE(w->messages().size(), NetClient::kEventsPerFrame);
    // The newest message must survive, which shows that room is made by discarding from the old
    // end of the queue.
    ASSERT_TRUE(pump_until([&] { return w->chat_text().ends_with(shown("m999 Lv.1：", "x")); }));
    // The bound is a full queue plus one frame's share, because the first frame frees that many
    // places for packets still coming in.
    EXPECT_LE(w->revision(), net::RelayLink::kMaxQueued + NetClient::kEventsPerFrame);
    EXPECT_TRUE(c->is_connected());
}

TEST_F(RelayTest, MalformedPacketsAreDroppedAndTheConnectionCarriesOn) {
    g.tree.root()->add_child(std::make_unique<RoleDataMember>());
    auto* w = window();
    auto* c = connected_client();
    // The relay's answer to the login comes first.
    ASSERT_TRUE(pump_until([&] { return trace.size() == 1; }));
    const json answer = {{"type", "login_back"}, {"entity", {{"off_line", 0}}}};
    EXPECT_EQ(trace[0], "role_data.role_login_gifs " + answer.dump());
    trace.clear();
    // The cases go from the outside in: bytes that are no valid JSON, JSON that is no object, a
    // missing, mistyped or unknown "type", then a missing entity or one with a bad field. For
    // "off_line" a string, a negative number and a number far beyond any integer range are all
    // refused.
    const std::vector<std::string> bad = {
        "",
        "\xff\xfe{}",
        "{\"type\":\"chat\",\"entity\":{\"nick_name\":\"\xc3\x28\",\"level\":1,\"content\":\"x\"}}",  // not UTF-8
        "not json",
        "{\"type\":\"chat\",\"entity\":",
        std::string(20000, '['),
        "[{\"type\":\"chat\"}]",
        "{\"entity\":{\"nick_name\":\"a\",\"level\":1,\"content\":\"b\"}}",
        "{\"type\":7,\"entity\":{\"nick_name\":\"a\",\"level\":1,\"content\":\"b\"}}",
        "{\"type\":\"wave\",\"entity\":{\"nick_name\":\"a\",\"level\":1,\"content\":\"b\"}}",
        "{\"type\":\"chat\"}",
        "{\"type\":\"chat\",\"entity\":5}",
        "{\"type\":\"chat\",\"entity\":{\"nick_name\":{\"x\":1},\"level\":1,\"content\":\"b\"}}",
        "{\"type\":\"chat\",\"entity\":{\"nick_name\":\"a\",\"level\":null,\"content\":\"b\"}}",
        "{\"type\":\"chat\",\"entity\":{\"nick_name\":\"a\",\"level\":1}}",
        "{\"type\":\"chat\",\"entity\":{\"name\":5,\"nick_name\":\"a\",\"level\":1,\"content\":\"b\"}}",
        "{\"type\":\"login_back\"}",
        "{\"type\":\"login_back\",\"entity\":3600}",
        "{\"type\":\"login_back\",\"entity\":{\"off_line\":\"3600\"}}",
        "{\"type\":\"login_back\",\"entity\":{\"off_line\":-5}}",
        "{\"type\":\"login_back\",\"entity\":{\"off_line\":1e300}}",
    };
    // The bad packets go out ahead of two good ones on the same connection, so the arrival of the
    // good ones marks the point where the bad ones have been dealt with.
    for (const auto& p : bad) relay.send_raw(p);
    const json good_chat = {{"nick_name", "[color=red]客"}, {"level", 2}, {"content", "[url]x[/url]"}};
    const json good_back = {{"type", "login_back"}, {"entity", {{"off_line", 1800}}}};
    relay.broadcast_chat(good_chat);
    relay.send_raw(util::dump(good_back));
    ASSERT_TRUE(pump_until([&] { return trace.size() >= 2; }));
    pump_ms(30);
    // The trace carries the message exactly as sent; the brackets are replaced only when the
    // window shows it.
    EXPECT_EQ(trace, (std::vector<std::string>{"chat.addTextInfo " + good_chat.dump(),
                                               "role_data.role_login_gifs " + good_back.dump()}));
    // Only the opening bracket is replaced, by "[lb]", which is enough to keep a tag from
    // starting: "[url]x" becomes "[lb]url]x".
    EXPECT_EQ(w->chat_text(), shown("[lb]color=red]客 Lv.2：", "[lb]url]x[lb]/url]"));  // shown as typed
    EXPECT_TRUE(c->is_connected());
    EXPECT_EQ(g.toast_log, std::vector<std::string>{kConnected});
}

TEST_F(RelayTest, NoOneButTheRelayIsHeard) {
    auto* w = window();
    auto* c = connected_client();
    ASSERT_NE(c->local_port(), 0);
    // Another host offers a connection to the client's port: it finds no room and gets no answer.
    ENetHost* other = enet_host_create(nullptr, 1, 1, 0, 0);
    ASSERT_NE(other, nullptr);
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = static_cast<enet_uint16>(c->local_port());
    // A non-null peer only means the attempt was set up; the request leaves when the host is
    // serviced in the loop below.
    ASSERT_NE(enet_host_connect(other, &to, 1, 0), nullptr);
    bool accepted = false;
    const auto end = std::chrono::steady_clock::now() + 400ms;
    // Both sides have to run in turn: the service call sends the request and waits up to 5 ms for
    // an answer, and frame() lets the game do its part.
    while (std::chrono::steady_clock::now() < end) {
        ENetEvent ev;
        if (enet_host_service(other, &ev, 5) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT) accepted = true;
        frame();
    }
    enet_host_destroy(other);
    EXPECT_FALSE(accepted);
    // The relay's own connection is untouched.
    relay.broadcast_chat({{"nick_name", "甲"}, {"level", 1}, {"content", "在"}});
    ASSERT_TRUE(pump_until([&] { return !w->chat_text().empty(); }));
    EXPECT_EQ(w->chat_text(), shown("甲 Lv.1：", "在"));
    EXPECT_TRUE(c->is_connected());
}

TEST_F(RelayTest, WithoutARelaySetTheMainSceneMakesNoClient) {
    auto* m = enter();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->get_child("NetClient"), nullptr);
    pump_ms(100);
    EXPECT_EQ(relay.connections(), 0u);
    EXPECT_TRUE(g.toast_log.empty());
}

TEST_F(RelayTest, TheMainScenesClientFeedsEveryOpenChatWindowAndGoesWithTheScene) {
    point_at_relay();
    auto* m = enter();
    ASSERT_NE(m, nullptr);
    auto* c = dynamic_cast<NetClient*>(m->get_child("NetClient"));
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(pump_until([&] { return c->is_connected(); }));
    m->press_chat();
    m->press_chat();
    auto open = windows(m);
    ASSERT_EQ(open.size(), 2u);
    relay.broadcast_chat({{"nick_name", "远方"}, {"level", 30}, {"content", "大家好"}});
    ASSERT_TRUE(pump_until([&] { return !open[0]->chat_text().empty() && !open[1]->chat_text().empty(); }));
    EXPECT_EQ(open[0]->chat_text(), shown("远方 Lv.30：", "大家好"));
    EXPECT_EQ(open[1]->chat_text(), open[0]->chat_text());
    // connected() is the number of links open now, connections() the total ever made. Two windows
    // share one link, and after the scene has gone the total of 1 shows that no client came back.
    EXPECT_EQ(relay.connected(), 1u);

    m->queue_free();
    frame();
    ASSERT_TRUE(pump_until([&] { return relay.connected() == 0; }));
    EXPECT_EQ(relay.connections(), 1u);
}

TEST_F(RelayTest, TheLoginReplyReachesTheOfflineSync) {
    time_from_server();
    // The role was last synced 3600 s before this time while the relay reports 1800 s away, so the
    // dialog's text tells which measure was used.
    server.set_date("Tue, 14 Nov 2023 22:13:20 GMT");  // kNow
    server.set_delay_ms(800);                          // the relay's seconds come before the time
    relay.set_off_line(1800);
    point_at_relay();
    auto* m = enter(kNow - 3600);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(pump_until([&] { return !relay.received().empty(); }));
    EXPECT_EQ(relay.received().front().message["type"], "login");
    ASSERT_TRUE(pump_until([&] { return dialogs(m) == 1; }));
    // Paid for the shorter of the two measures of the same stretch: the relay's.
    auto* box = dynamic_cast<LoginGifs*>(m->get_child("LoginGifs"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->time_text(), away_text(1800));
    // The dialog opened before the delayed time reply. Waiting for that reply shows that it moves
    // the sync time to kNow without opening a second dialog.
    ASSERT_TRUE(pump_until([&] { return !m->offline_sync()->request_in_progress(); }));
    pump_ms(50);
    EXPECT_EQ(dialogs(m), 1u);
    EXPECT_EQ(util::whole(StoreTestAccess::role(*g.role), "last_offline_sync_unix"), kNow);
}

}  // namespace
