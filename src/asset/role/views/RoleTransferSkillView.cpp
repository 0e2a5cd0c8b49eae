// ImGui view of RoleTransferSkill: draws the controller's state and forwards presses.
#include "asset/role/RoleTransferSkill.h"

#include <imgui.h>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/SceneTree.h"

using namespace views;

namespace {
const ImVec4 kGold(1.0f, 0.8f, 0.3f, 1);
const ImVec4 kGrey(0.6f, 0.6f, 0.6f, 1);
}  // namespace

void RoleTransferSkill::_gui() {
    if (!visible) return;
    bool inside = false;
    if (begin_popup(*this, "转职技能", ImVec2(520, 600))) {
        // Has to be read before end_window(), while the popup is the current ImGui window;
        // backdrop_pressed() needs it afterwards.
        inside = hovered();
        ImGui::TextColored(kGold, "%s", job_text().c_str());
        ImGui::SameLine(ImGui::GetWindowWidth() - 170);
        ImGui::TextUnformatted(crystal_text().c_str());
        ImGui::Separator();
        const std::vector<Line> all = lines();
        for (size_t i = 0; i < all.size(); ++i) {
            const Line& l = all[i];
            // The upgrade buttons share their labels, so each line needs an id scope of its own.
            ImGui::PushID(static_cast<int>(i));
            picture(tree(), l.img, ImVec2(44, 44));
            ImGui::SameLine();
            // The group keeps the texts and the button stacked to the right of the picture.
            // Without it, the second line would start again at the left edge.
            ImGui::BeginGroup();
            ImGui::TextColored(kGold, "%s", l.name.c_str());
            ImGui::SameLine();
            ImGui::TextUnformatted(l.lv_text.c_str());
            views::wrapped(l.info);
            if (!l.next_info.empty()) {
                ImGui::PushStyleColor(ImGuiCol_Text, kGrey);
                views::wrapped("下一级：" + l.next_info);
                ImGui::PopStyleColor();
            }
            if (!l.cost_text.empty()) ImGui::TextUnformatted(l.cost_text.c_str());
            // The button is drawn by the last operand, so the level tests before it decide whether
            // it appears at all: with lv 0 there is none. With lv 3 of a positive max_lv,
            // can_upgrade picks the label and whether a press is accepted.
            if (l.lv > 0 && l.max_lv > 0 && button(l.can_upgrade ? "升级" : "已满级", !l.can_upgrade, ImVec2(100, 0)))
                press_upgrade(static_cast<int>(i));
            ImGui::EndGroup();
            ImGui::Separator();
            ImGui::PopID();
        }
        if (button("关闭", false, ImVec2(120, 0))) press_close();
    }
    end_window();
    if (backdrop_pressed(*this, inside)) press_close();
}
