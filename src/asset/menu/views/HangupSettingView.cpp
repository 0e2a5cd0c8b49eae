// ImGui view of HangupSetting: draws the controller's state and forwards presses.
#include "asset/menu/HangupSetting.h"

#include <imgui.h>
#include <algorithm>
#include <string>

#include "asset/views/ViewKit.h"

// Draws the hang-up options as check boxes and sends each click straight to the settings record.
// The boxes take their state from that record every frame, so nothing has to be kept in step here.
// Below them at most one of the two name lists is open, cards or sets, and both are drawn by the
// same loop.
void HangupSetting::_gui() {
    if (!visible) return;
    bool inside = false;
    if (views::begin_popup(*this, "挂机设置", ImVec2(520, 460))) {
        inside = views::hovered();
        if (views::close_button()) press_backdrop();
        ImGui::TextDisabled("自动出售以下品质的装备（获得1000绿宝石）");
        int i = 0;
        for (const Box& b : quality_boxes()) {
            // ImGui flips only this local copy; toggle() makes the real change, and the next frame
            // reads it back.
            bool on = listed("hp_array", b.name);
            // Starts a new row after every third box, so the six qualities fill two rows.
            if (i++ % 3) ImGui::SameLine();
            if (ImGui::Checkbox(b.name, &on)) toggle("hp_array", b.name);
        }
        ImGui::TextDisabled("自动使用以下事件卡");
        // Labels are matched to kind_boxes() by position, so both must keep the same order and
        // length.
        static const char* kinds[] = {"材料/货币", "打工/历练/开采", "宝箱/药水", "怪物"};
        i = 0;
        for (const Box& b : kind_boxes()) {
            bool on = listed("sq_array", b.name);
            if (i) ImGui::SameLine();
            if (ImGui::Checkbox(kinds[i++], &on)) toggle("sq_array", b.name);
        }
        bool boss = boss_check();
        if (ImGui::Checkbox("击败领主后自动前往下一关", &boss)) press_boss(boss);
        if (ImGui::Button("自动丢弃的卡牌")) press_card_list();
        ImGui::SameLine();
        if (ImGui::Button("保留的套装")) press_set_list();
        if (card_list_ || set_list_) {
            const bool cards = card_list_;
            ImGui::BeginChild("list", ImVec2(0, 0), true);
            const auto& names = cards ? cards_ : sets_;
            const char* key = cards ? "auto_array" : "auto_tz_array";
            for (size_t k = 0; k < names.size(); ++k) {
                // The index serves as id, so equal names in the list remain separate boxes.
                ImGui::PushID(static_cast<int>(k));
                bool on = listed(key, names[k]);
                if (ImGui::Checkbox(names[k].c_str(), &on)) toggle(key, names[k]);
                ImGui::PopID();
                if (k % 3 != 2) ImGui::SameLine();
            }
            // With 4 names the last row is still open after the loop; this ends it so that the
            // button gets its own row.
            ImGui::NewLine();
            if (ImGui::SmallButton("收起")) press_list_empty();
            ImGui::EndChild();
        }
    }
    end_window();
    if (views::backdrop_pressed(*this, inside)) press_backdrop();
}
