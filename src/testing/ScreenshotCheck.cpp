/*
 * Tests a picture taken with a toast on screen against one taken after it expired, printing a line
 * for each test while one flag gathers the verdict. The glyph and colour tests come first, then a
 * single walk over the toast's box gathers the counts for the last two. A failed test does not
 * stop the later ones, so one run shows every result.
 */
#include "testing/ScreenshotCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

namespace testkit {

using game::Picture;

namespace {
// Counts bytes from the lowest: for 0x00C8BEFF, i = 1 gives 0xBE, or 190, which just misses the >
// 190 test for light text.
int channel(uint32_t p, int i) { return int((p >> (8 * i)) & 0xFF); }
}  // namespace

// The screenshot shows the game and the toast: not one flat colour, the toast's box where the column
// puts it, and in it light text pixels about as wide as the text itself.
bool check_picture(const Picture& with, const Picture& without, const eng::Rect2& box, double text_w,
                   const std::vector<uint32_t>& missing_glyphs) {
    bool ok = true;
    auto report = [&](bool pass, const std::string& what) {
        std::printf("check: %s: %s\n", what.c_str(), pass ? "ok" : "FAILED");
        ok = ok && pass;
    };
    report(missing_glyphs.empty(), "every character of the toast is in the font (" +
                                       std::to_string(missing_glyphs.size()) + " missing)");
    std::unordered_map<uint32_t, size_t> colours;
    for (uint32_t p : with.px) ++colours[p | 0xFF000000u];
    size_t most = 0;
    for (auto& [c, n] : colours) most = std::max(most, n);
    // An empty picture counts as wholly flat, which fails the test and avoids a division by zero.
    const double flat = with.px.empty() ? 1.0 : double(most) / double(with.px.size());
    report(colours.size() >= 8 && flat < 0.97,
           "picture is not blank (" + std::to_string(colours.size()) + " colours, commonest " +
               std::to_string(int(flat * 100)) + "%)");
    // Clipped to the picture, with x1 and y1 exclusive; a box wholly outside leaves area at 0,
    // which fails below.
    const int x0 = std::max(0, int(box.pos.x)), y0 = std::max(0, int(box.pos.y));
    const int x1 = std::min(with.w, int(box.pos.x + box.size.x)), y1 = std::min(with.h, int(box.pos.y + box.size.y));
    size_t area = 0, changed = 0, light = 0, light_before = 0;
    int lx0 = 1 << 30, lx1 = -1;
    const bool same_size = without.w == with.w && without.h == with.h;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            ++area;
            const uint32_t a = with.at(x, y);
            const bool is_light = channel(a, 0) > 190 && channel(a, 1) > 190 && channel(a, 2) > 190;
            if (is_light) {
                ++light;
                lx0 = std::min(lx0, x);
                lx1 = std::max(lx1, x);
            }
            if (same_size) {
                const uint32_t b = without.at(x, y);
                int d = 0;
                for (int k = 0; k < 3; ++k) d += std::abs(channel(a, k) - channel(b, k));
                if (d > 40) ++changed;
                if (channel(b, 0) > 190 && channel(b, 1) > 190 && channel(b, 2) > 190) ++light_before;
            }
        }
    report(area > 0 && same_size && changed * 2 > area,
           "toast box drawn over the screen (" + std::to_string(changed) + " of " + std::to_string(area) +
               " pixels differ from the picture after it expired)");
    const double span = lx1 >= lx0 ? double(lx1 - lx0 + 1) : 0.0;
    // A text 100 px wide needs a span above 60 and below 144. Comparing with light_before keeps a
    // background that is already light from passing as text.
    report(light >= 60 && light > light_before * 4 && span > text_w * 0.6 && span < text_w * 1.4 + 4,
           "toast text drawn (" + std::to_string(light) + " text pixels spanning " + std::to_string(int(span)) +
               " px, text is " + std::to_string(int(text_w)) + " px; " + std::to_string(light_before) +
               " after it expired)");
    return ok;
}

}  // namespace testkit
