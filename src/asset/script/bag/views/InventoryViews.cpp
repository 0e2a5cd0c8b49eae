// ImGui views of the inventory screens: they draw the controllers' state and forward presses.
#include <imgui.h>

#include <cstdio>
#include <algorithm>
#include <string>

#include "asset/script/bag/BagScene.h"
#include "asset/views/ViewKit.h"
#include "asset/script/bag/EquBag.h"
#include "asset/script/bag/LiteBag.h"
#include "asset/script/bag/RewardBox.h"
#include "asset/script/equ/BlessingGodEvent.h"
#include "asset/script/equ/EquItem.h"
#include "asset/script/equ/Gems.h"
#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "game/Game.h"
#include "util/EquUtils.h"
#include "asset/views/TextWrap.h"

namespace {
using util::json;

using views::begin_popup;
using views::screen;

// "#rrggbb" or one of the colour names the item view uses.
ImVec4 colour(const std::string& c) {
    // Names must match exactly, in lower case; anything else goes on to views::colour_of. Channels
    // are scaled to 0..1, so 154 becomes about 0.60.
    if (c == "yellowgreen") return ImVec4(154 / 255.f, 205 / 255.f, 50 / 255.f, 1);
    if (c == "blueviolet") return ImVec4(138 / 255.f, 43 / 255.f, 226 / 255.f, 1);
    if (c == "fuchsia") return ImVec4(1, 0, 1, 1);
    if (c == "tomato") return ImVec4(1, 99 / 255.f, 71 / 255.f, 1);
    return views::colour_of(c);
}

void text_in(const std::string& c, const std::string& text) {
    // An empty colour means the current text colour, so nothing is pushed and nothing has to be
    // popped.
    if (c.empty()) views::wrapped(text);
    else {
        ImGui::PushStyleColor(ImGuiCol_Text, colour(c));
        views::wrapped(text);
        ImGui::PopStyleColor();
    }
}

// One slot: its frame tinted by quality, its picture, the grade or goods name, the count and "+qh".
bool draw_item(eng::SceneTree* t, const bag::Item& it, int id, ImVec2 size = ImVec2(76, 70)) {
    std::string label;
    if (!it.empty()) {
        const json& d = it.itemData();
        // Equipment without a visible name falls back to its level, such as "Lv.12", while goods
        // fall back to no name. Count and enhancement are then appended, so a goods record with
        // num 3 reads as its name with "x3" on the next line. A level of "+0" is left out.
        if (it.is_equ()) label = it.name_visible() ? it.name_text() : "Lv." + util::number_text(util::num(d, "lv"));
        else label = it.name_visible() ? it.name_text() : "";
        if (!it.count_text().empty()) label += "\nx" + it.count_text();
        if (!it.qh_text().empty() && it.qh_text() != "+0") label += " " + it.qh_text();
    }
    // Two slots may hold the same goods, and ImGui tells buttons apart by label. The slot index
    // after "##" keeps them distinct and is not drawn.
    label += "##item" + std::to_string(id);
    ImVec4 base = it.empty() ? ImVec4(0.2f, 0.2f, 0.2f, 1) : colour(EquUtils::get_equ_color(it.quality()).value_or(""));
    // Darkens the quality colour to 60 percent for the tile: fuchsia (1, 0, 1) becomes (0.6, 0,
    // 0.6). Empty slots keep their grey.
    if (!it.empty()) base = ImVec4(base.x * 0.6f, base.y * 0.6f, base.z * 0.6f, 1);
    // One group, so that the next tile on the row follows the whole slot.
    ImGui::BeginGroup();
    // Remembered before the button moves the cursor, because the picture is later drawn on top of
    // the button from this corner.
    const ImVec2 at = ImGui::GetCursorPos();
    ImGui::PushStyleColor(ImGuiCol_Button, base);
    // Puts the label at the bottom centre of the button, which leaves the upper part of the tile
    // to the picture.
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.5f, 1.0f));
    // The pushes here and the pops after the button hang on the same unchanged flag, so the style
    // stacks stay balanced. Change both blocks together.
    if (it.checked()) {
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
        ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(1, 0.85f, 0.3f, 1));
    }
    const bool pressed = ImGui::Button(label.c_str(), size);
    if (it.checked()) {
        ImGui::PopStyleColor();
        ImGui::PopStyleVar();
    }
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    // Must be read before the picture is drawn, since IsItemHovered speaks of the last item.
    const bool hover = ImGui::IsItemHovered();
    if (!it.img().empty()) {
        // Centres the picture across the tile: with a width of 76 it starts (76 - 26) / 2 = 25
        // pixels in.
        ImGui::SetCursorPos(ImVec2(at.x + (size.x - 26) / 2, at.y + 3));
        views::picture(t, it.img(), ImVec2(26, 26));
    }
    ImGui::EndGroup();
    if (!it.empty() && hover) ImGui::SetTooltip("%s", util::str(it.itemData(), "name").c_str());
    return pressed;
}

// A grid of slots that wraps to the width available; returns the pressed index or -1.
int draw_grid(eng::SceneTree* t, const std::vector<bag::Item>& items, ImVec2 size = ImVec2(76, 70)) {
    const float w = ImGui::GetContentRegionAvail().x;
    // Each tile is counted with one gap: with 440 available, tiles of 76 and a gap of 8, 440 / 84
    // gives 5 columns. The minimum of 1 keeps a very narrow window from causing a division by zero
    // in the modulo below.
    const int cols = std::max(1, int(w / (size.x + ImGui::GetStyle().ItemSpacing.x)));
    int pressed = -1;
    for (int i = 0; i < int(items.size()); ++i) {
        // Column 0 gets no SameLine and so starts a new row.
        if (i % cols) ImGui::SameLine();
        // The loop does not stop at a press, or the tiles after it would be missing for that
        // frame.
        if (draw_item(t, items[size_t(i)], i, size)) pressed = i;
    }
    return pressed;
}
}  // namespace

// ---- reward boxes -------------------------------------------------------------------------------

void bag::CdkBox::_gui() {
    // showing_ turns true when one of the two show methods runs, so a box placed in the tree
    // earlier draws nothing. The return comes ahead of begin_popup, so there is no window to end.
    if (!showing()) return;
    if (begin_popup(*this, "获得奖励", ImVec2(440, 380))) {
        ImGui::TextUnformatted(text().c_str());
        ImGui::Separator();
        // The pressed index is dropped, as these slots are for display; the tooltip still works.
        draw_grid(tree(), slots());
        if (ImGui::Button("确定")) press_close();
    }
    end_window();
}

void bag::WinBox::_gui() {
    if (begin_popup(*this, "通关奖励", ImVec2(440, 340))) {
        ImGui::TextUnformatted(text().c_str());
        ImGui::Separator();
        draw_grid(tree(), slots());
        // The handler may queue the box for deletion. Since that is deferred, the rest of this
        // method can still use the object.
        if (ImGui::Button("继续")) press_button();
    }
    end_window();
}

// ---- bag menu -----------------------------------------------------------------------------------

void bag::BagScene::_gui() {
    const ImVec2 s = screen();
    // Pushed before the window begins and popped straight after, on both outcomes, so that the
    // tint covers this window's background and nothing later.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.18f, 0.17f, 0.15f, 1.0f));
    const bool open = begin_window("背包", {0, views::kPanelTop}, {s.x, s.y - views::kPanelTop - views::kMenuBarHeight});
    ImGui::PopStyleColor();
    if (open) {
        if (ImGui::Button(tab() == GOODS ? "[物品]" : "物品")) press_tab(GOODS);
        ImGui::SameLine();
        if (ImGui::Button(tab() == EQUIPMENT ? "[装备]" : "装备")) press_tab(EQUIPMENT);
        ImGui::SameLine();
        if (ImGui::Button("宝石")) press_gems();
        ImGui::SameLine();
        if (ImGui::Button("关闭")) press_close();
        ImGui::Separator();
        // Needs both the tab and an existing equ_bag(); without the latter the goods layout is
        // drawn even on the equipment tab.
        if (tab() == EQUIPMENT && equ_bag()) {
            equ_bag()->draw();
        } else {
            // The grid scrolls in a child window that ends 110 pixels above the bottom, so the
            // details and buttons below it stay in view however many tiles there are.
            ImGui::BeginChild("grid", ImVec2(0, ImGui::GetContentRegionAvail().y - 110), true);
            const int p = draw_grid(tree(), tiles());
            ImGui::EndChild();
            // draw_grid returns -1 when no tile was pressed. The press is passed on after the loop
            // over tiles(), so the handler is free to rebuild them.
            if (p >= 0) press_tile(p);
            // The name goes through "%s" so that a percent sign in it is not read as a format.
            ImGui::TextColored(ImVec4(1, 0.85f, 0.4f, 1), "%s", name_text().c_str());
            views::wrapped(info_text());
            if (buttons_shown()) {
                if (ImGui::Button("使用")) press_use();
                if (use_all_shown()) {
                    ImGui::SameLine();
                    // The button stays in the row but greyed out, and ImGui reports no press from
                    // it while it is disabled.
                    ImGui::BeginDisabled(!use_all_enabled());
                    if (ImGui::Button("全部使用")) press_use_all();
                    ImGui::EndDisabled();
                }
                ImGui::SameLine();
                if (ImGui::Button("丢弃")) press_remove();
                if (remove_count() == 1) {
                    ImGui::SameLine();
                    ImGui::TextDisabled("再次点击丢弃整组");
                }
            }
        }
    }
    end_window();
}

void bag::EquBag::draw() {
    // The buttons of a row go on while they fit the panel and wrap to the next line when not.
    bool first = true;
    // Captures first by reference, so the sale row below can reset it. The label is measured with
    // its frame padding on both sides, as a button is wider than its text.
    auto next = [&first](const std::string& label) {
        const float w = ImGui::CalcTextSize(label.c_str(), nullptr, true).x + 2 * ImGui::GetStyle().FramePadding.x;
        if (!first) {
            ImGui::SameLine();
            // With the cursor already behind the last button, this is the room left on that row.
            // NewLine undoes the SameLine when the label needs more.
            if (ImGui::GetContentRegionAvail().x < w) ImGui::NewLine();
        }
        first = false;
    };
    for (int i = 0; i < kTabs; ++i) {
        std::string l = EquUtils::kSlots[size_t(i)];
        // Brackets mark the selected slot; they are added before measuring, so the wrap accounts
        // for them.
        if (i == temp_index()) l = "[" + l + "]";
        l += "##slot" + std::to_string(i);
        next(l);
        if (ImGui::Button(l.c_str())) press_tab(i);
    }
    next(filter_button_text());
    ImGui::BeginDisabled(!filter_button_enabled());
    if (ImGui::Button(filter_button_text().c_str())) press_tz_filter();
    ImGui::EndDisabled();
    next("出售");
    if (ImGui::Button("出售")) press_sale_toggle();
    if (sale_shown()) {
        // A new row starts here: without the reset, the first quality would continue on the line
        // of the sale button.
        first = true;
        for (const auto& q : sale_qualities()) {
            const std::string l = "出售" + q + "##sell";
            next(l);
            // A quality without a known colour passes an empty string to colour(). The pop below
            // must run whether or not the button was pressed.
            ImGui::PushStyleColor(ImGuiCol_Text, colour(EquUtils::get_equ_color(q).value_or("")));
            if (ImGui::Button(l.c_str())) press_sell(q);
            ImGui::PopStyleColor();
        }
    }
    if (filter_shown()) {
        ImGui::BeginChild("tz", ImVec2(0, 140), true);
        for (const auto& n : tz_filter_list()) {
            // A copy for ImGui to flip. The controller keeps the real tick and is told just when
            // the box changes; the next frame reads it back through ticked().
            bool on = ticked(n);
            if (ImGui::Checkbox(n.c_str(), &on)) press_tz_tick(n, on);
        }
        ImGui::EndChild();
        if (ImGui::Button("重置")) press_tz_reset();
        ImGui::SameLine();
        if (ImGui::Button("确定##tz")) press_tz_apply();
        ImGui::SameLine();
        if (ImGui::Button("关闭##tz")) press_tz_close();
    }
    // Fills whatever height the rows above left over, so opening the sale row or the filter list
    // shrinks the grid.
    ImGui::BeginChild("equgrid", ImVec2(0, 0), true);
    const int p = draw_grid(tree(), tiles());
    ImGui::EndChild();
    if (p >= 0) press_tile(p);
}

// ---- equipment item view ------------------------------------------------------------------------

void equ::EquItem::_gui() {
    // The first test also protects the later use of *entry(), and both returns happen before a
    // popup is begun.
    if (!entry() || closing()) return;
    if (begin_popup(*this, "装备", ImVec2(560, 640))) {
        text_in(name_colour(), name_text());
        // A width of 0 means the full width; with the comparison open the list shrinks to 270, so
        // the second column fits beside it.
        ImGui::BeginChild("lines", ImVec2(compare_shown() ? 270 : 0, 300), true);
        for (const auto& l : lines()) {
            text_in(l.colour, l.text);
            if (!l.socket.empty()) {
                ImGui::SameLine();
                // Several sockets give several buttons with the same text; the socket name after
                // "##" tells them apart.
                if (ImGui::SmallButton(("取出##" + l.socket).c_str())) press_take_out(l.socket);
            }
        }
        ImGui::EndChild();
        if (compare_shown()) {
            ImGui::SameLine();
            // Stands on the same row and takes the width that the first list left, at the same
            // height of 300.
            ImGui::BeginChild("compare", ImVec2(0, 300), true);
            for (const auto& l : compare_lines()) text_in(l.colour, l.text);
            if (!compare_diff().empty()) ImGui::Separator();
            for (const auto& l : compare_diff()) text_in(l.colour, l.text);
            ImGui::EndChild();
        }
        if (charge_shown()) {
            ImGui::TextUnformatted(charge_level_text().c_str());
            ImGui::SameLine();
            ImGui::TextUnformatted(charge_cost_text().c_str());
            // Chat mode leaves out the charge, equip and sell buttons here and below, while the
            // explanation, lock, work, gem and compare buttons remain.
            if (!chat_mode()) {
                ImGui::SameLine();
                if (ImGui::SmallButton("充能")) press_charge_up();
            }
            ImGui::SameLine();
            if (ImGui::SmallButton("说明")) press_charge_info();
        }
        if (info_shown()) {
            // The whole explanation is one Selectable, so a click anywhere on it goes to
            // press_info_panel.
            if (ImGui::Selectable("充能：消耗暗黑碎片提升充能等级（最高6级），按装备初始基础属性的比例额外增加属性。（点击关闭）"))
                press_info_panel();
        }
        if (tz_info_shown()) {
            ImGui::BeginChild("tzinfo", ImVec2(0, 120), true);
            views::wrapped(tz_info());
            ImGui::EndChild();
        }
        ImGui::Separator();
        if (!chat_mode()) {
            if (ImGui::Button(equip_text().c_str())) press_equip();
            ImGui::SameLine();
            if (ImGui::Button("出售")) press_sell();
            // Inside the block on purpose: in chat mode the lock button is the first in the row
            // and must not be pulled up beside the separator.
            ImGui::SameLine();
        }
        if (ImGui::Button(lock_text().c_str())) press_lock();
        // This button and the small one in the charge panel have the same label, hence the same
        // ImGui ID. The opposite tests on charge_shown() keep them from being drawn together.
        if (!chat_mode() && !charge_shown()) {
            ImGui::SameLine();
            if (ImGui::Button("充能")) press_charge_panel();
        }
        ImGui::SameLine();
        if (ImGui::Button("加工")) press_work();
        ImGui::SameLine();
        if (ImGui::Button("宝石")) press_gems();
        ImGui::SameLine();
        if (ImGui::Button(compare_shown() ? "关闭对比" : "对比")) press_compare();
        if (tz_info_button()) {
            ImGui::SameLine();
            if (ImGui::Button("套装详情")) press_tz_info();
        }
        if (work_shown()) {
            ImGui::Separator();
            const std::string qh = "强化 " + qh_cost_text();
            if (ImGui::Button(qh.c_str())) press_enhance();
            ImGui::SameLine();
            // A local copy, because Checkbox needs a bool to write to; set_ten_step gets the new
            // value when it changes.
            bool ten = ten_step();
            if (ImGui::Checkbox("十连", &ten)) set_ten_step(ten);
            ImGui::SameLine();
            if (ImGui::Button("洗练")) press_reroll();
            if (undo_available()) {
                ImGui::SameLine();
                if (ImGui::Button("撤销")) press_undo_reroll();
            }
            ImGui::SameLine();
            // Passes the opposite of the current state, so the same button opens and closes the
            // panel.
            if (ImGui::Button("保留词条")) press_marks_panel(!marks_shown());
            ImGui::SameLine();
            if (ImGui::Button("?")) work_help().press_tip();
            if (marks_shown()) {
                const json& o = (*entry())["last_equ"]["other_attr"];
                // The type test is part of the loop condition, so an attribute value that is not
                // an array gives no checkboxes and the hint below is still drawn.
                for (int64_t i = 0; o.is_array() && i < int64_t(o.size()); ++i) {
                    // Marks are positions in other_attr counted from 0, while the label counts
                    // from 1: the box "词条1" stands for mark 0. The tick is worked out from marks()
                    // every frame, so press_mark needs just the position.
                    bool on = std::find(marks().begin(), marks().end(), i) != marks().end();
                    ImGui::PushID(int(i));
                    if (ImGui::Checkbox(("词条" + std::to_string(i + 1)).c_str(), &on)) press_mark(i);
                    ImGui::PopID();
                    // Runs after the last box too, which puts the cost hint at the end of the same
                    // row.
                    ImGui::SameLine();
                }
                ImGui::TextDisabled("每条保留消耗500红宝石");
            }
            if (work_help().shown && ImGui::Selectable(EquWork::text())) work_help().press_panel();
            if (ImGui::Button("收起加工")) press_work_close();
        }
        if (ImGui::Button("关闭")) closeEqu();
    }
    end_window();
}

// ---- gems ---------------------------------------------------------------------------------------

void equ::YsEquGems::_gui() {
    if (begin_popup(*this, only_show() ? "宝石背包" : "宝石镶嵌", ImVec2(460, 460))) {
        const json& b = g_.bag->bag_data();
        ImGui::BeginChild("gems", ImVec2(0, 250), true);
        // A bag without a gems array gives an empty list, and the rest of the popup is still
        // drawn.
        if (b.is_object() && b.contains("gems") && b["gems"].is_array())
            for (const json& s : b["gems"]) {
                const json rec = g_.goods->getGoodsId(util::whole(s, "id"));
                if (!rec.is_object()) continue;  // no goods record: no tile
                ImGui::Text("%s  x%s  Lv.%s", util::str(rec, "name").c_str(), std::to_string(util::whole(s, "num")).c_str(),
                            std::to_string(util::whole(s, "lv")).c_str());
                ImGui::SameLine();
                // The rows share one button label, so the address of the bag entry serves as the
                // ID. It stays the same from frame to frame as long as the array is not rebuilt.
                ImGui::PushID(&s);
                // The level goes along with the id, as the id alone does not tell which level of
                // the gem was picked.
                if (ImGui::SmallButton("镶嵌")) select(util::whole(s, "id"), util::whole(s, "lv"));
                ImGui::PopID();
            }
        ImGui::EndChild();
        if (!selected().is_null()) {
            if (ImGui::Selectable(tool_title().c_str())) clear_selection();
            views::wrapped(tool_info());
            if (ImGui::Button("镶嵌##set")) press_inlay();
            ImGui::SameLine();
            if (ImGui::Button("升级")) press_lvup();
            ImGui::SameLine();
            if (ImGui::Button("分解")) press_breakdown();
        }
        // The question is drawn at the end of this popup and not as a modal window, so the widgets
        // above it stay usable.
        if (dialog_shown()) {
            ImGui::TextUnformatted(dialog_text().c_str());
            if (ImGui::Button("确定")) confirm_breakdown();
            ImGui::SameLine();
            if (ImGui::Button("取消")) cancel_breakdown();
        }
        if (ImGui::Button("关闭")) press_backdrop();
    }
    end_window();
}

void equ::GemCreate::_gui() {
    if (begin_popup(*this, "宝石兑换", ImVec2(440, 420))) {
        ImGui::TextDisabled("50个宝石精华兑换1个1级宝石");
        for (const json* gem : g_.goods->getGems()) {
            ImGui::TextUnformatted(util::str(*gem, "name").c_str());
            // A fixed offset of 220 lines the buttons up in a column whatever the length of the
            // names.
            ImGui::SameLine(220);
            // getGems() hands out pointers, and the pointer itself tells the equally labelled
            // buttons apart.
            ImGui::PushID(gem);
            if (ImGui::SmallButton("兑换")) press_gem(util::whole(*gem, "id"));
            ImGui::PopID();
        }
        if (ImGui::Button("关闭")) press_backdrop();
    }
    end_window();
}

// ---- small popups -------------------------------------------------------------------------------

void bag::LiteBag::_gui() {
    if (begin_popup(*this, "物品", ImVec2(460, 360))) {
        // A fixed height of 260 makes a long list scroll, so the close button stays within the
        // popup.
        ImGui::BeginChild("lite", ImVec2(0, 260), true);
        draw_grid(tree(), items());
        ImGui::EndChild();
        if (ImGui::Button("关闭")) press_backdrop();
    }
    end_window();
}

// ---- blessing event -----------------------------------------------------------------------------

void equ::BlessingGodEvent::_gui() {
    if (begin_popup(*this, "祝福之神", ImVec2(560, 560))) {
        ImGui::TextUnformatted(stone_text().c_str());
        ImGui::SameLine(260);
        ImGui::TextUnformatted(holy_stone_text().c_str());
        ImGui::Columns(2, "bless", true);
        ImGui::TextDisabled("已穿戴装备");
        for (int i = 0; i < int(worn_lines().size()); ++i) {
            ImGui::PushID(i);
            if (ImGui::Selectable(worn_lines()[size_t(i)].c_str(), worn_selected() == i)) select_worn(i);
            ImGui::PopID();
        }
        ImGui::NextColumn();
        ImGui::TextDisabled("可选祝福");
        // The lines are taken once before the loop, so a select_offer that changes the offers
        // cannot shift the list being drawn. The worn loop above asks for its lines anew at every
        // step instead.
        const auto offers = offer_lines();
        for (int i = 0; i < int(offers.size()); ++i) {
            // Offset by 1000 to keep clear of the worn rows, which use their plain index: worn row
            // 2 has ID 2, offer 2 has 1002. Equal texts in both lists then do not clash.
            ImGui::PushID(1000 + i);
            if (ImGui::Selectable(offers[size_t(i)].c_str(), offer_selected() == i)) select_offer(i);
            ImGui::PopID();
        }
        // Back to one column before the preview, which would otherwise be squeezed into the right
        // half.
        ImGui::Columns(1);
        ImGui::Separator();
        ImGui::BeginChild("preview", ImVec2(0, 200), true);
        // Read after both lists, so a selection made in this frame can already show in it.
        views::wrapped(preview());
        ImGui::EndChild();
        if (ImGui::Button("刷新祝福")) _on_refresh_blessing_pressed();
        ImGui::SameLine();
        if (ImGui::Button("神圣刷新")) _on_holy_refresh_pressed();
        ImGui::SameLine();
        if (ImGui::Button("赐福")) _on_apply_pressed();
        ImGui::SameLine();
        if (ImGui::Button("关闭")) _on_close_pressed();
    }
    end_window();
}
