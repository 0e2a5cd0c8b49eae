// ImGui view of SoulTrialScene: draws the controller's state and forwards presses.
#include "asset/main/SoulTrialScene.h"

#include <imgui.h>
#include <algorithm>
#include <functional>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/SceneTree.h"
#include "util/Json.h"

namespace {
using views::begin_popup;
using views::button;
using views::hovered;
using views::mask_pressed;

ImVec4 vec(const SoulTrialScene::Colour& c) { return ImVec4(c.r, c.g, c.b, c.a); }
}  // namespace

// One popup shows one of three bodies: the reset notice, the blessing page or the trial page. The
// notice is tested first, so it hides the other two until it is dismissed.
void SoulTrialScene::_gui() {
    if (!visible) return;
    bool inside = false, appearing = false;
    if (begin_popup(*this, "灵魂试炼", ImVec2(640, 520))) {
        inside = hovered();
        // Like the hover test, this asks about the current window and must run before end_window.
        // Both values stay false when the popup is not drawn.
        appearing = ImGui::IsWindowAppearing();
        if (notice_visible()) {
            ImGui::TextColored(ImVec4(1.0f, 0.6f, 0.4f, 1), "灵魂试炼已重置");
            views::wrapped("灵魂试炼的层数上限已调整为1000层，试炼进度、转生次数与灵魂点已重置，灵魂精华与赐福保留。");
            if (ImGui::Button("知道了")) press_notice_close();
        } else if (bless_visible()) {
            ImGui::TextUnformatted(essence_label().c_str());
            ImGui::SameLine();
            if (button("第一页", page_button_disabled(1))) press_page(1);
            ImGui::SameLine();
            if (button("第二页", page_button_disabled(2))) press_page(2);
            // Four columns with three gaps of 8 between them: 632 units of free width give (632 -
            // 24) / 4 = 152 per slot.
            const float w = (ImGui::GetContentRegionAvail().x - 3 * 8) / 4;
            for (int i = 0; i < kSlots; ++i) {
                const Slot& s = slots()[static_cast<size_t>(i)];
                // Slots may show the same text, so the index is pushed to keep their ids apart.
                ImGui::PushID(i);
                // Halving the three colour channels darkens the tint behind the label; alpha stays
                // as it is.
                ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(s.tint.r * 0.5f, s.tint.g * 0.5f, s.tint.b * 0.5f, s.tint.a));
                // The slot's scale applies to height and width alike: at 1.25 the height is 55 and
                // the column width grows by a quarter.
                const float h = static_cast<float>(44 * s.scale);
                const std::string label = s.text + "\n" + s.lv_label;
                // The button must come first in this condition. It is what draws the slot, so
                // testing enabled before it would make disabled slots vanish instead of merely
                // ignoring the press.
                if (ImGui::Button(label.c_str(), ImVec2(static_cast<float>(w * s.scale), h)) && s.enabled) press_slot(i);
                ImGui::PopStyleColor();
                ImGui::PopID();
                if (i % 4 != 3) ImGui::SameLine();
            }
            ImGui::Separator();
            ImGui::TextColored(vec(quality_colour()), "%s", quality_label().c_str());
            // A negative height means all the space left except 44 units, which stay free for the
            // button row. Long descriptions scroll inside the child.
            ImGui::BeginChild("bless_detail", ImVec2(0, -44));
            views::wrapped(bless_info());
            ImGui::Separator();
            views::wrapped(bless_tip());
            ImGui::EndChild();
            if (button(upgrade_button().text.c_str(), upgrade_button().disabled, ImVec2(120, 32))) press_upgrade();
            ImGui::SameLine();
            if (ImGui::Button("返回", ImVec2(80, 32))) press_bless_close();
        } else {
            ImGui::BeginChild("trial_info", ImVec2(0, 170));
            views::wrapped(info_text());
            ImGui::EndChild();
            ImGui::Separator();
            ImGui::TextUnformatted(points_label().c_str());
            ImGui::SameLine();
            ImGui::TextUnformatted("每次分配：");
            for (int64_t v : step_values()) {
                ImGui::SameLine();
                // A step of -1 stands for spending everything and gets a word instead of a number.
                // The raw value is still what press_step receives and add_num is compared with.
                const std::string label = v == -1 ? std::string("全部") : std::to_string(v);
                ImGui::PushID(static_cast<int>(v));
                if (ImGui::RadioButton(label.c_str(), add_num == v)) press_step(v);
                ImGui::PopID();
            }
            // The position in this list is also the index into attr_labels and the argument of
            // press_add, so all three must keep the same order.
            static const char* names[5] = {"力量", "体质", "敏捷", "精神", "智力"};
            for (int i = 0; i < 5; ++i) {
                // All five buttons are labelled +, so the pushed id is what tells them apart.
                ImGui::PushID(100 + i);
                ImGui::Text("%s  %s", names[i], attr_labels()[static_cast<size_t>(i)].c_str());
                ImGui::SameLine(160);
                if (ImGui::SmallButton("+")) press_add(i);
                ImGui::PopID();
            }
            if (ImGui::Button(reset_label().c_str())) press_reset();
            ImGui::SameLine();
            if (ImGui::Button("灵魂赐福")) press_bless_open();
            ImGui::Separator();
            if (button(challenge_button().text.c_str(), challenge_button().disabled, ImVec2(120, 36))) press_challenge();
            ImGui::SameLine();
            if (button(auto_button().text.c_str(), auto_button().disabled, ImVec2(120, 36))) press_auto();
            ImGui::SameLine();
            if (button(rebirth_button().text.c_str(), rebirth_button().disabled, ImVec2(120, 36))) press_rebirth();
            ImGui::SameLine();
            if (ImGui::Button("关闭", ImVec2(80, 36))) press_close();
            // Why the greyed buttons are greyed.
            if (!buttons_note().empty()) ImGui::TextDisabled("%s", buttons_note().c_str());
        }
    }
    end_window();
    // Runs after the popup has ended, whichever body was drawn. A press on the mask therefore
    // closes the whole screen, even from the notice or the blessing page, whose own buttons close
    // only that part.
    if (mask_pressed(*this, inside, appearing)) press_close();
}
