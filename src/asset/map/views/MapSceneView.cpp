// ImGui view of MapDialog, MapScene: draws the controller's state and forwards presses.
#include "asset/map/MapScene.h"

#include <imgui.h>
#include <cmath>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/Canvas.h"
#include "engine/SceneTree.h"
#include "util/Json.h"

using namespace views;

namespace {
const ImVec4 kLocked(0.45f, 0.45f, 0.45f, 1);
const ImVec4 kCleared(0.35f, 0.75f, 0.35f, 1);
const char* kLevelWords[3] = {"初", "中", "高"};

// An open level (0) gets no suffix. Level must be 0 to 2, as it indexes kLevelWords directly.
std::string level_label(int level, int state) {
    std::string s = std::string(kLevelWords[level]) + "级";
    if (state == -1) s += "（未解锁）";
    else if (state == 1) s += "（已通关）";
    return s;
}
}  // namespace

void MapScene::_gui() {
    if (!visible) return;
    ImVec2 s = screen();
    bool inside = false;
    const ImVec2 size(s.x - 40, 470);
    if (begin_popup(*this, "地图", size)) {
        inside = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
        if (close_button()) press_backdrop();
        // Two columns share the width left after one gap.
        const float w = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
        for (int b = 1; b <= 10; ++b) {
            const shell::json& r = row_of_button(b);
            std::string label = r.is_object() ? util::str(r, "name") : "???";
            int open = 0;
            // Each comparison adds 0 or 1, so this counts the levels that are open or cleared. One
            // is enough for the blue colour.
            for (int lv = 0; lv < 3; ++lv) open += level_state(b, lv) != -1;
            if (is_current_map(b)) label += "（当前）";
            label += "##map" + std::to_string(b);
            // The grey is only a hint. A locked map can still be opened and looked at; the refusal
            // comes from the level buttons in its dialog.
            ImGui::PushStyleColor(ImGuiCol_Button, open ? ImVec4(0.25f, 0.35f, 0.55f, 1) : kLocked);
            if (ImGui::Button(label.c_str(), ImVec2(w, 52))) press_map(b);
            ImGui::PopStyleColor();
            // Odd buttons keep the line open for the even one beside them.
            if (b % 2) ImGui::SameLine();
        }
        ImGui::Spacing();
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.35f, 0.15f, 0.45f, 1));
        if (ImGui::Button("暗黑之地", ImVec2(-1, 52))) press_dark();
        ImGui::PopStyleColor();
        // The confirmation is drawn inside the same popup, so clicks on it count as inside and do
        // not close the map.
        if (confirm_visible()) {
            ImGui::Separator();
            views::wrapped("暗黑之地没有尽头，暗影鬼源源不断，击败暗影傀儡可以提升暗黑之地的等级。确定要进入吗？");
            if (ImGui::Button("进入")) press_confirm_enter();
            ImGui::SameLine();
            if (ImGui::Button("关闭")) press_confirm_close();
        }
        ImGui::Spacing();
        if (ImGui::Button("返回")) press_backdrop();
    }
    end_window();
    // The press only starts the closing animation; the screen stays visible and keeps being drawn
    // until that ends.
    if (has_input() && !inside && ImGui::IsMouseClicked(0) && !pointer_on_modeless_window()) press_backdrop();
}

void MapDialog::_gui() {
    // Waits until the node is in a tree that has a canvas. The flag is set before loading, so a
    // failed load is not repeated every frame.
    if (!frames_read_ && tree() && tree()->canvas) {
        frames_read_ = true;
        frames_ = eng::SpriteFrames::load(shell_.g.platform.paths.res_root(), sprite_set_);
    }
    bool inside = false;
    const ImVec2 s = screen();
    if (begin_popup(*this, name_text().c_str(), ImVec2(s.x - 80, 480))) {
        inside = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
        // Drawing goes on below after this press and still reads the dialog's fields, so the
        // dialog has to outlive the current call.
        if (close_button()) press_backdrop();
        ImGui::TextUnformatted(lord_text().c_str());
        // The lord's idle animation, scaled and offset as the map row says.
        if (frames_.ok() && !frames_.anims().empty()) {
            // Without an idle animation the first one is used; the check above guarantees that
            // there is one.
            const eng::AnimInfo& a = frames_.has("idle") ? *frames_.find("idle") : frames_.anims().front();
            // At least 1, because the frame number is taken modulo this.
            const int n = std::max(1, a.frames);
            // The clock picks the frame, so no counter is stored: at 2.6 seconds and 5 fps the
            // product is 13, and with 4 frames that shows frame 1.
            const int frame = static_cast<int>(ImGui::GetTime() * a.fps) % n;
            const eng::Vec2 fs = frames_.size();
            const ImVec2 at = ImGui::GetCursorPos();
            // A negative vertical offset is cut to 0, which keeps the picture from rising over the
            // lord's name. The horizontal offset is used as given.
            ImGui::SetCursorPos(ImVec2(at.x + float(sprite_offset().x), at.y + std::max(0.f, float(sprite_offset().y))));
            picture(tree(), frames_.frame_path(a.name, frame),
                    ImVec2(float(fs.x * sprite_scale()), float(fs.y * sprite_scale())));
        } else {
            // Keeps a space of 120 by 120 when there are no frames, so the stats do not move up
            // right under the name.
            ImGui::Dummy(ImVec2(120, 120));
        }
        ImGui::TextUnformatted(hp_text().c_str());
        ImGui::TextUnformatted(atk_text().c_str());
        ImGui::TextUnformatted(def_text().c_str());
        ImGui::TextUnformatted(speed_text().c_str());
        ImGui::Separator();
        views::wrapped(info_text());
        ImGui::Spacing();
        const float w = (ImGui::GetContentRegionAvail().x - 2 * ImGui::GetStyle().ItemSpacing.x) / 3;
        for (int lv = 0; lv < 3; ++lv) {
            const int st = level_state(lv);
            // Grey for locked, green for cleared, blue for open.
            ImGui::PushStyleColor(ImGuiCol_Button, st == -1 ? kLocked : st == 1 ? kCleared : ImVec4(0.25f, 0.35f, 0.55f, 1));
            const std::string label = level_label(lv, st) + "##lv" + std::to_string(lv);
            // A locked level still passes its press on; the handler answers it with a toast and
            // leaves the position alone.
            if (ImGui::Button(label.c_str(), ImVec2(w, 44))) _on_btn_lv1_pressed(lv);
            ImGui::PopStyleColor();
            if (lv < 2) ImGui::SameLine();
        }
    }
    end_window();
    if (has_input() && !inside && ImGui::IsMouseClicked(0) && !pointer_on_modeless_window()) press_backdrop();
}
