// ImGui view of GoodsShow: draws the controller's state and forwards presses.
#include "asset/script/bag/GoodsShow.h"

#include <imgui.h>
#include <cmath>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/Canvas.h"
#include "engine/SceneTree.h"
#include "util/Json.h"

using namespace views;

namespace bag {

void GoodsShow::_gui() {
    // Returning before begin_popup means no end_window is owed.
    if (!visible || closed()) return;
    if (begin_popup(*this, "获得物品", ImVec2(300, 200))) {
        const ImVec2 at = ImGui::GetCursorPos();
        picture(tree(), frame(), ImVec2(64, 64));
        // Centres the 48 pixel picture in the 64 pixel frame: (64 - 48) / 2 = 8.
        ImGui::SetCursorPos(ImVec2(at.x + 8, at.y + 8));
        picture(tree(), util::str(entry(), "img"), ImVec2(48, 48));
        // Asks about the last item drawn, so it must directly follow the inner picture.
        const bool on_picture = ImGui::IsItemClicked();
        ImGui::SetCursorPos(ImVec2(at.x, at.y + 72));
        ImGui::TextUnformatted(text().c_str());
        ImGui::TextDisabled("%d / %d", int(index() + 1), int(list().size()));
        bool take_all = false;
        if (ImGui::Button(list().size() > 1 ? "全部收下" : "收下")) take_all = true;
        // One click leads to one action at most, the button first; a press on the bare popup
        // counts only with no item under the mouse.
        if (take_all) press_take_all();
        else if (on_picture) press_picture();
        else if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0) && !ImGui::IsAnyItemHovered()) press();
    }
    end_window();
}

}  // namespace bag
