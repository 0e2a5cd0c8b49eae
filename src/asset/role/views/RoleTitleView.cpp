// ImGui view of RoleTitle: draws the controller's state and forwards presses.
#include "asset/role/RoleTitle.h"

#include <imgui.h>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "util/Json.h"

using namespace views;

namespace {
const ImVec4 kGold(1.0f, 0.8f, 0.3f, 1);
}  // namespace

void RoleTitle::_gui() {
    if (!visible) return;
    // Stays false when the popup body is not drawn. Otherwise hovered() is asked while the popup
    // is still the current window, and backdrop_pressed() gets the answer after end_window().
    bool inside = false;
    if (begin_popup(*this, "称号", ImVec2(440, 520))) {
        inside = hovered();
        ImGui::TextColored(kGold, "%s", worn_text().c_str());
        ImGui::SameLine(ImGui::GetWindowWidth() - 72);
        if (ImGui::Button("关闭")) press_close();
        const std::string note = notice();
        if (!note.empty()) views::wrapped(note);
        ImGui::Separator();
        // ImGui wants EndChild() whatever BeginChild() returns, so the result is not tested. A
        // size of 0, 0 takes all the space left in the popup.
        ImGui::BeginChild("titles", ImVec2(0, 0), true);
        const std::vector<Row> list = rows();
        for (size_t i = 0; i < list.size(); ++i) {
            const Row& row = list[i];
            // Every row repeats the same button labels; the index keeps their ImGui ids apart.
            ImGui::PushID(static_cast<int>(i));
            ImGui::TextColored(colour_of(row.colour), "%s", row.name.c_str());
            if (row.worn) {
                ImGui::SameLine();
                ImGui::TextColored(kGold, "（佩戴中）");
            }
            for (const std::string& a : row.attrs) ImGui::BulletText("%s", a.c_str());
            if (row.worn) {
                if (ImGui::Button("卸下")) press_take_off();
            } else if (button("佩戴", !row.known)) {
                // Hands over the row's position, so press_wear() must count in the order that
                // rows() gave.
                press_wear(static_cast<int>(i));
            }
            ImGui::Separator();
            ImGui::PopID();
        }
        ImGui::EndChild();
    }
    end_window();
    if (backdrop_pressed(*this, inside)) press_close();
}
