// ImGui view of BugDialog: draws the controller's state and forwards presses.
#include "asset/other/BugDialog.h"

#include <imgui.h>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "util/Json.h"

using namespace views;

namespace {
const ImVec4 kGold(1.0f, 0.8f, 0.3f, 1);
}  // namespace

// The popup body is drawn only when begin_popup returns true, while end_window runs in both cases
// once the dialog is visible.
void BugDialog::_gui() {
    if (!visible) return;
    if (begin_popup(*this, "暗黑领域", ImVec2(420, 190))) {
        views::wrapped(kText);
        ImGui::Spacing();
        // The text goes in as an argument of "%s", so a percent sign in a goods name is printed
        // and not read as a format.
        ImGui::TextColored(kGold, "%s", reward_text().c_str());
        ImGui::Spacing();
        if (ImGui::Button("领取", ImVec2(96, 32))) press_claim();
        ImGui::SameLine();
        if (ImGui::Button("关闭", ImVec2(96, 32))) press_close();
    }
    end_window();
}
