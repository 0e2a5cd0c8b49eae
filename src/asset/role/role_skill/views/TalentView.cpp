// ImGui view of Talent: draws the controller's state and forwards presses.
#include "asset/role/role_skill/Talent.h"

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

constexpr float kTalentCell = 60.f;      // a talent's icon and name; four characters fit
constexpr float kTalentNameSize = 14.f;
}  // namespace

void Talent::_gui() {
    if (!visible) return;
    bool inside = false;
    // Taken before any widget runs, so the blank-area test below can tell a panel that was already
    // open from one opened by an icon in this frame.
    const bool info_was_open = info_visible();
    if (begin_popup(*this, "天赋", ImVec2(640, 520))) {
        inside = hovered();
        ImGui::TextUnformatted(points_text().c_str());
        ImGui::SameLine(ImGui::GetWindowWidth() - 140);
        if (ImGui::Button("重置天赋")) press_reset();
        ImGui::SameLine();
        if (ImGui::Button("关闭")) press_backdrop();
        ImGui::Separator();
        bool icon_hit = false;
        const ImVec4 dim = colour_of(kDimColour);
        for (size_t l = 0; l < lists().size(); ++l) {
            const shell::json& list = lists()[l];
            for (size_t i = 0; i < list.size(); ++i) {
                const std::string name = util::str(list[i], "name");
                // The ID is built from list and entry index, so talents with equal names remain
                // separate buttons. The "##" keeps it off the screen.
                const std::string id = "##tf" + std::to_string(l) + "_" + std::to_string(i);
                const bool has = learned(name);
                const ImVec4 tint = has ? ImVec4(1, 1, 1, 1) : dim;
                // Each talent is a cell: its icon with its name centred underneath.
                ImGui::BeginGroup();
                const float cell_x = ImGui::GetCursorPosX();
                // Indents the icon by (60 - 48) / 2 = 6 pixels inside the cell.
                ImGui::SetCursorPosX(cell_x + (kTalentCell - 48) / 2);
                if (icon_button(*this, id.c_str(), util::str(list[i], "img"), 44, tint)) {
                    press_icon(static_cast<int>(l), static_cast<int>(i));
                    icon_hit = true;
                }
                if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", name.c_str());
                // Back to the cell's left edge, so the name is centred on the cell and not on the
                // indented icon.
                ImGui::SetCursorPosX(cell_x);
                const ImVec2 at = ImGui::GetCursorScreenPos();
                ImFont* font = ImGui::GetFont();
                const ImVec2 ts = font->CalcTextSizeA(kTalentNameSize, kTalentCell, 0.f, name.c_str());
                // A name 40 pixels wide starts (60 - 40) / 2 = 10 pixels in, and max() keeps the
                // start from falling left of the cell. Text added to the draw list does not move
                // the layout cursor.
                ImGui::GetWindowDrawList()->AddText(font, kTalentNameSize, ImVec2(at.x + std::max(0.f, (kTalentCell - ts.x) / 2), at.y),
                                                    ImGui::GetColorU32(has ? ImVec4(1, 1, 1, 1) : ImVec4(0.7f, 0.72f, 0.7f, 1)),
                                                    name.c_str());
                // Reserves the space of the name just drawn, 60 by 16 pixels. Without it the group
                // would end at the icon, and the next row would overlap the names.
                ImGui::Dummy(ImVec2(kTalentCell, kTalentNameSize + 2));
                ImGui::EndGroup();
                // Wrap to the window's width.
                const float next_x = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + kTalentCell;
                if (i + 1 < list.size() && next_x < ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x)
                    ImGui::SameLine();
            }
            ImGui::Separator();
        }
        // A click on an empty part of the grid hides the detail. It must have been open when the
        // frame began, and the click must not have hit an icon or another item, so choosing a
        // different talent does not close it.
        if (!info_visible() && !icon_hit && info_was_open && hovered() && ImGui::IsMouseClicked(0) &&
            !ImGui::IsAnyItemHovered())
            press_panel();
    }
    end_window();
    // The detail opens in the middle of the screen, over the grid, with its own close: it never
    // lies below the fold of the talent list nor scrolls its close away.
    if (info_visible()) {
        if (begin_popup(*this, "天赋详情", ImVec2(420, 260))) {
            // The detail is a window of its own, so its hover state is added to the grid's.
            // Otherwise a click on it could count as a backdrop press and close the whole screen.
            inside = inside || hovered();
            // This clears the selection while the window is still being drawn. The getters below
            // then return empty strings, and the "##learn" suffix still gives the button a
            // non-empty ID.
            if (views::close_button()) press_info_panel();
            ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.3f, 1), "%s", name_text().c_str());
            views::wrapped(info_text());
            ImGui::TextUnformatted(lv_text().c_str());
            if (ImGui::Button((learn_text() + "##learn").c_str(), ImVec2(120, 36))) press_learn();
        }
        end_window();
    }
    if (backdrop_pressed(*this, inside)) press_backdrop();
}
