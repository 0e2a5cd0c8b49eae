// ImGui view of DungeonEntryScene: draws the controller's state and forwards presses.
#include "asset/YsAsset/DungeonEntry.h"

#include <imgui.h>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"

// Lays out the dungeon popup as a list of grades on the left and the chosen grade's details on the
// right, with the enter and close buttons below. A click on a grade goes to press_row, and the
// details are read from the controller afterwards, in the same frame. The hover state is taken
// before the child windows begin and decides later whether a press counts for the backdrop.
void DungeonEntryScene::_gui() {
    if (!visible) return;
    bool inside = false;
    if (views::begin_popup(*this, kind().c_str(), ImVec2(520, 400))) {
        inside = views::hovered();
        // A height of -48 stops the child 48 pixels above the window's bottom, which leaves room
        // for the row of 36-pixel buttons.
        ImGui::BeginChild("grades", ImVec2(190, -48), true);
        for (size_t i = 0; i < rows().size(); ++i) {
            const Row& r = rows()[i];
            ImGui::PushID(static_cast<int>(i));
            if (r.finished) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.9f, 0.55f, 1));
            if (ImGui::Selectable(r.name.c_str(), selected() == static_cast<int>(i), 0, ImVec2(0, 30)))
                press_row(static_cast<int>(i));
            // Tests the same flag as the push above; the two must agree or ImGui's style stack is
            // left unbalanced.
            if (r.finished) ImGui::PopStyleColor();
            ImGui::PopID();
        }
        ImGui::EndChild();
        ImGui::SameLine();
        ImGui::BeginChild("grade_info", ImVec2(0, -48));
        ImGui::TextColored(ImVec4(1.0f, 0.85f, 0.4f, 1), "%s", fb_text().c_str());
        ImGui::Separator();
        views::wrapped(info_text());
        ImGui::Spacing();
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        views::wrapped("限时300秒，击败49名小怪与最终BOSS即可通关");
        ImGui::PopStyleColor();
        ImGui::EndChild();
        if (ImGui::Button("进入副本", ImVec2(140, 36))) press_enter();
        ImGui::SameLine();
        if (ImGui::Button("关闭", ImVec2(100, 36))) press_close();
    }
    end_window();
    if (views::backdrop_pressed(*this, inside)) press_close();
}
