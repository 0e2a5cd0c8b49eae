/*
 * Lays out and draws text with the engine's line breaker in place of ImGui's own wrapping.
 * laid_out measures glyphs and inserts newlines; the drawing and height functions build on its
 * result, so a measured height matches what is drawn at the same width and font. The single-line
 * variant shrinks the font instead of breaking.
 */
#include "asset/views/TextWrap.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "engine/LineBreak.h"

namespace views {

std::string laid_out(const std::string& text, float width) {
    width = std::max(1.0f, width);
    const ImFont* font = ImGui::GetFont();
    // Glyph advances are stored for the font's own size: a font made at 20 and drawn at 30 scales
    // a 10 pixel advance to 15.
    const float scale = ImGui::GetFontSize() / font->FontSize;
    const auto lines = eng::break_lines(text, width, [font, scale](uint32_t cp) {
        // Code points above 0xFFFF use the fallback width, since a cast to a 16-bit ImWchar would
        // measure some other glyph.
        return (cp <= 0xFFFF ? font->GetCharAdvance(ImWchar(cp)) : font->FallbackAdvanceX) * scale;
    });
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

void wrapped(const std::string& text) {
    wrapped_laid(laid_out(text, ImGui::GetContentRegionAvail().x), text);
}

void wrapped_laid(const std::string& shown, const std::string& text) {
    ImGuiContext& g = *GImGui;
    // Taken before drawing moves the cursor; the log call uses the position to decide on a new
    // line.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The log gets the text as written, not the line breaks put in for this width.
    const bool logging = g.LogEnabled;
    g.LogEnabled = false;
    ImGui::TextUnformatted(shown.c_str(), shown.c_str() + shown.size());
    g.LogEnabled = logging;
    if (logging) ImGui::LogRenderedText(&at, text.c_str(), text.c_str() + text.size());
}

float wrapped_height(const std::string& text, float width) {
    const std::string shown = laid_out(text, width);
    return ImGui::CalcTextSize(shown.c_str(), shown.c_str() + shown.size()).y;
}

float popup_height(float width, const std::string& text, int button_rows) {
    const ImGuiStyle& st = ImGui::GetStyle();
    const float line = ImGui::GetFontSize();
    // The width passed in must be the one the popup really gets, or the text wraps differently.
    // With font size 20, window padding 8, vertical spacing 4, frame padding 3, 40 pixels of text
    // and one button row, the sum is 16 + 24 + 5 + 44 + 30 = 119.
    const float inner = width - 2 * st.WindowPadding.x;
    const float title = line + st.ItemSpacing.y;
    const float separator = 1 + st.ItemSpacing.y;
    const float body = wrapped_height(text, inner) + st.ItemSpacing.y;
    const float buttons = button_rows * (line + 2 * st.FramePadding.y + st.ItemSpacing.y);
    return 2 * st.WindowPadding.y + title + separator + body + buttons;
}

void fitted_line(const std::string& text) {
    const float room = ImGui::GetContentRegionAvail().x;
    const float w = ImGui::CalcTextSize(text.c_str(), text.c_str() + text.size()).x;
    // The zero checks keep the division below valid and the scale above zero.
    if (w <= room || w <= 0 || room <= 0) {
        ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
        return;
    }
    ImGuiWindow* win = ImGui::GetCurrentWindow();
    // The width was measured at this scale, so the new one multiplies it: 1 with room 100 for 200
    // pixels becomes 0.49. It is restored afterwards so that later text keeps its size.
    const float before = win->FontWindowScale;
    // Rounded down a little: glyph advances are not exactly proportional to the scale.
    ImGui::SetWindowFontScale(before * room / w * 0.98f);
    ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
    ImGui::SetWindowFontScale(before);
}

}  // namespace views
