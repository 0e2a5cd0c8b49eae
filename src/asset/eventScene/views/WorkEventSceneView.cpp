// ImGui view of WorkEventScene: draws the controller's state and forwards presses.
#include "asset/eventScene/WorkEventScene.h"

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

// Draws from the slots, level text and bag list as they stand, and hands each press to the
// controller with its index. A press is handled in the middle of drawing, so the widgets after it
// already show the state it left.
void WorkEventScene::_gui() {
    if (!visible) return;
    if (begin_in_dialog(*this, "野外锻造所", 330)) {
        // Four columns with 24 px for three gaps: 424 px of room gives 100 px buttons.
        const float w = (ImGui::GetContentRegionAvail().x - 24) / 4;
        for (size_t i = 0; i < slots_.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            ImGui::BeginGroup();
            if (ImGui::Button(slot_text(i).c_str(), ImVec2(w, 56))) press_slot(i);
            // A line under every slot for its cancel button: filling a slot moves nothing below.
            if (slots_[i].is_object()) {
                if (ImGui::Button("取消", ImVec2(w, 0))) press_cancel(i);
            } else {
                // A button of height 0 takes ImGui's frame height, so this spacer matches the
                // cancel button exactly.
                ImGui::Dummy(ImVec2(w, ImGui::GetFrameHeight()));
            }
            ImGui::EndGroup();
            ImGui::PopID();
            if (i + 1 < slots_.size()) ImGui::SameLine();
        }
        char buf[32];
        // A level text longer than 31 characters is cut here, and the cut text goes back to the
        // controller only if the player edits the field.
        std::snprintf(buf, sizeof buf, "%s", level_text_.c_str());
        ImGui::SetNextItemWidth(120);
        // The decimal filter also lets through a point, signs, * and /, so set_level_text() can
        // receive text that is not a number.
        if (ImGui::InputText("锻造等级", buf, sizeof buf, ImGuiInputTextFlags_CharsDecimal))
            set_level_text(buf);
        ImGui::Text("花费：1000绿宝石");
        if (views::button(forge_text_.c_str(), !forge_enabled_, ImVec2(-1, 34))) press_forge();
        if (bag_open_) {
            ImGui::Separator();
            ImGui::TextDisabled("选择材料（第%d格）", chosen_ + 1);
            ImGui::BeginChild("litebag", ImVec2(0, 110), true);
            for (size_t i = 0; i < bag_goods_.size(); ++i) {
                const json& gd = bag_goods_[i];
                // Two goods with the same name and count would share one ImGui id without the
                // index.
                ImGui::PushID(static_cast<int>(i));
                const std::string label = util::str(gd, "name") + " x" + util::number_text(util::num(gd, "num"));
                if (ImGui::Button(label.c_str())) press_bag_goods(i);
                ImGui::PopID();
                if (i % 3 != 2) ImGui::SameLine();
            }
            if (bag_goods_.empty()) ImGui::TextDisabled("背包中没有可用的材料");
            ImGui::EndChild();
            if (ImGui::SmallButton("收起")) close_bag();
        }
    }
    end_window();
}

}  // namespace events
