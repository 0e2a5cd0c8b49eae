// ImGui view of the chat window: the messages received, the input line and the send button.
// A press outside the window closes it.
#include <imgui.h>

#include <cstdio>

#include "asset/net/Chat.h"
#include "asset/net/ChatText.h"

void Chat::_gui() {
    if (!visible) return;
    const ImVec2 s = ImGui::GetIO().DisplaySize;
    const ImVec2 size(520, 440);
    bool inside = false;
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.22f, 0.20f, 0.16f, 0.97f));
    const bool open = begin_window("聊天", {(s.x - size.x) / 2, (s.y - size.y) / 2}, {size.x, size.y});
    ImGui::PopStyleColor();
    if (open) {
        inside = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
        ImGui::TextColored(ImVec4(1.0f, 0.85f, 0.4f, 1), "聊天");
        ImGui::Separator();
        const float bottom = ImGui::GetFrameHeightWithSpacing() + ImGui::GetTextLineHeightWithSpacing();
        if (ImGui::BeginChild("chat_text", ImVec2(0, -bottom), true)) {
            // Text only: nothing received is read as a format or as markup.
            for (const auto& line : net::chat_lines(chat_text)) {
                if (line.bold) {
                    ImGui::Spacing();
                    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.85f, 0.4f, 1));
                    ImGui::TextUnformatted(line.text.c_str());
                    ImGui::PopStyleColor();
                } else {
                    if (line.indent) ImGui::Indent();
                    ImGui::PushTextWrapPos(0);
                    ImGui::TextUnformatted(line.text.c_str());
                    ImGui::PopTextWrapPos();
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
    if (has_input() && !inside && ImGui::IsMouseClicked(0)) backdrop_tapped();
}
