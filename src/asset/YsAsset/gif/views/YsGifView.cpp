// ImGui view of YsGif: draws the controller's state and forwards presses.
#include "asset/YsAsset/gif/YsGif.h"

#include <imgui.h>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"

// Shows one block per gift with a claim button that is disabled once the row says so. The popup
// closes through its button or through a press on the backdrop, for which the hover state is taken
// while the popup is being drawn.
void YsGif::_gui() {
    if (!visible) return;
    bool inside = false;
    if (views::begin_popup(*this, "元素秘境奖励", ImVec2(460, 420))) {
        inside = views::hovered();
        for (size_t i = 0; i < rows_.size(); ++i) {
            YsGifItem& row = rows_[i];
            // The claim buttons share one label, so the row index keeps their ImGui IDs apart.
            ImGui::PushID(static_cast<int>(i));
            ImGui::TextColored(ImVec4(1, 0.85f, 0.4f, 1), "%s", row.name().c_str());
            views::wrapped(row.text());
            if (views::button("领取", !row.claim_enabled())) row.press_claim();
            ImGui::Separator();
            ImGui::PopID();
        }
        if (ImGui::Button("关闭")) press_close();
    }
    end_window();
    if (views::backdrop_pressed(*this, inside)) press_close();
}
