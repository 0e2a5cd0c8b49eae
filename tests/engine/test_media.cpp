// Textures with placeholders and the audio switch, without a window: a software renderer on a surface
// and SDL's dummy sound driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/Audio.h"
#include "engine/Canvas.h"
#include "ScratchDir.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
fs::path temp_res(const std::string& name) {
    // Starts from a fresh folder so files of an earlier run can't satisfy a lookup. The
    // subfolder's spelling has to match the paths asked for below.
    fs::path dir = scratch::fresh_dir(name);
    fs::create_directories(dir / "textrue" / "UI");
    return dir;
}
}  // namespace

TEST(Canvas, TexturesLoadByGamePathAndMissingOnesGetAPlaceholderOfTheAskedSize) {
    fs::path res = temp_res("canvas_test");
    // Width and height differ so that swapping them would fail the size checks.
    SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, 30, 12, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(IMG_SavePNG(img, (res / "textrue" / "UI" / "equ_1.png").c_str()), 0);
    SDL_FreeSurface(img);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // canvas looks for it.
    std::ofstream(res / "textrue" / "UI" / "broken.png") << "not a png";

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(r, nullptr);
    {
        // The inner scope ends the canvas before its renderer is destroyed; destroying an SDL
        // renderer also frees the textures made with it.
        Canvas c(r, res);
        TextureInfo t = c.texture("textrue/UI/equ_1.png");
        EXPECT_FALSE(t.placeholder);
        EXPECT_EQ(t.w, 30);
        EXPECT_EQ(t.h, 12);
        struct Case { const char* path; Vec2 size; };
        // Three ways to have no picture: no such file, a file that doesn't decode, and an empty
        // path. Each reports the size asked for.
        for (Case k : {Case{"textrue/UI/none.png", {96, 80}}, Case{"textrue/UI/broken.png", {48, 48}}, Case{"", {10, 20}}}) {
            TextureInfo p = c.texture(k.path, k.size);
            EXPECT_TRUE(p.placeholder) << k.path;
            EXPECT_NE(p.tex, nullptr) << k.path;
            EXPECT_EQ(p.w, int(k.size.x)) << k.path;
            EXPECT_EQ(p.h, int(k.size.y)) << k.path;
        }
        EXPECT_EQ(c.texture("textrue/UI/none.png", {96, 80}).tex, c.texture("textrue/UI/broken.png").tex)
            << "one shared placeholder, stretched";
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
    fs::remove_all(res);
}

TEST(Audio, SwitchAndPlaybackWorkWithAndWithoutADevice) {
    struct Heard {
        std::vector<std::string> v;
    } heard;
    // The same script runs with and without a device, so on_play must report requests even when
    // nothing can sound.
    auto run = [&](Audio& a) {
        heard.v.clear();
        a.on_play = [&](const std::string& k, const std::string& p) { heard.v.push_back(k + ":" + p); };
        a.play_music("asset/audio/missing.ogg");
        a.play_sound("asset/audio/hit.wav");
        a.set_enabled(false);
        a.play_sound("asset/audio/hit.wav");  // dropped: the switch is off
        a.play_music("asset/audio/other.ogg");
        EXPECT_EQ(a.music(), "asset/audio/other.ogg") << "remembered for when the switch is on again";
        a.set_enabled(true);
        a.stop_music();
        EXPECT_EQ(a.music(), "");
        // The music missing on disk is still reported. The second track isn't, neither when asked
        // for with the switch off nor when the switch comes back on.
        EXPECT_EQ(heard.v, (std::vector<std::string>{"music:asset/audio/missing.ogg", "sound:asset/audio/hit.wav"}));
    };
    Audio silent;  // no device opened (headless)
    EXPECT_FALSE(silent.is_open());
    run(silent);

    // SDL reads this variable when its audio starts, so it has to be set before open.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio dev;
    ASSERT_TRUE(dev.open(fs::temp_directory_path()));
    run(dev);
    dev.close();
    EXPECT_FALSE(dev.is_open());
}
