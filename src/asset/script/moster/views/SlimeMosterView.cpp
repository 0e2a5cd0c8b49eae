// ImGui view of SlimePanel: draws the controller's state and forwards presses.
#include "asset/script/moster/SlimeMoster.h"

#include <imgui.h>
#include <algorithm>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "util/Json.h"

using views::begin_popup;
using views::screen;

// Asks the slime for its lines on every drawn frame, so the panel holds no copy that could go
// stale.
void SlimePanel::_gui() {
    ImVec2 s = screen();
    ImGui::SetNextWindowBgAlpha(0.7f);
    (void)s;
    if (begin_window("SlimePanel", {8, views::kPanelTop + 6}, {230, 250})) {
        for (const auto& line : slime_.meter_lines()) ImGui::TextUnformatted(line.c_str());
        if (ImGui::Button("结束训练", ImVec2(-1, 32))) slime_.press_end();
    }
    // Called even when begin_window returns false, as ImGui wants each Begin paired with an End.
    end_window();
}
