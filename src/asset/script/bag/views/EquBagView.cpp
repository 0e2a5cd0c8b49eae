// ImGui view of EquBag: draws the controller's state and forwards presses.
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
}  // namespace

void bag::EquBag::draw() {
    // The buttons of a row go on while they fit the panel and wrap to the next line when not.
    bool first = true;
    // Call it just before drawing a button with the same label. SameLine puts the cursor behind
    // the previous button, so the space left can be measured: a button 68 wide with 50 left goes
    // to a new line.
    auto next = [&first](const std::string& label) {
        // The true argument leaves out the text from "##" on, which ImGui does not show either;
        // otherwise a hidden suffix would make buttons wrap too early.
        const float w = ImGui::CalcTextSize(label.c_str(), nullptr, true).x + 2 * ImGui::GetStyle().FramePadding.x;
        if (!first) {
            ImGui::SameLine();
            if (ImGui::GetContentRegionAvail().x < w) ImGui::NewLine();
        }
        first = false;
    };
    for (int i = 0; i < kTabs; ++i) {
        std::string l = EquUtils::kSlots[size_t(i)];
        if (i == temp_index()) l = "[" + l + "]";
        // The hidden suffix keeps the tab's ID apart from another button with the same visible
        // text.
        l += "##slot" + std::to_string(i);
        next(l);
        if (ImGui::Button(l.c_str())) press_tab(i);
    }
    next(filter_button_text());
    ImGui::BeginDisabled(!filter_button_enabled());
    if (ImGui::Button(filter_button_text().c_str())) press_tz_filter();
    ImGui::EndDisabled();
    next("出售");
    if (ImGui::Button("出售")) press_sale_toggle();
    if (sale_shown()) {
        // Restarts the row, so the first sell button skips SameLine and lands below the buttons
        // above.
        first = true;
        for (const auto& q : sale_qualities()) {
            const std::string l = "出售" + q + "##sell";
            next(l);
            ImGui::PushStyleColor(ImGuiCol_Text, views::item_colour(EquUtils::get_equ_color(q).value_or("")));
            if (ImGui::Button(l.c_str())) press_sell(q);
            ImGui::PopStyleColor();
        }
    }
    if (filter_shown()) {
        ImGui::BeginChild("tz", ImVec2(0, 140), true);
        for (const auto& n : tz_filter_list()) {
            // Checkbox flips this copy; the tick itself changes through press_tz_tick, which runs
            // just in the frame of the click.
            bool on = ticked(n);
            if (ImGui::Checkbox(n.c_str(), &on)) press_tz_tick(n, on);
        }
        ImGui::EndChild();
        if (ImGui::Button("重置")) press_tz_reset();
        ImGui::SameLine();
        if (ImGui::Button("确定##tz")) press_tz_apply();
        ImGui::SameLine();
        if (ImGui::Button("关闭##tz")) press_tz_close();
    }
    // Size 0, 0 takes the space that is left, so the grid has to come last.
    ImGui::BeginChild("equgrid", ImVec2(0, 0), true);
    const int p = draw_grid(tree(), tiles());
    ImGui::EndChild();
    if (p >= 0) press_tile(p);
}
