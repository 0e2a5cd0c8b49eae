// ImGui view of LiteBag: draws the controller's state and forwards presses.
#include "asset/script/bag/LiteBag.h"

#include <imgui.h>
#include <cstdio>
#include <algorithm>
#include <string>

#include "asset/script/bag/views/ItemView.h"
#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "util/EquUtils.h"

namespace {
using util::json;
using views::draw_grid;
using views::begin_popup;
}  // namespace

void bag::LiteBag::_gui() {
    if (begin_popup(*this, "物品", ImVec2(460, 360))) {
        ImGui::BeginChild("lite", ImVec2(0, 260), true);
        draw_grid(tree(), items());
        // ImGui wants EndChild after BeginChild whatever BeginChild returned, so its result is not
        // tested.
        ImGui::EndChild();
        if (ImGui::Button("关闭")) press_backdrop();
    }
    // Sits outside the if so that the window is ended even when begin_popup returns false.
    end_window();
}
