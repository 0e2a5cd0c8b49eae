#pragma once
// What the screens' windows show, as text: when set, every window begun through
// Screen::begin_window hands over ImGui's log of its texts (labels, buttons, inputs) when it ends.
// For tests and text dumps; unset in play.
#include <functional>
#include <string>

namespace eng {

using UiTextLog = std::function<void(const std::string& window, const std::string& text)>;
extern UiTextLog ui_text_log;

}  // namespace eng
