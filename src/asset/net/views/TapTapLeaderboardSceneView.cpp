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
            if (views::button(button_label(i).c_str(), !button_enabled(i), ImVec2(-1, 36))) press_board(i);
        }
    }
    end_window();
    // A press outside the panel closes it.
    if (views::backdrop_pressed(*this, inside)) press_backdrop();
}
