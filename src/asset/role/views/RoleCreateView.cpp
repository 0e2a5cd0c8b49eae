// ImGui view of RoleCreate: draws the controller's state and forwards presses.
#include "asset/role/RoleCreate.h"

#include <imgui.h>
#include <algorithm>
#include <cstdio>

#include "asset/role/RoleSaveItem.h"
#include "asset/role/views/RoleSaveItemView.h"
#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/Fonts.h"

using namespace views;

// Draws the hero creation screen and, when asked for, the difficulty popup on top of it. Every
// press goes to the controller, whose getters supply the job, points, mode and name for drawing.
// The overlay flag is read once at the start, so it both disables the screen and draws the popup
// within the same frame, and a press on the difficulty button shows its effect in the next one.
void RoleCreate::_gui() {
    // Indexed by mode number: the boxes use 1 to 3, and 0 gives an empty text.
    static const char* modes[4] = {"", "普通", "地狱", "深渊"};
    const bool overlay = mode_overlay_visible();
    if (begin_screen(*this, "RoleCreate")) {
        // The difficulty overlay lies over the screen: while it shows, a tap reaches it alone.
        ImGui::BeginDisabled(overlay);
        // Bound once, so name and description belong to the same job even if an arrow is pressed
        // between them.
        const JobInfo& j = jobs()[select_id()];
        // The job between its two arrows, its preview under its name.
        const float w = ImGui::GetContentRegionAvail().x;
        const float arrow = ImGui::GetFrameHeight();
        const ImVec2 box(160, 160);
        const ImVec2 top = ImGui::GetCursorPos();
        ImGui::SetCursorPos(ImVec2(top.x + (w - ImGui::CalcTextSize(j.name).x) / 2, top.y));
        ImGui::Text("%s", j.name);
        // Centres the arrows on the preview: with an arrow of 24 they start 80 - 12 = 68 pixels
        // below its top.
        const float mid = ImGui::GetCursorPosY() + box.y / 2 - arrow / 2;
        ImGui::SetCursorPosX(top.x + (w - box.x) / 2);
        animation(tree(), preview_sprite(), preview_frames_anim(), box);
        // The arrows are placed by hand, so the position under the preview is kept and restored
        // for what follows.
        const ImVec2 below = ImGui::GetCursorPos();
        ImGui::SetCursorPos(ImVec2(top.x + (w - box.x) / 2 - arrow - 24, mid));
        if (ImGui::ArrowButton("left", ImGuiDir_Left)) press_left();
        ImGui::SetCursorPos(ImVec2(top.x + (w + box.x) / 2 + 24, mid));
        if (ImGui::ArrowButton("right", ImGuiDir_Right)) press_right();
        ImGui::SetCursorPos(below);
        views::wrapped(j.info);
        ImGui::Separator();
        // Five buttons and four gaps fill a row: 392 pixels with gaps of 8 give 72 each.
        const float aw = (ImGui::GetContentRegionAvail().x - 4 * ImGui::GetStyle().ItemSpacing.x) / 5;
        for (int i = 0; i < 10; ++i) {
            // Kept in a variable so that press_attr cannot unbalance the push and pop.
            bool chosen = choose_index() == i;
            if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.6f, 0.4f, 0.1f, 1));
            if (ImGui::Button(attr_label(i).c_str(), ImVec2(aw, 0))) press_attr(i);
            if (chosen) ImGui::PopStyleColor();
            if (i % 5 != 4) ImGui::SameLine();
        }
        views::wrapped(info_line());
        // The value's label keeps the width of three digits: " - " and " + " stay under the finger
        // while it grows.
        const float value_x = ImGui::GetCursorPosX();
        ImGui::Text("当前：%d", attr_array()[choose_index()]);
        ImGui::SameLine(value_x + ImGui::CalcTextSize("当前：000").x + ImGui::GetStyle().ItemSpacing.x);
        if (ImGui::Button(" - ")) press_minus();
        ImGui::SameLine();
        if (ImGui::Button(" + ")) press_plus();
        ImGui::SameLine();
        ImGui::TextUnformatted(points_label().c_str());
        ImGui::Text("难度：%s", modes[mode()]);
        ImGui::SameLine();
        if (ImGui::Button("选择难度")) press_mode_button();
        // Refilled from the controller each frame; set_name runs only on an edit. It holds 63
        // bytes and a terminator, or 21 Chinese characters at three bytes each.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s", name().c_str());
        if (ImGui::InputText("名称", buf, sizeof buf)) set_name(buf);
        if (ImGui::Button("创建角色", ImVec2(200, 40))) press_create();
        ImGui::SameLine();
        ImGui::TextUnformatted(slot_counter().c_str());
        ImGui::Separator();
        draw_tiles(tree(), [this](int k) { return tile(k); });
        ImGui::EndDisabled();
    }
    end_window();
    if (overlay) {
        // The mode boxes; a tap beside them, or on its close, closes the overlay.
        bool inside = false;
        if (begin_popup(*this, "选择难度", ImVec2(360, 140))) {
            inside = hovered();
            if (close_button()) press_mode_overlay();
            const float gap = ImGui::GetStyle().ItemSpacing.x;
            const float bw = (ImGui::GetContentRegionAvail().x - 2 * gap) / 3;
            for (int m = 1; m <= 3; ++m) {
                if (m > 1) ImGui::SameLine();
                if (ImGui::Button(modes[m], ImVec2(bw, 48))) press_mode_box(m);
            }
        }
        end_window();
        if (backdrop_pressed(*this, inside)) press_mode_overlay();
    }
}
