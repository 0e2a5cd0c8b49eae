// ImGui view of CdkBox, WinBox: draws the controller's state and forwards presses.
#include "asset/script/bag/RewardBox.h"

#include <imgui.h>
#include <cstdio>
#include <algorithm>
#include <string>

#include "asset/script/bag/views/ItemView.h"
#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "util/EquUtils.h"

namespace {
using util::json;
using views::draw_grid;
using views::begin_popup;
}  // namespace

void bag::CdkBox::_gui() {
    // Leaves before begin_popup, so a hidden box opens no window and owes no end_window.
    if (!showing()) return;
    if (begin_popup(*this, "获得奖励", ImVec2(440, 380))) {
        ImGui::TextUnformatted(text().c_str());
        ImGui::Separator();
        // The pressed index is dropped, because the rewards are shown here and not picked.
        draw_grid(tree(), slots());
        if (ImGui::Button("确定")) press_close();
    }
    end_window();
}

// Has no showing() test of its own, unlike CdkBox, so it draws whenever it is called.
void bag::WinBox::_gui() {
    if (begin_popup(*this, "通关奖励", ImVec2(440, 340))) {
        ImGui::TextUnformatted(text().c_str());
        ImGui::Separator();
        draw_grid(tree(), slots());
        if (ImGui::Button("继续")) press_button();
    }
    end_window();
}
