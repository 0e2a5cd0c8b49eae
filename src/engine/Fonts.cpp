/*
 * Chooses font files, gathers the characters to draw and bakes both into an ImGui atlas. Text is
 * decoded from UTF-8 into sets of code points, the sets become glyph ranges, and the ranges go
 * with the font files into build(). bake() does the slow work into an atlas of its own, which
 * install() then hands to the current ImGui context, so bake() must come first. While running,
 * want() queues characters the atlas lacks and rebuild_if_wanted() bakes them in. The free
 * functions at the end reach the installed object through ImGui's UserData.
 */
#include "engine/Fonts.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <imgui.h>
#include <imgui_internal.h>

namespace eng {

namespace fs = std::filesystem;

// A preferred path is returned as soon as it is a regular file; whether it is a usable font is for
// the caller to test, as bake() does. An empty result means no font was found.
std::string find_cjk_font(const std::string& preferred) {
    std::error_code ec;
    if (!preferred.empty() && fs::is_regular_file(preferred, ec)) return preferred;
    // The package's own paths first: asking fontconfig costs a process and its cache at every start.
    for (const char* p : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc"})
        if (fs::is_regular_file(p, ec)) return p;
    // A fixed command line: nothing from outside goes into it.
    if (FILE* p = popen("fc-match -f '%{file}' 'WenQuanYi Micro Hei' 2>/dev/null", "r")) {
        char buf[4096];
        size_t n = fread(buf, 1, sizeof buf - 1, p);
        pclose(p);
        std::string path(buf, n);
        // fc-match names its nearest match even when the family asked for is not installed, so the
        // path must also contain "wqy", or a font without Chinese could be taken.
        if (!path.empty() && fs::is_regular_file(path, ec) && path.find("wqy") != std::string::npos) return path;
    }
    return "";
}

// Decodes one UTF-8 sequence at s[i]; returns its length (0 when invalid) and the code point.
static int decode(const unsigned char* s, size_t n, size_t i, uint32_t* cp) {
    unsigned char c = s[i];
    int len;
    uint32_t v;
    if (c < 0x80) { *cp = c; return 1; }
    if ((c & 0xE0) == 0xC0) { len = 2; v = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { len = 3; v = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { len = 4; v = c & 0x07; }
    else return 0;
    // A sequence cut off by the end of the text is invalid, so the loop below never reads past n.
    if (i + len > n) return 0;
    for (int k = 1; k < len; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E4 B8 AD starts as 0x4, becomes 0x138, then
        // 0x4E2D.
        v = (v << 6) | (s[i + k] & 0x3F);
    }
    // Refuses overlong forms, where a longer sequence spells a value that fits a shorter one (C0
    // 80 would give 0), and values above the Unicode limit.
    if ((len == 2 && v < 0x80) || (len == 3 && v < 0x800) || (len == 4 && v < 0x10000) || v > 0x10FFFF) return 0;
    *cp = v;
    return len;
}

// Adds to `out` without clearing it, so several texts can be gathered into one set.
static void collect_bytes(std::string_view bytes, std::set<uint32_t>& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < bytes.size();) {
        uint32_t cp;
        int len = decode(s, bytes.size(), i, &cp);
        // After an invalid byte, moves on by one only, so the valid characters behind it are still
        // found.
        if (len == 0) { ++i; continue; }
        // ASCII is left out: the range builders put it in themselves.
        if (cp >= 0x80) out.insert(cp);
        i += size_t(len);
    }
}

void collect_codepoints(std::string_view text, std::set<uint32_t>& out) { collect_bytes(text, out); }

// The font's tables as its directory lists them, checked against the file's size: ImGui's rasteriser
// reads wherever a table claims to be, so a damaged file would make it read outside the file.
static bool sfnt_is_sound(std::ifstream& in, uint64_t at, uint64_t size) {
    auto u32 = [&](uint64_t pos, uint32_t* v) {
        unsigned char b[4];
        in.seekg(std::streamoff(pos));
        // Positions are 64-bit, so adding to a 32-bit offset from the file cannot wrap round and
        // pass this check.
        if (pos + 4 > size || !in.read(reinterpret_cast<char*>(b), 4)) return false;
        *v = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
        return true;
    };
    uint32_t version = 0, counts = 0;
    if (!u32(at, &version) || !u32(at + 4, &counts)) return false;
    if (version != 0x00010000 && version != 0x4F54544F /* OTTO */ && version != 0x74727565 /* true */) return false;
    // The table count is the upper half of these four bytes: 0x00110100 means 17 tables.
    const uint32_t tables = counts >> 16;
    // A 12-byte header, then 16 bytes for each table: 17 tables need 284 bytes from `at`.
    if (tables == 0 || at + 12 + uint64_t(tables) * 16 > size) return false;
    std::set<std::string> tags;
    for (uint32_t i = 0; i < tables; ++i) {
        const uint64_t entry = at + 12 + uint64_t(i) * 16;
        uint32_t tag = 0, offset = 0, length = 0;
        // The four bytes at entry + 4 are the table's checksum, which is not verified.
        if (!u32(entry, &tag) || !u32(entry + 8, &offset) || !u32(entry + 12, &length)) return false;
        // Table offsets count from the start of the file, even for a font inside a collection, so
        // `at` is not added.
        if (uint64_t(offset) + length > size) return false;
        tags.insert(std::string{char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)});
    }
    for (const char* t : {"cmap", "head", "hhea", "hmtx"})
        if (!tags.count(t)) return false;
    // Outlines come either as TrueType (glyf with its index loca) or as CFF, whose tag is padded
    // with a space to four characters.
    return (tags.count("glyf") && tags.count("loca")) || tags.count("CFF ");
}

bool looks_like_font_file(const fs::path& file) {
    std::error_code ec;
    const uint64_t size = fs::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    // On an error file_size returns a huge value, so `ec` has to be tested before `size` is used
    // as a limit.
    if (ec || !in) return false;
    char magic[4] = {};
    if (!in.read(magic, 4)) return false;
    if (std::memcmp(magic, "ttcf", 4) != 0) return sfnt_is_sound(in, 0, size);
    // A collection: every font in it.
    unsigned char b[4];
    in.seekg(8);
    if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
    const uint32_t fonts = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    // Bounds the count before the vector is sized from it, and makes sure the list of offsets fits
    // in the file.
    if (fonts == 0 || fonts > 1024 || 12 + uint64_t(fonts) * 4 > size) return false;
    std::vector<uint32_t> offsets(fonts);
    // All offsets are read before any font is checked, since sfnt_is_sound moves the stream's read
    // position.
    for (uint32_t& o : offsets) {
        if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
        o = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    }
    for (uint32_t o : offsets)
        if (!sfnt_is_sound(in, o, size)) return false;
    return true;
}

void collect_player_codepoints(const fs::path& user_data, std::set<uint32_t>& out) {
    constexpr uintmax_t kFileCap = 1u << 20, kTotalCap = 4u << 20;
    std::error_code ec;
    uintmax_t used = 0;
    // A lambda cannot name itself, so it is passed to itself as `self` for the one level of
    // recursion.
    auto read_folder = [&](const fs::path& dir, int depth, auto& self) -> void {
        for (auto it = fs::directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::directory_iterator(); it.increment(ec)) {
            // Tested first because is_directory and is_regular_file follow links; this keeps the
            // walk inside the folder.
            if (it->is_symlink(ec)) continue;
            if (it->is_directory(ec)) {
                if (depth == 0) self(it->path(), 1, self);
                continue;
            }
            if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
            const uintmax_t size = it->file_size(ec);
            // Skips the file rather than stopping: with 3.5 MiB used, a 0.8 MiB file is passed
            // over but a later one of 0.3 MiB is still read. An error here does not end the walk,
            // as increment(ec) sets `ec` anew.
            if (ec || size > kFileCap || used + size > kTotalCap) continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            used += bytes.size();
            collect_bytes(bytes, out);
        }
        ec.clear();
    };
    if (fs::is_directory(user_data, ec)) read_folder(user_data, 0, read_folder);
}

// Walks the whole tree under `dir`, at any depth. A file that would take the total over
// `max_bytes` is skipped, and smaller ones after it may still fit.
void collect_text_codepoints(const fs::path& dir, std::set<uint32_t>& out, size_t max_bytes) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    size_t used = 0;
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string ext = it->path().extension().string();
        if (ext != ".json" && ext != ".txt" && ext != ".csv" && ext != ".md" && ext != ".cfg") continue;
        const auto size = it->file_size(ec);
        if (ec || used + size > max_bytes) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        used += bytes.size();
        collect_bytes(bytes, out);
    }
}

// Returns first/last pairs ended by a zero, the form ImGui expects. The builder marks characters
// in a bit set, so overlaps between the tables and `extra` cost nothing. Code points above 0xFFFF
// do not fit the 16-bit ranges and are dropped.
std::vector<uint16_t> glyph_ranges(const std::set<uint32_t>& extra) {
    ImFontGlyphRangesBuilder b;
    ImFontAtlas atlas;  // only for its static range tables
    b.AddRanges(atlas.GetGlyphRangesDefault());
    b.AddRanges(atlas.GetGlyphRangesChineseSimplifiedCommon());
    for (uint32_t cp : extra)
        if (cp <= 0xFFFF) b.AddChar(static_cast<ImWchar>(cp));
    ImVector<ImWchar> r;
    b.BuildRanges(&r);
    return std::vector<uint16_t>(r.begin(), r.end());
}

// Only these characters (and ASCII, for the fallback glyph).
static std::vector<uint16_t> glyph_ranges_of(const std::set<uint32_t>& chars) {
    ImFontGlyphRangesBuilder b;
    for (ImWchar c = 0x20; c < 0x7F; ++c) b.AddChar(c);
    for (uint32_t cp : chars)
        if (cp <= 0xFFFF) b.AddChar(static_cast<ImWchar>(cp));
    ImVector<ImWchar> r;
    b.BuildRanges(&r);
    return std::vector<uint16_t>(r.begin(), r.end());
}

std::string find_symbol_font() {
    std::error_code ec;
    const char* debian = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (fs::is_regular_file(debian, ec)) return debian;
    // A fixed command line: nothing from outside goes into it.
    if (FILE* p = popen("fc-match -f '%{file}' 'DejaVu Sans' 2>/dev/null", "r")) {
        char buf[4096];
        size_t n = fread(buf, 1, sizeof buf - 1, p);
        pclose(p);
        std::string path(buf, n);
        if (!path.empty() && fs::is_regular_file(path, ec) && path.find("DejaVuSans") != std::string::npos) return path;
    }
    return "";
}

// The whole block of geometric shapes, plus those of `chars` between U+2000 and U+2BFF: an arrow
// U+2192 is taken, a Chinese U+4E2D is not.
std::vector<uint16_t> symbol_ranges(const std::set<uint32_t>& chars) {
    ImFontGlyphRangesBuilder b;
    for (ImWchar c = 0x25A0; c <= 0x25FF; ++c) b.AddChar(c);
    for (uint32_t cp : chars)
        if (cp >= 0x2000 && cp <= 0x2BFF) b.AddChar(static_cast<ImWchar>(cp));
    ImVector<ImWchar> r;
    b.BuildRanges(&r);
    return std::vector<uint16_t>(r.begin(), r.end());
}


// ---------------------------------------------------------------------------------------------------

GameFonts::~GameFonts() {
    // Still set only when bake() ran without an install() after it; once installed, the atlas is
    // no longer this object's to delete.
    if (baked_) IM_DELETE(baked_);
    // Clears the pointer that large_font() and want_glyphs() follow, or they would use a destroyed
    // object.
    if (ctx_ && ImGui::GetCurrentContext() == ctx_ && ImGui::GetIO().UserData == this) ImGui::GetIO().UserData = nullptr;
}

// The main font is the first that build() adds, hence index 0. Null unless the context given at
// install() is the current one.
ImFont* GameFonts::font() const {
    if (!ctx_ || ImGui::GetCurrentContext() != ctx_) return nullptr;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    return atlas->Fonts.empty() ? nullptr : atlas->Fonts[0];
}

void GameFonts::load(Request request) {
    bake(std::move(request));
    install();
}

// Needs no current ImGui context, so it can run before there is one. Problems do not stop it: each
// falls back to another font and leaves a text in warnings_.
void GameFonts::bake(Request request) {
    request_ = std::move(request);
    warnings_.clear();
    std::error_code ec;
    const std::string& asked = request_.font;
    if (!asked.empty() && !fs::is_regular_file(asked, ec)) {
        font_path_ = find_cjk_font();
        warnings_.push_back("font file " + asked + " not found; using " +
                            (font_path_.empty() ? std::string("the built-in font, without Chinese") : font_path_));
    } else if (!asked.empty() && !looks_like_font_file(asked)) {
        font_path_ = find_cjk_font();
        warnings_.push_back("font file " + asked + " is not a readable TrueType or OpenType font; using " +
                            (font_path_.empty() ? std::string("the built-in font, without Chinese") : font_path_));
    } else {
        // Here `asked` is either empty, which starts the search, or a file that passed both checks
        // and comes back unchanged.
        font_path_ = find_cjk_font(asked);
    }
    if (font_path_.empty())
        warnings_.push_back("no CJK font found (install fonts-wqy-microhei); Chinese text will not show");
    // The symbol font is merged into the main one, so without a main font there is nothing to look
    // for.
    symbol_path_ = font_path_.empty() ? "" : find_symbol_font();
    if (!baked_) baked_ = IM_NEW(ImFontAtlas)();
    // build() clears font_path_ when the rasteriser refuses the font, so the glyph check below has
    // to come after it and test the path again.
    build(*baked_);
    // The renderer wants RGBA pixels: converted here too, off the thread that opens the window.
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // The atlas keeps the converted pixels; the pointer and sizes returned here are not needed.
    baked_->GetTexDataAsRGBA32(&pixels, &w, &h);

    // Told once, at start: a font without Chinese shows boxes for every Chinese text.
    if (font_path_.empty()) return;
    ImFont* f = baked_->Fonts.empty() ? nullptr : baked_->Fonts[0];
    size_t chinese = 0, found = 0;
    std::vector<uint32_t> lacking;
    for (uint32_t cp : shipped_glyphs()) {
        if (cp > 0xFFFF) continue;
        const bool has = f && f->FindGlyphNoFallback(ImWchar(cp));
        // The main block of Chinese characters, counted apart to tell a font with no Chinese at
        // all from one with a few gaps.
        if (cp >= 0x4E00 && cp <= 0x9FFF) {
            ++chinese;
            if (has) ++found;
        }
        if (!has) lacking.push_back(cp);
    }
    if (chinese > 0 && found == 0) {
        warnings_.push_back("font " + font_path_ +
                            " has no Chinese glyphs; Chinese text will show as boxes (use a CJK font such as "
                            "fonts-wqy-microhei, or --font FILE)");
    } else if (!lacking.empty()) {
        std::string some;
        // Names eight at most: with ten lacking, the text lists eight codes and then " ...".
        for (size_t i = 0; i < lacking.size() && i < 8; ++i) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%sU+%04X", i ? " " : "", unsigned(lacking[i]));
            some += buf;
        }
        warnings_.push_back("font " + font_path_ + " lacks " + std::to_string(lacking.size()) +
                            " characters the game shows (" + some + (lacking.size() > 8 ? " ..." : "") +
                            "); they will show as boxes");
    }
}

// Must run with the target context current, and after bake(). With nothing baked it only registers
// this object with the context.
void GameFonts::install() {
    ctx_ = ImGui::GetCurrentContext();
    ImGuiIO& io = ImGui::GetIO();
    io.UserData = this;
    if (!baked_) return;
    if (GImGui->FontAtlasOwnedByContext) {
        IM_DELETE(io.Fonts);
        // The atlas moves by pointer, so large_font_, set while baking, stays valid.
        io.Fonts = baked_;  // the context owns it from now on
    } else {
        build(*io.Fonts);  // an atlas the context shares is not ours to replace: baked again into it
        IM_DELETE(baked_);
    }
    baked_ = nullptr;
}

// Fills `atlas` from request_ and the chosen paths, dropping whatever it held: every ImFont
// pointer taken from it before is invalid afterwards.
void GameFonts::build(ImFontAtlas& atlas) {
    atlas.Clear();
    std::set<uint32_t> chars(shipped_glyphs().begin(), shipped_glyphs().end());
    chars.insert(request_.chars.begin(), request_.chars.end());
    // The ranges live in members because the atlas keeps only pointers to them until Build() has
    // run.
    glyphs_ = glyph_ranges(chars);
    symbols_ = symbol_ranges(chars);
    ImFont* font = nullptr;
    if (!font_path_.empty()) {
        ImFontConfig cfg;
        cfg.OversampleH = 1;
        cfg.OversampleV = 1;
        cfg.PixelSnapH = true;
        // A wide texture keeps the height down with thousands of Chinese glyphs.
        atlas.TexDesiredWidth = 4096;
        font = atlas.AddFontFromFileTTF(font_path_.c_str(), request_.size, &cfg,
                                        reinterpret_cast<const ImWchar*>(glyphs_.data()));
    }
    if (font && !symbol_path_.empty()) {
        ImFontConfig cfg;
        // Merging goes into the font added last, so this must stay before the large font is added.
        cfg.MergeMode = true;
        cfg.OversampleH = 1;
        cfg.OversampleV = 1;
        cfg.PixelSnapH = true;
        atlas.AddFontFromFileTTF(symbol_path_.c_str(), request_.size, &cfg,
                                 reinterpret_cast<const ImWchar*>(symbols_.data()));
    }
    large_font_ = nullptr;
    // A second, bigger copy of the main font holding just ASCII and the characters of large_text,
    // which keeps the atlas small. Size 16 with a scale of 3 would bake at 48 pixels.
    if (font && request_.large_scale > 1.f && !request_.large_text.empty()) {
        std::set<uint32_t> big;
        collect_bytes(request_.large_text, big);
        large_ = glyph_ranges_of(big);
        ImFontConfig cfg;
        cfg.OversampleH = 1;
        cfg.OversampleV = 1;
        cfg.PixelSnapH = true;
        large_font_ = atlas.AddFontFromFileTTF(font_path_.c_str(), request_.size * request_.large_scale, &cfg,
                                               reinterpret_cast<const ImWchar*>(large_.data()));
    }
    if (!font) atlas.AddFontDefault();
    if (atlas.Build()) return;
    // The font it points to is about to be freed by Clear().
    large_font_ = nullptr;
    // The rasteriser refused the font: ImGui's own font keeps the game drawing.
    warnings_.push_back("font " + font_path_ + " could not be read; using the built-in font, without Chinese");
    // With the path empty, later builds go straight to the built-in font and want() asks for
    // nothing more.
    font_path_.clear();
    symbol_path_.clear();
    atlas.Clear();
    atlas.AddFontDefault();
    atlas.Build();
}

// Each lacking character once, in code point order. ASCII is never reported, and without a font
// everything else is.
std::vector<uint32_t> GameFonts::missing(std::string_view text) const {
    std::set<uint32_t> cps;
    collect_bytes(text, cps);
    std::vector<uint32_t> out;
    ImFont* f = font();
    for (uint32_t cp : cps)
        if (!f || cp > 0xFFFF || !f->FindGlyphNoFallback(ImWchar(cp))) out.push_back(cp);
    return out;
}

// Only queues characters; the atlas stays as it is until rebuild_if_wanted(), so this can be
// called while a frame is being drawn.
void GameFonts::want(std::string_view text) {
    ImFont* f = font();
    if (!f || font_path_.empty()) return;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp;
        const int len = decode(s, text.size(), i, &cp);
        if (len == 0) {
            ++i;
            continue;
        }
        i += size_t(len);
        if (cp < 0x80 || cp > 0xFFFF || f->FindGlyphNoFallback(ImWchar(cp))) continue;
        // Characters already added late and those waiting share one limit, which bounds the growth
        // of the atlas; the rest of the text is dropped once it is reached.
        if (late_ + wanted_.size() >= kLateGlyphs) return;
        // asked_ remembers every request, so a character the font does not have triggers one
        // rebuild, not one each time it is drawn.
        if (asked_.insert(cp).second) wanted_.insert(cp);
    }
}

// Call it between frames: ImGui locks the atlas from NewFrame until the frame ends. True means the
// atlas was baked anew, so font pointers and the texture made from it are out of date.
bool GameFonts::rebuild_if_wanted() {
    if (wanted_.empty() || !ctx_ || ImGui::GetCurrentContext() != ctx_) return false;
    // Kept in request_, so that later builds include these characters too.
    request_.chars.insert(wanted_.begin(), wanted_.end());
    late_ += wanted_.size();
    wanted_.clear();
    build(*ImGui::GetIO().Fonts);
    return true;
}

ImFont* GameFonts::large_font() const {
    if (!ctx_ || ImGui::GetCurrentContext() != ctx_) return nullptr;
    return large_font_;
}

// UserData must hold a GameFonts or null, as the cast cannot check it; install() sets it.
ImFont* large_font() {
    if (!ImGui::GetCurrentContext()) return nullptr;
    auto* fonts = static_cast<GameFonts*>(ImGui::GetIO().UserData);
    return fonts ? fonts->large_font() : nullptr;
}

void want_glyphs(std::string_view text) {
    if (!ImGui::GetCurrentContext()) return;
    if (auto* fonts = static_cast<GameFonts*>(ImGui::GetIO().UserData)) fonts->want(text);
}

}  // namespace eng
