// ImGui view of YsSkillCard, card_skill_info: draws the controller's state and forwards presses.
#include "asset/YsAsset/card/SkillCard.h"

#include <imgui.h>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"

// Draws the skill bar near the bottom of the screen and the tip box above it, rebuilt each frame
// from the controllers' state. A card button reports its down and up edges separately, so a held
// button reaches SkillCard as press() and later release(). Past the visibility check, End runs
// whatever Begin returned, as ImGui requires.
void YsSkillCard::_gui() {
    if (!visible) return;
    const ImVec2 s = views::screen();
    ImGui::SetNextWindowPos(ImVec2(s.x / 2, s.y - 150), ImGuiCond_Always, ImVec2(0.5f, 0));
    ImGui::SetNextWindowSize(ImVec2(420, 130));
    const std::string id = "元素技能##ys" + std::to_string(reinterpret_cast<uintptr_t>(this));
    if (ImGui::Begin(id.c_str(), nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse)) {
        for (size_t i = 0; i < cards_.size(); ++i) {
            SkillCard* c = cards_[i];
            if (!c) continue;
            ImGui::PushID(static_cast<int>(i));
            const std::string label =
                c->shown() ? c->skill_name() + "\nLv. " + util::number_text(c->lv()) : std::string("  \n  ");
            ImGui::Button(label.c_str(), ImVec2(90, 60));
            // Both tests look at the last item submitted, so they must directly follow the Button.
            if (ImGui::IsItemActivated()) c->press();
            if (ImGui::IsItemDeactivated()) c->release();
            ImGui::PopID();
            if (i + 1 < cards_.size()) ImGui::SameLine();
        }
        bool on = auto_on();
        if (ImGui::Checkbox("自动释放", &on)) set_auto(on);
    }
    ImGui::End();
}

void card_skill_info::_gui() {
    const ImVec2 s = views::screen();
    // The pivot's 1 puts the bottom edge at s.y - 160, 10 pixels above the skill bar's top at s.y
    // - 150; with a height of 0 the box fits its text and grows upward.
    ImGui::SetNextWindowPos(ImVec2(s.x / 2, s.y - 160), ImGuiCond_Always, ImVec2(0.5f, 1));
    ImGui::SetNextWindowSize(ImVec2(320, 0));
    const std::string id = "##ys_tip" + std::to_string(reinterpret_cast<uintptr_t>(this));
    if (ImGui::Begin(id.c_str(), nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs))
        views::wrapped(text_);
    ImGui::End();
}
