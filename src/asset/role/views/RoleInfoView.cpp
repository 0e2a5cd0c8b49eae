// ImGui view of RoleInfo: draws the controller's state and forwards presses.
#include "asset/role/RoleInfo.h"
#include "asset/script/player/AttrBuff.h"

#include <imgui.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "asset/script/equ/EquItem.h"
#include "asset/script/skill/Skill.h"
#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "util/AttrTypes.h"
#include "util/EquUtils.h"
#include "util/Json.h"
#include "util/Utils.h"

using namespace views;

namespace {

// Draws the hero's info screen and, after it, the attribute popup and the seal popup as windows of
// their own. Presses reach the controller at once, so a button in the main window can open a popup
// that is drawn later in the same frame. One alpha value is pushed for all three windows and
// popped at the very end, while the background colour covers the main window alone.
void greyed_button(const char* label, bool enabled, const std::function<void()>& press) {
    if (views::button(label, !enabled)) press();
}

// A popup window of the nodes that draw their own (equipment, skills) lies over this screen:
// the screen steps aside while one is open.
bool own_popup_open(const eng::Node& n) {
    // A child already queued for deletion does not count, so the screen returns without waiting
    // for the node to be removed.
    for (const auto& c : n.children())
        if (!c->is_queued_for_deletion() && (dynamic_cast<equ::EquItem*>(c.get()) || dynamic_cast<Skill*>(c.get())))
            return true;
    return false;
}
}  // namespace

void RoleInfo::_gui() {
    // Leaves before anything is pushed, so the style stacks stay balanced. The two popups are
    // skipped along with the main window.
    if (!visible || own_popup_open(*this)) return;
    const ImVec2 s = screen();
    const bool seal_was_open = seal_panel_visible();  // the press that opens it is no backdrop tap
    // Opening fades in; closing plays it backwards.
    float a = static_cast<float>(std::clamp(shown_for() / kAnimSeconds, 0.0, 1.0));
    // Closing replaces the computed value with a steady half.
    if (closing()) a = 0.5f;
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, std::max(0.05f, a) * ImGui::GetStyle().Alpha);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.14f, 0.16f, 0.22f, 1.0f));
    if (begin_window("RoleInfo", {0, kPanelTop}, {s.x, s.y - kPanelTop - kMenuBarHeight})) {
        ImGui::SetWindowFontScale(1.3f);
        ImGui::TextUnformatted(name_text().c_str());
        ImGui::SetWindowFontScale(1.0f);
        if (!title_text().empty()) {
            ImGui::SameLine();
            ImGui::TextColored(colour_of(title_colour()), "【%s】", title_text().c_str());
        }
        ImGui::SameLine();
        ImGui::TextUnformatted(level_text().c_str());
        ImGui::SameLine(ImGui::GetWindowWidth() - 60);
        if (ImGui::Button("关闭")) press_close();
        ImGui::Separator();

        // The six slots of the active set.
        static const char* words[6] = {"武器", "副手", "头盔", "护甲", "鞋子", "饰品"};
        // Three slots and two gaps share the width.
        const float w = (ImGui::GetContentRegionAvail().x - 2 * ImGui::GetStyle().ItemSpacing.x) / 3;
        for (int i = 0; i < 6; ++i) {
            const Slot& sl = slots()[static_cast<size_t>(i)];
            // Two lines, the slot's word and then its level, followed by qh when there is one. A
            // slot without a level reads as empty.
            std::string label = std::string(words[i]) + "\n" + (sl.level.empty() ? "空" : sl.level) +
                                (sl.qh.empty() ? "" : " " + sl.qh) + "##slot" + std::to_string(i);
            // A worn piece is framed in its quality's colour.
            const bool filled = !sl.level.empty();
            // Pushes two colours and one style variable; the matching block after the button has
            // to pop exactly those.
            if (filled) {
                ImVec4 c = colour_of(EquUtils::get_equ_color(sl.quality).value_or(""));
                ImGui::PushStyleColor(ImGuiCol_Border, c);
                // The fill is the frame's colour at 60 percent, so a channel of 1.0 becomes 0.6
                // while the alpha stays full.
                ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(c.x * 0.6f, c.y * 0.6f, c.z * 0.6f, 1));
                ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
            }
            if (ImGui::Button(label.c_str(), ImVec2(w, 48))) press_slot(i);
            if (filled) {
                ImGui::PopStyleVar();
                ImGui::PopStyleColor(2);
            }
            // Slots 2 and 5 end their rows.
            if (i % 3 != 2) ImGui::SameLine();
        }
        ImGui::TextUnformatted(power_text().c_str());
        ImGui::SameLine();
        if (ImGui::Button(set_text().c_str())) press_set();
        ImGui::Separator();

        // Combat attributes, base attributes, elements.
        ImGui::Columns(2, "attrs", false);
        // Values and words are matched by index, so a new combat value needs its word at the same
        // place in kCombatWords.
        for (size_t i = 0; i < combat_values().size(); ++i) {
            ImGui::Text("%s：%s", attrs::kCombatWords[i], combat_values()[i].c_str());
            ImGui::NextColumn();
        }
        // Ends the two-column layout; without it everything below would go on filling columns.
        ImGui::Columns(1);
        ImGui::Separator();
        for (size_t i = 0; i < base_values().size(); ++i) {
            ImGui::Text("%s%s", Utils::get_select_string(static_cast<int64_t>(i)).c_str(), base_values()[i].c_str());
            if (i + 1 < base_values().size()) ImGui::SameLine();
        }
        static const char* elements[5] = {"火", "水", "雷", "风", "毒"};
        // The table above has five words, so element_values must not hold more than five entries.
        for (size_t i = 0; i < element_values().size(); ++i) {
            ImGui::Text("%s：%s", elements[i], element_values()[i].c_str());
            if (i + 1 < element_values().size()) ImGui::SameLine();
        }
        ImGui::Separator();
        ImGui::Text("冒险者：%s", adv_name().c_str());
        ImGui::SameLine();
        if (ImGui::Button("冒险者等级")) press_adv();

        if (ImGui::Button("属性点")) _on_re_attr_pressed();
        ImGui::SameLine();
        if (ImGui::Button("增益属性")) press_buff();
        ImGui::SameLine();
        if (ImGui::Button("技能")) press_skill();
        ImGui::SameLine();
        if (ImGui::Button("魂器")) press_hq();
        ImGui::SameLine();
        if (ImGui::Button("称号")) press_title();
        ImGui::SameLine();
        if (ImGui::Button(seal_button_text().c_str())) press_seal();

        // The buff list may be null, and it is part of this window: it fills the room left at the
        // bottom. A tap on it goes to the list's own backdrop_pressed.
        if (attr_buff() && attr_buff()->visible) {
            ImGui::Separator();
            ImGui::BeginChild("buffs", ImVec2(0, 0), true);
            for (const auto& l : attr_buff()->lines()) ImGui::TextUnformatted(l.c_str());
            if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0)) attr_buff()->backdrop_pressed();
            ImGui::EndChild();
        }
    }
    end_window();
    ImGui::PopStyleColor();

    if (attr_panel_visible()) {
        if (begin_popup(*this, "属性加点", ImVec2(400, 330))) {
            ImGui::Text("剩余属性点：%s", util::number_text(pending_pool()).c_str());
            for (int64_t st : kSteps) {
                // Read before press_step can change the step, so push and pop agree.
                const bool chosen = step() == st;
                if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.6f, 0.4f, 0.1f, 1));
                // A step of -1 is shown as the maximum, the others as their amount, so 10 would
                // read +10.
                std::string label = (st == -1 ? std::string("最大") : "+" + std::to_string(st)) + "##step" +
                                    std::to_string(st);
                if (ImGui::Button(label.c_str())) press_step(st);
                if (chosen) ImGui::PopStyleColor();
                ImGui::SameLine();
            }
            // Every step button leaves the row open with SameLine; this closes it.
            ImGui::NewLine();
            for (int i = 0; i < 5; ++i) {
                // The minus and plus labels repeat on all five rows, so the row number has to be
                // part of their ids.
                ImGui::PushID(i);
                // The figures are the pending ones, changed through plus and minus; saving and
                // resetting are separate presses below.
                ImGui::Text("%s%s", Utils::get_select_string(i).c_str(), util::number_text(pending(i)).c_str());
                ImGui::SameLine(200);
                if (ImGui::Button(" - ")) press_attr_minus(i);
                ImGui::SameLine();
                if (ImGui::Button(" + ")) press_attr_plus(i);
                ImGui::PopID();
            }
            ImGui::Separator();
            if (ImGui::Button("保存")) press_attr_save();
            ImGui::SameLine();
            if (ImGui::Button("重置")) press_attr_reset();
            ImGui::SameLine();
            if (ImGui::Button("关闭##attr")) press_attr_close();
        }
        end_window();
    }

    if (seal_panel_visible()) {
        bool inside = false;
        if (begin_popup(*this, seal_title().c_str(), ImVec2(420, 300))) {
            // The flag makes a child window count as inside, so a tap on one is not mistaken for a
            // tap on the backdrop.
            inside = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
            views::wrapped(seal_text());
            ImGui::Separator();
            // The callback runs only when the button is enabled and pressed.
            greyed_button(seal_break_text().c_str(), seal_break_enabled(), [this] { press_seal_break(); });
            ImGui::SameLine();
            if (ImGui::Button("关闭##seal")) press_seal_close();
        }
        end_window();
        // A tap closes the seal popup only if it was already open when the frame began, the screen
        // has input, and the pointer is outside both this popup and any modeless window.
        if (seal_was_open && has_input() && !inside && ImGui::IsMouseClicked(0) && !pointer_on_modeless_window()) press_seal_backdrop();
    }
    // Matches the push made before the main window, so no return may be added in between.
    ImGui::PopStyleVar();
}
