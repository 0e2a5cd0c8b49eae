#pragma once
// Reads the chat window's rich text back into lines for drawing: [b] marks the name line,
// [indent] the content line and [lb] stands for a typed '['. Any other bracket is plain text.
#include <string>
#include <vector>

namespace net {

struct ChatLine {
    std::string text;
    bool bold = false;
    bool indent = false;
};

// Lines that hold only blanks are left out.
std::vector<ChatLine> chat_lines(const std::string& rich);

}  // namespace net
