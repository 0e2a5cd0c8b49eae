#include "engine/Fonts.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include <imgui.h>

namespace eng {

namespace fs = std::filesystem;

std::string find_cjk_font(const std::string& preferred) {
    std::error_code ec;
    if (!preferred.empty() && fs::is_regular_file(preferred, ec)) return preferred;
    // A fixed command line: nothing from outside goes into it.
    if (FILE* p = popen("fc-match -f '%{file}' 'WenQuanYi Micro Hei' 2>/dev/null", "r")) {
        char buf[4096];
        size_t n = fread(buf, 1, sizeof buf - 1, p);
        pclose(p);
        std::string path(buf, n);
        if (!path.empty() && fs::is_regular_file(path, ec) && path.find("wqy") != std::string::npos) return path;
    }
    for (const char* p : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc"})
        if (fs::is_regular_file(p, ec)) return p;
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
    if (i + len > n) return 0;
    for (int k = 1; k < len; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) return 0;
        v = (v << 6) | (s[i + k] & 0x3F);
    }
    if ((len == 2 && v < 0x80) || (len == 3 && v < 0x800) || (len == 4 && v < 0x10000) || v > 0x10FFFF) return 0;
    *cp = v;
    return len;
}

static bool is_cjk(uint32_t cp) {
    return (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3000 && cp <= 0x30FF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x2000 && cp <= 0x206F);
}

static void collect_bytes(const std::string& bytes, std::set<uint32_t>& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < bytes.size();) {
        uint32_t cp;
        int len = decode(s, bytes.size(), i, &cp);
        if (len == 0) { ++i; continue; }
        if (cp >= 0x80) out.insert(cp);
        i += size_t(len);
    }
}

void collect_codepoints(const std::string& text, std::set<uint32_t>& out) { collect_bytes(text, out); }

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

void collect_binary_codepoints(const fs::path& file, std::set<uint32_t>& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    std::vector<uint32_t> run;
    auto flush = [&] {
        if (run.size() >= 2) out.insert(run.begin(), run.end());
        run.clear();
    };
    for (size_t i = 0; i < n;) {
        uint32_t cp;
        int len = s[i] >= 0xC0 ? decode(s, n, i, &cp) : 0;
        if (len >= 2 && is_cjk(cp)) {
            run.push_back(cp);
            i += size_t(len);
            continue;
        }
        if (len >= 2) {  // other multi-byte text (Latin accents...) does not break a run
            i += size_t(len);
            continue;
        }
        if (s[i] >= 0x20 && s[i] < 0x7F) {  // ASCII inside a text does not break it either
            ++i;
            continue;
        }
        flush();
        ++i;
    }
    flush();
}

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

std::string find_symbol_font() {
    std::error_code ec;
    // A fixed command line: nothing from outside goes into it.
    if (FILE* p = popen("fc-match -f '%{file}' 'DejaVu Sans' 2>/dev/null", "r")) {
        char buf[4096];
        size_t n = fread(buf, 1, sizeof buf - 1, p);
        pclose(p);
        std::string path(buf, n);
        if (!path.empty() && fs::is_regular_file(path, ec) && path.find("DejaVuSans") != std::string::npos) return path;
    }
    const char* debian = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return fs::is_regular_file(debian, ec) ? debian : "";
}

std::vector<uint16_t> symbol_ranges(const std::set<uint32_t>& chars) {
    ImFontGlyphRangesBuilder b;
    for (ImWchar c = 0x25A0; c <= 0x25FF; ++c) b.AddChar(c);
    for (uint32_t cp : chars)
        if (cp >= 0x2000 && cp <= 0x2BFF) b.AddChar(static_cast<ImWchar>(cp));
    ImVector<ImWchar> r;
    b.BuildRanges(&r);
    return std::vector<uint16_t>(r.begin(), r.end());
}

}  // namespace eng
