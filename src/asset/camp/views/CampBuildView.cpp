// ImGui view of BuildDialog, BuildWork: draws the controller's state and forwards presses.
#include "asset/camp/CampBuild.h"

#include <imgui.h>
#include <algorithm>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/Canvas.h"
#include "engine/SceneTree.h"

using namespace views;

// inside stays false unless the popup was drawn and hovered, and backdrop_pressed uses it to judge
// a press around the dialog. end_window runs for both results of begin_popup, so it has to stay
// outside the if.
void BuildDialog::_gui() {
    if (!visible) return;
    bool inside = false;
    if (begin_popup(*this, building_name().c_str(), ImVec2(480, 380))) {
        inside = hovered();
        for (const std::string& line : lines())
            if (!line.empty()) views::wrapped(line);
        ImGui::Separator();
        ImGui::TextUnformatted(cost_text().c_str());
        if (ImGui::Button("升级", ImVec2(96, 32))) press_upgrade();
        if (has_workers()) {
            ImGui::SameLine();
            if (ImGui::Button("召回工人", ImVec2(96, 32))) press_remove_worker();
            ImGui::SameLine();
            if (ImGui::Button("派遣工人", ImVec2(96, 32))) press_add_worker();
        }
        // Hook for a building's own buttons. It runs while the window is still open, so an
        // implementation draws straight into it and must not begin or end the popup itself.
        draw_extra();
        ImGui::Spacing();
        if (ImGui::Button("关闭")) press_backdrop();
    }
    end_window();
    if (backdrop_pressed(*this, inside)) press_backdrop();
}

void BuildWork::draw_extra() {
    ImGui::Spacing();
    if (ImGui::Button("晶石合成", ImVec2(120, 32))) press_synthesis();
    ImGui::SameLine();
    if (ImGui::Button("魂器兑换", ImVec2(120, 32))) press_hq_convert();
}
