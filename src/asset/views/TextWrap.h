#pragma once
// Text that fits the window it is drawn in: wrapped by the line-breaking rule of Chinese text
// (closing punctuation never starts a line), or a single line shrunk to the room left.
#include <string>

namespace views {

// Draws the text wrapped at the right edge of the window's content (what ImGui::TextWrapped does,
// with the breaking rule above). The window's text log records the text as given.
void wrapped(const std::string& text);
// The text with the line breaks wrapped() puts in at `width` pixels in the current font, and the
// drawing of such a text made earlier (for text laid out once and drawn every frame): the window's
// text log records `text`, as given.
std::string laid_out(const std::string& text, float width);
void wrapped_laid(const std::string& laid, const std::string& text);
// The height the text takes when wrapped at `width` pixels in the current font.
float wrapped_height(const std::string& text, float width);
// Height of a popup begun with views::begin_popup that holds its title, the text wrapped to the
// popup's width, and `button_rows` rows of buttons.
float popup_height(float width, const std::string& text, int button_rows = 1);
// Draws one line of text, in a smaller font when it is wider than the room left on the line.
void fitted_line(const std::string& text);

}  // namespace views
