#include "engine/LineBreak.h"

#include <algorithm>

namespace eng {

namespace {

bool in(uint32_t cp, uint32_t lo, uint32_t hi) { return cp >= lo && cp <= hi; }

// Scripts written without spaces, and the full-width forms set among them.
bool wide(uint32_t cp) {
    return in(cp, 0x2E80, 0x9FFF) || in(cp, 0xAC00, 0xD7AF) || in(cp, 0xF900, 0xFAFF) || in(cp, 0xFE30, 0xFE4F) ||
           in(cp, 0xFF00, 0xFFEF) || in(cp, 0x20000, 0x3FFFF);
}

bool space(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

}  // namespace

bool closes_line_start(uint32_t cp) {
    switch (cp) {
        case ',': case '.': case ';': case ':': case '!': case '?': case ')': case ']': case '}': case '%':
        case 0x00B7:  // ·
        case 0x2019: case 0x201D:  // ’ ”
        case 0x2025: case 0x2026:  // ‥ …
        case 0x3001: case 0x3002:  // 、 。
        case 0x3005:  // 々
        case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011:  // 〉 》 」 』 】
        case 0x3015: case 0x3017: case 0x3019: case 0x301B:  // 〕 〗 and the two white brackets
        case 0x30FB: case 0x30FC:  // ・ ー
        case 0xFF01: case 0xFF05: case 0xFF09: case 0xFF0C: case 0xFF0E:  // ！ ％ ） ， ．
        case 0xFF1A: case 0xFF1B: case 0xFF1F: case 0xFF3D: case 0xFF5D: case 0xFF5E:  // ： ； ？ ］ ｝ ～
            return true;
        default:
            return false;
    }
}

bool opens_line_end(uint32_t cp) {
    switch (cp) {
        case '(': case '[': case '{':
        case 0x2018: case 0x201C:  // ‘ “
        case 0x3008: case 0x300A: case 0x300C: case 0x300E: case 0x3010:  // 〈 《 「 『 【
        case 0x3014: case 0x3016: case 0x3018: case 0x301A:  // 〔 〖 and the two white brackets
        case 0xFF08: case 0xFF3B: case 0xFF5B:  // （ ［ ｛
            return true;
        default:
            return false;
    }
}

std::vector<uint32_t> utf8_code_points(const std::string& text, std::vector<size_t>* offsets) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    if (offsets) offsets->clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        if (offsets) offsets->push_back(i);
        const unsigned char c = s[i];
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    if (offsets) offsets->push_back(n);
    return out;
}

std::vector<std::string> break_lines(const std::string& text, float width, const GlyphAdvance& advance) {
    std::vector<size_t> at;
    const std::vector<uint32_t> cp = utf8_code_points(text, &at);
    const size_t n = cp.size();
    std::vector<std::string> lines;
    // A break may come before character i when it starts no line by rule and the one before it
    // ends none; Latin letters and digits keep together unless a space parts them.
    auto may_break_before = [&](size_t i) {
        const uint32_t a = cp[i - 1], b = cp[i];
        if (space(b) || closes_line_start(b) || opens_line_end(a)) return false;
        return space(a) || wide(a) || wide(b);
    };
    auto emit = [&](size_t from, size_t to) {
        while (to > from && space(cp[to - 1])) --to;
        lines.push_back(text.substr(at[from], at[to] - at[from]));
    };
    size_t start = 0, last_break = 0;
    float x = 0;
    for (size_t i = 0; i < n; ++i) {
        if (cp[i] == '\n') {
            emit(start, i);
            start = i + 1;
            x = 0;
            last_break = start;
            continue;
        }
        if (i > start && may_break_before(i)) last_break = i;
        const float w = advance(cp[i]);
        if (width <= 0 || x + w <= width || i == start || space(cp[i])) {
            x += w;
            continue;
        }
        size_t cut = last_break;
        if (cut <= start) {
            // No place allowed: cut where the line overflows, taking the characters that may not
            // start a line (or that may not end one) down with it.
            cut = i;
            while (cut > start + 1 && (closes_line_start(cp[cut]) || opens_line_end(cp[cut - 1]))) --cut;
        }
        emit(start, cut);
        start = cut;
        while (start < n && space(cp[start])) ++start;
        last_break = start;
        x = 0;
        i = start - 1;  // lay the rest out again from the new line's start (the loop steps on)
    }
    if (start < n || lines.empty() || cp[n - 1] == '\n') emit(start, n);
    return lines;
}

}  // namespace eng
