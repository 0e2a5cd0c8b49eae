#pragma once
// Taps delivered through ImGui's own input, and the widgets each UI frame drew, so that a script
// presses a button the way a finger does: it finds the button by its label in the last frame and
// taps the middle of its rectangle (mouse down on one frame, up on the next). The window and the
// headless frames feed the same taps.
//
// The widgets are noted by a link-time hook around ImGui's GetID/ItemAdd (Debian's library is built
// without ImGui's test-engine hooks), so every labelled widget counts, whoever draws it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Canvas.h"

struct ImGuiIO;

namespace eng {

struct UiItem {
    std::string window;  // the title of the window it lies in (its root window, without "##...")
    std::string label;   // what it shows: its label up to "##"
    std::string id;      // the whole label string as given, "##" part included
    Rect2 rect;          // window pixels, cut to what its window shows
    bool disabled = false;  // ImGui disabled it (a screen under the topmost one)
    bool dimmed = false;    // drawn greyed by the views (pressing it does nothing or says why)
    bool clipped = false;   // scrolled or cut out of its window: nothing of it shows
    bool covered = false;   // another window lies over its middle: a tap there reaches that window
    // A finger can press it: it shows, nothing lies over it and it is not disabled.
    bool reachable() const { return !disabled && !clipped && !covered; }
    // ...and it is not greyed either.
    bool enabled() const { return reachable() && !dimmed; }
    Vec2 centre() const { return {rect.pos.x + rect.size.x / 2, rect.pos.y + rect.size.y / 2}; }
};

struct UiWindow {
    std::string title;  // without "##..."
    Rect2 rect;
};

class UiInput {
public:
    // ---- what the last UI frame drew
    // Every labelled widget, in the order it was drawn.
    const std::vector<UiItem>& items() const { return items_; }
    // The root windows shown, back to front.
    const std::vector<UiWindow>& windows() const { return windows_; }
    // UI frames drawn so far (the items belong to frame number frames()).
    uint64_t frames() const { return frames_; }
    // A widget by what a script names: "LABEL" (its shown label or its whole id), "WINDOW/LABEL"
    // (only in that window) and either followed by "@K" (the K-th such widget, counted from 1, in
    // drawing order). Without "@K" the front-most one a finger can press. Null when none shows.
    // A LABEL "##x" matches the widgets whose id ends with "##x"; "x*" those whose label starts
    // with x.
    const UiItem* find(const std::string& what) const;
    // Every widget that matches, in drawing order.
    std::vector<const UiItem*> find_all(const std::string& what) const;
    // The window a tap at `p` reaches (the front-most one there), or null.
    const UiWindow* window_at(Vec2 p) const;

    // ---- taps
    // A tap at `p` (window pixels): down on the next UI frame, up on the one after. Taps queue.
    void tap(Vec2 p);
    // Typing into the text field that has the keyboard (the one tapped last): selects all it holds
    // (Ctrl+A) on the next UI frame, types `text` over it on the one after. Queued with the taps.
    void type(const std::string& text);
    // Taps (and typing) not yet delivered (a tap counts as delivered once the frame with its
    // release is drawn).
    bool tapping() const { return !taps_.empty(); }
    uint64_t taps_delivered() const { return delivered_; }

    // ---- for the program's frame loops
    // Asks headless runs to draw UI frames (set by whoever waits on them, each frame it waits).
    void want_frames() { wanted_ = true; }
    // Headless: true once since the last call when frames were wanted.
    bool take_wanted() {
        const bool w = wanted_;
        wanted_ = false;
        return w;
    }
    // Before ImGui::NewFrame: the pointer of a tap under way. `own_pointer` (headless) also takes
    // the pointer away between taps; a window leaves the real mouse alone then.
    void feed(ImGuiIO& io, bool own_pointer);

    // ---- for the UI host
    void frame_begin();
    void frame_end();  // after the windows are stacked
    // Set by the views while they draw greyed widgets.
    static void dim_push();
    static void dim_pop();

private:
    struct Tap {
        Vec2 pos;
        int phase = 0;  // 0 waiting, 1 down (or Ctrl+A) fed, 2 up (or the text) fed
        bool typing = false;
        std::string text;
    };
    std::vector<UiItem> items_;
    std::vector<UiWindow> windows_;
    std::vector<Tap> taps_;
    uint64_t frames_ = 0;
    uint64_t delivered_ = 0;
    bool wanted_ = false;
    bool select_all_held_ = false;  // Ctrl+A was fed: let go of it on the next frame
};

}  // namespace eng
