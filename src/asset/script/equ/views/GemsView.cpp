// ImGui view of GemCreate, YsEquGems: draws the controller's state and forwards presses.
#include "asset/script/equ/Gems.h"

#include <imgui.h>
#include <cstdio>
#include <algorithm>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "game/Game.h"
#include "util/EquUtils.h"

namespace {
using util::json;
using views::begin_popup;
}  // namespace

void equ::YsEquGems::_gui() {
    if (begin_popup(*this, only_show() ? "宝石背包" : "宝石镶嵌", ImVec2(460, 460))) {
        const json& b = g_.bag->bag_data();
        ImGui::BeginChild("gems", ImVec2(0, 250), true);
        if (!empty_note().empty()) views::wrapped(empty_note());
        // This walks the live list of the bag. The buttons inside merely set the selection; those
        // that change the bag come after the loop, so the list does not move under it.
        if (b.is_object() && b.contains("gems") && b["gems"].is_array())
            for (const json& s : b["gems"]) {
                const json rec = g_.goods->getGoodsId(util::whole(s, "id"));
                if (!rec.is_object()) continue;  // no goods record: no tile
                ImGui::Text("%s  x%s  Lv.%s", util::str(rec, "name").c_str(), std::to_string(util::whole(s, "num")).c_str(),
                            std::to_string(util::whole(s, "lv")).c_str());
                ImGui::SameLine();
                // The stack's address tells the tiles apart, as their buttons all carry the same
                // label.
                ImGui::PushID(&s);
                if (ImGui::SmallButton("镶嵌")) select(util::whole(s, "id"), util::whole(s, "lv"));
                ImGui::PopID();
            }
        ImGui::EndChild();
        // Checked after the list, so a press on a tile opens the tool panel in the same frame.
        if (!selected().is_null()) {
            // A press on the title deselects while the panel is still being drawn; tool_info then
            // returns an empty text and the presses below return on a null selection.
            if (ImGui::Selectable(tool_title().c_str())) clear_selection();
            views::wrapped(tool_info());
            // This one does the inlaying; the buttons with the same word in the list just select.
            if (ImGui::Button("镶嵌##set")) press_inlay();
            ImGui::SameLine();
            if (ImGui::Button("升级")) press_lvup();
            ImGui::SameLine();
            if (ImGui::Button("分解")) press_breakdown();
        }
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
            ImGui::SameLine(220);
            // The record's address serves as the id, because the buttons share one label.
            ImGui::PushID(gem);
            if (ImGui::SmallButton("兑换")) press_gem(util::whole(*gem, "id"));
            ImGui::PopID();
        }
        if (ImGui::Button("关闭")) press_backdrop();
    }
    end_window();
}
