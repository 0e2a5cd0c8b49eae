// ImGui view of YsSpecialization: draws the controller's state and forwards presses.
#include "asset/YsAsset/Skill/YsSpecialization.h"

#include <imgui.h>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"

void YsSpecialization::_gui() {
    if (!visible) return;
    // Stays false when the popup does not draw its content. It is taken inside the popup so that a
    // press on the popup itself can be told from one on the backdrop.
    bool inside = false;
    if (views::begin_popup(*this, "元素专精", ImVec2(460, 440))) {
        inside = views::hovered();
        for (size_t i = 0; i < rows_.size(); ++i) {
            YsSzItem& row = rows_[i];
            // Every row has a button with the same label; the index keeps their ImGui IDs apart.
            ImGui::PushID(static_cast<int>(i));
            ImGui::TextColored(ImVec4(1, 0.85f, 0.4f, 1), "%s", row.name().c_str());
            views::wrapped(row.text());
            if (ImGui::Button("学习")) row.press_learn();
            ImGui::Separator();
            ImGui::PopID();
        }
        if (ImGui::Button("关闭")) press_close();
    }
    end_window();
    if (views::backdrop_pressed(*this, inside)) press_close();
}
