// ImGui view of Dialog: draws the controller's state and forwards presses.
#include "asset/main/Dialog.h"

#include <imgui.h>
#include <algorithm>
#include <cstdio>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/Fonts.h"

using namespace views;

void Dialog::_gui() {
    if (!visible) return;
    if (begin_popup(*this, "事件", ImVec2(480, 320))) {
        if (event_scene()) ImGui::Text("%s", event_scene()->name().c_str());
        if (!close_enabled()) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.4f);
        if (ImGui::Button("关闭")) press_close();
        if (!close_enabled()) ImGui::PopStyleVar();
    }
    end_window();
}
