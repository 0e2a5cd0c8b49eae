// ImGui views of the hero's growth screens: talents, soul artifacts, skill learning, the legend
// book, breakthrough and the adventurer rank panel. They draw the controllers' state and forward
// presses.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "asset/main/Breach/Breach.h"
#include "asset/views/ViewKit.h"
#include "asset/main/SkillLean/SkillLean.h"
#include "asset/menu/BookScene.h"
#include "asset/role/hq/HqScript.h"
#include "asset/role/role_skill/Talent.h"
#include "asset/script/adventurer/AdventurerLV.h"
#include "engine/Canvas.h"
#include "engine/SceneTree.h"
#include "util/Json.h"
#include "util/Utils.h"
#include "asset/views/TextWrap.h"

using namespace views;

namespace {
// Draws the growth popups afresh each frame: a _gui method reads its controller's getters, lays
// out the widgets and calls the controller back as soon as a widget reports a press. The shared
// course is to leave when hidden, open the window, note whether the pointer is inside, close the
// window whether or not its body was drawn, and then let backdrop_pressed turn a tap outside into
// press_backdrop; SkillLean has no such last step. HqScript and HqShow share the artifact card.
// HqShow, Breach and BookScene share the fade, and each has to pop the alpha it pushes.
constexpr float kTalentCell = 60.f;      // a talent's icon and name; four characters fit
// A full-width character is about as wide as the text size, so four take roughly 56 of the cell's
// 60 pixels.
constexpr float kTalentNameSize = 14.f;

// An icon from res/ (a placeholder when missing), tinted; nothing without a canvas.
void icon(eng::Node& n, const std::string& path, float size, ImVec4 tint = ImVec4(1, 1, 1, 1)) {
    // A missing tree and a missing canvas both end up as a null canvas, so one test below covers
    // the two.
    eng::Canvas* canvas = n.tree() ? n.tree()->canvas : nullptr;
    if (!canvas || path.empty()) return;
    eng::TextureInfo t = canvas->texture(path, {size, size});
    if (t.tex) ImGui::Image(reinterpret_cast<ImTextureID>(t.tex), ImVec2(size, size), ImVec2(0, 0), ImVec2(1, 1), tint);
}

// An icon that is also a button.
bool icon_button(eng::Node& n, const char* id, const std::string& path, float size, ImVec4 tint) {
    eng::Canvas* canvas = n.tree() ? n.tree()->canvas : nullptr;
    eng::TextureInfo t = canvas && !path.empty() ? canvas->texture(path, {size, size}) : eng::TextureInfo{};
    // Without a texture the icon still has to be pressable, so a plain button of the same size
    // stands in. ImGui hides whatever follows "##" in an id, so the talents' buttons show no text
    // here.
    if (!t.tex) return ImGui::Button(id, ImVec2(size, size));
    // This form of ImageButton takes its own id from the texture, so two icons with the same
    // picture would clash without the pushed id.
    ImGui::PushID(id);
    bool pressed = ImGui::ImageButton(reinterpret_cast<ImTextureID>(t.tex), ImVec2(size, size), ImVec2(0, 0),
                                      ImVec2(1, 1), 2, ImVec4(0, 0, 0, 0), tint);
    ImGui::PopID();
    return pressed;
}

// Pushes an alpha that grows evenly from 0 to 1 over anim seconds, which must not be zero: 0.1 s
// into a 0.4 s fade gives 0.25. While closing it is a steady half. The caller owes one PopStyleVar
// on every path after this call.
void fade_begin(double shown_for, double anim, bool closing) {
    float a = static_cast<float>(std::clamp(shown_for / anim, 0.0, 1.0));
    if (closing) a = 0.5f;
    // The value is multiplied into the current alpha, so an outer fade still counts. The floor of
    // 0.05 matters because ImGui hides a window begun with alpha 0.
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, std::max(0.05f, a) * ImGui::GetStyle().Alpha);
}

// Draws one artifact and sends its presses to the card itself, not to the screen; the node only
// gives the icons their canvas. The card's address is the id scope, which keeps the equally
// labelled buttons of several cards apart.
void draw_hq_card(eng::Node& n, HqItem& card) {
    ImGui::PushID(&card);
    ImGui::BeginGroup();
    icon(n, card.img(), 48);
    ImGui::SameLine();
    ImGui::BeginGroup();
    ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.3f, 1), "%s", card.name().c_str());
    ImGui::TextUnformatted(card.lv_text().c_str());
    ImGui::EndGroup();
    // Each element ends with SameLine, so the whole set stays on one row and the NewLine after the
    // loop closes it. A card without elements gets a blank line there.
    for (const HqItem::Element& e : card.elements()) {
        icon(n, e.icon, 20);
        ImGui::SameLine();
        ImGui::TextUnformatted(e.value.c_str());
        ImGui::SameLine();
    }
    ImGui::NewLine();
    if (ImGui::Button("详情")) card.press_detail();
    ImGui::SameLine();
    if (ImGui::Button("升级")) card.press_upgrade();
    if (card.detail_visible()) {
        // The panel grows with its text: 24 pixels a line plus 16 for the edges, so three lines
        // give 88.
        ImGui::BeginChild("detail", ImVec2(0, 24.0f * static_cast<float>(card.base_texts().size()) + 16), true);
        for (const std::string& t : card.base_texts()) ImGui::TextUnformatted(t.c_str());
        // IsMouseClicked is true when the mouse goes down, while a Button reports on release. The
        // press that opens the panel is therefore not taken for a tap on it as well.
        if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0)) card.press_detail_panel();
        ImGui::EndChild();
    }
    ImGui::EndGroup();
    ImGui::Separator();
    ImGui::PopID();
}
}  // namespace

void Talent::_gui() {
    if (!visible) return;
    bool inside = false;
    const bool info_was_open = info_visible();
    if (begin_popup(*this, "天赋", ImVec2(640, 520))) {
        // Has to be asked between begin_popup and end_window, while this popup is the current
        // window. If the body is skipped, inside stays false.
        inside = hovered();
        ImGui::TextUnformatted(points_text().c_str());
        ImGui::SameLine(ImGui::GetWindowWidth() - 140);
        if (ImGui::Button("重置天赋")) press_reset();
        ImGui::SameLine();
        if (ImGui::Button("关闭")) press_backdrop();
        ImGui::Separator();
        bool icon_hit = false;
        const ImVec4 dim = colour_of(kDimColour);
        // The list index and the position within the list together name a talent; press_icon takes
        // the same pair.
        for (size_t l = 0; l < lists().size(); ++l) {
            const shell::json& list = lists()[l];
            for (size_t i = 0; i < list.size(); ++i) {
                const std::string name = util::str(list[i], "name");
                // Built from the indices, such as "##tf1_3" for the fourth talent of the second
                // list, so talents that share a name still have different ids.
                const std::string id = "##tf" + std::to_string(l) + "_" + std::to_string(i);
                const bool has = learned(name);
                const ImVec4 tint = has ? ImVec4(1, 1, 1, 1) : dim;
                // Each talent is a cell: its icon with its name centred underneath.
                ImGui::BeginGroup();
                const float cell_x = ImGui::GetCursorPosX();
                // The icon takes 48 of the cell's 60 pixels, which leaves 6 on either side.
                ImGui::SetCursorPosX(cell_x + (kTalentCell - 48) / 2);
                // The 44 pixel picture gets 2 pixels of padding on each side from ImageButton,
                // which makes the 48 used for centring.
                if (icon_button(*this, id.c_str(), util::str(list[i], "img"), 44, tint)) {
                    press_icon(static_cast<int>(l), static_cast<int>(i));
                    icon_hit = true;
                }
                if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", name.c_str());
                ImGui::SetCursorPosX(cell_x);
                // The name is painted straight into the draw list to get its own text size. That
                // creates no layout item, so the position is taken here and the Dummy below
                // reserves the room.
                const ImVec2 at = ImGui::GetCursorScreenPos();
                ImFont* font = ImGui::GetFont();
                // Measuring stops at the cell's width. A name 42 pixels wide starts 9 pixels in,
                // and the max with 0 keeps a wide one from starting left of the cell.
                const ImVec2 ts = font->CalcTextSizeA(kTalentNameSize, kTalentCell, 0.f, name.c_str());
                ImGui::GetWindowDrawList()->AddText(font, kTalentNameSize, ImVec2(at.x + std::max(0.f, (kTalentCell - ts.x) / 2), at.y),
                                                    ImGui::GetColorU32(has ? ImVec4(1, 1, 1, 1) : ImVec4(0.7f, 0.72f, 0.7f, 1)),
                                                    name.c_str());
                ImGui::Dummy(ImVec2(kTalentCell, kTalentNameSize + 2));
                // Closing the group turns icon and name into a single item, so the item rectangle
                // read next is that of the whole cell.
                ImGui::EndGroup();
                // Wrap to the window's width.
                const float next_x = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + kTalentCell;
                // next_x is where the right edge of the next cell would fall, in screen
                // coordinates like the window edge it is compared with. The last talent never asks
                // for SameLine, so the separator starts on a line of its own.
                if (i + 1 < list.size() && next_x < ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x)
                    ImGui::SameLine();
            }
            ImGui::Separator();
        }
        if (info_visible()) {
            ImGui::BeginChild("info", ImVec2(0, 130), true);
            ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.3f, 1), "%s", name_text().c_str());
            views::wrapped(info_text());
            ImGui::TextUnformatted(lv_text().c_str());
            // The button fires on release, so on the frame the mouse goes down over it the else
            // branch is reached. The test for hovered items keeps that frame from counting as a
            // tap on the panel.
            if (ImGui::Button(learn_text().c_str())) press_learn();
            else if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0) && !ImGui::IsAnyItemHovered())
                press_info_panel();
            ImGui::EndChild();
        } else if (!icon_hit && info_was_open && hovered() && ImGui::IsMouseClicked(0) && !ImGui::IsAnyItemHovered()) {
            press_panel();
        }
    }
    // Stands outside the if because the window has to be ended even when its body was not drawn.
    end_window();
    if (backdrop_pressed(*this, inside)) press_backdrop();
}

void HqScript::_gui() {
    if (!visible) return;
    bool inside = false;
    if (begin_popup(*this, "魂器", ImVec2(520, 520))) {
        inside = hovered();
        if (ImGui::Button("说明")) press_tip();
        ImGui::SameLine();
        if (ImGui::Button("关闭")) press_backdrop();
        if (tip_visible()) {
            ImGui::BeginChild("tip", ImVec2(0, 90), true);
            views::wrapped(kTip);
            // Asked before EndChild, so the hover test concerns the tip box and not the popup
            // around it.
            if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0)) press_tip_panel();
            ImGui::EndChild();
        }
        ImGui::Separator();
        if (items().empty()) ImGui::TextUnformatted("暂无魂器");
        for (auto& card : items()) draw_hq_card(*this, *card);
    }
    end_window();
    if (backdrop_pressed(*this, inside)) press_backdrop();
}

void HqConvert::_gui() {
    if (!visible) return;
    bool inside = false;
    if (begin_popup(*this, "魂器兑换", ImVec2(520, 480))) {
        inside = hovered();
        views::wrapped("消耗50个魂器碎片兑换一个未拥有的魂器");
        // A negative height means all that is left minus 44 pixels, which keeps room below the
        // list for the row of 32 pixel buttons.
        ImGui::BeginChild("list", ImVec2(0, -44), true);
        const shell::json& list = entries();
        for (size_t i = 0; i < list.size(); ++i) {
            // The index is the id scope, so entries with equal names remain separate rows.
            ImGui::PushID(static_cast<int>(i));
            const std::string name = util::str(list[i], "name");
            icon(*this, util::str(list[i], "img"), 32);
            ImGui::SameLine();
            // The highlight goes by name while the press reports the index; entries that share the
            // selected name all light up.
            if (ImGui::Selectable(name.c_str(), name == selection(), 0, ImVec2(0, 32))) press_item(static_cast<int>(i));
            ImGui::PopID();
        }
        ImGui::EndChild();
        // No index is passed: the chosen entry is the controller's own state, the one read through
        // selection() above.
        if (ImGui::Button("兑换", ImVec2(96, 32))) press_convert();
        ImGui::SameLine();
        if (ImGui::Button("关闭", ImVec2(96, 32))) press_backdrop();
    }
    end_window();
    if (backdrop_pressed(*this, inside)) press_backdrop();
}

void HqShow::_gui() {
    // The card is dereferenced below, so a null one ends the method here, before the fade pushes
    // anything that would need popping.
    if (!visible || !card()) return;
    bool inside = false;
    // Pushed before the popup begins so that the window's background fades along with its content.
    fade_begin(shown_for(), kAnimSeconds, false);
    if (begin_popup(*this, "获得魂器", ImVec2(400, 280))) {
        inside = hovered();
        draw_hq_card(*this, *card());
        if (ImGui::Button("确定")) press_backdrop();
    }
    end_window();
    ImGui::PopStyleVar();
    if (backdrop_pressed(*this, inside)) press_backdrop();
}

void AdventurerLV::_gui() {
    if (!visible) return;
    bool inside = false;
    if (begin_popup(*this, "冒险者等级", ImVec2(380, 300))) {
        inside = hovered();
        icon(*this, img(), 56);
        ImGui::SameLine();
        ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.3f, 1), "%s", rank_name().c_str());
        ImGui::TextUnformatted(atk_text().c_str());
        ImGui::TextUnformatted(hp_text().c_str());
        ImGui::TextUnformatted(def_text().c_str());
        ImGui::TextUnformatted(speed_text().c_str());
        ImGui::TextUnformatted(grade_text().c_str());
        // A maximum of zero or less gives an empty bar instead of a division by zero. The ratio is
        // clamped but the text is not: 150 of 100 fills the bar and reads 150/100.
        const float frac = bar_max() > 0 ? static_cast<float>(std::clamp(bar_value() / bar_max(), 0.0, 1.0)) : 0.f;
        const std::string overlay = util::number_text(bar_value()) + "/" + util::number_text(bar_max());
        ImGui::ProgressBar(frac, ImVec2(-1, 0), overlay.c_str());
        // The button calls _dismiss directly, whereas a tap outside goes through press_backdrop.
        if (ImGui::Button("关闭")) _dismiss();
    }
    end_window();
    if (backdrop_pressed(*this, inside)) press_backdrop();
}

void Breach::_gui() {
    if (!visible) return;
    bool inside = false;
    fade_begin(shown_for(), kAnimSeconds, false);
    if (begin_popup(*this, "突破", ImVec2(400, 260))) {
        inside = hovered();
        // The figures are fixed text and are not read from the controller, so a change to the
        // rules has to be repeated here.
        views::wrapped("达到200级后，携带协会突破证书即可突破：等级回到1级，五项基础属性各+60，技能点+2，"
                           "天赋未满10个时天赋点+1。最多突破30次。");
        // An empty text is skipped altogether, so it leaves no blank line above the buttons.
        if (!count_text().empty()) ImGui::TextUnformatted(count_text().c_str());
        // The button is drawn enabled whatever the hero's state; this view tests none of the
        // conditions named above.
        if (ImGui::Button("突破", ImVec2(96, 32))) press_breach();
        ImGui::SameLine();
        if (ImGui::Button("关闭", ImVec2(96, 32))) press_backdrop();
    }
    end_window();
    ImGui::PopStyleVar();
    if (backdrop_pressed(*this, inside)) press_backdrop();
}

void SkillLean::_gui() {
    if (!visible) return;
    // No hover state is kept and no backdrop is checked, so in this view only the close button
    // leads to press_close.
    if (begin_popup(*this, "技能学习", ImVec2(640, 560))) {
        ImGui::TextUnformatted(points_text().c_str());
        ImGui::SameLine(ImGui::GetWindowWidth() - 60);
        if (ImGui::Button("关闭")) press_close();
        // In screen coordinates, to match the item rectangles that the wrapping below compares it
        // with.
        const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
        for (size_t i = 0; i < buttons().size(); ++i) {
            const std::string& b = buttons()[i];
            // Read once, because press_filter may change the answer between the push and the pop
            // of the colour, and the two must stay paired.
            const bool on = button_pressed(b);
            if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(1.0f, 0.92f, 0.62f, 0.55f));
            // The key after "##" is hidden but counts for the id, so filters with the same label
            // do not clash.
            const std::string label = button_label(b) + "##" + b;
            if (ImGui::Button(label.c_str())) press_filter(b);
            if (on) ImGui::PopStyleColor();
            // Wrap the row to the window's width.
            if (i + 1 < buttons().size()) {
                const std::string next = button_label(buttons()[i + 1]);
                // The width the next button will have: its text plus the padding on both sides, so
                // 56 of text with a padding of 4 needs 64.
                const float w = ImGui::CalcTextSize(next.c_str()).x + 2 * ImGui::GetStyle().FramePadding.x;
                if (ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + w < right) ImGui::SameLine();
            }
        }
        // A size of zero takes all the remaining room, and the skills scroll in it while the
        // filters stay in place.
        ImGui::BeginChild("skills", ImVec2(0, 0), true);
        for (auto& c : cards()) {
            ImGui::PushID(c.get());
            const bool grey = c->learned();
            // Covers the name and description only; it is popped before the learn button, which
            // keeps the normal text colour.
            if (grey) ImGui::PushStyleColor(ImGuiCol_Text, colour_of(SkillLeanItem::kLearnedColour));
            icon(*this, c->img(), 40, grey ? colour_of(SkillLeanItem::kLearnedColour) : ImVec4(1, 1, 1, 1));
            ImGui::SameLine();
            ImGui::BeginGroup();
            ImGui::Text("%s  [%s]", c->name_line().c_str(), c->job_label().c_str());
            views::wrapped(c->info());
            ImGui::EndGroup();
            if (grey) ImGui::PopStyleColor();
            if (ImGui::Button("学习")) c->press_learn();
            ImGui::Separator();
            ImGui::PopID();
        }
        ImGui::EndChild();
    }
    end_window();
}

void BookScene::_gui() {
    if (!visible) return;
    bool inside = false;
    const ImVec2 s = screen();
    fade_begin(shown_for(), kAnimSeconds, closing());
    // The colour has to be in place when the window begins. It sits on a different stack from the
    // fade's alpha, hence the two separate pops at the end.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.16f, 0.13f, 0.20f, 1.0f));
    // The window spans the full width between the top panel and the menu bar, so both of their
    // heights come off the screen's.
    if (begin_at(*this, "BookScene", {0, kPanelTop}, {s.x, s.y - kPanelTop - kMenuBarHeight})) {
        inside = hovered();
        ImGui::SetWindowFontScale(1.3f);
        ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.3f, 1), "%s", level_text().c_str());
        // The scale lasts for the rest of the window, so it is put back right after the title.
        ImGui::SetWindowFontScale(1.0f);
        ImGui::SameLine(ImGui::GetWindowWidth() - 60);
        if (ImGui::Button("关闭")) press_backdrop();
        ImGui::Separator();
        // The five attributes all show the same attr_text; only the name in front differs.
        for (int i = 0; i < 5; ++i) {
            ImGui::Text("%s+%s", Utils::get_select_string(i).c_str(), attr_text().c_str());
            if (i < 4) ImGui::SameLine();
        }
        ImGui::TextUnformatted(attempt_text().c_str());
        if (ImGui::Button("升级", ImVec2(120, 36))) press_upgrade();
        ImGui::Separator();
        ImGui::TextUnformatted("传奇技能");
        ImGui::BeginChild("book_skills", ImVec2(0, 0), true);
        for (auto& it : items()) {
            // The item's address scopes the ids, since several skills may carry the same button
            // text.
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
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    if (backdrop_pressed(*this, inside)) press_backdrop();
}
