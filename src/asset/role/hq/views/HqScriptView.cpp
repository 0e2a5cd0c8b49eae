// ImGui view of HqConvert, HqScript, HqShow: draws the controller's state and forwards presses.
#include "asset/role/hq/HqScript.h"

#include <imgui.h>
#include <algorithm>
#include <cstdio>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/Canvas.h"
#include "engine/SceneTree.h"
#include "util/Json.h"
#include "util/Utils.h"

using namespace views;

namespace {

// Shared by the list and the reveal popup. The card's address serves as the ImGui ID scope, since
// every card has the same button labels and "detail" child and they would otherwise collide.
void draw_hq_card(eng::Node& n, HqItem& card) {
    ImGui::PushID(&card);
    ImGui::BeginGroup();
    icon(n, card.img(), 48);
    ImGui::SameLine();
    ImGui::BeginGroup();
    ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.3f, 1), "%s", card.name().c_str());
    ImGui::TextUnformatted(card.lv_text().c_str());
    ImGui::EndGroup();
    for (const HqItem::Element& e : card.elements()) {
        icon(n, e.icon, 20);
        ImGui::SameLine();
        ImGui::TextUnformatted(e.value.c_str());
        // Keeps the next element on the same row. The NewLine after the loop ends that row,
        // otherwise the buttons would follow the last value.
        ImGui::SameLine();
    }
    ImGui::NewLine();
    if (ImGui::Button("详情")) card.press_detail();
    ImGui::SameLine();
    if (ImGui::Button("升级")) card.press_upgrade();
    if (card.detail_visible()) {
        // The height grows with the text count: three lines give 24 * 3 + 16 = 88 pixels.
        ImGui::BeginChild("detail", ImVec2(0, 24.0f * static_cast<float>(card.base_texts().size()) + 16), true);
        for (const std::string& t : card.base_texts()) ImGui::TextUnformatted(t.c_str());
        // IsMouseClicked reacts to the mouse going down, while the detail button fires on release,
        // so the click that opens the panel does not close it as well.
        if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0)) card.press_detail_panel();
        ImGui::EndChild();
    }
    ImGui::EndGroup();
    ImGui::Separator();
    ImGui::PopID();
}
}  // namespace

void HqScript::_gui() {
    if (!visible) return;
    bool inside = false;
    if (begin_popup(*this, "魂器", ImVec2(520, 520))) {
        inside = hovered();
        if (ImGui::Button("说明")) press_tip();
        ImGui::SameLine();
        if (ImGui::Button("关闭")) press_backdrop();
        if (tip_visible()) {
            ImGui::BeginChild("tip", ImVec2(0, 90), true);
            views::wrapped(kTip);
            if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0)) press_tip_panel();
            ImGui::EndChild();
        }
        ImGui::Separator();
        if (items().empty()) ImGui::TextUnformatted("暂无魂器");
        // If the close button was pressed above, press_backdrop() has already emptied the list and
        // this loop draws nothing.
        for (auto& card : items()) draw_hq_card(*this, *card);
    }
    // Runs whether or not begin_popup() returned true, so it must stay outside the block.
    end_window();
    if (backdrop_pressed(*this, inside)) press_backdrop();
}

void HqConvert::_gui() {
    if (!visible) return;
    bool inside = false;
    if (begin_popup(*this, "魂器兑换", ImVec2(520, 480))) {
        inside = hovered();
        views::wrapped("消耗50个魂器碎片兑换一个未拥有的魂器");
        // The negative height leaves 44 pixels below the list for the row of 32-pixel buttons.
        ImGui::BeginChild("list", ImVec2(0, -44), true);
        const shell::json& list = entries();
        for (size_t i = 0; i < list.size(); ++i) {
            // The index scopes the ID, so entries with equal names stay separate widgets. The
            // highlight compares names, so such entries would light up together.
            ImGui::PushID(static_cast<int>(i));
            const std::string name = util::str(list[i], "name");
            icon(*this, util::str(list[i], "img"), 32);
            ImGui::SameLine();
            if (ImGui::Selectable(name.c_str(), name == selection(), 0, ImVec2(0, 32))) press_item(static_cast<int>(i));
            ImGui::PopID();
        }
        ImGui::EndChild();
        if (ImGui::Button("兑换", ImVec2(96, 32))) press_convert();
        ImGui::SameLine();
        if (ImGui::Button("关闭", ImVec2(96, 32))) press_backdrop();
    }
    end_window();
    if (backdrop_pressed(*this, inside)) press_backdrop();
}

void HqShow::_gui() {
    // The card is released on closing, before the node itself is gone, so this test also covers
    // frames drawn in between.
    if (!visible || !card()) return;
    bool inside = false;
    // Paired with the PopStyleVar after end_window(). Both sit outside the popup block so the
    // style stack stays balanced when the popup is not drawn.
    fade_begin(shown_for(), kAnimSeconds, false);
    if (begin_popup(*this, "获得魂器", ImVec2(400, 280))) {
        inside = hovered();
        draw_hq_card(*this, *card());
        // This press destroys the card, so it has to come after the card is drawn and nothing
        // below may use the card.
        if (ImGui::Button("确定")) press_backdrop();
    }
    end_window();
    ImGui::PopStyleVar();
    if (backdrop_pressed(*this, inside)) press_backdrop();
}
