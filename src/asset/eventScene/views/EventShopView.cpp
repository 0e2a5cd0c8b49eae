// ImGui view of AssociationEvent, BuyEvent, RebirthScene, TempEventScene: draws the controller's state and forwards presses.
#include "asset/eventScene/EventShop.h"

#include <imgui.h>
#include <algorithm>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"

namespace {
using views::begin_in_dialog;
using views::screen;
}  // namespace

namespace events {

// Lays the offers out three to a row. Whether the mouse is over the popup is noted while its
// window is current and used after end_window, so that only a press outside it counts as one on
// the backdrop.
void BuyEvent::_gui() {
    if (!visible) return;
    bool inside = false;
    if (views::begin_popup(*this, title_.c_str(), ImVec2(560, 400))) {
        inside = views::hovered();
        // The 16 px leave room for the two gaps between three cards.
        const float w = (ImGui::GetContentRegionAvail().x - 16) / 3;
        for (size_t i = 0; i < items_.size(); ++i) {
            BuyItem& it = items_[i];
            // The cards share the child name "offer" and often the same button text; the index
            // keeps their ImGui ids apart.
            ImGui::PushID(static_cast<int>(i));
            ImGui::BeginChild("offer", ImVec2(w, 160), true);
            views::picture(tree(), it.img(), ImVec2(40, 40));
            views::wrapped(it.name() + " x" + it.count_text());
            ImGui::TextUnformatted(it.price_text().c_str());
            if (views::button(it.button_text().c_str(), !it.enabled(), ImVec2(-1, 30))) it.press_buy();
            ImGui::EndChild();
            ImGui::PopID();
            // The third card of a row ends it; NewLine after the loop ends a row left unfinished.
            if (i % 3 != 2) ImGui::SameLine();
        }
        ImGui::NewLine();
        if (ImGui::Button("关闭")) press_backdrop();
    }
    end_window();
    if (views::backdrop_pressed(*this, inside)) press_backdrop();
}

void AssociationEvent::_gui() {
    if (!visible) return;
    if (views::begin_popup(*this, "冒险者协会", ImVec2(420, 300))) {
        views::wrapped("欢迎来到冒险者协会，冒险者！");
        const ImVec2 b(-1, 36);
        if (ImGui::Button("协会商店", b)) press_shop();
        if (ImGui::Button("重生", b)) press_rebirth();
        if (ImGui::Button("突破", b)) press_breakthrough();
        if (ImGui::Button("技能学习", b)) press_skill();
        // The second argument disables the button, so leaving cannot be pressed again once it has
        // begun.
        if (views::button("离开", leaving_, b)) press_leave();
    }
    end_window();
}

void TempEventScene::_gui() {
    if (!visible) return;
    // Drawn inside the event dialog, unlike the popups of the other screens here.
    if (begin_in_dialog(*this, "神秘旅行者", 150)) {
        views::wrapped("一位神秘的旅行者向你展示了他的收藏品。");
        if (ImGui::Button("查看收藏品", ImVec2(-1, 36))) press_shop();
    }
    end_window();
}

void RebirthScene::_gui() {
    if (!visible) return;
    if (views::begin_popup(*this, "重生", ImVec2(380, 220))) {
        views::wrapped("重生后等级回到1级、经验清零，重生次数+1。重生15次可突破等级封印。");
        // The count is read anew at each draw, so a completed rebirth shows without reopening the
        // popup.
        ImGui::Text("已重生：%s次", util::number_text(remake_count()).c_str());
        if (ImGui::Button("重生", ImVec2(120, 34))) press_rebirth();
        ImGui::SameLine();
        if (ImGui::Button("关闭", ImVec2(120, 34))) press_close();
    }
    end_window();
}

}  // namespace events
