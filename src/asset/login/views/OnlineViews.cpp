// ImGui view of the leaderboards panel: four buttons, each opening the platform's page of a board.
#include <imgui.h>

#include "asset/net/TapTapLeaderboardScene.h"

void TapTapLeaderboardScene::_gui() {
    const ImVec2 s = ImGui::GetIO().DisplaySize;
    const ImVec2 size(320, 250);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.22f, 0.20f, 0.16f, 0.97f));
    const bool open = begin_window("排行榜", {(s.x - size.x) / 2, (s.y - size.y) / 2}, {size.x, size.y});
    ImGui::PopStyleColor();
    bool inside = false;
    if (open) {
        inside = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
        ImGui::TextColored(ImVec4(1.0f, 0.85f, 0.4f, 1), "排行榜");
        ImGui::Separator();
        for (int i = 0; i < kBoards; ++i) {
            const bool on = button_enabled(i);
            if (!on) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.4f);
            if (ImGui::Button(button_label(i).c_str(), ImVec2(-1, 36)) && on) press_board(i);
            if (!on) ImGui::PopStyleVar();
        }
    }
    end_window();
    // A press outside the panel closes it.
    if (has_input() && !inside && ImGui::IsMouseClicked(0)) press_backdrop();
}
