// ImGui view of TapTapLeaderboardScene: draws the controller's state and forwards presses.
#include "asset/net/TapTapLeaderboardScene.h"

#include <imgui.h>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"

void TapTapLeaderboardScene::_gui() {
    bool inside = false;
    if (views::begin_popup(*this, "排行榜", ImVec2(320, 250))) {
        inside = views::hovered();
        if (views::close_button()) press_backdrop();
        if (!note().empty()) views::wrapped(note());
        for (int i = 0; i < kBoards; ++i) {
            const bool on = button_enabled(i);
            if (!on) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.4f);
            if (ImGui::Button(button_label(i).c_str(), ImVec2(-1, 36)) && on) press_board(i);
            if (!on) ImGui::PopStyleVar();
        }
    }
    end_window();
    // A press outside the panel closes it.
    if (views::backdrop_pressed(*this, inside)) press_backdrop();
}
