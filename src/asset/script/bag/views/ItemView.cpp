// The item slot and grid shared by the inventory views.
#include "asset/script/bag/views/ItemView.h"

#include <algorithm>

#include "asset/script/bag/Item.h"
#include "asset/views/ViewKit.h"
#include "util/EquUtils.h"
#include "util/Json.h"

namespace views {

using util::json;

ImVec4 item_colour(const std::string& c) {
    if (c == "yellowgreen") return ImVec4(154 / 255.f, 205 / 255.f, 50 / 255.f, 1);
    if (c == "blueviolet") return ImVec4(138 / 255.f, 43 / 255.f, 226 / 255.f, 1);
    if (c == "fuchsia") return ImVec4(1, 0, 1, 1);
    if (c == "tomato") return ImVec4(1, 99 / 255.f, 71 / 255.f, 1);
    return views::colour_of(c);
}

// One slot: its frame tinted by quality, its picture, the grade or goods name, the count and "+qh".
bool draw_item(eng::SceneTree* t, const bag::Item& it, int id, ImVec2 size) {
    std::string label;
    if (!it.empty()) {
        const json& d = it.itemData();
        if (it.is_equ()) label = it.name_visible() ? it.name_text() : "Lv." + util::number_text(util::num(d, "lv"));
        else label = it.name_visible() ? it.name_text() : "";
        if (!it.count_text().empty()) label += "\nx" + it.count_text();
        if (!it.qh_text().empty() && it.qh_text() != "+0") label += " " + it.qh_text();
    }
    label += "##item" + std::to_string(id);
    ImVec4 base = it.empty() ? ImVec4(0.2f, 0.2f, 0.2f, 1) : item_colour(EquUtils::get_equ_color(it.quality()).value_or(""));
    if (!it.empty()) base = ImVec4(base.x * 0.6f, base.y * 0.6f, base.z * 0.6f, 1);
    // One group, so that the next tile on the row follows the whole slot.
    ImGui::BeginGroup();
    const ImVec2 at = ImGui::GetCursorPos();
    ImGui::PushStyleColor(ImGuiCol_Button, base);
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.5f, 1.0f));
    if (it.checked()) {
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
        ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(1, 0.85f, 0.3f, 1));
    }
    const bool pressed = ImGui::Button(label.c_str(), size);
    if (it.checked()) {
        ImGui::PopStyleColor();
        ImGui::PopStyleVar();
    }
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    const bool hover = ImGui::IsItemHovered();
    if (!it.img().empty()) {
        ImGui::SetCursorPos(ImVec2(at.x + (size.x - 26) / 2, at.y + 3));
        views::picture(t, it.img(), ImVec2(26, 26));
    }
    ImGui::EndGroup();
    if (!it.empty() && hover) ImGui::SetTooltip("%s", util::str(it.itemData(), "name").c_str());
    return pressed;
}

// A grid of slots that wraps to the width available; returns the pressed index or -1.
int draw_grid(eng::SceneTree* t, const std::vector<bag::Item>& items, ImVec2 size) {
    const float w = ImGui::GetContentRegionAvail().x;
    const int cols = std::max(1, int(w / (size.x + ImGui::GetStyle().ItemSpacing.x)));
    int pressed = -1;
    for (int i = 0; i < int(items.size()); ++i) {
        if (i % cols) ImGui::SameLine();
        if (draw_item(t, items[size_t(i)], i, size)) pressed = i;
    }
    return pressed;
}

}  // namespace views
