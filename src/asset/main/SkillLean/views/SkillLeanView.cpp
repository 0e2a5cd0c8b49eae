// ImGui view of SkillLean: draws the controller's state and forwards presses.
#include "asset/main/SkillLean/SkillLean.h"

#include <imgui.h>
#include <algorithm>
#include <cstdio>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/Canvas.h"
#include "engine/SceneTree.h"
#include "util/Json.h"
#include "util/Utils.h"

using namespace views;

void SkillLean::_gui() {
    if (!visible) return;
    if (begin_popup(*this, "技能学习", ImVec2(640, 560))) {
        ImGui::TextUnformatted(points_text().c_str());
        ImGui::SameLine(ImGui::GetWindowWidth() - 60);
        if (ImGui::Button("关闭")) press_close();
        const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
        for (size_t i = 0; i < buttons().size(); ++i) {
            const std::string& b = buttons()[i];
            // Read once before the button, because press_filter changes the filter in mid-row;
            // testing again at the pop would unbalance the style stack.
            const bool on = button_pressed(b);
            if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(1.0f, 0.92f, 0.62f, 0.55f));
            // ImGui shows only the text before "##" but hashes the whole string, so the button
            // name keeps the ids distinct.
            const std::string label = button_label(b) + "##" + b;
            if (ImGui::Button(label.c_str())) press_filter(b);
            if (on) ImGui::PopStyleColor();
            // Wrap the row to the window's width.
            if (i + 1 < buttons().size()) {
                const std::string next = button_label(buttons()[i + 1]);
                const float w = ImGui::CalcTextSize(next.c_str()).x + 2 * ImGui::GetStyle().FramePadding.x;
                // Stays on the line only if the next button, measured with its padding, still ends
                // left of the content edge.
                if (ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + w < right) ImGui::SameLine();
            }
        }
        ImGui::BeginChild("skills", ImVec2(0, 0), true);
        // A filter press above has already rebuilt the list, so the new cards are drawn in the
        // same frame.
        for (auto& c : cards()) {
            // All cards share the button label "学习"; the card's address keeps their ids apart.
            ImGui::PushID(c.get());
            const bool grey = c->learned();
            if (grey) ImGui::PushStyleColor(ImGuiCol_Text, colour_of(SkillLeanItem::kLearnedColour));
            icon(*this, c->img(), 40, grey ? colour_of(SkillLeanItem::kLearnedColour) : ImVec4(1, 1, 1, 1));
            ImGui::SameLine();
            ImGui::BeginGroup();
            ImGui::Text("%s  [%s]", c->name_line().c_str(), c->job_label().c_str());
            views::wrapped(c->info());
            ImGui::EndGroup();
            // Popped before the button, so a learned card greys its texts but not its button.
            if (grey) ImGui::PopStyleColor();
            if (ImGui::Button("学习")) c->press_learn();
            ImGui::Separator();
            ImGui::PopID();
        }
        ImGui::EndChild();
    }
    // Runs on both paths, whether or not begin_popup let the body be drawn.
    end_window();
}
