// ImGui view of MoreFunctions: draws the controller's state and forwards presses.
#include "asset/main/MoreFunctions.h"

#include <imgui.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "util/AttrTypes.h"
#include "util/EquUtils.h"
#include "util/Json.h"
#include "util/Utils.h"

using namespace views;

// Entry numbers run from 1 to kEntries and go unchanged to caption, lock_note and press_entry. An
// empty lock_note means the entry is open; any other text dims its button and is listed under the
// grid.
void MoreFunctions::_gui() {
    if (!visible) return;
    if (begin_popup(*this, "更多功能", ImVec2(420, 330))) {
        const float w = (ImGui::GetContentRegionAvail().x - 2 * ImGui::GetStyle().ItemSpacing.x) / 3;
        for (int e = 1; e <= kEntries; ++e) {
            // ImGui hides what follows ## but still counts it in the id, so entries with equal
            // captions stay separate buttons.
            std::string label = caption(e) + "##more" + std::to_string(e);
            const bool locked = !lock_note(e).empty();
            dimmed_begin(locked);
            if (ImGui::Button(label.c_str(), ImVec2(w, 40))) press_entry(e);
            dimmed_end(locked);
            // Three to a row: after entries 3 and 6 SameLine is left out and the next button
            // starts a new line.
            if (e % 3 != 0) ImGui::SameLine();
        }
        for (int e = 1; e <= kEntries; ++e)
            if (!lock_note(e).empty()) ImGui::TextDisabled("%s：%s", caption(e).c_str(), lock_note(e).c_str());
        ImGui::Separator();
        if (ImGui::Button("关闭")) press_close();
    }
    end_window();
}
