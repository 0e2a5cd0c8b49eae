#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "NetFixture.h"
#include "asset/net/Chat.h"
#include "asset/net/Groups.h"
#include "database/RoleDataBase.h"
#include "database/StoreTestAccess.h"

namespace {

struct ChatTest : NetFixture {
    // The hero's name contains a bracket on purpose, so sending a message also tests how names are
    // escaped. The record must be set before a window opens, as the window's outgoing message
    // carries this name and level.
    void SetUp() override { StoreTestAccess::role(*g.role) = util::json{{"id", 1}, {"role_name", "阿[b]"}, {"role_lv", 12}}; }
    Chat* open() { return static_cast<Chat*>(g.tree.root()->add_child(std::make_unique<Chat>(g, config()))); }
    // Builds the text of one message and escapes nothing: a test that expects a typed "[" must
    // pass "[lb]" itself.
    static std::string shown(const std::string& name_line, const std::string& content) {
        return "\n\n [b]" + name_line + "[/b]\n[indent]" + content + "[/indent]";
    }
};

TEST_F(ChatTest, HistoryArrayFillsTheWindowInOrder) {
    // A level may come as a number or as a string; 3 and "7" show alike.
    server.set_chat_history(util::json::array({{{"nick_name", "甲"}, {"level", 3}, {"content", "你好"}},
                                               {{"nick_name", "乙"}, {"level", "7"}, {"content", "hi"}},
                                               {{"nick_name", "丙"}},  // wrong shape: dropped
                                               42}));
    auto* c = open();
    ASSERT_TRUE(pump_until([&] { return !c->chat_text().empty(); }));
    // Further frames give a wrongly accepted entry time to show up before the exact comparison.
    pump_ms(30);
    EXPECT_EQ(c->chat_text(), shown("甲 Lv.3：", "你好") + shown("乙 Lv.7：", "hi"));
}

TEST_F(ChatTest, AFloodIsTakenABoundedPartAFrameAndItsOldestMessagesDropped) {
    auto* c = open();
    net::WsClient peer;
    peer.connect(config().chat_ws_url());
    // Waits for both the window and the peer, because a flood sent before the window is connected
    // could miss it.
    ASSERT_TRUE(pump_until([&] { return server.chat_connections() == 2; }));
    pump_ms(50);
    constexpr int kSent = 1000;
    for (int i = 0; i < kSent; ++i)
        peer.send(util::dump(util::json{{"nick_name", "m" + std::to_string(i)}, {"level", 1}, {"content", "x"}}));
    // The flood arrives while the game draws no frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // One frame with the flood already waiting must take no more than its share, so a busy channel
    // cannot stall the game.
    frame();
    EXPECT_LE(c->messages().size(), Chat::kEventsPerFrame);
    // The very last message must arrive, which shows that the overflow cost older ones.
    auto last = [&] { return !c->messages().empty() && c->chat_text().ends_with(shown("m999 Lv.1：", "x")); };
    ASSERT_TRUE(pump_until(last));
    // What the connection's queue had no room for never reached the window.
    EXPECT_LE(c->revision(), net::WsClient::kMaxQueued + Chat::kEventsPerFrame);
    EXPECT_LE(c->messages().size(), Chat::kMaxMessages);
}

// Only "[" is replaced, by "[lb]"; a "]" alone opens no tag and stays as typed.
TEST_F(ChatTest, OthersMarkupIsShownAsTyped) {
    Chat c(g, config());
    c.addTextInfo({{"nick_name", "[color=red]x"}, {"level", 1}, {"content", "[url]evil[/url]"}});
    EXPECT_EQ(c.chat_text(), shown("[lb]color=red]x Lv.1：", "[lb]url]evil[lb]/url]"));
}

TEST_F(ChatTest, SendGoesOutAndComesBackToEveryWindow) {
    auto* a = open();
    auto* b = open();
    ASSERT_TRUE(pump_until([&] { return server.chat_connections() == 2; }));
    pump_ms(50);
    EXPECT_EQ(a->message, (util::json{{"nick_name", "阿[b]"}, {"level", 12}, {"content", ""}}));

    // A bracket is refused in typed text, though the hero's name may hold one.
    a->set_input("有[括号");
    a->send_pressed();  // refused: stays in the input line
    EXPECT_EQ(a->input_line, "有[括号");

    a->set_input("大家好");
    a->hint = "3/50";
    a->send_pressed();
    EXPECT_EQ(a->input_line, "");
    EXPECT_EQ(a->hint, "");
    EXPECT_TRUE(a->chat_text().empty());  // shown only when the server sends it back
    ASSERT_TRUE(pump_until([&] { return !a->chat_text().empty() && !b->chat_text().empty(); }));
    // The hero's own name with "[" goes out as it is and is shown as plain text.
    EXPECT_EQ(a->chat_text(), shown("阿[lb]b] Lv.12：", "大家好"));
    EXPECT_EQ(b->chat_text(), a->chat_text());

    a->set_input("");
    a->send_pressed();  // empty: nothing sent
    // An echo would have had time to return, so unchanged text shows that the empty line was not
    // sent.
    pump_ms(50);
    EXPECT_EQ(a->chat_text(), shown("阿[lb]b] Lv.12：", "大家好"));
}

TEST_F(ChatTest, BroadcastReachesEveryOpenWindowAndBackdropCloses) {
    auto* a = open();
    auto* b = open();
    // Goes through the group inside the game, so one frame is enough and no server reply is
    // awaited.
    g.broadcast(groups::chat::addTextInfo, {eng::Value(util::json{{"nick_name", "n"}, {"level", 2}, {"content", "c"}})});
    frame();
    EXPECT_EQ(a->chat_text(), shown("n Lv.2：", "c"));
    EXPECT_EQ(b->chat_text(), a->chat_text());
    a->backdrop_tapped();
    frame();
    EXPECT_EQ(g.tree.group_size("chat"), 1u);
}

TEST_F(ChatTest, UnreachableChannelLeavesTheWindowEmpty) {
    auto cfg = config();
    // The port belonged to a server that has already ended, so the connection finds no listener.
    cfg.chat_port = closed_port();
    auto* c = static_cast<Chat*>(g.tree.root()->add_child(std::make_unique<Chat>(g, cfg)));
    pump_ms(200);
    EXPECT_TRUE(c->chat_text().empty());
}

}  // namespace
