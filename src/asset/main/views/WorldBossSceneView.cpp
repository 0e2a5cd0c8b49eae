// ImGui view of WorldBossScene, WorldBossShopItem, WorldBossShopScene: draws the controller's state and forwards presses.
#include "asset/main/WorldBossScene.h"

#include <imgui.h>
#include <algorithm>
#include <functional>
#include <string>

#include "asset/main/SoulTrialScene.h"
#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/SceneTree.h"
#include "util/Json.h"

namespace {
using views::begin_popup;
using views::hovered;
using views::mask_pressed;
}  // namespace

void WorldBossScene::_gui() {
    if (!visible) return;
    bool inside = false, appearing = false;
    if (begin_popup(*this, "世界BOSS", ImVec2(600, 440))) {
        inside = hovered();
        appearing = ImGui::IsWindowAppearing();
        // The list is 170 wide and leaves 44 units at the bottom; the info child beside it leaves
        // the same, so the buttons fit under both.
        ImGui::BeginChild("boss_list", ImVec2(170, -44), true);
        for (size_t i = 0; i < boss_list().size(); ++i) {
            // The index serves as id, so bosses with equal names can still be picked separately.
            ImGui::PushID(static_cast<int>(i));
            const std::string name = util::str(boss_list()[i], "name");
            // selected() is a position in boss_list, the same number press_boss receives. A value
            // that matches no position highlights nothing.
            if (ImGui::Selectable(name.c_str(), selected() == static_cast<int>(i))) press_boss(static_cast<int>(i));
            ImGui::PopID();
        }
        ImGui::EndChild();
        ImGui::SameLine();
        ImGui::BeginChild("boss_info", ImVec2(0, -44));
        views::wrapped(info_text());
        ImGui::EndChild();
        if (ImGui::Button(challenge_text().c_str(), ImVec2(130, 34))) press_challenge();
        ImGui::SameLine();
        if (ImGui::Button(quick_text().c_str(), ImVec2(110, 34))) press_quick();
        ImGui::SameLine();
        if (ImGui::Button("世界BOSS商店", ImVec2(130, 34))) press_shop();
        ImGui::SameLine();
        if (ImGui::Button("关闭", ImVec2(80, 34))) press_close();
    }
    end_window();
    // A press on the mask does the same as the close button. The two flags were gathered while the
    // popup was the current window and stay false if it was not drawn.
    if (mask_pressed(*this, inside, appearing)) press_close();
}

// Opens no window of its own, so it must be called while one is current; WorldBossShopScene calls
// it inside its scrolling child. Pushing the object's address as id keeps the equal button labels
// of different rows apart.
void WorldBossShopItem::draw_row() {
    ImGui::PushID(this);
    if (!img().empty()) {
        views::picture(tree(), img(), ImVec2(40, 40));
        ImGui::SameLine();
    }
    ImGui::TextColored(ImVec4(1.0f, 0.9f, 0.5f, 1), "%s", label().c_str());
    views::wrapped(info());
    // Walks the choices as integers, which relies on the values from kOne to kAll being
    // consecutive.
    for (int c = kOne; c <= kAll; ++c) {
        if (ImGui::RadioButton(choice_text(static_cast<Choice>(c)), choice() == c)) press_choice(static_cast<Choice>(c));
        // Also runs after the last choice, which puts the exchange button on the same line as the
        // radio buttons.
        ImGui::SameLine();
    }
    if (ImGui::Button("兑换")) press_buy();
    ImGui::Separator();
    ImGui::PopID();
}

void WorldBossShopScene::_gui() {
    if (!visible) return;
    bool inside = false, appearing = false;
    if (begin_popup(*this, "世界BOSS商店", ImVec2(540, 460))) {
        inside = hovered();
        appearing = ImGui::IsWindowAppearing();
        ImGui::TextUnformatted(header().c_str());
        // The offers scroll in this child, while 40 units at the bottom keep the close button in
        // view.
        ImGui::BeginChild("offers", ImVec2(0, -40));
        for (WorldBossShopItem* row : items()) row->draw_row();
        ImGui::EndChild();
        if (ImGui::Button("关闭")) press_close();
    }
    end_window();
    if (mask_pressed(*this, inside, appearing)) press_close();
}
