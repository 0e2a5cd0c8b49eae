// ImGui view of CardUpload, FbBroad: draws the controller's state and forwards presses.
#include "asset/YsAsset/FbBroad.h"

#include <imgui.h>
#include <algorithm>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "util/Json.h"

using views::begin_popup;
using views::screen;

// Draws the running dungeon's status banner and the record shown after a clear. The banner takes
// no input, so clicks pass through it to whatever lies beneath, and it disappears as soon as the
// controller is closing. The record is a popup with a close button.
void FbBroad::_gui() {
    if (!visible || closing()) return;
    ImVec2 s = screen();
    ImGui::SetNextWindowBgAlpha(0.6f);
    // Half the width is taken off the centre: on a 1280-pixel screen the banner runs from 420 to
    // 860.
    if (begin_window("FbBroad", {s.x / 2 - 220, 60}, {440, 110}, ImGuiWindowFlags_NoInputs)) {
        ImGui::TextColored(ImVec4(1.0f, 0.5f, 0.3f, 1), "%s", title().c_str());
        ImGui::TextUnformatted(time_text().c_str());
        ImGui::SameLine(220);
        ImGui::TextUnformatted(count_text().c_str());
        views::wrapped(debuff_text());
    }
    end_window();
}

void CardUpload::_gui() {
    if (begin_popup(*this, "通关记录", ImVec2(340, 170))) {
        ImGui::Text("%s%s", grade.c_str(), kind.c_str());
        ImGui::Text("通关时间：%s秒", util::number_text(seconds).c_str());
        if (ImGui::Button("关闭")) press_close();
    }
    end_window();
}
