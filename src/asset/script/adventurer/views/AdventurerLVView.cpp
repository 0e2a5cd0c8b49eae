// ImGui view of AdventurerLV: draws the controller's state and forwards presses.
#include "asset/script/adventurer/AdventurerLV.h"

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

void AdventurerLV::_gui() {
    if (!visible) return;
    // Remains false when begin_popup() draws no body; end_window() and the backdrop test run in
    // both cases.
    bool inside = false;
    if (begin_popup(*this, "冒险者等级", ImVec2(380, 300))) {
        inside = hovered();
        icon(*this, img(), 56);
        ImGui::SameLine();
        ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.3f, 1), "%s", rank_name().c_str());
        ImGui::TextUnformatted(atk_text().c_str());
        ImGui::TextUnformatted(hp_text().c_str());
        ImGui::TextUnformatted(def_text().c_str());
        ImGui::TextUnformatted(speed_text().c_str());
        ImGui::TextUnformatted(grade_text().c_str());
        // A maximum of 0 gives an empty bar instead of a division by zero. 150 of 200 fills 0.75;
        // 250 of 200 is held at 1, while the overlay still reads 250/200.
        const float frac = bar_max() > 0 ? static_cast<float>(std::clamp(bar_value() / bar_max(), 0.0, 1.0)) : 0.f;
        const std::string overlay = util::number_text(bar_value()) + "/" + util::number_text(bar_max());
        // A width of -1 stretches the bar to the right edge of the content.
        ImGui::ProgressBar(frac, ImVec2(-1, 0), overlay.c_str());
        if (ImGui::Button("关闭")) _dismiss();
    }
    end_window();
    if (backdrop_pressed(*this, inside)) press_backdrop();
}
