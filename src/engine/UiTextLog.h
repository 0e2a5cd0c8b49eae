#pragma once
// What the screens' windows show, as text: when set, every window begun through
// Screen::begin_window hands over ImGui's log of its texts (labels, buttons, inputs) when it ends.
// For tests and text dumps; unset in play.
#include <functional>
#include <string>
#include <vector>

namespace eng {

using UiTextLog = std::function<void(const std::string& window, const std::string& text)>;
extern UiTextLog ui_text_log;
// Set while a WindowRecorder lives: views note the pictures they draw in the text log too.
extern bool ui_log_pictures;

// A text drawn on the canvas (the battlefield's floating numbers, log lines and monster labels),
// as the window recorder notes it.
struct CanvasText {
    std::string owner;  // "<parent node>/<node>" of the node that drew it
    std::string text;
    float x = 0, y = 0, w = 0, h = 0;  // its box in window pixels
    float size = 0;                    // the font size it was drawn at
    float digit_h = 0;                 // ink height of its tallest digit, 0 without one
    bool outline = false;
    bool foreground = false;           // drawn over the screens' windows
};
using CanvasTextLog = std::function<void(const CanvasText&)>;
extern CanvasTextLog canvas_text_log;
// A picture drawn on the canvas (a sprite's frame, a background tile).
struct CanvasImage {
    std::string owner;  // as CanvasText's
    std::string path;
    float x = 0, y = 0, w = 0, h = 0;
    bool flip_h = false;
};
using CanvasImageLog = std::function<void(const CanvasImage&)>;
extern CanvasImageLog canvas_image_log;

// The windows of the frames drawn while it lives: each window's title (without its instance
// suffix), its rectangle in window pixels and its texts. A screenshot's companion record, so a test
// reads what was drawn and where, not only pixels. It takes over ui_text_log and gives it back.
class WindowRecorder {
public:
    struct Window {
        std::string title;
        float x = 0, y = 0, w = 0, h = 0;
        // How far the window's own items reach, from its top left corner: beyond w or h they are
        // cut off (or scrolled).
        float right = 0, bottom = 0;
        std::string text;
    };
    WindowRecorder();
    ~WindowRecorder();
    WindowRecorder(const WindowRecorder&) = delete;
    WindowRecorder& operator=(const WindowRecorder&) = delete;

    // Forgets what was recorded (call before the frame to keep).
    void clear() {
        windows.clear();
        texts.clear();
        images.clear();
    }
    std::vector<Window> windows;
    std::vector<CanvasText> texts;
    std::vector<CanvasImage> images;
    // One line "window <title> <x> <y> <w> <h> <right> <bottom>" per window, each followed by its
    // text lines indented by two spaces; then one line per canvas text,
    // "text <owner> <x> <y> <w> <h> <size> <digit height> <outline|plain> <under|over> <text>", and
    // one per canvas picture, "image <owner> <x> <y> <w> <h> <flip|plain> <path>".
    std::string dump() const;
    bool write(const std::string& path) const;

private:
    UiTextLog before_;
    CanvasTextLog texts_before_;
    CanvasImageLog images_before_;
    bool pictures_before_ = false;
};

}  // namespace eng
