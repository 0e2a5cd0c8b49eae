// ImGui view of Chat: draws the controller's state and forwards presses.
#include "asset/net/Chat.h"
#include "asset/net/ChatText.h"

#include <imgui.h>
#include <cstdio>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/Fonts.h"

void Chat::_gui() {
    if (!visible) return;
    bool inside = false;
    if (views::begin_popup(*this, "聊天", ImVec2(520, 440))) {
        // Also while the input line holds the focus: a press on the list must not close the window.
        inside = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
        if (views::close_button()) backdrop_tapped();
        const float bottom = ImGui::GetFrameHeightWithSpacing() + ImGui::GetTextLineHeightWithSpacing();
        if (ImGui::BeginChild("chat_text", ImVec2(0, -bottom), true)) {
            // Text only: nothing received is read as a format or as markup. Others write characters
            // the font atlas may lack: they are baked by the next frame.
            eng::want_glyphs(chat_text());
            for (const auto& line : net::chat_lines(chat_text())) {
                if (line.bold) {
                    ImGui::Spacing();
                    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.85f, 0.4f, 1));
                    ImGui::TextUnformatted(line.text.c_str());
                    ImGui::PopStyleColor();
                } else {
                    if (line.indent) ImGui::Indent();
                    views::wrapped(line.text);
                    if (line.indent) ImGui::Unindent();
                }
            }
            // Follow new messages while the list is scrolled to its end.
            if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1) ImGui::SetScrollHereY(1.0f);
        }
        ImGui::EndChild();
        char buf[256];
        std::snprintf(buf, sizeof buf, "%s", input_line.c_str());
        ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 80);
        if (ImGui::InputTextWithHint("##chat_input", "说点什么...", buf, sizeof buf)) set_input(buf);
        ImGui::SameLine();
        if (ImGui::Button("发送", ImVec2(72, 0))) send_pressed();
        ImGui::TextDisabled("%s", hint.empty() ? "点击窗口外关闭" : hint.c_str());
    }
    end_window();
    if (views::backdrop_pressed(*this, inside)) backdrop_tapped();
}
