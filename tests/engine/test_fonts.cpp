// The window's font atlas: every text the game ships has its glyph, what the atlas lacks is baked when it
// is drawn, and a font that cannot serve Chinese is reported. Built in an ImGui context with no window.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "engine/Fonts.h"
#include "platform/BuildPaths.h"
#include "ScratchDir.h"

namespace fs = std::filesystem;
using eng::GameFonts;

namespace {

// An ImGui context of its own for each test; the fonts are loaded into it.
struct Context {
    ImGuiContext* ctx = make();
    std::unique_ptr<GameFonts> fonts = std::make_unique<GameFonts>();
    static ImGuiContext* make() {
        ImGuiContext* c = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini left in the working folder
        return c;
    }
    ~Context() {
        fonts.reset();
        ImGui::DestroyContext(ctx);
    }
};

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string hex(const std::vector<uint32_t>& cps) {
    std::string s;
    for (uint32_t cp : cps) {
        char buf[16];
        std::snprintf(buf, sizeof buf, " U+%04X", unsigned(cp));
        s += buf;
    }
    return s;
}

// The files whose texts the game shows: its sources (string literals, and comments for good measure)
// and its shipped text data.
std::vector<fs::path> shown_files() {
    const fs::path root = buildpaths::source_dir();
    std::vector<fs::path> out;
    for (const auto& [dir, exts] : {std::pair<const char*, std::vector<std::string>>{"src", {".cpp", ".h"}},
                                    {"res", {".json", ".txt", ".csv", ".md", ".cfg"}}})
        for (const auto& e : fs::recursive_directory_iterator(root / dir))
            if (e.is_regular_file() && std::count(exts.begin(), exts.end(), e.path().extension().string()))
                out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

struct TempDir : scratch::ScratchDir {
    TempDir() : ScratchDir("fonts") {}
};

}  // namespace

TEST(FontAtlas, EveryTextOfTheSourcesAndTheShippedDataHasItsGlyph) {
    Context c;
    c.fonts->load({});
    ASSERT_FALSE(c.fonts->font_path().empty()) << "no CJK font installed (scripts/setup.sh installs one)";
    EXPECT_TRUE(c.fonts->warnings().empty()) << c.fonts->warnings().front();
    const auto shipped = eng::shipped_glyphs();
    const std::set<uint32_t> table(shipped.begin(), shipped.end());
    const auto files = shown_files();
    ASSERT_GT(files.size(), 50u);
    size_t chars = 0;
    for (const fs::path& f : files) {
        const std::string text = read(f);
        EXPECT_EQ(hex(c.fonts->missing(text)), "") << f;
        // Baked because the build collected them, not by the luck of the common range.
        std::set<uint32_t> cps;
        eng::collect_codepoints(text, cps);
        std::vector<uint32_t> not_collected;
        for (uint32_t cp : cps)
            if (!table.count(cp)) not_collected.push_back(cp);
        EXPECT_EQ(hex(not_collected), "") << f << " has characters the build step did not collect";
        chars += cps.size();
    }
    EXPECT_GT(chars, 1000u);

    // Drawn in a frame, the texts render with the atlas's own glyphs: no fallback box is used.
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(540, 960);
    io.DeltaTime = 1.f / 60;
    unsigned char* px;
    int w, h;
    io.Fonts->GetTexDataAsAlpha8(&px, &w, &h);
    ImGui::NewFrame();
    ImFont* font = ImGui::GetFont();
    const ImFontGlyph* box = font->FallbackGlyph;
    std::string all;
    for (uint32_t cp : table) {
        if (cp > 0xFFFF || (cp >= 0x80 && cp < 0xA0)) continue;  // (missing() above reports those)
        const ImFontGlyph* g = font->FindGlyph(ImWchar(cp));
        EXPECT_TRUE(g && g != box && g->Codepoint == cp) << hex({cp});
        char buf[5];
        all += ImTextCharToUtf8(buf, cp);
    }
    // Wrapped to the window's width, so that every line is on screen.
    ImGui::GetForegroundDrawList()->AddText(font, 20.f, ImVec2(0, 0), IM_COL32_WHITE, all.c_str(), nullptr, 540.f);
    ImGui::Render();
    EXPECT_GE(ImGui::GetDrawData()->TotalVtxCount, 4 * 1000) << "a quad for each character drawn";
}

TEST(FontAtlas, ACharacterTheAtlasLacksIsBakedByTheNextRebuildAndAskedForOnce) {
    Context c;
    c.fonts->load({});
    ASSERT_FALSE(c.fonts->font_path().empty());
    // "龘" is neither common nor shipped; the CJK font has it. U+0F00 is in no installed font.
    ASSERT_EQ(c.fonts->missing("名字龘"), std::vector<uint32_t>{0x9F98});
    EXPECT_FALSE(c.fonts->rebuild_if_wanted()) << "nothing wanted yet";
    eng::want_glyphs("来自龘的消息");  // what a chat line does in its view
    EXPECT_TRUE(c.fonts->rebuild_if_wanted());
    EXPECT_TRUE(c.fonts->missing("名字龘").empty());
    EXPECT_FALSE(c.fonts->rebuild_if_wanted());

    c.fonts->want("\xE0\xBC\x80");
    EXPECT_TRUE(c.fonts->rebuild_if_wanted());
    EXPECT_EQ(c.fonts->missing("\xE0\xBC\x80"), std::vector<uint32_t>{0x0F00});
    c.fonts->want("\xE0\xBC\x80");
    EXPECT_FALSE(c.fonts->rebuild_if_wanted()) << "a character no font has is not rebuilt for every frame";
    EXPECT_TRUE(c.fonts->missing("名字龘").empty()) << "the rebuild keeps what was baked before";
}

TEST(FontAtlas, WantingGlyphsWithoutAWindowDoesNothing) {
    ASSERT_EQ(ImGui::GetCurrentContext(), nullptr);
    eng::want_glyphs("龘");  // headless: no context, no fonts
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    eng::want_glyphs("龘");  // a context with no game fonts
    ImGui::DestroyContext(ctx);
    {
        Context c;
        c.fonts->load({});
    }
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
}

TEST(FontAtlas, TheCharactersOfThePlayersDataAreBakedAtStart) {
    Context c;
    GameFonts::Request r;
    r.chars = {0x9F98};
    c.fonts->load(r);
    EXPECT_TRUE(c.fonts->missing("龘").empty());
}

// What the player is told on standard error, for each font asked for.
TEST(FontAtlas, AFontThatCannotServeChineseIsReported) {
    TempDir tmp;
    const fs::path not_a_font = tmp.path / "notes.ttf";
    std::ofstream(not_a_font) << "this is not a font";
    const std::string cjk = eng::find_cjk_font();
    const std::string latin = eng::find_symbol_font();  // DejaVu Sans: no Chinese at all
    ASSERT_FALSE(cjk.empty());
    ASSERT_FALSE(latin.empty());
    // Damaged fonts: the CJK collection cut in half, a font's header followed by noise, a directory
    // that claims a table past the end of the file. Each would make the rasteriser read outside it.
    const std::string whole = read(cjk), latin_bytes = read(latin);
    const fs::path halved = tmp.path / "halved.ttc", noise = tmp.path / "noise.ttf", overlong = tmp.path / "long.ttf";
    std::ofstream(halved, std::ios::binary) << whole.substr(0, whole.size() / 2);
    std::ofstream(noise, std::ios::binary) << std::string("\x00\x01\x00\x00", 4) << std::string(5000, 'g');
    std::string long_table = latin_bytes;
    long_table[12 + 8] = char(0x7F);  // the first table's offset, far beyond the file
    std::ofstream(overlong, std::ios::binary) << long_table;
    for (const fs::path& bad : {halved, noise, overlong, not_a_font}) EXPECT_FALSE(eng::looks_like_font_file(bad)) << bad;
    for (const std::string& good : {cjk, latin}) EXPECT_TRUE(eng::looks_like_font_file(good)) << good;
    auto unreadable = [&](const fs::path& p) {
        return "font file " + p.string() + " is not a readable TrueType or OpenType font; using " + cjk;
    };
    struct Case {
        std::string font, warning, used;
    };
    for (const Case& k : {Case{(tmp.path / "missing.ttf").string(),
                               "font file " + (tmp.path / "missing.ttf").string() + " not found; using " + cjk, cjk},
                          Case{not_a_font.string(), unreadable(not_a_font), cjk},
                          Case{halved.string(), unreadable(halved), cjk},
                          Case{noise.string(), unreadable(noise), cjk},
                          Case{latin,
                               "font " + latin + " has no Chinese glyphs; Chinese text will show as boxes (use a CJK "
                               "font such as fonts-wqy-microhei, or --font FILE)",
                               latin},
                          Case{cjk, "", cjk}}) {
        Context c;
        GameFonts::Request r;
        r.font = k.font;
        c.fonts->load(r);
        EXPECT_EQ(c.fonts->font_path(), k.used) << k.font;
        if (k.warning.empty()) {
            EXPECT_TRUE(c.fonts->warnings().empty()) << k.font;
        } else {
            EXPECT_EQ(c.fonts->warnings(), std::vector<std::string>{k.warning}) << k.font;
        }
        // Whatever was asked for, the atlas is built and draws.
        EXPECT_TRUE(ImGui::GetIO().Fonts->IsBuilt());
    }
}

// The title is baked at its own size, so it is drawn sharp rather than as scaled-up small glyphs, and
// a rebuild for a late character keeps it.
TEST(FontAtlas, ATitleIsBakedLargeAndKeptAcrossRebuilds) {
    Context c;
    GameFonts::Request req;
    req.size = 20;
    req.large_text = "放置勇者";
    req.large_scale = 2.4f;
    c.fonts->load(req);
    ASSERT_FALSE(c.fonts->font_path().empty());
    for (int round = 0; round < 2; ++round) {
        ImFont* big = eng::large_font();
        ASSERT_NE(big, nullptr) << round;
        EXPECT_FLOAT_EQ(big->FontSize, 48.f) << round;
        for (ImWchar ch : {0x653E, 0x7F6E, 0x52C7, 0x8005})  // 放置勇者
            EXPECT_NE(big->FindGlyphNoFallback(ch), nullptr) << round << " U+" << std::hex << ch;
        EXPECT_EQ(big->FindGlyphNoFallback(0x4E00), nullptr) << "only the title's characters are large";
        EXPECT_NE(c.fonts->font(), big) << "the body text keeps its own font";
        if (round == 0) {
            eng::want_glyphs("龘");
            ASSERT_TRUE(c.fonts->rebuild_if_wanted());
        }
    }
    Context none;
    none.fonts->load({});
    EXPECT_EQ(eng::large_font(), nullptr) << "no title asked for, none baked";
}

// The window bakes its atlas on a worker thread while it opens, before any ImGui context exists, and
// hands it to the context made afterwards: the same glyphs as a load in the context, the title large,
// late characters still baked by a rebuild.
TEST(FontAtlas, AnAtlasBakedOnAnotherThreadBeforeTheContextDrawsTheSame) {
    ASSERT_EQ(ImGui::GetCurrentContext(), nullptr);
    GameFonts fonts;
    GameFonts::Request req;
    req.chars = {0x9F98};  // 龘: as if in the player's data
    req.large_text = "放置勇者";
    req.large_scale = 2.4f;
    std::thread([&] { fonts.bake(req); }).join();
    ASSERT_EQ(ImGui::GetCurrentContext(), nullptr);
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    fonts.install();
    EXPECT_TRUE(fonts.warnings().empty());
    ASSERT_NE(fonts.font(), nullptr);
    EXPECT_TRUE(ImGui::GetIO().Fonts->IsBuilt());
    EXPECT_TRUE(fonts.missing("名字龘，欢迎").empty());
    ASSERT_NE(eng::large_font(), nullptr);
    EXPECT_FLOAT_EQ(eng::large_font()->FontSize, 48.f);
    ASSERT_EQ(fonts.missing("齉"), std::vector<uint32_t>{0x9F49});
    eng::want_glyphs("齉");
    EXPECT_TRUE(fonts.rebuild_if_wanted());
    EXPECT_TRUE(fonts.missing("齉龘").empty());
    ImGui::DestroyContext(ctx);  // the installed atlas goes with its context
}

// A context sharing an atlas it does not own keeps that atlas: the baked glyphs go into it.
TEST(FontAtlas, AContextsSharedAtlasIsBakedIntoNotReplaced) {
    ImFontAtlas shared;
    GameFonts fonts;
    fonts.bake({});
    ImGuiContext* ctx = ImGui::CreateContext(&shared);
    ImGui::GetIO().IniFilename = nullptr;
    fonts.install();
    EXPECT_EQ(ImGui::GetIO().Fonts, &shared);
    EXPECT_TRUE(shared.IsBuilt());
    EXPECT_TRUE(fonts.missing("名字").empty());
    ImGui::DestroyContext(ctx);
}

// A peer sending ever-new rare characters: the first kLateGlyphs of them are baked as they come, the
// rest draw as the fallback box and no longer rebuild the atlas, which stops growing.
TEST(FontAtlas, LateCharactersAreBakedUpToABoundAndThenDrawAsTheFallback) {
    Context c;
    c.fonts->load({});
    ASSERT_FALSE(c.fonts->font_path().empty());
    // Chinese characters the atlas lacks, each sent in a chat line of its own.
    std::vector<std::string> rare;
    for (uint32_t cp = 0x9FA5; cp >= 0x4E00 && rare.size() < GameFonts::kLateGlyphs + 40; --cp) {
        char buf[5];
        const std::string ch = ImTextCharToUtf8(buf, cp);
        if (c.fonts->missing(ch).size() == 1) rare.push_back(ch);
    }
    ASSERT_EQ(rare.size(), GameFonts::kLateGlyphs + 40);
    // The first ones over several frames, the rest in one.
    for (size_t i = 0; i < 10; ++i) {
        eng::want_glyphs("来自" + rare[i] + "的消息");
        EXPECT_TRUE(c.fonts->rebuild_if_wanted()) << i;
        EXPECT_TRUE(c.fonts->missing(rare[i]).empty()) << i;
    }
    for (size_t i = 10; i < rare.size(); ++i) eng::want_glyphs(rare[i]);
    EXPECT_TRUE(c.fonts->rebuild_if_wanted());
    size_t baked = 0;
    for (const std::string& ch : rare) baked += c.fonts->missing(ch).empty();
    EXPECT_EQ(baked, GameFonts::kLateGlyphs);
    const int height = ImGui::GetIO().Fonts->TexHeight;
    for (const std::string& ch : rare) eng::want_glyphs(ch);
    EXPECT_FALSE(c.fonts->rebuild_if_wanted()) << "past the bound nothing more is baked";
    EXPECT_EQ(ImGui::GetIO().Fonts->TexHeight, height);
    EXPECT_TRUE(c.fonts->missing("名字").empty()) << "what was baked stays";
}
