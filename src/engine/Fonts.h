#pragma once
// The CJK font and the glyphs to bake. The atlas holds the default range, the common Chinese range, the
// characters of the texts the game ships (collected when it is built) and those of the player's own
// data, rather than the whole Chinese range, which would make a huge atlas. A character drawn later
// that the atlas lacks (a chat line, a typed name) is wanted and baked by a rebuild between frames.
#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace eng {

// Generated when the game is built: every non-ASCII character of its sources and shipped data, sorted.
std::span<const uint32_t> shipped_glyphs();

// `preferred` when that file exists, else Debian's path of fonts-wqy-microhei, else fontconfig's match
// for WenQuanYi Micro Hei; "" when none is found.
std::string find_cjk_font(const std::string& preferred = "");

// Whether the file is a TrueType or OpenType font (or a collection of them) whose tables lie within
// the file and include those the rasteriser reads: a damaged font file must not reach it.
bool looks_like_font_file(const std::filesystem::path& file);

// Every non-ASCII character of the text files (.json .txt .csv .md .cfg) under `dir`, reading at most
// `max_bytes` in all. A damaged file contributes its valid UTF-8 only.
void collect_text_codepoints(const std::filesystem::path& dir, std::set<uint32_t>& out,
                             size_t max_bytes = 64u << 20);
// What the player's own data holds (hero names and the like): the .json files of the user data folder
// and of its folders one level down, each of at most 1 MiB, 4 MiB in all. Cheap enough for every start.
void collect_player_codepoints(const std::filesystem::path& user_data, std::set<uint32_t>& out);
// Non-ASCII characters of a text.
void collect_codepoints(std::string_view text, std::set<uint32_t>& out);

// Zero-terminated ImGui glyph ranges: the default range, common Chinese, and `extra` (BMP only).
std::vector<uint16_t> glyph_ranges(const std::set<uint32_t>& extra);

// A font merged over the CJK one for the symbols it lacks (such as "▪" between a title and a name):
// Debian's path of fonts-dejavu-core, else fontconfig's DejaVu Sans; "" when none is found.
std::string find_symbol_font();
// Zero-terminated ranges for that font: the geometric shapes and the symbols of `chars` (U+2000 to
// U+2BFF). The CJK font keeps every glyph it has; the merged one only fills the gaps.
std::vector<uint16_t> symbol_ranges(const std::set<uint32_t>& chars);

// The game's fonts in one ImGui context: loads them into that context's atlas and keeps what a rebuild
// needs. While it lives, want_glyphs() in that context reaches it.
class GameFonts {
public:
    struct Request {
        std::string font;                // a font file asked for (--font, HEROIDLE_FONT); "" for the default
        float size = 20.f;
        std::set<uint32_t> chars;        // baked beside the default, common Chinese and shipped ones
        // A few characters baked again at `large_scale` times the size, so a title drawn large is
        // sharp rather than a scaled-up small glyph.
        std::string large_text;
        float large_scale = 1.f;
    };
    GameFonts() = default;
    ~GameFonts();
    GameFonts(const GameFonts&) = delete;
    GameFonts& operator=(const GameFonts&) = delete;

    // Into the current ImGui context's atlas, built at once. What the player should be told (a font
    // file not found, a font without Chinese glyphs) is in warnings().
    void load(Request request);
    // load() in two halves, so that the atlas can bake on another thread while the window opens.
    // bake() finds the font files and bakes an atlas of its own, needing no ImGui context; run on
    // another thread, it must finish before any ImGui context exists (ImGui counts every allocation
    // in the current context). install() hands the baked atlas to the current context.
    void bake(Request request);
    void install();
    const std::vector<std::string>& warnings() const { return warnings_; }
    // The CJK font in use; "" when ImGui's own font stands in.
    const std::string& font_path() const { return font_path_; }
    ImFont* font() const;
    // The large font of Request::large_text; null when none was asked for or could be baked.
    ImFont* large_font() const;

    // Characters of `text` the atlas lacks (BMP characters it could bake, and the rest).
    std::vector<uint32_t> missing(std::string_view text) const;
    // Notes the characters of `text` the atlas lacks; rebuild_if_wanted() bakes them. A character the
    // fonts do not have is asked for once. At most kLateGlyphs characters are baked this way in a run;
    // after that a new one draws as the fallback box, so that a peer sending ever-new rare characters
    // cannot grow the atlas (and the time each rebuild takes) without bound.
    static constexpr size_t kLateGlyphs = 1024;
    void want(std::string_view text);
    // Between frames (the atlas is not in use): rebuilds the atlas when characters were wanted. True
    // when it did; the renderer's font texture must then be made again.
    bool rebuild_if_wanted();

private:
    void build(ImFontAtlas& atlas);
    Request request_;
    std::string font_path_, symbol_path_;
    std::vector<std::string> warnings_;
    std::vector<uint16_t> glyphs_, symbols_, large_;  // must live as long as the atlas
    ImFont* large_font_ = nullptr;
    ImFontAtlas* baked_ = nullptr;            // baked, not yet installed
    std::set<uint32_t> asked_;                // wanted once already: not asked again
    std::set<uint32_t> wanted_;
    size_t late_ = 0;                         // characters asked for after the start
    void* ctx_ = nullptr;
};

// GameFonts::want() of the current ImGui context's fonts; nothing when there are none (headless).
void want_glyphs(std::string_view text);
// GameFonts::large_font() of the current ImGui context's fonts; null when there are none (headless).
ImFont* large_font();

}  // namespace eng
