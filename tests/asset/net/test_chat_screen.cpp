// The chat button's windows on the server of the settings record, and the drawing of their text.
#include "SocialFixture.h"

#include "asset/net/Chat.h"
#include "asset/net/ChatText.h"
#include "asset/net/Groups.h"
#include "engine/UiInput.h"
#include "game/HeadlessUi.h"

namespace {

std::vector<Chat*> windows(MainScene* m) {
    std::vector<Chat*> out;
    for (const auto& c : m->children())
        if (auto* w = dynamic_cast<Chat*>(c.get()); w && !w->is_queued_for_deletion()) out.push_back(w);
    return out;
}

TEST_F(SocialFixture, EachPressOfTheChatButtonOpensAWindowOnItsOwnConnection) {
    point_at_server();
    server.set_chat_history(json::array({{{"nick_name", "甲"}, {"level", 3}, {"content", "你好"}},
                                         {{"nick_name", "乙"}, {"level", 9}, {"content", "[b]粗[/b]"}}}));
    auto* m = enter();
    ASSERT_NE(m, nullptr);
    m->press_chat();
    m->press_chat();
    auto open = windows(m);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(m->children().back().get(), open.back());  // over the scene
    ASSERT_TRUE(pump_until([&] { return server.chat_connections() == 2 && !open[0]->chat_text().empty() &&
                                        !open[1]->chat_text().empty(); }));
    EXPECT_EQ(open[0]->message, (json{{"nick_name", "旅人"}, {"level", 7}, {"content", ""}}));
    const std::vector<net::ChatLine> history = {
        {"甲 Lv.3：", true, false}, {"你好", false, true}, {"乙 Lv.9：", true, false}, {"[b]粗[/b]", false, true}};
    auto lines = net::chat_lines(open[0]->chat_text());
    ASSERT_EQ(lines.size(), history.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, history[i].text) << i;
        EXPECT_EQ(lines[i].bold, history[i].bold) << i;
        EXPECT_EQ(lines[i].indent, history[i].indent) << i;
    }

    // A line sent from one window comes back to both; the sender does not show it by itself.
    open[0]->set_input("大家好");
    open[0]->send_pressed();
    EXPECT_EQ(open[0]->input_line, "");
    ASSERT_TRUE(pump_until([&] { return net::chat_lines(open[1]->chat_text()).size() == 6; }));
    ASSERT_TRUE(pump_until([&] { return net::chat_lines(open[0]->chat_text()).size() == 6; }));
    EXPECT_EQ(net::chat_lines(open[1]->chat_text())[5].text, "大家好");

    // A tap on the backdrop closes one window; the other stays with its connection.
    open[0]->backdrop_tapped();
    frame();
    EXPECT_EQ(windows(m).size(), 1u);
    EXPECT_EQ(g.tree.group_size("chat"), 1u);
}

TEST_F(SocialFixture, WithoutAServerTheChatWindowOpensEmpty) {
    auto* m = enter();
    ASSERT_NE(m, nullptr);
    m->press_chat();
    auto open = windows(m);
    ASSERT_EQ(open.size(), 1u);
    open[0]->set_input("有人吗");
    open[0]->send_pressed();
    seconds(2);
    EXPECT_TRUE(open[0]->chat_text().empty());
    EXPECT_EQ(server.chat_connections(), 0u);
    EXPECT_TRUE(g.toast_log.empty());
}

TEST_F(SocialFixture, TheWindowDrawsAndClosesOnAPressOutsideIt) {
    auto* m = enter();
    ASSERT_NE(m, nullptr);
    HeadlessUi ui(g.tree, shell_res_root().string());
    ImGuiIO& io = ImGui::GetIO();
    auto press = [&](float x, float y) {
        io.MousePos = ImVec2(x, y);
        io.MouseDown[0] = true;
        ui.draw();
        io.MouseDown[0] = false;
        ui.draw();
        frame();
    };
    m->press_chat();
    auto* chat = windows(m).at(0);
    chat->addTextInfo({{"nick_name", "甲"}, {"level", 3}, {"content", "%s%n[lb]"}});
    press(5, 950);  // the press that opened the window is not a press on its backdrop
    ASSERT_EQ(windows(m).size(), 1u);
    press(270, 480);  // inside
    ASSERT_EQ(windows(m).size(), 1u);
    press(5, 950);
    EXPECT_TRUE(windows(m).empty());
}

TEST_F(SocialFixture, AFullChatOpensOnItsNewestMessagesAndScrollsBackToItsOldest) {
    // More history than the window keeps: only the last 300 can be read.
    json history = json::array();
    for (int i = 1; i <= 350; ++i)
        history.push_back({{"nick_name", "玩家" + std::to_string(i)}, {"level", 1}, {"content", "第" + std::to_string(i) + "条"}});
    point_at_server();
    server.set_chat_history(history);
    auto* m = enter();
    ASSERT_NE(m, nullptr);
    HeadlessUi ui(g.tree, shell_res_root().string());
    eng::UiInput& in = g.tree.ui_input();
    ImGuiIO& io = ImGui::GetIO();
    const auto step = [this] { frame(); };
    auto frames = [&](int n) { ui.frames(n, step); };
    auto tap = [&](const std::string& what) { return ui.tap(what, step); };
    auto name = [](int i) { return "玩家" + std::to_string(i) + " Lv.1："; };
    ASSERT_TRUE(tap("SideBar/聊天"));
    auto* chat = windows(m).at(0);
    ASSERT_TRUE(pump_until([&] { return chat->messages().size() == 300; }));
    frames(3);
    EXPECT_TRUE(ui.shows(name(350))) << ui.text;
    EXPECT_TRUE(ui.shows("第350条")) << ui.text;
    EXPECT_FALSE(ui.shows(name(300))) << "far above the newest, out of sight";

    // The wheel over the list, as far up as it goes.
    const eng::UiItem* send = in.find("聊天/发送");
    ASSERT_NE(send, nullptr);
    const ImVec2 over_list(270, send->rect.pos.y - 100);
    auto wheel = [&](float notches, int n) {
        for (int i = 0; i < n; ++i) {
            io.MousePos = over_list;
            io.MouseWheel = notches;
            ui.draw();
            frame();
        }
        io.MouseWheel = 0;
        ui.draw();
    };
    wheel(10, 200);
    EXPECT_TRUE(ui.shows(name(51))) << ui.text;  // the oldest kept
    EXPECT_FALSE(ui.shows(name(50))) << "dropped with the messages beyond the window's 300";
    EXPECT_FALSE(ui.shows(name(350)));

    // A message while the list is scrolled back: the list stays where the player put it.
    const json news = {{"nick_name", "新来的"}, {"level", 5}, {"content", "大家好"}};
    g.broadcast(groups::chat::addTextInfo, {eng::Value(news)});
    wheel(0, 3);
    EXPECT_TRUE(ui.shows(name(52))) << ui.text;
    EXPECT_FALSE(ui.shows("新来的 Lv.5："));

    // Down to the end: the new message is the last one; the next one follows on its own.
    wheel(-10, 200);
    EXPECT_TRUE(ui.shows("新来的 Lv.5：")) << ui.text;
    EXPECT_FALSE(ui.shows(name(52)));
    g.broadcast(groups::chat::addTextInfo, {eng::Value(json{{"nick_name", "又一个"}, {"level", 6}, {"content", "在吗"}})});
    wheel(0, 3);
    EXPECT_TRUE(ui.shows("又一个 Lv.6：")) << ui.text;
    EXPECT_TRUE(ui.shows("在吗"));
    EXPECT_EQ(chat->messages().size(), 300u);
}

TEST(ChatText, LinesOfTheRichText) {
    struct Case {
        std::string rich;
        std::vector<net::ChatLine> lines;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"\n\n [b]名 Lv.1：[/b]\n[indent]内容[/indent]", {{"名 Lv.1：", true, false}, {"内容", false, true}}},
        // A typed '[' comes back as it was, markup-looking text included.
        {"\n\n [b][lb]x Lv.2：[/b]\n[indent]a[lb]b]c[/indent]", {{"[x Lv.2：", true, false}, {"a[b]c", false, true}}},
        // Brackets that are no tag of the window stay text.
        {"[indent][color=red]x[/indent]", {{"[color=red]x", false, true}}},
        {"\n\n \n", {}},
    };
    for (const auto& c : cases) {
        auto got = net::chat_lines(c.rich);
        ASSERT_EQ(got.size(), c.lines.size()) << c.rich;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.lines[i].text) << c.rich;
            EXPECT_EQ(got[i].bold, c.lines[i].bold) << c.rich;
            EXPECT_EQ(got[i].indent, c.lines[i].indent) << c.rich;
        }
    }
}

}  // namespace
