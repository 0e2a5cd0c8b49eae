// ImGui view of the save slot tiles, drawn by the screens that hold them.
#include "asset/role/RoleSaveItem.h"

#include <imgui.h>
#include <algorithm>
#include <cstdio>

#include "asset/role/RoleCreate.h"
#include "asset/role/views/RoleSaveItemView.h"
#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/Fonts.h"

using namespace views;

namespace {

// A slot tile: the hero's preview at its left, its number, name and job beside it.
void draw_tile(eng::SceneTree* tree, RoleSaveItem& t, float w) {
    ImGui::PushID(t.number());
    ImGui::BeginGroup();
    ImVec4 col = t.occupied() ? ImVec4(0.25f, 0.35f, 0.55f, 1) : ImVec4(0.2f, 0.2f, 0.2f, 1);
    ImGui::PushStyleColor(ImGuiCol_Button, col);
    char label[128];
    const bool preview = !t.preview_anim().empty();
    if (t.occupied())
        std::snprintf(label, sizeof label, "%d. %s\n%s", t.number(), t.label().c_str(),
                      RoleCreate::jobs()[t.job()].name);
    else
        std::snprintf(label, sizeof label, "%d. %s", t.number(), t.label().c_str());
    const ImVec2 at = ImGui::GetCursorPos();
    const float h = 64, pw = 40;
    if (preview) ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(1.0f, 0.5f));
    if (ImGui::Button(label, ImVec2(w, h))) t.press();
    if (preview) {
        ImGui::PopStyleVar();
        const ImVec2 after = ImGui::GetCursorPos();
        ImGui::SetCursorPos(ImVec2(at.x + 2, at.y + 4));
        animation(tree, t.preview_sprite(), t.preview_anim(), ImVec2(pw, h - 8));
        ImGui::SetCursorPos(after);
    }
    ImGui::PopStyleColor();
    const float line = ImGui::GetFrameHeight();
    if (t.confirm_visible()) {
        // Cancel takes the place of the delete button: a second tap there keeps the hero.
        if (ImGui::Button("取消", ImVec2(w, line))) t.press_cancel();
        if (ImGui::Button("双击删除", ImVec2(w, line))) t.press_confirm();
    } else {
        if (t.delete_visible()) {
            if (ImGui::Button("删除", ImVec2(w, line))) t.press_delete();
        } else {
            ImGui::Dummy(ImVec2(w, line));
        }
        ImGui::Dummy(ImVec2(w, line));
    }
    ImGui::EndGroup();
    ImGui::PopID();
}
}  // namespace

void views::draw_tiles(eng::SceneTree* tree, const std::function<RoleSaveItem*(int)>& tile) {
    float w = (ImGui::GetContentRegionAvail().x - 3 * 8) / 4;
    for (int k = 1; k <= 8; ++k) {
        draw_tile(tree, *tile(k), w);
        if (k % 4 != 0) ImGui::SameLine();
    }
}

void RoleSaveItem::_gui() {}  // drawn by the screen that holds the tile
