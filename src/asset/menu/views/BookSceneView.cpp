// ImGui view of BookScene: draws the controller's state and forwards presses.
#include "asset/menu/BookScene.h"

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

// Draws the book panel between the top area and the menu bar, with the level, the attribute bonus,
// the upgrade button and a scrolling skill list. All texts are fetched from the controller each
// frame, so a press shows its result without extra state here. The panel is still drawn while
// closing, which is when the fade runs backwards.
void BookScene::_gui() {
    if (!visible) return;
    bool inside = false;
    const ImVec2 s = screen();
    fade_begin(shown_for(), kAnimSeconds, closing());
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.16f, 0.13f, 0.20f, 1.0f));
    if (begin_at(*this, "BookScene", {0, kPanelTop}, {s.x, s.y - kPanelTop - kMenuBarHeight})) {
        inside = hovered();
        ImGui::SetWindowFontScale(1.3f);
        ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.3f, 1), "%s", level_text().c_str());
        ImGui::SetWindowFontScale(1.0f);
        ImGui::SameLine(ImGui::GetWindowWidth() - 60);
        if (ImGui::Button("关闭")) press_backdrop();
        ImGui::Separator();
        // The five labels differ only in the attribute name; the bonus is the same number for
        // each.
        for (int i = 0; i < 5; ++i) {
            ImGui::Text("%s+%s", Utils::get_select_string(i).c_str(), attr_text().c_str());
            if (i < 4) ImGui::SameLine();
        }
        // The text holds percent signs, which ImGui::Text would take for format codes.
        ImGui::TextUnformatted(attempt_text().c_str());
        if (ImGui::Button("升级", ImVec2(120, 36))) press_upgrade();
        ImGui::Separator();
        ImGui::TextUnformatted("传奇技能");
        ImGui::BeginChild("book_skills", ImVec2(0, 0), true);
        for (auto& it : items()) {
            // The learn buttons share their labels, so the item's address gives each its own ImGui
            // id.
            ImGui::PushID(it.get());
            icon(*this, it->img(), 40);
            ImGui::SameLine();
            ImGui::BeginGroup();
            ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.3f, 1), "%s", it->name().c_str());
            views::wrapped(it->info());
            ImGui::TextUnformatted(it->need_text().c_str());
            ImGui::EndGroup();
            if (ImGui::Button(it->button_text().c_str())) it->press_learn();
            ImGui::Separator();
            ImGui::PopID();
        }
        ImGui::EndChild();
    }
    end_window();
    // Restored outside the if, so the style stack stays balanced even when the window body is
    // skipped.
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    if (backdrop_pressed(*this, inside)) press_backdrop();
}
