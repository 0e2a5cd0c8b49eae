/*
 * Scans the rich text once from left to right and cuts it at each newline. A tag only switches a
 * flag that outlives the line, so an [indent] left open also marks the lines after it; the flags
 * are copied onto a line as its characters are added.
 */
#include "asset/net/ChatText.h"

#include <array>
#include <string_view>

namespace net {

std::vector<ChatLine> chat_lines(const std::string& rich) {
    std::vector<ChatLine> out;
    bool bold = false, indent = false;
    ChatLine cur;
    auto flush = [&] {
        if (cur.text.find_first_not_of(' ') != std::string::npos) {
            cur.text.erase(0, cur.text.find_first_not_of(' '));
            out.push_back(cur);
        }
        cur = ChatLine{};
    };
    struct Tag {
        std::string_view text;
        bool* flag;
        bool on;
    };
    const std::array<Tag, 4> tags = {{{"[b]", &bold, true},
                                      {"[/b]", &bold, false},
                                      {"[indent]", &indent, true},
                                      {"[/indent]", &indent, false}}};
    const std::string_view s(rich);
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '\n') {
            flush();
            ++i;
            continue;
        }
        if (s[i] == '[') {
            // Read before the tags and passed over whole: "[lb]b]" gives the text "[b]", which is
            // not looked at again as a tag.
            if (s.substr(i, 4) == "[lb]") {
                cur.text += '[';
                i += 4;
                continue;
            }
            bool matched = false;
            for (const auto& t : tags) {
                if (s.substr(i, t.text.size()) == t.text) {
                    *t.flag = t.on;
                    i += t.text.size();
                    matched = true;
                    break;
                }
            }
            if (matched) continue;
        }
        // A blank that opens a line carries no style: "[b] [/b]hi" becomes a plain "hi".
        if (s[i] != ' ' || !cur.text.empty()) {
            cur.bold = cur.bold || bold;
            cur.indent = cur.indent || indent;
        }
        cur.text += s[i];
        ++i;
    }
    flush();
    return out;
}

}  // namespace net
