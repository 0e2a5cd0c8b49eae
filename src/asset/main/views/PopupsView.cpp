// ImGui view of HelpScene, Title, tip_main: draws the controller's state and forwards presses.
#include "asset/main/Popups.h"

#include <imgui.h>
#include <algorithm>
#include <cstdio>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/Fonts.h"

using namespace views;

void tip_main::_gui() {
    // One string serves both the height calculation and the drawing, so the box is sized for
    // exactly the text it shows.
    static const std::string kText = "英雄会自动行走并与怪物战斗。离线时也会获得收益。点击底部菜单查看角色、背包与地图。";
    if (begin_popup(*this, "提示", ImVec2(420, popup_height(420, kText)))) {
        views::wrapped(kText);
        // The second argument of views::button means disabled, hence the negation.
        if (views::button("我知道了", !close_enabled())) press_close();
    }
    end_window();
}

void Title::_gui() {
    ImVec2 s = screen();
    ImGui::SetNextWindowBgAlpha(0.6f);
    // NoInputs lets clicks pass through the title to whatever lies under it. Half the width, 200,
    // is taken off the screen centre to centre the window.
    if (begin_window("Title", {s.x / 2 - 200, s.y * 0.22f}, {400, 44}, ImGuiWindowFlags_NoInputs))
        ImGui::TextUnformatted(text().c_str());
    end_window();
}

void HelpScene::_gui() {
    bool inside = false;
    if (begin_popup(*this, "帮助", ImVec2(500, 320))) {
        // IsWindowHovered asks about the current window, so it has to run before end_window; the
        // result is kept for the backdrop test below.
        inside = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
        views::wrapped(text());
        if (ImGui::Button("关闭")) press_close();
    }
    end_window();
    // A press anywhere on the backdrop closes it too.
    if (has_input() && !inside && ImGui::IsMouseClicked(0) && !pointer_on_modeless_window()) press_backdrop();
}
