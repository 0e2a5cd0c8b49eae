// ImGui view of EquItem: draws the controller's state and forwards presses.
#include "asset/script/equ/EquItem.h"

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
using views::begin_popup;

// An empty colour means the default text colour, so nothing is pushed; otherwise the push and the
// pop must stay paired, or the colour would spill into what is drawn next.
void text_in(const std::string& c, const std::string& text) {
    if (c.empty()) views::wrapped(text);
    else {
        ImGui::PushStyleColor(ImGuiCol_Text, views::item_colour(c));
        views::wrapped(text);
        ImGui::PopStyleColor();
    }
}
}  // namespace

void equ::EquItem::_gui() {
    // Leaves before begin_popup, so no end_window is owed on this path.
    if (!entry() || closing()) return;
    if (begin_popup(*this, "装备", ImVec2(560, 640))) {
        // Its one close button sits at the title line's end, where nothing opening below can move
        // it, and far from "卸下".
        if (views::close_button()) closeEqu();
        text_in(name_colour(), name_text());
        // A width of 0 takes all the room there is; with the comparison open, 270 leaves the right
        // side to the second box.
        ImGui::BeginChild("lines", ImVec2(compare_shown() ? 270 : 0, 300), true);
        for (const auto& l : lines()) {
            text_in(l.colour, l.text);
            if (!l.socket.empty()) {
                ImGui::SameLine();
                // The part after ## is not shown but makes the id: both sockets' buttons read the
                // same, and the socket name tells them apart.
                if (ImGui::SmallButton(("取出##" + l.socket).c_str())) press_take_out(l.socket);
            }
        }
        ImGui::EndChild();
        if (compare_shown()) {
            ImGui::SameLine();
            ImGui::BeginChild("compare", ImVec2(0, 300), true);
            for (const auto& l : compare_lines()) text_in(l.colour, l.text);
            if (!compare_diff().empty()) ImGui::Separator();
            for (const auto& l : compare_diff()) text_in(l.colour, l.text);
            ImGui::EndChild();
        }
        ImGui::Separator();
        // The action row keeps its place: what opens (the charge line, the work panel) opens under it.
        if (!chat_mode()) {
            // Chat mode drops equip, sell and both charge buttons; lock, work, gems and compare
            // remain.
            if (ImGui::Button(equip_text().c_str())) press_equip();
            ImGui::SameLine();
            if (ImGui::Button("出售")) press_sell();
            ImGui::SameLine();
        }
        if (ImGui::Button(lock_text().c_str())) press_lock();
        if (!chat_mode()) {
            ImGui::SameLine();
            // The second argument greys the button, so it opens the charge line but cannot be
            // pressed again while the line shows.
            if (views::button("充能", charge_shown())) press_charge_panel();
        }
        ImGui::SameLine();
        if (ImGui::Button("加工")) press_work();
        ImGui::SameLine();
        if (ImGui::Button("宝石")) press_gems();
        ImGui::SameLine();
        // Just the label depends on the state; both labels lead to press_compare.
        if (ImGui::Button(compare_shown() ? "关闭对比" : "对比")) press_compare();
        if (tz_info_button()) {
            ImGui::SameLine();
            if (ImGui::Button("套装详情")) press_tz_info();
        }
        // The charge line, kept whether it shows or not.
        if (charge_shown()) {
            ImGui::TextUnformatted(charge_level_text().c_str());
            ImGui::SameLine();
            ImGui::TextUnformatted(charge_cost_text().c_str());
            if (!chat_mode()) {
                ImGui::SameLine();
                // The suffix gives this button an id of its own, since the one in the action row
                // has the same label.
                if (ImGui::SmallButton("充能##up")) press_charge_up();
            }
            ImGui::SameLine();
            if (ImGui::SmallButton("说明")) press_charge_info();
        } else {
            ImGui::Dummy(ImVec2(1, ImGui::GetFrameHeight()));
        }
        if (info_shown()) {
            // The help text is itself the button that closes it. press_info_panel clears both
            // flags, so an open set description goes away with it.
            if (ImGui::Selectable("充能：消耗暗黑碎片提升充能等级（最高6级），按装备初始基础属性的比例额外增加属性。（点击关闭）"))
                press_info_panel();
        }
        if (tz_info_shown()) {
            ImGui::BeginChild("tzinfo", ImVec2(0, 120), true);
            views::wrapped(tz_info());
            ImGui::EndChild();
        }
        if (work_shown()) {
            ImGui::Separator();
            const std::string qh = "强化 " + qh_cost_text();
            if (ImGui::Button(qh.c_str())) press_enhance();
            ImGui::SameLine();
            // The checkbox writes into this local copy; the controller changes solely through
            // set_ten_step.
            bool ten = ten_step();
            if (ImGui::Checkbox("十连", &ten)) set_ten_step(ten);
            ImGui::SameLine();
            if (ImGui::Button("洗练")) press_reroll();
            // Always there (greyed until a reroll can be undone), so the buttons after it stay put.
            ImGui::SameLine();
            if (views::button("撤销", !undo_available())) press_undo_reroll();
            ImGui::SameLine();
            if (ImGui::Button("保留词条")) press_marks_panel(!marks_shown());
            ImGui::SameLine();
            if (ImGui::Button("?")) work_help().press_tip();
            if (marks_shown()) {
                // Read from the stored entry in this frame, so the boxes follow a reroll. Anything
                // but an array gives no boxes.
                const json& o = (*entry())["last_equ"]["other_attr"];
                for (int64_t i = 0; o.is_array() && i < int64_t(o.size()); ++i) {
                    // The tick is rebuilt from marks() each frame, so press_mark has to record the
                    // change for it to last. Marks count from 0 and labels from 1: mark 0 is the
                    // box "词条1".
                    bool on = std::find(marks().begin(), marks().end(), i) != marks().end();
                    ImGui::PushID(int(i));
                    if (ImGui::Checkbox(("词条" + std::to_string(i + 1)).c_str(), &on)) press_mark(i);
                    ImGui::PopID();
                    // Also runs after the last box, which puts the price note on the same row.
                    ImGui::SameLine();
                }
                ImGui::TextDisabled("每条保留消耗500红宝石");
            }
            // The flag is tested first, so the help text is not even submitted while hidden.
            if (work_help().shown && ImGui::Selectable(EquWork::text())) work_help().press_panel();
            if (ImGui::Button("收起加工")) press_work_close();
        }
    }
    // Reached whether or not begin_popup returned true, which keeps begin and end paired.
    end_window();
}
