// ImGui views of the event scenes: the goods popup, the event shop, the association, the
// traveller, rebirth, the work and mining events and the field forge. They draw the controllers'
// state and forward presses.
#include <imgui.h>

#include <algorithm>
#include <string>

#include "asset/eventScene/EventGoods.h"
#include "asset/eventScene/EventShop.h"
#include "asset/eventScene/WorkEventScene.h"
#include "asset/eventScene/WorkEvents.h"
#include "asset/views/ViewKit.h"
#include "asset/views/TextWrap.h"

namespace {
using views::screen;

// An event scene inside the event dialog: drawn under the dialog's header (its name and close
// button), as wide as the dialog.
bool begin_in_dialog(eng::Screen& sc, const char* id, float height) {
    // Takes at most 460 px of width and keeps 18 px free at each side of a narrower screen: 400 px
    // gives 364. On a 720 px high screen top is 200 + 92 = 292, leaving at most 420 px of height;
    // on a 400 px one it is 132, so a request for 330 shrinks to 260.
    ImVec2 s = screen();
    const float w = std::min(460.0f, s.x - 36);
    const float top = std::max(8.0f, (s.y - 320) / 2) + 92;
    height = std::min(height, s.y - top - 8);
    // ImGui keeps one colour stack for all windows, so this push needs its pop before returning;
    // left unpaired, it would tint the windows drawn afterwards.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.18f, 0.17f, 0.14f, 1.0f));
    bool open = sc.begin_window(id, {(s.x - w) / 2, top}, {w, height});
    ImGui::PopStyleColor();
    return open;
}

void progress_bar(double value, double max, const std::string& text) {
    // A max of zero or less gives an empty bar instead of a division by zero, and the clamp holds
    // overshoot at full: 150 of 100 draws as 1.0.
    const float f = max > 0 ? static_cast<float>(std::clamp(value / max, 0.0, 1.0)) : 0.0f;
    // An empty text hides the caption. ImGui writes its own percentage only for a null overlay,
    // which c_str() never returns.
    ImGui::ProgressBar(f, ImVec2(-1, 18), text.c_str());
}

void recent(const std::vector<std::string>& floats) {
    // Keeps the last four lines: with six entries it starts at index 2. The size test comes first
    // because the unsigned subtraction would wrap for shorter lists.
    const size_t from = floats.size() > 4 ? floats.size() - 4 : 0;
    for (size_t i = from; i < floats.size(); ++i) ImGui::TextColored(ImVec4(0.5f, 1, 0.6f, 1), "%s", floats[i].c_str());
}
}  // namespace

namespace events {

// The close button and a press outside the popup both end in press_backdrop(). The hover state has
// to be read while the popup is the current window, then used after end_window(); it stays false
// if the popup body is not drawn.
void BuyEvent::_gui() {
    if (!visible) return;
    bool inside = false;
    if (views::begin_popup(*this, title_.c_str(), ImVec2(560, 400))) {
        inside = views::hovered();
        // Three cards share a row, with 16 px set aside for the two gaps: 544 px of room gives
        // cards 176 px wide.
        const float w = (ImGui::GetContentRegionAvail().x - 16) / 3;
        for (size_t i = 0; i < items_.size(); ++i) {
            BuyItem& it = items_[i];
            // Every card reuses the child name "offer" and may repeat a button label, so the index
            // keeps their ImGui ids apart.
            ImGui::PushID(static_cast<int>(i));
            ImGui::BeginChild("offer", ImVec2(w, 160), true);
            views::picture(tree(), it.img(), ImVec2(40, 40));
            views::wrapped(it.name() + " x" + it.count_text());
            ImGui::TextUnformatted(it.price_text().c_str());
            if (views::button(it.button_text().c_str(), !it.enabled(), ImVec2(-1, 30))) it.press_buy();
            ImGui::EndChild();
            ImGui::PopID();
            // Indices 0 and 1 keep the row open and index 2 ends it. With four offers the last
            // card leaves the row open, which the NewLine below closes before the close button.
            if (i % 3 != 2) ImGui::SameLine();
        }
        ImGui::NewLine();
        if (ImGui::Button("关闭")) press_backdrop();
    }
    end_window();
    if (views::backdrop_pressed(*this, inside)) press_backdrop();
}

void AssociationEvent::_gui() {
    if (!visible) return;
    if (views::begin_popup(*this, "冒险者协会", ImVec2(420, 300))) {
        views::wrapped("欢迎来到冒险者协会，冒险者！");
        const ImVec2 b(-1, 36);
        if (ImGui::Button("协会商店", b)) press_shop();
        if (ImGui::Button("重生", b)) press_rebirth();
        if (ImGui::Button("突破", b)) press_breakthrough();
        if (ImGui::Button("技能学习", b)) press_skill();
        // Only this button follows leaving_; the four above stay pressable whatever its value.
        if (views::button("离开", leaving_, b)) press_leave();
    }
    end_window();
}

void TempEventScene::_gui() {
    if (!visible) return;
    if (begin_in_dialog(*this, "神秘旅行者", 150)) {
        views::wrapped("一位神秘的旅行者向你展示了他的收藏品。");
        if (ImGui::Button("查看收藏品", ImVec2(-1, 36))) press_shop();
    }
    end_window();
}

void RebirthScene::_gui() {
    if (!visible) return;
    if (views::begin_popup(*this, "重生", ImVec2(380, 220))) {
        views::wrapped("重生后等级回到1级、经验清零，重生次数+1。重生15次可突破等级封印。");
        // The temporary string lives until the end of this statement, so its c_str() stays valid
        // for the call.
        ImGui::Text("已重生：%s次", util::number_text(remake_count()).c_str());
        if (ImGui::Button("重生", ImVec2(120, 34))) press_rebirth();
        ImGui::SameLine();
        if (ImGui::Button("关闭", ImVec2(120, 34))) press_close();
    }
    end_window();
}

void DoingEventScene::_gui() {
    if (!visible) return;
    if (begin_in_dialog(*this, "打工", 210)) {
        ImGui::TextUnformatted(title_.c_str());
        ImGui::TextUnformatted(time_text().c_str());
        progress_bar(progress_, 100, "");
        // Reads pools_[0] and pools_[1] with no size check, so both must exist whenever working()
        // is true.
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
            // Placed before every pool but the first, so no open row is left for the lines below,
            // even with no pools.
            if (i) ImGui::SameLine();
            ImGui::Text("%s %s", pools_[i].name.c_str(), util::number_text(pools_[i].num).c_str());
        }
        recent(floats_);
        if (ImGui::Button("跳过", ImVec2(-1, 30))) press_skip();
    }
    end_window();
}

void WorkEventScene::_gui() {
    if (!visible) return;
    if (begin_in_dialog(*this, "野外锻造所", 330)) {
        // Sized for four slots in one row, with 24 px for the three gaps: 424 px of room gives 100
        // px each.
        const float w = (ImGui::GetContentRegionAvail().x - 24) / 4;
        for (size_t i = 0; i < slots_.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            ImGui::BeginGroup();
            if (ImGui::Button(slot_text(i).c_str(), ImVec2(w, 56))) press_slot(i);
            // A slot counts as filled when its JSON value is an object. This is tested after
            // press_slot(), so it sees what that press left in the slot.
            if (slots_[i].is_object() && ImGui::SmallButton("取消")) press_cancel(i);
            ImGui::EndGroup();
            ImGui::PopID();
            if (i + 1 < slots_.size()) ImGui::SameLine();
        }
        char buf[32];
        // Copies the controller's text afresh each frame, cut to 31 characters plus the
        // terminator. ImGui edits the copy, and set_level_text() receives it only on a frame where
        // the text changed.
        std::snprintf(buf, sizeof buf, "%s", level_text_.c_str());
        ImGui::SetNextItemWidth(120);
        if (ImGui::InputText("锻造等级", buf, sizeof buf, ImGuiInputTextFlags_CharsDecimal))
            set_level_text(buf);
        ImGui::Text("花费：1000绿宝石");
        if (views::button(forge_text_.c_str(), !forge_enabled_, ImVec2(-1, 34))) press_forge();
        if (bag_open_) {
            ImGui::Separator();
            // chosen_ counts from zero, so slot 0 is shown as 1.
            ImGui::TextDisabled("选择材料（第%d格）", chosen_ + 1);
            ImGui::BeginChild("litebag", ImVec2(0, 110), true);
            for (size_t i = 0; i < bag_goods_.size(); ++i) {
                const json& gd = bag_goods_[i];
                ImGui::PushID(static_cast<int>(i));
                // The label is built before the press and gd is not read after it. The loop also
                // tests size() on each pass, so a press that shortens the list ends it sooner.
                const std::string label = util::str(gd, "name") + " x" + util::number_text(util::num(gd, "num"));
                if (ImGui::Button(label.c_str())) press_bag_goods(i);
                ImGui::PopID();
                if (i % 3 != 2) ImGui::SameLine();
            }
            if (bag_goods_.empty()) ImGui::TextDisabled("背包中没有可用的材料");
            ImGui::EndChild();
            if (ImGui::SmallButton("收起")) close_bag();
        }
    }
    end_window();
}

}  // namespace events
