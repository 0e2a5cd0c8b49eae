#pragma once
// A frame read back from a renderer, and PNG files of it: the screenshots of the test flags.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Canvas.h"

struct SDL_Renderer;

namespace game {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // RGBA, 0xAABBGGRR on little-endian
    uint32_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

bool read_back(SDL_Renderer* r, Picture* out);
bool save_png(const Picture& p, const std::string& path);
bool load_png(const std::string& path, Picture* out);

// Checks a screenshot of the test flag: `with` shows a test toast in `box`, `without` is the same
// screen after the toast expired. Prints one "check: ..." line per point; true when all pass.
using PictureCheck = std::function<bool(const Picture& with, const Picture& without, const eng::Rect2& box,
                                        double text_w, const std::vector<uint32_t>& missing_glyphs)>;

}  // namespace game
