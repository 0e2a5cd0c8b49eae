// ImGui view of BlessingGodEvent: draws the controller's state and forwards presses.
#include "asset/script/equ/BlessingGodEvent.h"

#include <imgui.h>
#include <cstdio>
#include <algorithm>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "util/EquUtils.h"

namespace {
using views::begin_popup;
}  // namespace

void equ::BlessingGodEvent::_gui() {
    if (begin_popup(*this, "祝福之神", ImVec2(560, 560))) {
        ImGui::TextUnformatted(stone_text().c_str());
        ImGui::SameLine(260);
        ImGui::TextUnformatted(holy_stone_text().c_str());
        ImGui::Columns(2, "bless", true);
        ImGui::TextDisabled("已穿戴装备");
        for (int i = 0; i < int(worn_lines().size()); ++i) {
            // The index serves as the id, so two worn lines with the same text can still be picked
            // separately.
            ImGui::PushID(i);
            if (ImGui::Selectable(worn_lines()[size_t(i)].c_str(), worn_selected() == i)) select_worn(i);
            ImGui::PopID();
        }
        ImGui::NextColumn();
        ImGui::TextDisabled("可选祝福");
        // A copy taken once per frame: its length and texts hold for the whole loop, even when
        // select_offer runs in the middle of it.
        const auto offers = offer_lines();
        for (int i = 0; i < int(offers.size()); ++i) {
            ImGui::PushID(1000 + i);
            if (ImGui::Selectable(offers[size_t(i)].c_str(), offer_selected() == i)) select_offer(i);
            ImGui::PopID();
        }
        // Back to one column, so that the preview and the buttons span the full width.
        ImGui::Columns(1);
        ImGui::Separator();
        ImGui::BeginChild("preview", ImVec2(0, 200), true);
        views::wrapped(preview());
        ImGui::EndChild();
        if (ImGui::Button("刷新祝福")) _on_refresh_blessing_pressed();
        ImGui::SameLine();
        if (ImGui::Button("神圣刷新")) _on_holy_refresh_pressed();
        ImGui::SameLine();
        if (ImGui::Button("赐福")) _on_apply_pressed();
        ImGui::SameLine();
        if (ImGui::Button("关闭")) _on_close_pressed();
    }
    // Stands outside the condition, so the window is ended even when begin_popup returned false.
    end_window();
}
