// ImGui view of AcceptDialog, NextTips: draws the controller's state and forwards presses.
#include "asset/login/AcceptDialog.h"

#include <imgui.h>
#include <algorithm>
#include <cstdio>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/Fonts.h"

using namespace views;

void AcceptDialog::_gui() {
    // Leaves before any window is begun, so no end_window is owed.
    if (!visible) return;
    static const std::string kText =
        "欢迎来到游戏！在开始之前，请阅读并同意《用户协议》与《隐私政策》。"
        "我们仅在提供登录、防沉迷与存档服务所必需的范围内处理您的信息。";
    // The height is measured for the same width of 460 that the popup gets, plus one item spacing
    // for the Spacing call below; change both widths together.
    if (begin_popup(*this, "用户协议与隐私政策", ImVec2(460, popup_height(460, kText) + ImGui::GetStyle().ItemSpacing.y))) {
        views::wrapped(kText);
        ImGui::Spacing();
        if (ImGui::Button("阅读协议")) press_read();
        ImGui::SameLine();
        if (ImGui::Button("同意")) press_agree();
        ImGui::SameLine();
        if (ImGui::Button("拒绝并退出")) press_refuse();
    }
    // Outside the if, because ImGui wants a window ended even when its begin reports nothing to
    // draw.
    end_window();
}

void NextTips::_gui() {
    if (!visible) return;
    static const std::string kText = "英雄会自动前进与战斗，记得常来看看升级、装备与天赋。";
    // The width of 360 appears twice and must match, or the text wraps differently from the
    // measured height.
    if (begin_popup(*this, "新手提示", ImVec2(360, popup_height(360, kText)))) {
        views::wrapped(kText);
        if (ImGui::Button("知道了")) press_close();
    }
    end_window();
}
