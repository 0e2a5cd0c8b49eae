// ImGui view of CampSence: draws the controller's state and forwards presses.
#include "asset/camp/CampSence.h"

#include <imgui.h>
#include <algorithm>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/Canvas.h"
#include "engine/SceneTree.h"

using namespace views;

void CampSence::_gui() {
    if (!visible) return;
    bool inside = false;
    if (begin_popup(*this, "营地", ImVec2(600, 440))) {
        inside = hovered();
        if (text_visible()) views::wrapped(camp_text());
        if (create_visible()) {
            views::wrapped("建立营地后，建筑与工人会持续产出经验与材料。");
            if (ImGui::Button("创建营地（100红宝石）", ImVec2(220, 36))) press_create();
        }
        ImGui::Separator();
        // The buildings, under the cover while there is no camp.
        static const char* names[] = {"主城", "矿洞", "伐木厂", "炼铁厂", "炼金厂", "锻造工厂", "商会", "花园", ""};
        // Read once, so that dimmed_begin and dimmed_end get the same value even if a press in
        // between changes whether a camp exists.
        const bool covered = cover_visible();
        dimmed_begin(covered);
        // Three buttons and the two gaps of 8 between them fill a row: a width of 586 gives (586 -
        // 16) / 3 = 190.
        const float w = (ImGui::GetContentRegionAvail().x - 2 * 8) / 3;
        for (int i = 0; i < 9; ++i) {
            ImGui::PushID(i);
            const char* label = names[i][0] ? names[i] : "敬请期待";
            // The ninth slot shows a placeholder label but still sends its empty name. A press
            // under the cover is dropped by the covered test, whatever the dimming does.
            if (ImGui::Button(label, ImVec2(w, 52)) && !covered) press_building(names[i]);
            ImGui::PopID();
            if (i % 3 != 2) ImGui::SameLine();
        }
        dimmed_end(covered);
        ImGui::Spacing();
        if (ImGui::Button("关闭")) press_backdrop();
    }
    end_window();
    if (backdrop_pressed(*this, inside)) press_backdrop();
}
