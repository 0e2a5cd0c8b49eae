// ImGui views of the dungeon selection screen, the dungeon run board with its upload popup and the
// training slime's damage meter: they draw the controllers' state and forward presses.
#include <imgui.h>

#include <algorithm>
#include <string>

#include "asset/YsAsset/FbBroad.h"
#include "asset/YsAsset/FbScene.h"
#include "asset/script/moster/SlimeMoster.h"
#include "asset/views/ViewKit.h"
#include "util/Json.h"
#include "asset/views/TextWrap.h"

using views::begin_popup;
using views::screen;

void FbScene::_gui() {
    if (!visible) return;
    // The popup grows from 240 to 560 while the sweep panel is open, to make room for the filters
    // and the log 260 high.
    if (begin_popup(*this, "熔岩副本", ImVec2(460, sweep_panel_open() ? 560 : 240))) {
        ImGui::TextUnformatted(fb_text().c_str());
        ImGui::TextUnformatted(key_text().c_str());
        if (ImGui::Button("进入副本", ImVec2(130, 36))) press_enter();
        ImGui::SameLine();
        if (ImGui::Button("刷新副本", ImVec2(130, 36))) press_refresh();
        ImGui::SameLine();
        if (ImGui::Button("扫荡", ImVec2(130, 36))) press_sweep_button();
        if (sweep_panel_open()) {
            ImGui::Separator();
            ImGui::TextUnformatted("过滤品级：");
            for (const auto& grade : filter_grades()) {
                // A fresh copy for the checkbox, rebuilt from the filter each frame. press_filter
                // receives only the grade, so the controller decides whether it goes in or out.
                bool on = std::find(filter().begin(), filter().end(), grade) != filter().end();
                ImGui::SameLine();
                if (ImGui::Checkbox(grade.c_str(), &on)) press_filter(grade);
            }
            bool ten = ten_times();
            // Unlike the filter, this passes on the new state that the checkbox has just written
            // into ten.
            if (ImGui::Checkbox("连续扫荡10次", &ten)) press_ten_times(ten);
            ImGui::SameLine();
            if (ImGui::Button("开始扫荡")) press_sweep();
            ImGui::SameLine();
            if (ImGui::Button("收起")) press_sweep_backdrop();
            ImGui::BeginChild("sweep_log", ImVec2(0, 260), true);
            ImGui::TextUnformatted(log().c_str());
            // Keeps the end of the log in view while a sweep runs; afterwards the player can
            // scroll freely.
            if (sweeping()) ImGui::SetScrollHereY(1.0f);
            ImGui::EndChild();
        }
        ImGui::Separator();
        if (ImGui::Button("关闭")) press_backdrop();
    }
    end_window();
}

void FbBroad::_gui() {
    if (!visible || closing()) return;
    ImVec2 s = screen();
    // Applies to the next window begun, so it has to stay directly before begin_window.
    ImGui::SetNextWindowBgAlpha(0.6f);
    // Half of the 440 width is taken from the middle: on a screen 1280 wide the board spans 420 to
    // 860. NoInputs lets presses pass through to what lies beneath.
    if (begin_window("FbBroad", {s.x / 2 - 220, 60}, {440, 110}, ImGuiWindowFlags_NoInputs)) {
        ImGui::TextColored(ImVec4(1.0f, 0.5f, 0.3f, 1), "%s", title().c_str());
        ImGui::TextUnformatted(time_text().c_str());
        ImGui::SameLine(220);
        ImGui::TextUnformatted(count_text().c_str());
        views::wrapped(debuff_text());
    }
    end_window();
}

void CardUpload::_gui() {
    if (begin_popup(*this, "通关记录", ImVec2(340, 170))) {
        ImGui::Text("%s%s", grade.c_str(), kind.c_str());
        ImGui::Text("通关时间：%s秒", util::number_text(seconds).c_str());
        if (ImGui::Button("关闭")) press_close();
    }
    end_window();
}

void SlimePanel::_gui() {
    ImVec2 s = screen();
    ImGui::SetNextWindowBgAlpha(0.7f);
    // Placed from the right edge: 250 minus the width of 230 leaves a margin of 20. This window
    // takes input, because it holds the button that ends the training.
    if (begin_window("SlimePanel", {s.x - 250, 120}, {230, 250})) {
        for (const auto& line : slime_.meter_lines()) ImGui::TextUnformatted(line.c_str());
        if (ImGui::Button("结束训练", ImVec2(-1, 32))) slime_.press_end();
    }
    end_window();
}
