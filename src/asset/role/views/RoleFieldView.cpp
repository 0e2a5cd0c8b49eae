// ImGui view of RoleField: draws the controller's state and forwards presses.
#include "asset/role/RoleField.h"

#include <imgui.h>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "util/Json.h"

using namespace views;

namespace {
// Draws the field popup from top to bottom: the chosen field, a tab for each field, the shown
// field's text with its choose and confirm steps, and the scrolling list of its talents. Presses
// hand tab and row indices back to the controller. The close button and a tap outside both call
// press_close.
const ImVec4 kGold(1.0f, 0.8f, 0.3f, 1);
const ImVec4 kGrey(0.6f, 0.6f, 0.6f, 1);
}  // namespace

void RoleField::_gui() {
    if (!visible) return;
    bool inside = false;
    if (begin_popup(*this, "领域", ImVec2(560, 640))) {
        inside = hovered();
        ImGui::TextColored(kGold, "%s", chosen_text().c_str());
        ImGui::SameLine(ImGui::GetWindowWidth() - 72);
        if (ImGui::Button("关闭")) press_close();
        if (damaged()) ImGui::TextColored(ImVec4(1, 0.4f, 0.4f, 1), "%s", kDamaged);
        for (size_t i = 0; i < fields().size(); ++i) {
            if (i > 0) ImGui::SameLine();
            // The index after "##tab" keeps tabs with equal names apart.
            const std::string label = util::str(fields()[i], "name") + "##tab" + std::to_string(i);
            // Taken before press_tab can change shown(), so the colour pushed is also popped.
            const bool on = static_cast<int>(i) == shown();
            if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
            if (ImGui::Button(label.c_str())) press_tab(static_cast<int>(i));
            if (on) ImGui::PopStyleColor();
        }
        if (fields().empty()) ImGui::TextUnformatted("暂无领域");
        ImGui::Separator();
        views::wrapped(field_text());
        ImGui::TextUnformatted(count_text().c_str());
        if (choose_visible()) {
            ImGui::SameLine();
            if (ImGui::Button("选择该领域")) press_choose();
        }
        // The question appears inside the popup, between the field's text and the talents, and
        // pushes the list down while it is open.
        if (confirm_visible()) {
            ImGui::BeginChild("confirm", ImVec2(0, 70), true);
            views::wrapped(confirm_text());
            if (ImGui::Button("确定")) press_confirm();
            ImGui::SameLine();
            if (ImGui::Button("取消")) press_cancel();
            ImGui::EndChild();
        }
        ImGui::BeginChild("talents", ImVec2(0, 0), true);
        // A local copy: a press on learn may change the controller, yet the rest of this frame
        // still draws the rows it began with.
        const std::vector<Row> list = rows();
        for (size_t i = 0; i < list.size(); ++i) {
            const Row& row = list[i];
            ImGui::PushID(static_cast<int>(i));
            ImGui::TextColored(row.learned ? kGold : ImGui::GetStyleColorVec4(ImGuiCol_Text), "%s", row.name.c_str());
            ImGui::SameLine();
            ImGui::TextUnformatted(row.info.c_str());
            ImGui::TextColored(kGrey, "%s", row.need_text.c_str());
            ImGui::TextColored(kGrey, "%s", row.cost_text.c_str());
            // A learned talent shows a plain word in place of the button; one that is not
            // learnable yet keeps the button, greyed out.
            if (row.learned) {
                ImGui::TextColored(kGold, "已学习");
            } else if (button("学习", !row.learnable)) {
                press_learn(static_cast<int>(i));
            }
            ImGui::Separator();
            ImGui::PopID();
        }
        ImGui::EndChild();
    }
    end_window();
    if (backdrop_pressed(*this, inside)) press_close();
}
