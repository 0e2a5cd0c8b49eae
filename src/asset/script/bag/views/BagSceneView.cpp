// ImGui view of BagScene: draws the controller's state and forwards presses.
#include "asset/script/bag/BagScene.h"
#include "asset/script/bag/EquBag.h"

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
using views::screen;
}  // namespace

// What follows a press asks the controller again, so a change made by press_tab can already decide
// which page is drawn in this frame.
void bag::BagScene::_gui() {
    const ImVec2 s = screen();
    // The window takes its background colour when it begins, so the colour is popped right after,
    // open or not, and does not reach the widgets inside.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.18f, 0.17f, 0.15f, 1.0f));
    const bool open = begin_window("背包", {0, views::kPanelTop}, {s.x, s.y - views::kPanelTop - views::kMenuBarHeight});
    ImGui::PopStyleColor();
    if (open) {
        if (ImGui::Button(tab() == GOODS ? "[物品]" : "物品")) press_tab(GOODS);
        ImGui::SameLine();
        if (ImGui::Button(tab() == EQUIPMENT ? "[装备]" : "装备")) press_tab(EQUIPMENT);
        ImGui::SameLine();
        if (ImGui::Button("宝石")) press_gems();
        ImGui::SameLine();
        if (ImGui::Button("关闭")) press_close();
        ImGui::Separator();
        if (tab() == EQUIPMENT && equ_bag()) {
            equ_bag()->draw();
        } else {
            // Keeps 110 pixels below the grid for the name, description and buttons: with 500
            // left, the grid gets 390.
            ImGui::BeginChild("grid", ImVec2(0, ImGui::GetContentRegionAvail().y - 110), true);
            const int p = draw_grid(tree(), tiles());
            ImGui::EndChild();
            // Acted on after the grid is drawn, so the handler may change the tiles without
            // disturbing the drawing.
            if (p >= 0) press_tile(p);
            ImGui::TextColored(ImVec4(1, 0.85f, 0.4f, 1), "%s", name_text().c_str());
            views::wrapped(info_text());
            if (buttons_shown()) {
                if (ImGui::Button("使用")) press_use();
                if (use_all_shown()) {
                    ImGui::SameLine();
                    ImGui::BeginDisabled(!use_all_enabled());
                    if (ImGui::Button("全部使用")) press_use_all();
                    ImGui::EndDisabled();
                }
                ImGui::SameLine();
                if (ImGui::Button("丢弃")) press_remove();
                // The hint, that pressing again discards the whole stack, shows at a count of
                // exactly 1.
                if (remove_count() == 1) {
                    ImGui::SameLine();
                    ImGui::TextDisabled("再次点击丢弃整组");
                }
            }
        }
    }
    // Stands outside the test because ImGui wants every Begin closed, even when the window is
    // collapsed.
    end_window();
}
