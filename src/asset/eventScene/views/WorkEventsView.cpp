// ImGui view of DoingEventScene, MiningEventScene: draws the controller's state and forwards presses.
#include "asset/eventScene/WorkEvents.h"

#include <imgui.h>
#include <algorithm>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"

namespace {
using views::begin_in_dialog;
using views::screen;

void progress_bar(double value, double max, const std::string& text) {
    // The ratio is clamped to 0 to 1, and a max that is not positive draws an empty bar: 30 of 120
    // gives 0.25, 5 of 0 gives 0.
    const float f = max > 0 ? static_cast<float>(std::clamp(value / max, 0.0, 1.0)) : 0.0f;
    ImGui::ProgressBar(f, ImVec2(-1, 18), text.c_str());
}

void recent(const std::vector<std::string>& floats) {
    // Nine lines start at index 5 and show the newest four; three lines start at 0 and show them
    // all.
    const size_t from = floats.size() > 4 ? floats.size() - 4 : 0;
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    for (size_t i = from; i < floats.size(); ++i) ImGui::TextColored(ImVec4(0.5f, 1, 0.6f, 1), "%s", floats[i].c_str());
}
}  // namespace

namespace events {

void DoingEventScene::_gui() {
    if (!visible) return;
    if (begin_in_dialog(*this, "打工", 210)) {
        ImGui::TextUnformatted(title_.c_str());
        ImGui::TextUnformatted(time_text().c_str());
        // This bar runs on a fixed scale of 100, while the mining one takes its maximum from the
        // controller.
        progress_bar(progress_, 100, "");
        // The line names exactly two pools by position, so changing their order in the controller
        // would swap the amounts shown.
        if (working())
            ImGui::Text("绿宝石 %s   红宝石 %s", util::number_text(pools_[0].num).c_str(),
                        util::number_text(pools_[1].num).c_str());
        recent(floats_);
        if (views::button("跳过", granted(), ImVec2(-1, 30))) press_skip();
    }
    end_window();
}

void MiningEventScene::_gui() {
    if (!visible) return;
    if (begin_in_dialog(*this, "野外开采", 230)) {
        ImGui::TextUnformatted(time_text().c_str());
        progress_bar(progress_, progress_max_, "");
        for (size_t i = 0; i < pools_.size(); ++i) {
            if (i) ImGui::SameLine();
            ImGui::Text("%s %s", pools_[i].name.c_str(), util::number_text(pools_[i].num).c_str());
        }
        recent(floats_);
        if (ImGui::Button("跳过", ImVec2(-1, 30))) press_skip();
    }
    end_window();
}

}  // namespace events
