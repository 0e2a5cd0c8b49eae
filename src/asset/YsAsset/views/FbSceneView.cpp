// ImGui view of FbScene: draws the controller's state and forwards presses.
#include "asset/YsAsset/FbScene.h"

#include <imgui.h>
#include <algorithm>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "util/Json.h"

using views::begin_popup;
using views::screen;

// Draws the dungeon's main popup and, when opened, the sweep panel below its buttons. Presses go
// straight to the controller, and checkboxes work on local copies, so the controller's state
// remains the only source of what is shown.
void FbScene::_gui() {
    if (!visible) return;
    // The height is picked before the buttons run, so a panel toggled by this frame's press gets
    // its matching height on the next frame.
    if (begin_popup(*this, "熔岩副本", ImVec2(460, sweep_panel_open() ? 560 : 240))) {
        ImGui::TextUnformatted(fb_text().c_str());
        ImGui::TextUnformatted(key_text().c_str());
        if (!lock_text().empty()) ImGui::TextColored(ImVec4(1.0f, 0.45f, 0.35f, 1), "%s", lock_text().c_str());
        if (ImGui::Button("进入副本", ImVec2(130, 36))) press_enter();
        ImGui::SameLine();
        if (ImGui::Button("刷新副本", ImVec2(130, 36))) press_refresh();
        ImGui::SameLine();
        if (ImGui::Button("扫荡", ImVec2(130, 36))) press_sweep_button();
        if (sweep_panel_open()) {
            ImGui::Separator();
            ImGui::TextUnformatted("过滤品级：");
            for (const auto& grade : filter_grades()) {
                bool on = std::find(filter().begin(), filter().end(), grade) != filter().end();
                ImGui::SameLine();
                // press_filter receives only the grade, not the new tick; the box shows whatever
                // filter() holds when it is next drawn.
                if (ImGui::Checkbox(grade.c_str(), &on)) press_filter(grade);
            }
            bool ten = ten_times();
            if (ImGui::Checkbox("连续扫荡10次", &ten)) press_ten_times(ten);
            ImGui::SameLine();
            if (ImGui::Button("开始扫荡")) press_sweep();
            ImGui::SameLine();
            if (ImGui::Button("收起")) press_sweep_backdrop();
            ImGui::BeginChild("sweep_log", ImVec2(0, 260), true);
            ImGui::TextUnformatted(log().c_str());
            // Called right after the text, this keeps the log's last line at the bottom edge. It
            // stops with the sweep, which lets the player scroll back through the finished log.
            if (sweeping()) ImGui::SetScrollHereY(1.0f);
            ImGui::EndChild();
        }
        ImGui::Separator();
        if (ImGui::Button("关闭")) press_backdrop();
    }
    end_window();
}
