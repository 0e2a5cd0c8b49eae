#pragma once
// The CJK font and the glyphs to bake. The atlas holds the default range, the common Chinese range and
// every character of the texts the game can show (its data files, its own strings, the saved heroes'
// names) rather than the whole Chinese range, which would make a huge atlas.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace eng {

// `preferred` when that file exists, else fontconfig's match for WenQuanYi Micro Hei, else Debian's
// path of fonts-wqy-microhei; "" when none is found.
std::string find_cjk_font(const std::string& preferred = "");

// Every non-ASCII character of the text files (.json .txt .csv .md .cfg) under `dir`, reading at most
// `max_bytes` in all. A damaged file contributes its valid UTF-8 only.
void collect_text_codepoints(const std::filesystem::path& dir, std::set<uint32_t>& out,
                             size_t max_bytes = 64u << 20);
// The characters of UTF-8 runs of two or more CJK characters in a binary (the game's own string
// literals; single bytes that merely look like UTF-8 are left out).
void collect_binary_codepoints(const std::filesystem::path& file, std::set<uint32_t>& out);
// Non-ASCII characters of a text.
void collect_codepoints(const std::string& text, std::set<uint32_t>& out);

// Zero-terminated ImGui glyph ranges: the default range, common Chinese, and `extra` (BMP only).
std::vector<uint16_t> glyph_ranges(const std::set<uint32_t>& extra);

// A font merged over the CJK one for the symbols it lacks (such as "▪" between a title and a name):
// fontconfig's DejaVu Sans, else Debian's path of fonts-dejavu-core; "" when none is found.
std::string find_symbol_font();
// Zero-terminated ranges for that font: the geometric shapes and the symbols of `chars` (U+2000 to
// U+2BFF). The CJK font keeps every glyph it has; the merged one only fills the gaps.
std::vector<uint16_t> symbol_ranges(const std::set<uint32_t>& chars);

}  // namespace eng
