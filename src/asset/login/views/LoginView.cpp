// ImGui view of Login: draws the controller's state and forwards presses.
#include "asset/login/Login.h"

#include <imgui.h>
#include <algorithm>
#include <cstdio>

#include "asset/role/RoleCreate.h"
#include "asset/role/RoleSaveItem.h"
#include "asset/role/views/RoleSaveItemView.h"
#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/Fonts.h"

using namespace views;

void Login::_gui() {
    // A title screen: the game's name high in the middle, the way in below it, the other actions
    // in a row under that and the quit button at the foot.
    // While a panel lies over the title screen a tap reaches the panel alone: one beside the slot
    // panel closes it and presses nothing under it (退出游戏 among them).
    const bool covered = continue_panel_visible() || waiting_visible() || announcement_visible() || restore_panel_visible();
    if (begin_screen(*this, "Login")) {
        ImGui::BeginDisabled(covered);
        const ImVec2 s = screen();
        const float bw = std::min(300.f, s.x - 80);
        auto centred = [&s](float w) { ImGui::SetCursorPosX((s.x - w) / 2); };
        ImGui::SetCursorPosY(s.y * 0.2f);
        // Baked large where there is a font atlas; scaled up without one (headless).
        ImFont* big = eng::large_font();
        if (big) ImGui::PushFont(big);
        else ImGui::SetWindowFontScale(Login::kTitleScale);
        centred(ImGui::CalcTextSize(Login::kGameTitle).x);
        ImGui::TextUnformatted(Login::kGameTitle);
        if (big) ImGui::PopFont();
        else ImGui::SetWindowFontScale(1.0f);
        // The version label may hold two lines (local and latest): each is centred.
        const std::string& v = version_label();
        for (size_t at = 0; at <= v.size();) {
            size_t nl = v.find('\n', at);
            if (nl == std::string::npos) nl = v.size();
            const std::string line = v.substr(at, nl - at);
            if (!line.empty()) {
                centred(ImGui::CalcTextSize(line.c_str()).x);
                ImGui::TextUnformatted(line.c_str());
            }
            at = nl + 1;
        }
        ImGui::SetCursorPosY(s.y * 0.45f);
        if (!blocked_text().empty()) {
            ImGui::PushTextWrapPos(s.x - 40);
            ImGui::SetCursorPosX(40);
            ImGui::TextColored(ImVec4(1.0f, 0.45f, 0.35f, 1.0f), "%s", blocked_text().c_str());
            ImGui::PopTextWrapPos();
        }
        if (login_button_visible()) {
            centred(bw);
            if (views::button("TapTap 登录", !login_button_enabled(), ImVec2(bw, 52))) press_taptap_login();
        }
        if (entry_open()) {
            centred(bw);
            if (ImGui::Button("新的游戏", ImVec2(bw, 52))) press_new_game();
            ImGui::Spacing();
            centred(bw);
            if (ImGui::Button("继续游戏", ImVec2(bw, 52))) press_next_game();
        }
        ImGui::Spacing();
        ImGui::Spacing();
        const float gap = ImGui::GetStyle().ItemSpacing.x, sw = (bw - 2 * gap) / 3;
        centred(bw);
        if (ImGui::Button("云存档恢复", ImVec2(sw, 36))) press_reback();
        ImGui::SameLine();
        if (ImGui::Button("备份存档", ImVec2(sw, 36))) press_reback2();
        ImGui::SameLine();
        if (ImGui::Button("版本检查", ImVec2(sw, 36))) press_version_check();
        ImGui::SetCursorPosY(s.y - 100);
        centred(bw * 0.6f);
        if (ImGui::Button("退出游戏", ImVec2(bw * 0.6f, 40))) press_quit();
        ImGui::EndDisabled();
    }
    end_window();
    if (continue_panel_visible()) {
        bool inside = false;
        if (begin_popup(*this, "选择存档", ImVec2(520, 320))) {
            inside = hovered();
            if (close_button()) press_continue_backdrop();
            draw_tiles(tree(), [this](int k) { return tile(k); });
        }
        end_window();
        if (backdrop_pressed(*this, inside)) press_continue_backdrop();
    }
    if (waiting_visible()) {
        if (begin_popup(*this, "请稍候", ImVec2(300, 90))) ImGui::TextUnformatted(waiting_text().c_str());
        end_window();
    }
    if (announcement_visible()) {
        if (begin_popup(*this, "公告", ImVec2(420, 300))) {
            ImGui::BeginChild("text", ImVec2(0, -36));
            eng::want_glyphs(announcement_text());  // the server's text: characters the atlas may lack
            views::wrapped(announcement_text());
            ImGui::EndChild();
            if (ImGui::Button("关闭")) press_lb();
        }
        end_window();
    }
    if (restore_panel_visible()) {
        if (begin_popup(*this, "云存档恢复", ImVec2(420, 300))) {
            ImGui::BeginChild("log", ImVec2(0, -36), true);
            ImGui::TextUnformatted(restore_log().c_str());
            ImGui::EndChild();
            if (views::button("恢复存档", !restore_button_enabled())) press_hf();
            ImGui::SameLine();
            if (ImGui::Button("关闭")) press_hf_close();
        }
        end_window();
    }
}
