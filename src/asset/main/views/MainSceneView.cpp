// ImGui view of MainScene: draws the controller's state and forwards presses.
#include "asset/main/MainScene.h"

#include <imgui.h>
#include <algorithm>
#include <cstdio>

#include "asset/main/WalkEvent.h"
#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/Fonts.h"

using namespace views;

void MainScene::_gui() {
    ImVec2 s = screen();
    // Top bar.
    if (begin_bar(*this, "TopBar", ImVec2(0, 0), ImVec2(s.x, kTopBarHeight))) {
        fitted_line(level_label() + "   绿宝石 " + gold_label() + "   红宝石 " + dims_label());
        // Three bars share a row, with 40 pixels kept for padding and spacing: a width of 1000
        // gives 320 each.
        const float bw = (s.x - 40) / 3;
        auto bar = [bw](const Bar& b, ImVec4 c) {
            ImGui::PushStyleColor(ImGuiCol_PlotHistogram, c);
            // A maximum of 0 draws an empty bar instead of dividing by zero.
            ImGui::ProgressBar(b.max > 0 ? static_cast<float>(b.value / b.max) : 0.f, ImVec2(bw, 18),
                               b.label.c_str());
            ImGui::PopStyleColor();
        };
        bar(hp_bar(), ImVec4(0.8f, 0.2f, 0.2f, 1));
        ImGui::SameLine();
        bar(exp_bar(), ImVec4(0.2f, 0.5f, 0.9f, 1));
        ImGui::SameLine();
        bar(strength_bar(), ImVec4(0.3f, 0.7f, 0.3f, 1));
        // The journey: map, distance walked and distance left to the lord, on the one line left.
        if (const auto* walk = find<WalkEvent>("WalkEvent"))
            fitted_line(walk->map_text + "  " + walk->distance_text + "  " + walk->end_text);
    }
    // Sits outside the if, so it also runs when begin_bar returned false; the other bars and
    // popups here follow the same pairing.
    end_window();
    // Side buttons.
    if (begin_bar(*this, "SideBar", ImVec2(s.x - 118, 90), ImVec2(112, 330))) {
        // The visibility test comes first, so the gift record is not read while the button is
        // hidden. A record without a name gets the general gift label.
        if (lv_gif_visible() && ImGui::Button(lv_gif().value("name", "等级礼包").c_str(), ImVec2(-1, 0)))
            press_lv_gif();
        if (ImGui::Button(go_home_text().c_str(), ImVec2(-1, 0))) press_go_home();
        if (auto_fight_visible()) {
            // The checkbox edits a local copy. The new value goes to the controller, and the next
            // frame shows whatever state the controller then reports.
            bool on = auto_fight_on();
            if (ImGui::Checkbox("自动挑战", &on)) press_auto_fight(on);
        }
        if (ImGui::Button("领域", ImVec2(-1, 0))) press_field(1);
        if (ImGui::Button("成就", ImVec2(-1, 0))) press_field(2);
        if (field3_visible() && ImGui::Button("暗黑领域", ImVec2(-1, 0))) press_field(3);
        if (ImGui::Button("聊天", ImVec2(-1, 0))) press_chat();
        if (ImGui::Button("帮助", ImVec2(-1, 0))) press_help();
        if (ImGui::Button("设置", ImVec2(-1, 0))) press_settings();
        if (ImGui::Button("更多", ImVec2(-1, 0))) press_more();
        if (ImGui::Button("退出游戏", ImVec2(-1, 0))) press_quit_button();
    }
    end_window();
    // Menu bar.
    if (begin_bar(*this, "MenuBar", ImVec2(0, s.y - 52), ImVec2(s.x, 52))) {
        static const char* labels[5] = {"角色", "背包", "营地", "传奇之书", "地图"};
        // The loop index is what press_menu receives, so the order of the labels has to match the
        // order it expects. Five buttons here and one after the loop share the width: 1270 gives
        // (1270 - 70) / 6 = 200 each.
        for (int i = 0; i < 5; ++i) {
            if (ImGui::Button(labels[i], ImVec2((s.x - 70) / 6, 36))) press_menu(i);
            ImGui::SameLine();
        }
        if (ImGui::Button("属性点", ImVec2((s.x - 70) / 6, 36))) press_role_jd();
    }
    end_window();
    if (need_show_visible()) {
        // The same string is measured for the popup's height and then drawn, so a change of
        // wording resizes the window with it.
        static const std::string kText = "你选择了更高的难度：怪物更强，奖励与掉落也更丰厚。";
        if (begin_popup(*this, "难度提示", ImVec2(380, popup_height(380, kText)))) {
            views::wrapped(kText);
            if (ImGui::Button("知道了")) press_neednow();
        }
        end_window();
    }
    if (new_role_choose_visible()) {
        static const std::string kText = "你是新玩家还是老玩家？老玩家将直接升到1000级。";
        if (begin_popup(*this, "新手选择", ImVec2(400, popup_height(400, kText)))) {
            views::wrapped(kText);
            if (ImGui::Button("新玩家")) press_new_player();
            ImGui::SameLine();
            if (ImGui::Button("老玩家")) press_old_player();
        }
        end_window();
    }
}

// Leaving and staying lie at the two ends of the row.
void QuitQuestion::_gui() {
    static const std::string kText = "确定退出游戏吗？退出前会保存全部进度。";
    if (begin_popup(*this, "退出游戏", ImVec2(360, popup_height(360, kText)))) {
        views::wrapped(kText);
        // This node decides nothing itself: both answers are passed on to the main scene.
        if (ImGui::Button("退出", ImVec2(100, 36))) main_.press_quit();
        // The offset places the second button against the right padding: with a window 360 wide
        // and padding of 8 it starts at 360 - 100 - 8 = 252. The 100 has to equal that button's
        // width.
        ImGui::SameLine(ImGui::GetWindowWidth() - 100 - ImGui::GetStyle().WindowPadding.x);
        if (ImGui::Button("取消", ImVec2(100, 36))) main_.press_quit_cancel();
    }
    end_window();
}
