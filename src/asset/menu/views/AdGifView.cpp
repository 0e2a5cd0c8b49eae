// ImGui view of AdGif: draws the controller's state and forwards presses.
#include "asset/menu/AdGif.h"

#include <imgui.h>
#include <algorithm>
#include <string>

#include "asset/views/ViewKit.h"

// Draws the daily reward popup from the controller's state each frame and passes clicks to its
// press methods.
void AdGif::_gui() {
    if (!visible) return;
    bool inside = false;
    if (views::begin_popup(*this, "每日奖励", ImVec2(440, 360))) {
        inside = views::hovered();
        ImGui::TextUnformatted(title().c_str());
        for (int i = 0; i < kChoices; ++i) {
            ImGui::PushID(i);
            if (ImGui::RadioButton(choice_label(i).c_str(), chosen_ == i)) press_choice(i);
            ImGui::PopID();
            // Even indexes keep the row open, which makes two columns: 0 beside 1, 2 beside 3.
            if (i % 2 == 0) ImGui::SameLine(210);
        }
        if (views::button(kWatch, !watch_enabled(), ImVec2(-1, 36))) press_watch();
        if (ImGui::Button("关闭")) press_close();
    }
    // Stands outside the if because ImGui wants an End even after a Begin that returned false.
    end_window();
    if (views::backdrop_pressed(*this, inside)) press_backdrop();
}
