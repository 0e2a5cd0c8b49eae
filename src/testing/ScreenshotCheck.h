#pragma once
// The window smoke test's check of its screenshot (game::PictureCheck).
#include <cstdint>
#include <vector>

#include "engine/Canvas.h"
#include "game/Picture.h"

namespace testkit {

bool check_picture(const game::Picture& with, const game::Picture& without, const eng::Rect2& box, double text_w,
                   const std::vector<uint32_t>& missing_glyphs);

}  // namespace testkit
