// ImGui view of SySence: draws the controller's state and forwards presses.
#include "asset/main/SySence.h"

#include <imgui.h>
#include <algorithm>
#include <functional>
#include <string>

#include "asset/main/SoulTrialScene.h"
#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/SceneTree.h"
#include "util/Json.h"

namespace {
using views::begin_popup;
using views::hovered;
using views::mask_pressed;
}  // namespace

void SySence::_gui() {
    if (!visible) return;
    bool inside = false, appearing = false;
    if (begin_popup(*this, "深渊领主", ImVec2(360, 200))) {
        inside = hovered();
        appearing = ImGui::IsWindowAppearing();
        // The close button and the mask below share one handler, so both ways out behave alike.
        if (views::close_button()) press_mask();
        ImGui::TextUnformatted(layer_label().c_str());
        views::wrapped("击败深渊领主可提升深渊层数，层数越高领主越强。");
        // The checkbox needs a variable to flip, but its new value is not used: press_toggle takes
        // no argument, and the next frame reads toggle_pressed again.
        bool on = toggle_pressed();
        if (ImGui::Checkbox("自动挑战", &on)) press_toggle();
        if (ImGui::Button("挑战", ImVec2(120, 36))) press_challenge();
    }
    end_window();
    if (mask_pressed(*this, inside, appearing)) press_mask();
}
