/*
 * Wraps ImGui windows and widgets in the game's common look. Most window helpers go through the
 * local begin(), which records whether the window has just appeared; backdrop_pressed reads that
 * record later in the frame to ignore the opening press. Pictures and icons get their textures
 * from the tree's canvas, and each helper has its own fallback when there is none. Style pushes
 * are undone inside the helpers, except for the dimmed pair and fade_begin, where the caller must
 * close what was opened.
 */
#include "asset/views/ViewKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Canvas.h"
#include "engine/SceneTree.h"
#include "engine/Screen.h"
#include "engine/SpriteFrames.h"
#include "engine/UiInput.h"
#include "engine/UiTextLog.h"

namespace views {

namespace {
bool g_appearing = false;  // the last window begun through the kit appeared this frame

bool begin(eng::Screen& sc, const char* id, ImVec2 pos, ImVec2 size) {
    const bool open = sc.begin_window(id, {pos.x, pos.y}, {size.x, size.y});
    // Asks about the current window, so it must follow begin_window. Each window begun this way
    // overwrites the flag.
    g_appearing = ImGui::IsWindowAppearing();
    return open;
}
}  // namespace

ImVec2 screen() { return ImGui::GetIO().DisplaySize; }

bool begin_screen(eng::Screen& sc, const char* id) {
    ImVec2 s = screen();
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.16f, 0.24f, 0.36f, 1.0f));
    bool open = begin(sc, id, {0, 0}, s);
    // ImGui paints the background during begin, so the colour can be popped at once and doesn't
    // reach windows begun later.
    ImGui::PopStyleColor();
    return open;
}

bool begin_popup(eng::Screen& sc, const char* id, ImVec2 size) {
    ImVec2 s = screen();
    size.x = std::min(size.x, s.x - 16);
    size.y = std::min(size.y, s.y - kPanelTop - 8);
    // Centred unless that would cover the top bar. In a 400 by 700 window a 520 by 560 popup
    // becomes 384 wide at x 8, and its centred y of 70 is moved down to 86.
    const float y = std::max(kPanelTop, (s.y - size.y) / 2);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.22f, 0.20f, 0.16f, 1.0f));
    bool open = begin(sc, id, {(s.x - size.x) / 2, y}, size);
    ImGui::PopStyleColor();
    if (open) {
        // The title goes through "%s" so that a percent sign in it is not read as a format.
        ImGui::TextColored(ImVec4(1.0f, 0.85f, 0.4f, 1), "%s", id);
        ImGui::Separator();
    }
    return open;
}

bool close_button() {
    const ImGuiStyle& st = ImGui::GetStyle();
    // The part after ## is not shown but gives the button an id apart from a plain "关闭" in the
    // same window; the width is measured without it.
    const char* label = "关闭##title";
    const float w = ImGui::CalcTextSize(label, nullptr, true).x + 2 * st.FramePadding.x;
    // The cursor is put back afterwards, so the button takes no room in the content's layout.
    const ImVec2 keep = ImGui::GetCursorPos();
    ImGui::SetCursorPos(ImVec2(ImGui::GetWindowContentRegionMax().x - w, st.WindowPadding.y));
    const bool pressed = ImGui::SmallButton(label);
    ImGui::SetCursorPos(keep);
    return pressed;
}

bool begin_bar(eng::Screen& sc, const char* id, ImVec2 pos, ImVec2 size) {
    // Applies only to the next window begun, so it has to come before begin.
    ImGui::SetNextWindowBgAlpha(0.7f);
    return begin(sc, id, pos, size);
}

bool begin_at(eng::Screen& sc, const char* id, ImVec2 pos, ImVec2 size) { return begin(sc, id, pos, size); }

bool hovered() { return ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows); }

bool backdrop_pressed(eng::Screen& sc, bool inside) {
    // The value of inside must be taken with hovered() while the screen's window is still current,
    // before it is ended.
    return !g_appearing && sc.has_input() && !inside && ImGui::IsMouseClicked(0) &&
           !eng::Screen::pointer_on_modeless_window();
}

bool button(const char* label, bool disabled, ImVec2 size) {
    dimmed_begin(disabled);
    const bool pressed = ImGui::Button(label, size) && !disabled;
    dimmed_end(disabled);
    return pressed;
}

void dimmed_begin(bool dim) {
    if (!dim) return;
    // Both calls of a pair need the same dim value, or the style stack and the dim count go out of
    // balance.
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.4f);
    eng::UiInput::dim_push();
}
void dimmed_end(bool dim) {
    if (!dim) return;
    ImGui::PopStyleVar();
    eng::UiInput::dim_pop();
}

ImVec4 colour_of(const std::string& hex) {
    unsigned r = 0, g = 0, b = 0, a = 255;
    const bool rgb = (hex.size() == 7 || hex.size() == 9) && hex[0] == '#' &&
                     std::sscanf(hex.c_str() + 1, "%02x%02x%02x", &r, &g, &b) == 3;
    // Alpha stays 255 for the short form. "#ff800080" gives red 1, green and alpha about 0.5 and
    // blue 0; a wrong length or unreadable digits give the text colour.
    if (!rgb || (hex.size() == 9 && std::sscanf(hex.c_str() + 7, "%02x", &a) != 1))
        return ImGui::GetStyleColorVec4(ImGuiCol_Text);
    return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

void picture(eng::SceneTree* t, const std::string& path, ImVec2 size) {
    if (!t || !t->canvas || path.empty()) {
        ImGui::Dummy(size);
        return;
    }
    eng::TextureInfo info = t->canvas->texture(path, {size.x, size.y});
    ImGui::Image(reinterpret_cast<ImTextureID>(info.tex), size);
    if (eng::ui_log_pictures) ImGui::LogText("\npicture %s\n", path.c_str());
}

void animation(eng::SceneTree* t, const eng::SpriteFrames& frames, const std::string& anim, ImVec2 box) {
    const eng::AnimInfo* a = frames.find(anim);
    const eng::Vec2 fs = frames.size();
    if (!t || !a || fs.x <= 0 || fs.y <= 0) {
        ImGui::Dummy(box);
        return;
    }
    // At least one frame, which keeps the modulo below from dividing by zero.
    const int n = std::max(1, a->frames);
    const long tick = static_cast<long>(std::floor(t->time() * std::max(0.0, a->fps)));
    // At time 1.3 and 8 fps the tick is 10: with 4 frames a looping animation shows frame 2, any
    // other stays on its last, 3.
    const int frame = a->loop ? static_cast<int>(tick % n) : static_cast<int>(std::min<long>(tick, n - 1));
    // The smaller ratio fits both sides: a 50 by 25 frame in a 100 by 100 box is doubled to 100 by
    // 50 and moved down 25.
    const float k = std::min(box.x / float(fs.x), box.y / float(fs.y));
    const ImVec2 size(float(fs.x) * k, float(fs.y) * k);
    const ImVec2 at = ImGui::GetCursorPos();
    ImGui::SetCursorPos(ImVec2(at.x + (box.x - size.x) / 2, at.y + (box.y - size.y) / 2));
    picture(t, frames.frame_path(anim, frame), size);
    ImGui::SetCursorPos(at);
    // Reserves the whole box, so the layout doesn't shift with the size of the picture.
    ImGui::Dummy(box);
}

void icon(eng::Node& n, const std::string& path, float size, ImVec4 tint) {
    eng::Canvas* canvas = n.tree() ? n.tree()->canvas : nullptr;
    // Unlike picture(), this leaves no empty space behind when nothing can be drawn.
    if (!canvas || path.empty()) return;
    eng::TextureInfo t = canvas->texture(path, {size, size});
    if (t.tex) ImGui::Image(reinterpret_cast<ImTextureID>(t.tex), ImVec2(size, size), ImVec2(0, 0), ImVec2(1, 1), tint);
}

bool icon_button(eng::Node& n, const char* id, const std::string& path, float size, ImVec4 tint) {
    eng::Canvas* canvas = n.tree() ? n.tree()->canvas : nullptr;
    eng::TextureInfo t = canvas && !path.empty() ? canvas->texture(path, {size, size}) : eng::TextureInfo{};
    // Without a texture a plain button of the same size appears, so the action stays reachable.
    if (!t.tex) return ImGui::Button(id, ImVec2(size, size));
    // ImageButton takes its id from the texture, so two buttons with the same icon would clash
    // without this scope.
    ImGui::PushID(id);
    bool pressed = ImGui::ImageButton(reinterpret_cast<ImTextureID>(t.tex), ImVec2(size, size), ImVec2(0, 0),
                                      ImVec2(1, 1), 2, ImVec4(0, 0, 0, 0), tint);
    ImGui::PopID();
    return pressed;
}

void fade_begin(double shown_for, double anim, bool closing) {
    float a = static_cast<float>(std::clamp(shown_for / anim, 0.0, 1.0));
    if (closing) a = 0.5f;
    // The lower bound keeps the panel from being fully transparent, which ImGui treats as hidden.
    // Multiplying by the current alpha lets fades nest: 0.1 of 0.4 seconds inside a
    // half-transparent parent gives 0.125.
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, std::max(0.05f, a) * ImGui::GetStyle().Alpha);
}

bool mask_pressed(eng::Screen& sc, bool inside, bool appearing) {
    // The caller's flag covers windows that don't update the kit's own record, such as those from
    // begin_in_dialog.
    return !appearing && backdrop_pressed(sc, inside);
}

bool begin_in_dialog(eng::Screen& sc, const char* id, float height) {
    ImVec2 s = screen();
    const float w = std::min(460.0f, s.x - 36);
    const float top = std::max(8.0f, (s.y - 320) / 2) + 92;
    // The height is cut to end 8 pixels above the bottom: in a 400 by 700 window the top is 282,
    // leaving at most 410.
    height = std::min(height, s.y - top - 8);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.18f, 0.17f, 0.14f, 1.0f));
    bool open = sc.begin_window(id, {(s.x - w) / 2, top}, {w, height});
    ImGui::PopStyleColor();
    return open;
}

}  // namespace views
