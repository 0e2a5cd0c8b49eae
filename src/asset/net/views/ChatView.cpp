// ImGui view of Chat: draws the controller's state and forwards presses.
#include "asset/net/Chat.h"
#include "asset/net/ChatText.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/Fonts.h"

namespace {

const ImVec4 kNameColour(1.0f, 0.85f, 0.4f, 1);

}  // namespace

// Text only: nothing received is read as a format or as markup. Others write characters the font
// atlas may lack: they are baked by the next frame (and the messages laid out again).
void Chat::lay_out(Shown& m, float width) {
    eng::want_glyphs(m.rich);
    const ImGuiStyle& st = ImGui::GetStyle();
    m.laid.clear();
    m.height = 0;
    for (const auto& line : m.lines) {
        if (line.bold) {
            m.laid.push_back(line.text);
            m.height += st.ItemSpacing.y + ImGui::GetTextLineHeight() + st.ItemSpacing.y;
        } else {
            std::string s = views::laid_out(line.text, line.indent ? width - st.IndentSpacing : width);
            m.height += ImGui::CalcTextSize(s.c_str(), s.c_str() + s.size()).y + st.ItemSpacing.y;
            m.laid.push_back(std::move(s));
        }
    }
    m.laid_out = true;
}

void Chat::draw(const Shown& m) {
    for (size_t k = 0; k < m.lines.size(); ++k) {
        const auto& line = m.lines[k];
        if (line.bold) {
            ImGui::Spacing();
            ImGui::PushStyleColor(ImGuiCol_Text, kNameColour);
            ImGui::TextUnformatted(line.text.c_str());
            ImGui::PopStyleColor();
        } else {
            if (line.indent) ImGui::Indent();
            views::wrapped_laid(m.laid[k], line.text);
            if (line.indent) ImGui::Unindent();
        }
    }
}

void Chat::_gui() {
    if (!visible) return;
    bool inside = false;
    if (views::begin_popup(*this, "聊天", ImVec2(520, 440))) {
        // Also while the input line holds the focus: a press on the list must not close the window.
        inside = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
        if (views::close_button()) backdrop_tapped();
        const float bottom = ImGui::GetFrameHeightWithSpacing() + ImGui::GetTextLineHeightWithSpacing();
        if (ImGui::BeginChild("chat_text", ImVec2(0, -bottom), true)) {
            // Each message is laid out once for the list's width and font; a frame draws only the
            // messages that show and steps over the others by their heights.
            const ImFont* font = ImGui::GetFont();
            const LaidFor now{std::max(1.0f, ImGui::GetContentRegionAvail().x), ImGui::GetFontSize(), font,
                              font->Glyphs.Size};
            if (!(now == laid_for_)) {
                for (auto& m : messages_) m.laid_out = false;
                laid_for_ = now;
            }
            for (auto& m : messages_)
                if (!m.laid_out) lay_out(m, now.width);
            const float spacing = ImGui::GetStyle().ItemSpacing.y;
            const float top = ImGui::GetScrollY(), bottom_edge = top + ImGui::GetWindowHeight();
            // Followed to its end while it is scrolled there, so new messages show as they come.
            const bool follow = top >= ImGui::GetScrollMaxY() - 1;
            float at = ImGui::GetCursorPosY();
            size_t i = 0;
            for (; i < messages_.size() && at + messages_[i].height <= top; ++i) at += messages_[i].height;
            if (i > 0) ImGui::SetCursorPosY(at);
            for (; i < messages_.size() && at < bottom_edge; ++i) {
                draw(messages_[i]);
                // The height as drawn, should rounding have made it differ from the reckoned one.
                const float after = ImGui::GetCursorPosY();
                messages_[i].height = after - at;
                at = after;
            }
            if (i < messages_.size()) {
                for (; i < messages_.size(); ++i) at += messages_[i].height;
                // Where the last message's own spacing would have left the list's end.
                ImGui::SetCursorPosY(at - spacing);
            }
            if (follow) ImGui::SetScrollY(at);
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
