// What one UI frame of a full chat window costs, headless (ImGui without a renderer): the game's
// window against a yardstick window that lays every kept message out again each frame (reading
// the chat's rich text back into lines and wrapping each one), on the same 300 messages, in one
// run. Measured with the list still and with 16 new messages a frame (1,000 a second at 60 fps).
// Printed: microseconds a frame and the game's time as a ratio of the yardstick's.
#include "platform/BuildPaths.h"

#include <imgui.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "asset/net/Chat.h"
#include "asset/net/ChatText.h"
#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "game/Game.h"
#include "game/HeadlessUi.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The list drawn as a whole every frame.
struct WholeList : eng::Screen {
    const Chat& chat;
    explicit WholeList(const Chat& c) : eng::Screen("WholeList"), chat(c) {}
    void _gui() override {
        if (!visible) return;
        if (views::begin_popup(*this, "聊天", ImVec2(520, 440))) {
            const float bottom = ImGui::GetFrameHeightWithSpacing() + ImGui::GetTextLineHeightWithSpacing();
            if (ImGui::BeginChild("chat_text", ImVec2(0, -bottom), true)) {
                for (const auto& line : net::chat_lines(chat.chat_text())) {
                    if (line.bold) {
                        ImGui::Spacing();
                        ImGui::TextUnformatted(line.text.c_str());
                    } else {
                        if (line.indent) ImGui::Indent();
                        views::wrapped(line.text);
                        if (line.indent) ImGui::Unindent();
                    }
                }
                if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1) ImGui::SetScrollHereY(1.0f);
            }
            ImGui::EndChild();
        }
        end_window();
    }
};

util::json message(int i) {
    static const char* lines[] = {"大家好", "有人一起打世界首领吗？今天的掉落好像不错，来几个人组队吧",
                                  "刷屏消息，每秒一千条。flood flood flood", "ok"};
    return {{"nick_name", "玩家" + std::to_string(i)}, {"level", 1 + i % 99}, {"content", lines[i % 4]}};
}

}  // namespace

int main() {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("chat_frame_" + std::to_string(rd()));
    fs::create_directories(dir);
    double us[2][2] = {};
    {
        game::Game g{game::Game::Options{dir, fs::path(buildpaths::source_dir()) / "res", {}}};
        HeadlessUi ui(g.tree);
        auto* chat = static_cast<Chat*>(g.tree.root()->add_child(std::make_unique<Chat>(g, net::ServerConfig{})));
        auto* whole = static_cast<WholeList*>(g.tree.root()->add_child(std::make_unique<WholeList>(*chat)));
        int next = 0;
        for (; next < 300; ++next) chat->addTextInfo(message(next));
        constexpr int kFrames = 600;
        for (int flood = 0; flood < 2; ++flood)
            for (int which = 0; which < 2; ++which) {
                chat->visible = which == 0;
                whole->visible = which == 1;
                for (int i = 0; i < 10; ++i) ui.draw();  // settled: laid out, scrolled to its end
                const auto t0 = Clock::now();
                for (int i = 0; i < kFrames; ++i) {
                    if (flood)
                        for (int k = 0; k < 16; ++k) chat->addTextInfo(message(next++));
                    ui.draw();
                }
                us[flood][which] = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kFrames;
            }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    std::printf("a chat window holding 300 messages, microseconds a UI frame (headless)\n");
    std::printf("%-28s %12s %18s %8s\n", "", "the game's", "laid out each frame", "ratio");
    const char* names[2] = {"still", "16 new messages a frame"};
    for (int f = 0; f < 2; ++f)
        std::printf("%-28s %12.1f %18.1f %7.3fx\n", names[f], us[f][0], us[f][1], us[f][0] / us[f][1]);
    return 0;
}
