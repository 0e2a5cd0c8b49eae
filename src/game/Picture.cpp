/*
 * Moves 32-bit RGBA pixels between a renderer, a Picture and PNG files, with the rows of a Picture
 * packed at w * 4 bytes and no padding.
 */
#include "game/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace game {

bool read_back(SDL_Renderer* r, Picture* out) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    out->w = w;
    out->h = h;
    out->px.assign(size_t(w) * size_t(h), 0);
    return SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, out->px.data(), w * 4) == 0;
}

bool save_png(const Picture& p, const std::string& path) {
    // The surface borrows the pixels of p instead of copying them, so freeing it leaves p intact.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(p.px.data()), p.w, p.h, 32, p.w * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

bool load_png(const std::string& path, Picture* out) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return false;
    // A PNG may decode to another pixel layout, such as a palette.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return false;
    out->w = c->w;
    out->h = c->h;
    out->px.resize(size_t(c->w) * size_t(c->h));
    // Copied row by row, because a surface's pitch can be larger than w * 4.
    for (int y = 0; y < c->h; ++y)
        std::memcpy(&out->px[size_t(y) * size_t(c->w)], static_cast<char*>(c->pixels) + y * c->pitch, size_t(c->w) * 4);
    SDL_FreeSurface(c);
    return true;
}

}  // namespace game
