// ImGui view of Setting: draws the controller's state and forwards presses.
#include "asset/main/Setting.h"

#include <imgui.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "util/AttrTypes.h"
#include "util/EquUtils.h"
#include "util/Json.h"
#include "util/Utils.h"

using namespace views;

void Setting::_gui() {
    if (!visible) return;
    // Both popups below report into this one flag, so a click in either the settings or the backup
    // panel does not count as a click on the backdrop.
    bool inside = false;
    if (begin_popup(*this, "设置", ImVec2(420, 400))) {
        inside = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
        if (close_button()) press_backdrop();
        // The order of this table is the order on screen. Each label is also the checkbox's ImGui
        // id, so labels must differ.
        static const std::pair<Switch, const char*> rows[] = {
            {kMute, "音乐音效"},         {kSpeed, "频繁遭遇怪物"},     {kNumShow, "显示伤害数字"},
            {kEquAuto, "装备自动对比"},  {kAutoOff, "工作事件后台进行"}, {kWinOff, "隐藏通关奖励"},
            {kGoodsOff, "隐藏物品弹窗"}, {kIsAd, "显示广告礼包"}};
        for (const auto& [sw, label] : rows) {
            // Checkbox flips only this local copy. The wanted value goes out through press_switch,
            // and the next frame reads on(sw) again, so the box shows what the controller settled
            // on.
            bool v = on(sw);
            if (ImGui::Checkbox(label, &v)) press_switch(sw, v);
        }
        ImGui::Separator();
        if (ImGui::Button("切换音乐")) press_music();
        ImGui::SameLine();
        if (ImGui::Button("本地备份")) press_backup_panel();
        ImGui::SameLine();
        if (ImGui::Button("云存档")) press_cloud_save();
        char buf[64];
        // The edit box works on a 64 byte copy, terminator included. The copy is refilled from
        // code each frame, and code is replaced only when InputText reports an edit.
        std::snprintf(buf, sizeof buf, "%s", code.c_str());
        if (ImGui::InputText("礼包码", buf, sizeof buf)) code = buf;
        ImGui::SameLine();
        if (views::button("兑换", !redeem_enabled())) press_redeem();
        ImGui::Separator();
        if (ImGui::Button("退出游戏")) press_quit();
    }
    end_window();
    if (backup_panel_visible()) {
        if (begin_popup(*this, "本地备份", ImVec2(300, 140))) {
            // The old value is kept in the test, since the pointer may be over the settings popup
            // instead.
            inside = inside || ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
            bool v = on(kBackup);
            if (ImGui::Checkbox(backup_text().c_str(), &v)) press_switch(kBackup, v);
            if (ImGui::Button("关闭")) press_backup_close();
        }
        end_window();
    }
    // A tap outside the screen hides it.
    if (has_input() && !inside && ImGui::IsMouseClicked(0) && !pointer_on_modeless_window()) press_backdrop();
}
