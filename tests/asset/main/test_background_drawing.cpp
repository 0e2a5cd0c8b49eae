// The walking world's layers draw only the cells of their pictures that hold pixels and nothing
// under what hides them, on a software renderer with the draw list read back.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <optional>

#include "FakeEnv.h"
#include "HeadlessImGui.h"
#include "ScratchDir.h"
#include "SoftwareScreen.h"
#include "asset/main/MainBackground.h"
#include "engine/SceneTree.h"

namespace fs = std::filesystem;

namespace {

// A 32 x 16 picture; `alpha(x, y)` gives each pixel's alpha (`colour`: each pixel its own colour).
template <class F>
void save_picture(const fs::path& file, F alpha, bool colour = false) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = px + y * s->pitch + x * 4;
            p[0] = 200, p[1] = 100, p[2] = 50, p[3] = uint8_t(alpha(x, y));
            if (colour) p[0] = uint8_t(x * 8), p[1] = uint8_t(y * 16), p[2] = uint8_t((x * y) % 256);
        }
    fs::create_directories(file.parent_path());
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
}

struct BackgroundDrawing : ::testing::Test {
    const scratch::ScratchDir scratch{"bg_test"};
    const fs::path res = scratch.path;
    SoftwareScreen screen;
    SDL_Renderer* const renderer = screen.renderer;
    std::unique_ptr<eng::Canvas> canvas;
    std::optional<HeadlessImGui> imgui;
    eng::SceneTree tree;

    void SetUp() override {
        const fs::path dir = res / "textrue" / "background" / "t";
        // A cloud: one 8 x 8 cell of pixels at the top left, half of them see-through.
        save_picture(dir / "cloud.png", [](int x, int y) { return x < 8 && y < 8 ? (x % 2 ? 255 : 120) : 0; });
        // Hills: the lower half opaque, one partial cell above it at column 2.
        save_picture(dir / "hills.png", [](int x, int y) { return y >= 8 ? 255 : (x >= 16 && x < 24 && y >= 4) ? 255 : 0; });
        save_picture(dir / "sky.png", [](int, int) { return 255; }, true);
        save_picture(dir / "mist.png", [](int x, int y) { return (x + y) % 3 ? 90 : 0; }, true);
        ASSERT_NE(renderer, nullptr);
        canvas = std::make_unique<eng::Canvas>(renderer, res);
        imgui.emplace();
        tree.canvas = canvas.get();
    }
    void TearDown() override {
        tree.canvas = nullptr;
        imgui.reset();
        canvas.reset();
    }
    BgLayer* layer(const std::string& picture, double scroll = 0) {
        auto* l = tree.root()->make_child<BgLayer>("layer");
        l->texture = "textrue/background/t/" + picture;
        l->scroll = scroll;
        return l;
    }
    struct Drawn {
        double area = 0;  // on screen
        std::vector<ImDrawVert> verts;
    };
    // The background list of one frame in which `draw` runs.
    template <class F>
    Drawn frame(F draw) {
        ImGui::GetIO().DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        draw();
        ImGui::Render();
        Drawn d;
        const ImDrawList* bg = ImGui::GetDrawData()->CmdLists[0];
        for (int i = 0; i + 2 < bg->IdxBuffer.Size; i += 3) {
            const ImVec2 a = bg->VtxBuffer[bg->IdxBuffer[i]].pos, b = bg->VtxBuffer[bg->IdxBuffer[i + 1]].pos,
                         c = bg->VtxBuffer[bg->IdxBuffer[i + 2]].pos;
            d.area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        }
        for (const auto& v : bg->VtxBuffer) d.verts.push_back(v);
        return d;
    }
};

}  // namespace

TEST_F(BackgroundDrawing, OnlyTheCellsThatHoldPixelsAreDrawn) {
    // 16 px tall on a 960 px screen: 60 screen pixels a picture pixel; each repeat is 1920 px wide.
    BgLayer* cloud = layer("cloud.png");
    EXPECT_DOUBLE_EQ(frame([&] { cloud->draw_visible({}); }).area, 480.0 * 480.0) << "one cell of the picture";
    cloud->visible = false;
    BgLayer* hills = layer("hills.png");
    // The opaque lower half, and the one cell above it at 960..1440 px, cut at the screen's edge.
    EXPECT_DOUBLE_EQ(frame([&] { hills->draw_visible({}); }).area, 540.0 * 480.0);
    hills->scroll = -1200;  // the repeat moves left: the partial cell now lies at -240..240
    EXPECT_DOUBLE_EQ(frame([&] { hills->draw_visible({}); }).area, 540.0 * 480.0 + 240.0 * 480.0);
    const auto bands = hills->opaque_bands();
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0], (std::pair<double, double>{480, 960}));
}

TEST_F(BackgroundDrawing, WhatHidesAWholeRowIsCutOutAndTheRestKeepsItsPlaceInThePicture) {
    BgLayer* hills = layer("hills.png");
    // A window over the left 100 px of the lower rows, and another over all of the upper half.
    const std::vector<eng::Rect2> hidden = {{{0, 480}, {100, 480}}, {{0, 0}, {540, 480}}};
    Drawn d = frame([&] { hills->draw_visible(hidden); });
    EXPECT_DOUBLE_EQ(d.area, 440.0 * 480.0);
    // The piece left of the cut starts at x = 100 with the picture's column 100 / 1920 there.
    bool found = false;
    for (const auto& v : d.verts)
        if (std::abs(v.pos.x - 100) < 1e-3) {
            found = true;
            EXPECT_NEAR(v.uv.x, 100.0 / 1920.0, 1e-6);
        }
    EXPECT_TRUE(found);
    // A window that covers only part of a row's height hides nothing of it.
    EXPECT_DOUBLE_EQ(frame([&] { hills->draw_visible({{{0, 500}, {540, 460}}}); }).area, 540.0 * 480.0);
}

namespace {

// The window's pixels (RGBA, row by row) after drawing one frame of `draw`.
template <class F>
std::vector<uint32_t> shown(const SoftwareScreen& screen, eng::Canvas& canvas, F draw) {
    ImGui::GetIO().DeltaTime = 1.0f / 60;
    ImGui::NewFrame();
    canvas.begin_frame();
    draw();
    canvas.end_frame();
    ImGui::Render();
    eng::clear_window(screen.renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    return screen.pixels();
}

}  // namespace

namespace {

// The screen's pixels that differ by more than `tolerance` in a channel from the layers painted
// back to front over the window's clear colour, each pixel showing the texel of each picture under
// its centre (either texel where the centre lies on an edge between two), worked out here from
// the pictures themselves.
int pixels_unlike_the_layers(const std::vector<uint32_t>& shown, eng::Canvas& canvas, const MainBackground& bg,
                             int tolerance) {
    struct Layer {
        const eng::Canvas::Pixels* px;
        double off, tw, alpha;
    };
    std::vector<Layer> layers;
    for (const BgLayer* l : bg.layers) {
        if (!l->visible || l->texture.empty()) continue;
        const eng::Canvas::Pixels* px = canvas.pixels(l->texture);
        const double tw = px->w * 960.0 / px->h;
        double off = std::fmod(l->scroll * l->motion_scale, tw);
        if (off > 0) off -= tw;
        layers.push_back({px, off, tw, l->modulate_alpha});
    }
    int unlike = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x) {
            // Each pixel against the texels on both sides of a centre that lies on an edge.
            bool near = false;
            for (double eps : {-1e-6, 1e-6}) {
                double c[3] = {eng::kWindowClear.r * 255.0, eng::kWindowClear.g * 255.0, eng::kWindowClear.b * 255.0};
                for (const Layer& l : layers) {
                    const double u = (x + 0.5 + eps - l.off) / l.tw;
                    const int tx = std::min(l.px->w - 1, int((u - std::floor(u)) * l.px->w));
                    const int ty = int((y + 0.5) * l.px->h / 960.0);
                    const uint32_t t = l.px->argb[size_t(ty) * size_t(l.px->w) + size_t(tx)];
                    const double a = (t >> 24) / 255.0 * l.alpha;
                    for (int k = 0; k < 3; ++k) c[k] = ((t >> (16 - 8 * k)) & 255) * a + c[k] * (1 - a);
                }
                const uint32_t p = shown[size_t(y) * 540 + size_t(x)];  // RGBA bytes
                bool ok = true;
                for (int k = 0; k < 3; ++k) ok = ok && std::abs(double((p >> (8 * k)) & 255) - c[k]) <= tolerance;
                near = near || ok;
            }
            unlike += !near;
        }
    return unlike;
}

}  // namespace

TEST_F(BackgroundDrawing, TheLayersPaintedInOnePictureShowEachLayersTexelsBlendedInOrder) {
    FakeEnv env;
    auto* bg = tree.root()->make_child<MainBackground>(env);
    const std::string dir = "textrue/background/t/";
    const char* pictures[8] = {"sky.png", "mist.png", "cloud.png", "", "hills.png", "mist.png", "", "hills.png"};
    for (int i = 0; i < 8; ++i) {
        bg->layers[size_t(i)]->texture = *pictures[i] ? dir + pictures[i] : "";
        bg->layers[size_t(i)]->scroll = -37.3 * (i + 1);  // each repeat starts between screen pixels
    }
    bg->layers[5]->modulate_alpha = 0.5;
    ImGui_ImplSDLRenderer_Init(renderer);
    struct Backend {
        ~Backend() { ImGui_ImplSDLRenderer_Shutdown(); }
    } backend;
    ImGui_ImplSDLRenderer_NewFrame();
    auto composed = [&] { bg->_draw(); };
    auto each_on_its_own = [&] {
        for (BgLayer* l : bg->layers) {
            canvas->alpha = l->modulate_alpha;
            l->draw_visible({});
        }
        canvas->alpha = 1;
    };
    // Colours within rounding: each layer's blend rounds to whole steps of 1/255.
    constexpr int kRounding = 2;
    EXPECT_EQ(pixels_unlike_the_layers(shown(screen, *canvas, composed), *canvas, *bg, kRounding), 0);
    ASSERT_NE(canvas->offscreen("MainBackground").tex, nullptr) << "painted in one picture";
    // On the screen, one screen of pixels: the picture once.
    EXPECT_DOUBLE_EQ(frame(composed).area, 540.0 * 960.0);
    // Moved, the picture is painted again.
    for (BgLayer* l : bg->layers) l->scroll -= 100.7;
    const auto moved = shown(screen, *canvas, composed);
    EXPECT_EQ(pixels_unlike_the_layers(moved, *canvas, *bg, kRounding), 0);
    bg->layers[0]->scroll -= 200;
    EXPECT_GT(pixels_unlike_the_layers(moved, *canvas, *bg, kRounding), 1000) << "a picture left as it was shows";
    // Without an opaque back layer there is nothing to paint over: each layer draws on its own.
    bg->layers[0]->texture = dir + "mist.png";
    EXPECT_EQ(shown(screen, *canvas, composed), shown(screen, *canvas, each_on_its_own));
}
