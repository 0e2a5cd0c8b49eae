// ImGui view of RoleTransfer: draws the controller's state and forwards presses.
#include "asset/role/RoleTransfer.h"

#include <imgui.h>

#include "asset/role/RoleTransferSkill.h"
#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "database/SkillDataBase.h"
#include "engine/SceneTree.h"

using namespace views;

namespace {
const ImVec4 kGold(1.0f, 0.8f, 0.3f, 1);
}  // namespace

void RoleTransfer::_gui() {
    if (!visible) return;
    bool inside = false;
    if (begin_popup(*this, "转职", ImVec2(500, 520))) {
        // Taken inside the popup, since after end_window() the current window is another one; it
        // stays false if the body was not drawn.
        inside = hovered();
        ImGui::TextUnformatted(job_text().c_str());
        ImGui::TextColored(kGold, "%s", new_job_text().c_str());
        ImGui::Separator();
        ImGui::TextUnformatted("转职后获得技能：");
        for (const Line& l : lines()) {
            // The skill id scopes the widgets of this line and is narrowed to int, the type
            // PushID() takes.
            ImGui::PushID(static_cast<int>(l.id));
            picture(tree(), l.img, ImVec2(44, 44));
            ImGui::SameLine();
            ImGui::BeginGroup();
            // The level is the constant kStartLv for every skill, not a value of the line. The
            // cast matches %lld.
            ImGui::TextColored(kGold, "%s  Lv.%lld", l.name.c_str(), static_cast<long long>(transfer::kStartLv));
            views::wrapped(l.info);
            ImGui::EndGroup();
            ImGui::PopID();
        }
        ImGui::Separator();
        ImGui::TextUnformatted(need_text().c_str());
        // The requirement printed above is not tested here: the button ignores it and leaves the
        // decision to press_transfer().
        if (button("转职", false, ImVec2(120, 0))) press_transfer();
        ImGui::SameLine();
        if (button("关闭", false, ImVec2(120, 0))) press_close();
    }
    end_window();
    if (backdrop_pressed(*this, inside)) press_close();
}
