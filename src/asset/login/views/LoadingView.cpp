// ImGui view of Loading: draws the controller's state and forwards presses.
#include "asset/login/Loading.h"

#include <imgui.h>
#include <algorithm>
#include <cstdio>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/Fonts.h"

using namespace views;

void Loading::_gui() {
    if (begin_screen(*this, "Loading")) {
        ImGui::SetCursorPosY(screen().y / 2 - 30);
        ImGui::Text("正在加载...");
        float frac = bar_max() > 0 ? static_cast<float>(bar_value()) / bar_max() : 1.0f;
        ImGui::ProgressBar(frac, ImVec2(-1, 24));
    }
    end_window();
}
