// ImGui views of the element gifts and the specializations.
#include <imgui.h>

#include <string>

#include "asset/YsAsset/Skill/YsSpecialization.h"
#include "asset/YsAsset/card/SkillCard.h"
#include "asset/YsAsset/gif/YsGif.h"
#include "asset/views/ViewKit.h"
#include "asset/views/TextWrap.h"

// Draws the gift list, the specialization list, the skill bar and its tip. The two lists share one
// pattern: a popup with a block per row, a button that calls into that row, and closing by button
// or backdrop. The skill bar and tip are plain ImGui windows placed by hand from the screen size.
// Nothing is cached between frames, so a press shows its effect as soon as the controller's state
// is read again.
void YsGif::_gui() {
    if (!visible) return;
    bool inside = false;
    if (views::begin_popup(*this, "元素秘境奖励", ImVec2(460, 420))) {
        inside = views::hovered();
        for (size_t i = 0; i < rows_.size(); ++i) {
            YsGifItem& row = rows_[i];
            ImGui::PushID(static_cast<int>(i));
            ImGui::TextColored(ImVec4(1, 0.85f, 0.4f, 1), "%s", row.name().c_str());
            views::wrapped(row.text());
            // The handler runs in the middle of the loop while row refers into rows_, so it must
            // not add or remove rows.
            if (views::button("领取", !row.claim_enabled())) row.press_claim();
            ImGui::Separator();
            ImGui::PopID();
        }
        if (ImGui::Button("关闭")) press_close();
    }
    end_window();
    if (views::backdrop_pressed(*this, inside)) press_close();
}

// Unlike the gifts, the learn button is enabled on every row; whether learning is possible is left
// to press_learn.
void YsSpecialization::_gui() {
    if (!visible) return;
    bool inside = false;
    if (views::begin_popup(*this, "元素专精", ImVec2(460, 440))) {
        inside = views::hovered();
        for (size_t i = 0; i < rows_.size(); ++i) {
            YsSzItem& row = rows_[i];
            ImGui::PushID(static_cast<int>(i));
            ImGui::TextColored(ImVec4(1, 0.85f, 0.4f, 1), "%s", row.name().c_str());
            views::wrapped(row.text());
            if (ImGui::Button("学习")) row.press_learn();
            ImGui::Separator();
            ImGui::PopID();
        }
        if (ImGui::Button("关闭")) press_close();
    }
    end_window();
    if (views::backdrop_pressed(*this, inside)) press_close();
}

void YsSkillCard::_gui() {
    if (!visible) return;
    const ImVec2 s = views::screen();
    // The window hangs down from this point: 150 pixels minus its height of 130 leaves a 20-pixel
    // margin at the bottom.
    ImGui::SetNextWindowPos(ImVec2(s.x / 2, s.y - 150), ImGuiCond_Always, ImVec2(0.5f, 0));
    ImGui::SetNextWindowSize(ImVec2(420, 130));
    // ImGui shows only the part before ##, while the object's address makes the window ID unique
    // per instance.
    const std::string id = "元素技能##ys" + std::to_string(reinterpret_cast<uintptr_t>(this));
    if (ImGui::Begin(id.c_str(), nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse)) {
        for (size_t i = 0; i < cards_.size(); ++i) {
            SkillCard* c = cards_[i];
            if (!c) continue;
            ImGui::PushID(static_cast<int>(i));
            // A card that is not shown still gets a blank button, so the other cards keep their
            // places.
            const std::string label =
                c->shown() ? c->skill_name() + "\nLv. " + util::number_text(c->lv()) : std::string("  \n  ");
            ImGui::Button(label.c_str(), ImVec2(90, 60));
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
    // Anchored by its bottom edge, so longer text extends the box upward and not over the skill
    // bar.
    ImGui::SetNextWindowPos(ImVec2(s.x / 2, s.y - 160), ImGuiCond_Always, ImVec2(0.5f, 1));
    ImGui::SetNextWindowSize(ImVec2(320, 0));
    const std::string id = "##ys_tip" + std::to_string(reinterpret_cast<uintptr_t>(this));
    if (ImGui::Begin(id.c_str(), nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs))
        views::wrapped(text_);
    ImGui::End();
}
