// The chat button's windows on the server of the settings record, and the drawing of their text.
#include "SocialFixture.h"

#include "asset/net/Chat.h"
#include "asset/net/ChatText.h"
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
