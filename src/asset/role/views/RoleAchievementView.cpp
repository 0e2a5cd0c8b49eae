// ImGui view of RoleAchievement: draws the controller's state and forwards presses.
#include "asset/role/RoleAchievement.h"

#include <imgui.h>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "util/Json.h"

using namespace views;

namespace {
// Draws the achievement counters as rows of label and value; the close button and a tap outside
// the popup both end in press_close.
const ImVec4 kGold(1.0f, 0.8f, 0.3f, 1);
}  // namespace

void RoleAchievement::_gui() {
    if (!visible) return;
    bool inside = false;
    if (begin_popup(*this, "成就", ImVec2(320, 210))) {
        inside = hovered();
        for (const auto& [label, value] : counters()) {
            ImGui::TextUnformatted((label + "：").c_str());
            // A fixed column 140 pixels from the window's left edge lines the values up whatever
            // the label's length.
            ImGui::SameLine(140);
            ImGui::TextColored(kGold, "%s", value.c_str());
        }
        ImGui::Separator();
        if (ImGui::Button("关闭", ImVec2(96, 32))) press_close();
    }
    end_window();
    if (backdrop_pressed(*this, inside)) press_close();
}
