// ImGui view of MainCard: draws the controller's state and forwards presses.
#include "asset/main/MainCard.h"

#include <imgui.h>
#include <cmath>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/Canvas.h"
#include "engine/SceneTree.h"
#include "util/Json.h"

using namespace views;

void MainCard::_gui() {
    if (!is_visible_in_tree()) return;
    const ImVec2 s = screen();
    // Four cards and five gaps fill the width: on a screen 1230 wide a card is (1230 - 30) / 4 =
    // 300, and the second starts at 6 + 306 = 312.
    const float gap = 6, w = (s.x - 5 * gap) / 4, h = 118;
    const eng::Vec2 k = global_scale();
    const ImVec2 size(w * float(k.x), h * float(k.y));
    // Half of the size difference is added on each axis, so a scaled card stays centred in its
    // place: at scale 0.5 a 300 wide card moves 75 to the right.
    ImGui::SetNextWindowPos(ImVec2(gap + index() * (w + gap) + (w - size.x) / 2, s.y - 52 - h - gap + (h - size.y) / 2));
    ImGui::SetNextWindowSize(size);
    ImGui::SetNextWindowBgAlpha(0.75f);
    // ImGui tells windows apart by this string, and the object's address keeps it unique.
    const std::string id = "card" + std::to_string(index() + 1) + "##" + std::to_string(reinterpret_cast<uintptr_t>(this));
    const int flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                      ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (ImGui::Begin(id.c_str(), nullptr, flags)) {
        const ImVec2 top = ImGui::GetCursorPos();
        picture(tree(), img(), ImVec2(48, 48));
        views::wrapped(name_text());
        // The whole card is the press area; the discard button lies over it.
        ImGui::SetCursorPos(top);
        // With the discard button shown, the area shrinks from 102 to 74 at full height, leaving
        // the bottom strip to that button.
        if (ImGui::InvisibleButton("use", ImVec2(size.x - 16, size.y - (discard_visible() ? 44 : 16))))
            _on_Panel_pressed();
        if (discard_visible()) {
            ImGui::SetCursorPos(ImVec2(top.x, size.y - 30));
            if (ImGui::SmallButton("丢弃")) _on_Button_pressed();
        }
    }
    // ImGui needs End after Begin even when Begin returned false.
    ImGui::End();
}
