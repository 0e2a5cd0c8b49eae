// ImGui view of Breach: draws the controller's state and forwards presses.
#include "asset/main/Breach/Breach.h"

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

void Breach::_gui() {
    if (!visible) return;
    bool inside = false;
    // Paired with the PopStyleVar() after end_window(), so no return may be added between the two.
    fade_begin(shown_for(), kAnimSeconds, false);
    if (begin_popup(*this, "突破", ImVec2(400, 260))) {
        // Asked while the popup is the current window. The value is used after end_window() to
        // tell a press in the popup from one outside, which closes the screen just as 关闭 does.
        inside = hovered();
        views::wrapped("达到200级后，携带协会突破证书即可突破：等级回到1级，五项基础属性各+60，技能点+2，"
                           "天赋未满10个时天赋点+1。最多突破30次。");
        if (!count_text().empty()) ImGui::TextUnformatted(count_text().c_str());
        if (ImGui::Button("突破", ImVec2(96, 32))) press_breach();
        ImGui::SameLine();
        if (ImGui::Button("关闭", ImVec2(96, 32))) press_backdrop();
    }
    end_window();
    ImGui::PopStyleVar();
    if (backdrop_pressed(*this, inside)) press_backdrop();
}
