#pragma once
// Line breaking for text that mixes Chinese and Latin script. Chinese has no spaces, so a line may
// break between any two of its characters, except that closing punctuation ("。", "，", "）", "》" ...)
// never starts a line and opening punctuation ("（", "《", "“" ...) never ends one. Latin words break
// at spaces only, and a word too long for a line is cut where it overflows.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

// The advance of one character (a Unicode code point) in pixels.
using GlyphAdvance = std::function<float(uint32_t)>;

// Marks that stay with the character before them: they never start a line.
bool closes_line_start(uint32_t cp);
// Marks that stay with the character after them: they never end a line.
bool opens_line_end(uint32_t cp);

// The lines of a UTF-8 text no wider than `width` (a "\n" always ends a line; spaces where a line
// breaks are dropped). A single character wider than the width still gets a line of its own.
std::vector<std::string> break_lines(const std::string& text, float width, const GlyphAdvance& advance);

// Decodes UTF-8 into code points; a byte that starts no valid sequence reads as U+FFFD.
std::vector<uint32_t> utf8_code_points(const std::string& text, std::vector<size_t>* offsets = nullptr);

}  // namespace eng
