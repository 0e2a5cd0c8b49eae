#pragma once
// UI screens: nodes that draw with ImGui in _gui(). The UI host walks the tree each window frame:
// world nodes draw first (in tree order, by z), then every node's _gui in tree order, then the overlay
// layer (toasts, the fade) over everything. Only the topmost screen, and what lies inside it, takes
// input: the widgets of the screens under it are disabled (they still draw as usual).
#include <string>

#include "engine/Canvas.h"

namespace eng {

struct InputEvent {
    enum class Kind { KeyDown, KeyUp, MouseDown, MouseUp, MouseMove, Back };
    Kind kind = Kind::KeyDown;
    int key = 0;     // SDL keycode for key events
    int button = 0;  // 1 = left for mouse events
    Vec2 pos;        // window pixels for mouse events
};

class Screen : public Node2D {
public:
    explicit Screen(std::string name = "Screen") : Node2D(std::move(name)) {}
    ~Screen() override;

    // A screen that takes input hides the input of everything drawn before it. A display-only
    // layer (a banner, a tip that closes by itself) sets this false.
    bool takes_input = true;
    // A modeless screen (modal false) takes input for its own widgets without holding back the
    // screens under it: a notice that may stay open while the player goes on. Keys and the back key
    // still go to the topmost modal screen, and a press on a modeless screen's window is no press
    // on the backdrop of the screens under it.
    bool modal = true;
    // Its windows are placed in window pixels, whatever node it hangs under: a panel that belongs
    // to a moving, scaled body (a monster's meter) still shows where the screen puts it.
    bool fixed_on_screen = false;
    // True while this screen is the topmost one or lies inside it, or lies inside a modeless one.
    bool has_input() const;
    // The mouse is over a window that a modeless screen drew in the last frame.
    static bool pointer_on_modeless_window();

    // Keys, clicks and the back key that ImGui did not take, delivered to the topmost screen only.
    virtual void _input(const InputEvent&) {}

    // ImGui window helpers: a window unique to this screen instance, placed at `pos` with `size`
    // (window pixels, moved and scaled by the screen's own position and scale, faded by its alpha),
    // kept in front of the windows of the screens under it. Call end_window() whatever it returns.
    bool begin_window(const std::string& title, Vec2 pos, Vec2 size, int imgui_flags = 0);
    void end_window();
    std::string window_id(const std::string& title) const;  // title##<instance>

private:
    friend class UiHost;
    uint64_t serial_ = next_serial();
    static uint64_t next_serial();
};

class SceneTree;

class UiHost {
public:
    explicit UiHost(SceneTree& tree) : tree_(tree) {}
    // The topmost visible modal screen that takes input (overlay screens count, drawn last), or null.
    Screen* top_screen() const;
    // Delivers an event to the topmost screen; false when there is none.
    bool route(const InputEvent& e);
    // One window frame of drawing, between ImGui::NewFrame and ImGui::Render. Needs tree.canvas.
    void draw();

private:
    void stack_windows_in_begin_order();
    SceneTree& tree_;
};

}  // namespace eng
