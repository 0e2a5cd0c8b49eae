#pragma once
// The game's 540 x 960 screen as an RGBA surface with SDL's software renderer on it, gone with its
// owner, so a test can draw a frame and read every pixel back.
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

struct SoftwareScreen {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;

    SoftwareScreen() = default;
    ~SoftwareScreen() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }
    SoftwareScreen(const SoftwareScreen&) = delete;
    SoftwareScreen& operator=(const SoftwareScreen&) = delete;

    // What the renderer has drawn, row by row, after flushing it.
    std::vector<uint32_t> pixels() const {
        SDL_RenderFlush(renderer);
        std::vector<uint32_t> px(size_t(target->w) * size_t(target->h));
        for (int y = 0; y < target->h; ++y)
            std::memcpy(&px[size_t(y) * size_t(target->w)], static_cast<const uint8_t*>(target->pixels) + y * target->pitch,
                        size_t(target->w) * 4);
        return px;
    }
};
