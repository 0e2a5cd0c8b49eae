// Every shipped image and sound must decode with the libraries the game draws and plays with.
#include "platform/BuildPaths.h"
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

TEST(ShippedArt, EveryImageAndSoundDecodes) {
    const fs::path res = fs::path(buildpaths::source_dir()) / "res";
    // IMG_Init returns a mask of loaded formats, so the PNG bit is picked out before comparing.
    ASSERT_EQ(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, IMG_INIT_PNG);
    int images = 0;
    for (const auto& e : fs::recursive_directory_iterator(res / "textrue")) {
        if (e.path().extension() != ".png") continue;
        SDL_Surface* s = IMG_Load(e.path().string().c_str());
        EXPECT_NE(s, nullptr) << e.path() << ": " << IMG_GetError();
        if (s) {
            EXPECT_GT(s->w, 0);
            SDL_FreeSurface(s);
        }
        ++images;
    }
    // Without a lower bound, a nearly empty folder would pass with hardly anything checked.
    EXPECT_GT(images, 500);
    IMG_Quit();

    // Must be set before SDL_Init picks a driver; the dummy one needs no sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    int sounds = 0;
    // There is no filter on the extension here, so a stray file that is not a sound fails the
    // test.
    for (const auto& e : fs::directory_iterator(res / "asset" / "audio")) {
        Mix_Chunk* c = Mix_LoadWAV(e.path().string().c_str());
        EXPECT_NE(c, nullptr) << e.path() << ": " << Mix_GetError();
        if (c) Mix_FreeChunk(c);
        ++sounds;
    }
    // Music goes through a loader separate from that of chunks, so this file is decoded a second
    // way.
    Mix_Music* m = Mix_LoadMUS((res / "asset/audio/bgm.wav").string().c_str());
    EXPECT_NE(m, nullptr) << Mix_GetError();
    if (m) Mix_FreeMusic(m);
    EXPECT_GE(sounds, 9);
    Mix_CloseAudio();
    SDL_Quit();
}
