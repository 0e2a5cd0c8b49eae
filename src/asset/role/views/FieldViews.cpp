// ImGui views of the field buttons' screens (the field screen, the achievement screen, the
// compensation dialog) and of the title screen. They draw the controllers' state and forward presses.
#include <imgui.h>

#include <string>

#include "asset/other/BugDialog.h"
#include "asset/role/RoleAchievement.h"
#include "asset/role/RoleField.h"
#include "asset/role/RoleTitle.h"
#include "asset/views/ViewKit.h"
#include "util/Json.h"
#include "asset/views/TextWrap.h"

using namespace views;

namespace {
const ImVec4 kGold(1.0f, 0.8f, 0.3f, 1);
const ImVec4 kGrey(0.6f, 0.6f, 0.6f, 1);
}  // namespace

// Draws the tabs, the chosen field's text and its talent rows. State is asked for again at each
// step, so a press handled higher up already affects what is drawn below it in the same frame.
void RoleField::_gui() {
    if (!visible) return;
    bool inside = false;
    if (begin_popup(*this, "领域", ImVec2(560, 640))) {
        inside = hovered();
        ImGui::TextColored(kGold, "%s", chosen_text().c_str());
        // Places the close button 72 pixels before the right edge, at x = 488 when the window is
        // 560 wide.
        ImGui::SameLine(ImGui::GetWindowWidth() - 72);
        if (ImGui::Button("关闭")) press_close();
        if (damaged()) ImGui::TextColored(ImVec4(1, 0.4f, 0.4f, 1), "%s", kDamaged);
        for (size_t i = 0; i < fields().size(); ++i) {
            if (i > 0) ImGui::SameLine();
            // The tab index after "##" separates fields that share a name.
            const std::string label = util::str(fields()[i], "name") + "##tab" + std::to_string(i);
            // Stored before the button because press_tab() may change shown(). Push and pop have
            // to test the same value, or the style colour stack would be left unbalanced.
            const bool on = static_cast<int>(i) == shown();
            if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
            if (ImGui::Button(label.c_str())) press_tab(static_cast<int>(i));
            if (on) ImGui::PopStyleColor();
        }
        if (fields().empty()) ImGui::TextUnformatted("暂无领域");
        ImGui::Separator();
        views::wrapped(field_text());
        ImGui::TextUnformatted(count_text().c_str());
        if (choose_visible()) {
            ImGui::SameLine();
            if (ImGui::Button("选择该领域")) press_choose();
        }
        if (confirm_visible()) {
            // The return value is not needed: ImGui requires EndChild after BeginChild in either
            // case.
            ImGui::BeginChild("confirm", ImVec2(0, 70), true);
            views::wrapped(confirm_text());
            if (ImGui::Button("确定")) press_confirm();
            ImGui::SameLine();
            if (ImGui::Button("取消")) press_cancel();
            ImGui::EndChild();
        }
        // A size of 0, 0 takes all the space left in the window, so this list has to be the last
        // thing in it.
        ImGui::BeginChild("talents", ImVec2(0, 0), true);
        // The loop walks its own copy of the rows, so a press_learn() inside it cannot change the
        // list being walked. The new state shows in the next frame.
        const std::vector<Row> list = rows();
        for (size_t i = 0; i < list.size(); ++i) {
            const Row& row = list[i];
            // The rows share one button label, so the row index is needed to tell the buttons
            // apart.
            ImGui::PushID(static_cast<int>(i));
            ImGui::TextColored(row.learned ? kGold : ImGui::GetStyleColorVec4(ImGuiCol_Text), "%s", row.name.c_str());
            ImGui::SameLine();
            ImGui::TextUnformatted(row.info.c_str());
            ImGui::TextColored(kGrey, "%s", row.need_text.c_str());
            ImGui::TextColored(kGrey, "%s", row.cost_text.c_str());
            if (row.learned) {
                ImGui::TextColored(kGold, "已学习");
            } else if (button("学习", !row.learnable)) {
                press_learn(static_cast<int>(i));
            }
            ImGui::Separator();
            ImGui::PopID();
        }
        ImGui::EndChild();
    }
    end_window();
    if (backdrop_pressed(*this, inside)) press_close();
}

void RoleAchievement::_gui() {
    if (!visible) return;
    bool inside = false;
    if (begin_popup(*this, "成就", ImVec2(320, 210))) {
        inside = hovered();
        for (const auto& [label, value] : counters()) {
            ImGui::TextUnformatted((label + "：").c_str());
            // A fixed x of 140 lines the values up in one column whatever the width of their
            // labels.
            ImGui::SameLine(140);
            ImGui::TextColored(kGold, "%s", value.c_str());
        }
        ImGui::Separator();
        if (ImGui::Button("关闭", ImVec2(96, 32))) press_close();
    }
    end_window();
    if (backdrop_pressed(*this, inside)) press_close();
}

// Unlike the other screens here it makes no backdrop test, so a click outside the dialog is not
// handled in this method; closing goes through the buttons.
void BugDialog::_gui() {
    if (!visible) return;
    if (begin_popup(*this, "暗黑领域", ImVec2(420, 190))) {
        views::wrapped(kText);
        ImGui::Spacing();
        ImGui::TextColored(kGold, "%s", reward_text().c_str());
        ImGui::Spacing();
        if (ImGui::Button("领取", ImVec2(96, 32))) press_claim();
        ImGui::SameLine();
        if (ImGui::Button("关闭", ImVec2(96, 32))) press_close();
    }
    end_window();
}

void RoleTitle::_gui() {
    if (!visible) return;
    bool inside = false;
    if (begin_popup(*this, "称号", ImVec2(440, 520))) {
        inside = hovered();
        ImGui::TextColored(kGold, "%s", worn_text().c_str());
        ImGui::SameLine(ImGui::GetWindowWidth() - 72);
        if (ImGui::Button("关闭")) press_close();
        const std::string note = notice();
        // An empty notice is left out, so it takes no line.
        if (!note.empty()) views::wrapped(note);
        ImGui::Separator();
        ImGui::BeginChild("titles", ImVec2(0, 0), true);
        // Drawn from a local copy, so wearing or taking off a title during the loop does not
        // disturb it. The worn mark moves in the next frame.
        const std::vector<Row> list = rows();
        for (size_t i = 0; i < list.size(); ++i) {
            const Row& row = list[i];
            ImGui::PushID(static_cast<int>(i));
            ImGui::TextColored(colour_of(row.colour), "%s", row.name.c_str());
            if (row.worn) {
                ImGui::SameLine();
                ImGui::TextColored(kGold, "（佩戴中）");
            }
            for (const std::string& a : row.attrs) ImGui::BulletText("%s", a.c_str());
            // A worn title offers to be taken off. Any other gets the wear button, which is passed
            // the inverse of known.
            if (row.worn) {
                if (ImGui::Button("卸下")) press_take_off();
            } else if (button("佩戴", !row.known)) {
                // The index is the position in rows(), so the rows must keep the order the
                // controller uses to look the title up.
                press_wear(static_cast<int>(i));
            }
            ImGui::Separator();
            ImGui::PopID();
        }
        ImGui::EndChild();
    }
    end_window();
    // Evaluated after end_window() with the hover state taken inside the popup, so a click on the
    // popup itself is not mistaken for one on the backdrop.
    if (backdrop_pressed(*this, inside)) press_close();
}
