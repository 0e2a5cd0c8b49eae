#pragma once
// The look every screen of the game shares: full-screen and popup windows, bars, greyed buttons,
// colours from data and pictures by game path. Screens draw with these so they look alike.
#include <string>

#include <imgui.h>

namespace eng {
class Node;
class Screen;
class SceneTree;
class SpriteFrames;
}  // namespace eng

namespace views {

ImVec2 screen();  // the window's size in pixels

// The main scene's bars: panels and popups lie between them and never cover the top bar's lines.
constexpr float kTopBarHeight = 84;
constexpr float kMenuBarHeight = 52;
// Where a panel's window starts, just below the top bar.
constexpr float kPanelTop = kTopBarHeight + 2;

// A full-screen window of a screen (kept in tree order by the UI host).
bool begin_screen(eng::Screen& sc, const char* id);
// A centred, opaque popup window with its title drawn as the first line; it fits a narrow (phone)
// window and starts below the top bar.
bool begin_popup(eng::Screen& sc, const char* id, ImVec2 size);
// The popup's close button, "关闭" at the right end of its title line; true when pressed. For
// popups that otherwise close only on a tap outside them.
bool close_button();
// A bar of the main scene at a fixed place.
bool begin_bar(eng::Screen& sc, const char* id, ImVec2 pos, ImVec2 size);
// A plain window of a screen at a place.
bool begin_at(eng::Screen& sc, const char* id, ImVec2 pos, ImVec2 size);

// The current window, or one of its children, is under the mouse.
bool hovered();
// A press anywhere outside the screen's window, while the screen takes input. The press that
// opened the window (in the frame the last window begun through the kit appeared) is not one, nor
// is a press on a modeless screen's window over it.
bool backdrop_pressed(eng::Screen& sc, bool inside);
// A button drawn greyed when disabled; pressed only when enabled.
bool button(const char* label, bool disabled, ImVec2 size = ImVec2(0, 0));
// Greys out everything drawn between the two while dim is true.
void dimmed_begin(bool dim);
void dimmed_end(bool dim);

// "#rrggbb" or "#rrggbbaa" as a colour; the default text colour otherwise.
ImVec4 colour_of(const std::string& hex);
// A picture by game path when the window has a canvas (a placeholder for a missing file);
// empty space of that size otherwise.
// While a window recorder asks for pictures, each one drawn is noted in the window's text as a
// line "picture <path>".
void picture(eng::SceneTree* t, const std::string& path, ImVec2 size);
// The frame of an animation that is due at the tree's (virtual) time, fitted into `box` with its
// proportions kept and centred in it; empty space when the set or the animation is missing.
void animation(eng::SceneTree* t, const eng::SpriteFrames& frames, const std::string& anim, ImVec2 box);

// An icon from res/ (a placeholder when missing), tinted; nothing without a canvas.
void icon(eng::Node& n, const std::string& path, float size, ImVec4 tint = ImVec4(1, 1, 1, 1));
// An icon that is also a button.
bool icon_button(eng::Node& n, const char* id, const std::string& path, float size, ImVec4 tint);
// Fades a panel in over `anim` seconds (half transparent while it closes); pop the style var after.
void fade_begin(double shown_for, double anim, bool closing);
// The press that opened a screen is no press on its mask: a window that appears this frame
// takes none.
bool mask_pressed(eng::Screen& sc, bool inside, bool appearing);
// An event scene inside the event dialog: drawn under the dialog's header (its name and close
// button), as wide as the dialog.
bool begin_in_dialog(eng::Screen& sc, const char* id, float height);

}  // namespace views
