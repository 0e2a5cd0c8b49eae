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
    // Titled with the event's own name; the event's screen is drawn under this header.
    if (begin_popup(*this, title().empty() ? "事件" : title().c_str(), ImVec2(480, 320))) {
        const std::string said = message();
        if (!said.empty()) views::wrapped(said);
        if (views::button("关闭", !close_enabled())) press_close();
    }
    end_window();
}
