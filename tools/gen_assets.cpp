// Writes the placeholder art and sound under res/: sprite frame sets, icons named by the game
// data, backgrounds, UI frames and short WAV sounds. Run by hand; its output is committed.
// Monsters get a body plan per kind and a mark per quality; named icons carry the characters of
// their record's name, drawn with the CJK font the game itself finds.
//   gen_assets [res_dir]        (default: the source tree's res/)
#include "platform/BuildPaths.h"
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Fonts.h"
#include "util/Json.h"

#include <stb_truetype.h>

namespace fs = std::filesystem;
using util::json;

namespace {

// main sets this once before anything is drawn. Canvas::save, write_json and write_wav join their
// relative paths to it, so the drawing code can use the same paths as the game data.
fs::path g_root;
// Goes up only after a PNG was written without error, so the closing summary leaves failed images
// out.
int g_images = 0;
int g_sounds = 0;

// The colour is not multiplied by its alpha, and the members stand in the order in which save
// writes the bytes.
struct Rgba {
    uint8_t r, g, b, a;
};

// Takes 0xRRGGBB; each cast keeps the low eight bits. 0xff6a20 gives 255, 106, 32. Alpha is a
// separate argument because the hex value has no place for it.
Rgba rgb(uint32_t hex, uint8_t a = 255) { return {uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex), a}; }
// A factor below 1 darkens and one above 1 lightens, with a stop at 255: 200 x 1.4 = 280 becomes
// 255. Alpha is kept, so shading a translucent colour does not change how much shows through.
// Black stays black at any factor.
Rgba shade(Rgba c, double f) {
    auto s = [f](uint8_t v) { return uint8_t(std::clamp(v * f, 0.0, 255.0)); };
    return {s(c.r), s(c.g), s(c.b), c.a};
}
// A t of 0 gives a and 1 gives b, alpha included: 100 and 50 at 0.5 give 75. The difference is
// taken as int, so it may be negative. Nothing is clamped here, so t has to stay within 0 and 1.
Rgba mix(Rgba a, Rgba b, double t) {
    auto m = [t](uint8_t x, uint8_t y) { return uint8_t(x + (y - x) * t); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Stable colour from a name, so each class, monster and icon keeps its hue between runs.
uint32_t hash_of(const std::string& s) {
    // This is 32-bit FNV-1a, where the multiplication is meant to wrap. It is written out because
    // std::hash may give other values with another library, and the art would then change. The
    // bytes are read as unsigned so that those of UTF-8 names do not turn negative.
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}
// The hue counts in full turns and its whole part is dropped, so callers may add offsets without
// wrapping them: 1.25 becomes 0.25, which is sector 1 at half way. The hue must not be negative,
// as fmod keeps the sign.
Rgba hue_color(double hue, double sat = 0.65, double val = 0.9) {
    double h = std::fmod(hue, 1.0) * 6.0;
    int i = int(h);
    double f = h - i, p = val * (1 - sat), q = val * (1 - sat * f), t = val * (1 - sat * (1 - f));
    double r, g, b;
    switch (i) {
        case 0: r = val, g = t, b = p; break;
        case 1: r = q, g = val, b = p; break;
        case 2: r = p, g = val, b = t; break;
        case 3: r = p, g = q, b = val; break;
        case 4: r = t, g = p, b = val; break;
        default: r = val, g = p, b = q; break;
    }
    return {uint8_t(r * 255), uint8_t(g * 255), uint8_t(b * 255), 255};
}
// The remainder gives one of 1000 hues from 0 to 0.999. Saturation and brightness keep their
// defaults, so names differ by hue alone.
Rgba name_color(const std::string& s) { return hue_color((hash_of(s) % 1000) / 1000.0); }

// A small RGBA canvas with the few primitives the placeholders need.
class Canvas {
public:
    // The canvas starts fully transparent and is stored row by row, so pixel (x, y) is at y * w +
    // x.
    Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * h, Rgba{0, 0, 0, 0}) {}
    int w() const { return w_; }
    int h() const { return h_; }

    // Clipping happens here for each pixel, which lets the shapes below run over the edge without
    // checks of their own. A colour with alpha 0 changes nothing, so it cannot be used to erase.
    void put(int x, int y, Rgba c) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || c.a == 0) return;
        Rgba& d = px_[size_t(y) * w_ + x];
        // On an empty pixel the colour is copied with its alpha. Blending there would mix in the
        // black of the empty pixel and leave dark fringes around translucent shapes.
        if (c.a == 255 || d.a == 0) { d = c; return; }
        double a = c.a / 255.0;
        // The new alpha is the source's plus what still shows of the old one. A source alpha of
        // 128 over 255 comes out at about 255, so an opaque pixel stays opaque under a translucent
        // layer.
        d = {uint8_t(c.r * a + d.r * (1 - a)), uint8_t(c.g * a + d.g * (1 - a)), uint8_t(c.b * a + d.b * (1 - a)),
             uint8_t(std::min(255.0, c.a + d.a * (1 - a)))};
    }
    // A width or height of zero or less draws nothing. Rectangles computed from squashed poses can
    // shrink that far without a check by the caller.
    void rect(int x, int y, int w, int h, Rgba c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) put(i, j, c);
    }
    // The border lies inside the given rectangle. Its four bars overlap in the corners, so a
    // translucent colour comes out denser there.
    void frame(int x, int y, int w, int h, int t, Rgba c) {
        rect(x, y, w, t, c); rect(x, y + h - t, w, t, c); rect(x, y, t, h, c); rect(x + w - t, y, t, h, c);
    }
    // A pixel belongs to the shape when its centre, at +0.5, lies inside. The loops reach one
    // pixel further on each side because int() cuts towards zero and could otherwise miss the
    // outermost row or column. A radius of 0 passes no pixel and draws nothing.
    void ellipse(double cx, double cy, double rx, double ry, Rgba c) {
        for (int j = int(cy - ry) - 1; j <= int(cy + ry) + 1; ++j)
            for (int i = int(cx - rx) - 1; i <= int(cx + rx) + 1; ++i) {
                double dx = (i + 0.5 - cx) / rx, dy = (j + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0) put(i, j, c);
            }
    }
    void circle(double cx, double cy, double r, Rgba c) { ellipse(cx, cy, r, r, c); }
    // r is the outer radius and the thickness t goes inwards. When t reaches r the hole closes and
    // a full disc is drawn.
    void ring(double cx, double cy, double r, double t, Rgba c) {
        for (int j = int(cy - r) - 1; j <= int(cy + r) + 1; ++j)
            for (int i = int(cx - r) - 1; i <= int(cx + r) + 1; ++i) {
                double d = std::hypot(i + 0.5 - cx, j + 0.5 - cy);
                if (d <= r && d >= r - t) put(i, j, c);
            }
    }
    // Stamps a disc of diameter t at each half pixel of the way, so the ends are round and reach t
    // / 2 beyond the points. The stamps overlap, so a translucent colour builds up along the line.
    // The minimum length of 1 prevents a division by zero and turns a line between equal points
    // into a dot.
    void line(double x0, double y0, double x1, double y1, double t, Rgba c) {
        double len = std::max(1.0, std::hypot(x1 - x0, y1 - y0));
        for (double s = 0; s <= len; s += 0.5) {
            double x = x0 + (x1 - x0) * s / len, y = y0 + (y1 - y0) * s / len;
            circle(x, y, t / 2, c);
        }
    }
    // Fills by scan lines: for each pixel row it collects the crossings of the edges with the
    // row's centre, sorts them and fills between pairs. The outline closes itself from the last
    // point to the first. Where an outline crosses itself, areas covered twice stay empty.
    void polygon(const std::vector<std::pair<double, double>>& pts, Rgba c) {
        double miny = 1e9, maxy = -1e9;
        for (auto& p : pts) miny = std::min(miny, p.second), maxy = std::max(maxy, p.second);
        for (int y = int(miny); y <= int(maxy); ++y) {
            std::vector<double> xs;
            double sy = y + 0.5;
            for (size_t k = 0; k < pts.size(); ++k) {
                auto a = pts[k], b = pts[(k + 1) % pts.size()];
                // One end of the edge counts and the other does not, so a corner lying exactly on
                // the scan line is counted once and the crossings stay paired. A horizontal edge
                // fails both tests, which also keeps the division below away from zero.
                if ((a.second <= sy && b.second > sy) || (b.second <= sy && a.second > sy))
                    xs.push_back(a.first + (sy - a.second) / (b.second - a.second) * (b.first - a.first));
            }
            std::sort(xs.begin(), xs.end());
            // The bounds pick pixels whose centres lie between the two crossings, the right one
            // excluded: from 2.5 to 5.5 the pixels 2, 3 and 4 are filled. Two polygons that share
            // an edge therefore do not paint the same pixel twice.
            for (size_t k = 0; k + 1 < xs.size(); k += 2)
                for (int x = int(std::ceil(xs[k] - 0.5)); x < int(std::ceil(xs[k + 1] - 0.5)); ++x) put(x, y, c);
        }
    }
    // Reverses the pixels of each row in place. It has to run after the figure is complete, since
    // later drawing would not be mirrored.
    void mirror() {
        for (int y = 0; y < h_; ++y) std::reverse(px_.begin() + ptrdiff_t(y) * w_, px_.begin() + ptrdiff_t(y + 1) * w_);
    }
    // The last row gets exactly the bottom colour because the share is y / (h - 1). The minimum of
    // 1 covers a canvas of a single row.
    void vgradient(Rgba top, Rgba bottom) {
        for (int y = 0; y < h_; ++y) rect(0, y, w_, 1, mix(top, bottom, double(y) / std::max(1, h_ - 1)));
    }

    // A failed write is reported and returned but does not stop the run. The folders are created
    // on the way, so a new icon path needs no preparation.
    bool save(const std::string& rel) const {
        fs::path p = g_root / rel;
        fs::create_directories(p.parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return false;
        for (int y = 0; y < h_; ++y) {
            // Rows are found through pitch, which SDL may make larger than four bytes times the
            // width. The RGBA32 format means r, g, b, a in memory order on either byte order, so
            // the four bytes can be written one by one.
            auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < w_; ++x) {
                const Rgba& c = px_[size_t(y) * w_ + x];
                row[x * 4 + 0] = c.r; row[x * 4 + 1] = c.g; row[x * 4 + 2] = c.b; row[x * 4 + 3] = c.a;
            }
        }
        int rc = IMG_SavePNG(s, p.string().c_str());
        SDL_FreeSurface(s);
        if (rc != 0) std::fprintf(stderr, "cannot write %s: %s\n", p.string().c_str(), IMG_GetError());
        else ++g_images;
        return rc == 0;
    }

private:
    int w_, h_;
    std::vector<Rgba> px_;
};

void write_json(const std::string& rel, const json& j) {
    fs::path p = g_root / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << util::dump(j, 1) << "\n";
}

// ------------------------------------------------------------------ sprite frame sets
struct AnimSpec {
    // Serves three purposes in write_set: the folder of the frames, the key in anim.json and the
    // argument that lets the draw function choose the pose. A new name needs a branch in the pose
    // code, or it shows the neutral pose.
    std::string name;
    int frames;
    double fps;
    bool loop;
};

using FrameDraw = std::function<void(Canvas&, const std::string& anim, int i, int n)>;

// Writes the frames of each animation as 0.png, 1.png and so on, then one anim.json with size,
// frame counts, speed and looping. The draw function receives the frame index and the count and
// works out the phase itself.
void write_set(const std::string& set, int w, int h, const std::vector<AnimSpec>& anims, const FrameDraw& draw,
               const json& stage = nullptr) {
    json meta = json::object();
    meta["size"] = json::array({w, h});
    // The stage is written only when it was given. The hero sets pass one; the summons, effects
    // and monsters leave the key out.
    if (!stage.is_null()) meta["stage"] = stage;
    json a = json::object();
    for (const auto& s : anims) {
        a[s.name] = json{{"frames", s.frames}, {"fps", s.fps}, {"loop", s.loop}};
        for (int i = 0; i < s.frames; ++i) {
            // Each frame begins on an empty canvas, so nothing of the frame before shows through.
            Canvas c(w, h);
            draw(c, s.name, i, s.frames);
            c.save("textrue/anim/" + set + "/" + s.name + "/" + std::to_string(i) + ".png");
        }
    }
    meta["anims"] = a;
    write_json("textrue/anim/" + set + "/anim.json", meta);
}

// A figure facing right: head, body, legs, and a weapon bar whose swing shows the attack.
void draw_figure(Canvas& c, Rgba body, Rgba weapon, const std::string& anim, int i, int n, bool caster) {
    const double W = c.w(), H = c.h();
    // The phase runs from 0 to 1 with both ends included: six frames give 0, 0.2, 0.4, 0.6, 0.8
    // and 1. A single frame gets 0 instead of a division by zero.
    double t = n > 1 ? double(i) / (n - 1) : 0.0;
    double bob = 0, lean = 0, leg = 0, arm = -0.6;  // arm angle in radians from pointing right
    Rgba b = body;
    double alpha = 1.0;
    bool burst = false;
    if (anim == "idle") {
        bob = std::sin(t * 2 * M_PI) * 1.5;
    } else if (anim == "run") {
        // The legs swing once out and back per loop, up to 0.6 radians. The body's bob uses the
        // absolute value and so rises twice per loop, once for each step; it is negative because y
        // grows downwards.
        leg = std::sin(t * 2 * M_PI) * 0.6;
        bob = std::abs(std::sin(t * 2 * M_PI)) * -2;
        lean = 0.12;
    } else if (anim == "atk" || anim.rfind("skill", 0) == 0) {
        // a full overhead swing: from raised behind to struck forward and back
        double s = std::sin(t * M_PI);
        // s goes from 0 to 1 and back, so the arm moves from -2.2 to 0.8 radians at mid swing and
        // returns. Negative angles point up, as y grows downwards.
        arm = -2.2 + 3.0 * s;
        lean = 0.15 * s;
        // Skills share the swing of the plain attack and differ by the ring drawn at the weapon's
        // tip.
        burst = anim != "atk";
    } else if (anim == "hurt") {
        // The red tint reaches 60 percent half way through and is gone at both ends, so the
        // animation joins the normal pose without a jump.
        b = mix(body, rgb(0xff3030), 0.6 * std::sin(t * M_PI));
        lean = -0.2 * std::sin(t * M_PI);
    } else if (anim == "die") {
        lean = -1.45 * t;
        // The last frame keeps 40 percent of the opacity, so the fallen figure is still visible
        // when the animation ends.
        alpha = 1.0 - 0.6 * t;
    }
    // The colours below pass through this, so a dying figure fades as a whole.
    auto A = [alpha](Rgba x) { x.a = uint8_t(x.a * alpha); return x; };
    // make_heroes computes its stage from these numbers: the hip at 0.45 of the width and the feet
    // 3 pixels above the lower edge. Changing them here without changing them there moves the
    // heroes off the ground line.
    double footY = H - 3, hipX = W * 0.45, hipY = H * 0.62 + bob;
    // rotate points about the feet for lean / fall
    auto R = [&](double x, double y) {
        double dx = x - hipX, dy = y - footY;
        double cs = std::cos(lean), sn = std::sin(lean);
        return std::pair<double, double>{hipX + dx * cs + dy * sn, footY - dx * sn + dy * cs};
    };
    // Both feet are placed on the ground line whatever the angle, and the two legs get opposite
    // angles, so they scissor. The reach is 0.3 of the height times the sine.
    auto legEnd = [&](double ang) { return R(hipX + std::sin(ang) * H * 0.3, footY); };
    auto hp = R(hipX, hipY);
    auto l1 = legEnd(leg), l2 = legEnd(-leg);
    // Parts are painted from back to front: legs, trunk, head and last the weapon, which must stay
    // visible over the body. The second leg is darker to read as the far one.
    c.line(hp.first, hp.second, l1.first, l1.second, W * 0.12, A(shade(b, 0.7)));
    c.line(hp.first, hp.second, l2.first, l2.second, W * 0.12, A(shade(b, 0.55)));
    auto neck = R(hipX, H * 0.32 + bob);
    c.line(hp.first, hp.second, neck.first, neck.second, W * 0.28, A(b));
    auto head = R(hipX + 1, H * 0.2 + bob);
    c.circle(head.first, head.second, W * 0.15, A(rgb(0xf1c9a5)));
    c.circle(head.first + W * 0.06, head.second - 1, 1.2, A(rgb(0x202020)));
    auto sh = R(hipX, H * 0.36 + bob);
    // Casters carry a shorter and thinner staff with a lighter knob at its tip, which tells them
    // from the sword bearers by outline.
    double len = caster ? H * 0.32 : H * 0.42;
    double ex = sh.first + std::cos(arm - lean) * len, ey = sh.second + std::sin(arm - lean) * len;
    c.line(sh.first, sh.second, ex, ey, caster ? 2.5 : 3.5, A(weapon));
    if (caster) c.circle(ex, ey, 3.5, A(shade(weapon, 1.3)));
    if (burst) {
        // The ring grows from 3 pixels by up to 0.35 of the width while its alpha falls from 255
        // to 35. The two numbers 220 and 35 add up to exactly 255, so the value fits a byte at the
        // start.
        double r = 3 + t * W * 0.35;
        c.ring(ex, ey, r, 2.5, A(Rgba{weapon.r, weapon.g, weapon.b, uint8_t(220 * (1 - t) + 35)}));
    }
}

// Adding 0.0 turns a negative zero into a plain one, so the JSON does not show -0.0 when a small
// negative offset rounds away.
double round2(double v) { return std::round(v * 100) / 100 + 0.0; }

// How tall every hero stands on screen, in window pixels.
constexpr double kHeroHeight = 96;

void make_heroes() {
    // Attack frame counts follow the strike and roll frames of each class (frames counted from 0).
    const int atk_frames[8] = {6, 8, 10, 12, 6, 6, 6, 12};
    // The colour tables are indexed by the job number, like the frame counts above, so a further
    // job needs an entry in each of these tables and in the scale and offset tables of the loop.
    const uint32_t colours[8] = {0x3f7fe0, 0x6a3fa0, 0xd03030, 0xd8d8e8, 0x30b0c8, 0xe0a030, 0xff6a20, 0x303048};
    const uint32_t weapons[8] = {0xe0e0e0, 0xa060ff, 0xc0c0c0, 0xffd24a, 0x80e0ff, 0xf0f0f0, 0xffb020, 0xb030ff};
    for (int job = 0; job < 8; ++job) {
        // These five animations exist for each job; the skill animations are added below for the
        // jobs that have them.
        std::vector<AnimSpec> a = {{"idle", 4, 6, true}, {"run", 6, 10, true}, {"atk", atk_frames[job], 10, true},
                                   {"hurt", 3, 10, false}, {"die", 6, 8, false}};
        if (job == 0) {  // 二连击 ends on frame 11, 勇者重劈/斩击 on 8, 破甲之刃 on 6
            a.push_back({"skill_1", 12, 12, true});
            a.push_back({"skill_2", 9, 12, true});
            a.push_back({"skill_3", 7, 12, true});
        } else if (job == 1) {  // 双刀 ends on frame 9; skill_4 is the ranged stance with the book
            a.push_back({"skill_1", 10, 12, true});
            a.push_back({"skill_4", 8, 10, true});
        } else if (job == 2) {  // the ranged stance strikes on frames 1 and 6, rolls on 8
            a.push_back({"skill_4", 10, 10, true});
        }
        bool caster = job == 1 || job == 4 || job == 6;
        Rgba body = rgb(colours[job]), weapon = rgb(weapons[job]);
        // The hero scene gives each job a sprite offset and scale (jobs 4 to 7 scaled x4, x3.5, x2,
        // x3.5; job 4 offset 110 frame pixels ahead) and mirrors job 2. Every figure is cut to stand
        // kHeroHeight pixels tall on screen, and a stage puts it on the hero's feet: centred on the
        // hero node, feet on the ground line, facing the monsters after the mirror.
        const double scale[8] = {1, 1, 1, 1, 4, 3.5, 2, 3.5};
        const double ox[8] = {0, 0, 0, 0, 110, 50, 0, 0}, oy[8] = {-10, -9, -55, -20, -15, -5, -5, -34};
        const bool mirrored = job == 2;
        // A standing figure covers 0.9125 H - 3 pixels: the head's centre is at 0.2 H, its radius
        // is 0.15 x 0.75 H = 0.1125 H, and the feet are 3 pixels above the edge. Solving for the
        // height gives this formula. At scale 1 it is 99 / 0.9125, so H is 108 and W 81; at scale
        // 4 it is 27 / 0.9125, so H is 30 and W 23.
        const int H = int(std::lround((kHeroHeight / scale[job] + 3) / 0.9125)), W = int(std::lround(H * 0.75));
        // The stage must hold the whole frame although the hip, not the frame, is placed around
        // its middle. The second term makes room on the left, the third on the right. For job 4
        // the width is 2 x (110 + 0.45 x 23) = 240.7, and the frame then begins at 0.
        const double FW = std::max({double(W), 2 * (ox[job] + 0.45 * W), 2 * (0.55 * W - ox[job])});
        // The same for the height: one term leaves room for the frame above the feet, the other
        // for the 3 pixels below them.
        const double FH = std::max({double(H), 2 * (H - 3 + oy[job]), 2 * (3 - oy[job])});
        // Puts the hip on the middle of the stage, moved by the job's offset. A mirrored frame has
        // its hip at 0.55 of the width instead of 0.45, and its offset counts the other way.
        const double at_x = mirrored ? FW / 2 + ox[job] - 0.55 * W : FW / 2 - ox[job] - 0.45 * W;
        // The feet are at H - 3 in the frame, so they land at FH / 2 - oy. For job 2 FH is 116,
        // the frame starts at 8 and the feet are at 8 + 105 = 113, which is 58 + 55.
        const double at_y = FH / 2 - oy[job] - H + 3;
        write_set("hero_" + std::to_string(job), W, H, a,
                  [&](Canvas& c, const std::string& an, int i, int n) {
                      draw_figure(c, body, weapon, an, i, n, caster);
                      if (mirrored) c.mirror();  // drawn facing left: the scene's mirror turns it right
                  },
                  json::array({round2(FW), round2(FH), round2(at_x), round2(at_y)}));
    }
    // The blood king's summons and the sword master / black hero hit effects.
    write_set("archer", 40, 56, {{"idle", 4, 6, true}, {"atk", 8, 10, true}},
              [](Canvas& c, const std::string& an, int i, int n) {
                  draw_figure(c, rgb(0x2090d0), rgb(0x80e0ff), an, i, n, false);
                  if (an == "atk") {  // the bow: an arc in front
                      // Drawn after the figure, so the bow lies over the arm and the weapon bar.
                      c.ring(c.w() * 0.6, c.h() * 0.4, 9, 2, rgb(0x8b5a2b));
                  }
              });
    write_set("musher", 40, 56, {{"idle", 4, 6, true}, {"run", 6, 10, true}, {"atk", 8, 12, true}},
              [](Canvas& c, const std::string& an, int i, int n) { draw_figure(c, rgb(0x206080), rgb(0xc0f0ff), an, i, n, false); });
    write_set("effect", 48, 48, {{"firecast", 8, 16, false}},
              [](Canvas& c, const std::string&, int i, int n) {
                  // The phase divides by n - 1, so this effect needs at least two frames; the set
                  // above gives it eight.
                  double t = double(i) / (n - 1);
                  // The fire grows from a radius of 4 to 22, turns from yellow to red as its green
                  // falls from 180 to 60, and fades from alpha 250 to 20.
                  c.circle(24, 24, 4 + 18 * t, Rgba{255, uint8_t(180 - 120 * t), 40, uint8_t(230 * (1 - t) + 20)});
              });
    write_set("sm_vfx", 48, 48, {{"hit", 6, 20, false}},
              [](Canvas& c, const std::string&, int i, int n) {
                  double t = double(i) / (n - 1);
                  c.line(6 + 30 * t, 40, 42 - 10 * t, 8, 3, Rgba{255, 255, 255, uint8_t(255 * (1 - t) + 30)});
              });
    write_set("bk_vfx", 48, 48, {{"hit", 6, 20, false}},
              [](Canvas& c, const std::string&, int i, int n) {
                  double t = double(i) / (n - 1);
                  c.ring(24, 24, 6 + 16 * t, 3, Rgba{170, 80, 255, uint8_t(255 * (1 - t) + 30)});
              });
}

// ------------------------------------------------------------------ monsters
// Each monster kind has a body plan of its own, so a player tells kinds apart by outline before
// colour; its quality adds a mark over the head (a star, a crown, a halo) and a glow for the strongest.
enum class Body { Humanoid, Drop, Cap, Candle, Robot, Crate, Beast, Ghost, Tree, Whale, Orb };
// look_of picks an entry by its number, with a remainder equal to the count of entries: 11 for
// Body, 10 here and 9 for Held. A new entry needs the matching remainder changed, and that gives
// the unknown kinds other looks.
enum class Head { None, Ears, Hat, Helmet, Hood, Horns, Band, Skull, Flame, Wings };
enum class Held { None, Sword, Club, Staff, Shield, Spear, Claws, Katana, Bow };

// The table rows fill the members by position, so their order is fixed. tail comes last so that
// the rows without one can leave it out. The colours are plain hex values because that is the form
// the table is written in.
struct Look {
    Body body = Body::Drop;
    uint32_t col = 0x808080, accent = 0xffffff;
    Head head = Head::None;
    Held held = Held::None;
    int eyes = 2;
    bool tail = false;
};

// Hand-made looks for the shipped kinds; an unknown kind gets one from its name.
Look look_of(const std::string& anim) {
    using B = Body;
    using H = Head;
    using W = Held;
    // Built on the first call and shared by later ones. The keys are the bare kind names; the
    // "moster_" prefix of the folders is added where the sets are written.
    static const std::map<std::string, Look> looks = {
        {"goblin", {B::Humanoid, 0x5cb84a, 0x8b5a2b, H::Ears, W::Club, 2}},
        {"slime", {B::Drop, 0x3fc8e8, 0xbff4ff, H::None, W::None, 2}},
        {"mushroom", {B::Cap, 0xd8402c, 0xf4e6c8, H::None, W::None, 2}},
        {"skeleton", {B::Humanoid, 0xe8e4d8, 0xa0a4ac, H::Skull, W::Sword, 2}},
        {"ninja", {B::Humanoid, 0x2c2c44, 0xd02828, H::Band, W::Katana, 1}},
        {"shield_warrior", {B::Humanoid, 0x5a7cb0, 0xc8ccd4, H::Helmet, W::Shield, 1}},
        {"mud_digger", {B::Beast, 0x8a5a30, 0xf0c8a0, H::None, W::Claws, 2}},
        {"candle_fire", {B::Candle, 0xf2e2bc, 0xff8c1a, H::None, W::None, 2}},
        {"candle_moon", {B::Candle, 0xb8c8f0, 0x5aa0ff, H::None, W::None, 2}},
        {"robot", {B::Robot, 0x9aa2aa, 0xff3030, H::None, W::None, 1}},
        {"little_mage", {B::Humanoid, 0x7a48d0, 0x60e0ff, H::Hat, W::Staff, 2}},
        {"box_warrior", {B::Crate, 0xb87a3a, 0x5a3a1a, H::None, W::Sword, 2}},
        {"goblin_king", {B::Humanoid, 0x2f8a3a, 0x6a3a1a, H::Ears, W::Club, 2}},
        {"skeleton_king", {B::Humanoid, 0xd8cca0, 0x6a1010, H::Skull, W::Sword, 2}},
        {"exile_brave", {B::Humanoid, 0xa8442c, 0xd8d8e0, H::Hood, W::Sword, 1}},
        {"silver_guard", {B::Humanoid, 0xc4ccdc, 0x3060c0, H::Helmet, W::Spear, 1}},
        {"desert_lord", {B::Beast, 0xd8b050, 0x804010, H::Horns, W::Claws, 2, true}},
        {"flame_master", {B::Ghost, 0xff6a1a, 0xffe040, H::Flame, W::None, 2}},
        {"sea_master", {B::Ghost, 0x2a6ad0, 0x80f0e0, H::Horns, W::Spear, 2}},
        {"soul_samurai", {B::Humanoid, 0x5a2c7a, 0xe8e8ff, H::Helmet, W::Katana, 1}},
        {"dark_archmage", {B::Humanoid, 0x2a1838, 0xc040ff, H::Hat, W::Staff, 2}},
        {"dominator", {B::Humanoid, 0x9a2020, 0xffc830, H::Horns, W::Sword, 2}},
        {"shadow_ghost", {B::Ghost, 0x50506c, 0xe0e0ff, H::None, W::None, 2}},
        {"shadow_puppet", {B::Robot, 0x503a58, 0xd0a0ff, H::Horns, W::None, 2}},
        {"abyss_lord", {B::Beast, 0x7a1028, 0xff5020, H::Horns, W::Claws, 3, true}},
        {"soul_master", {B::Ghost, 0x78e8ff, 0x2040a0, H::Horns, W::Staff, 3}},
        {"soul_body", {B::Drop, 0xa0f0d8, 0x40a080, H::None, W::None, 1}},
        {"jungle_hunter", {B::Humanoid, 0x5a7a2a, 0xc8a060, H::Hood, W::Bow, 1}},
        {"wolf_king", {B::Beast, 0x7a8090, 0xe8e8f0, H::Ears, W::None, 2, true}},
        {"ancient_treant", {B::Tree, 0x6a4a2a, 0x48a040, H::None, W::None, 2}},
        {"lava_dragon", {B::Beast, 0xe04818, 0xffd040, H::Wings, W::Claws, 1, true}},
        {"sea_whale", {B::Whale, 0x2a4a90, 0xb0d0f0, H::None, W::None, 1}},
        {"void_eater", {B::Orb, 0x4a1870, 0xff40a0, H::None, W::None, 1}},
        {"chaos_god", {B::Ghost, 0x90104a, 0xffd0e0, H::Horns, W::None, 3}},
        {"holy_warrior", {B::Humanoid, 0xf0e0a0, 0xffffff, H::Helmet, W::Sword, 1}},
        // dungeon sets
        {"fb", {B::Beast, 0xc83c10, 0xffa040, H::Horns, W::Claws, 2, true}},
        {"sw_fb", {B::Humanoid, 0x7890b0, 0xe0e8f0, H::Helmet, W::Sword, 1}},
        {"fk_fb", {B::Ghost, 0xff5000, 0xfff060, H::Flame, W::Club, 2}},
        {"leg_fb", {B::Humanoid, 0xc8a020, 0x802020, H::Hood, W::Spear, 1}},
        {"angel", {B::Humanoid, 0xf4f4ff, 0xffe080, H::Wings, W::Spear, 2}},
        {"angl_boss", {B::Humanoid, 0xffe8a0, 0xffffff, H::Wings, W::Sword, 2}},
    };
    if (auto it = looks.find(anim); it != looks.end()) return it->second;
    // Different parts of one hash choose the body, the head and the held item, so a kind keeps its
    // look from run to run and two unknown kinds seldom share one.
    uint32_t h = hash_of(anim);
    Look l;
    l.body = Body(h % 11);
    Rgba c = name_color(anim);
    // Packs the colour back into 0xRRGGBB, since Look stores hex and draw_body unpacks it with
    // rgb.
    l.col = (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
    l.accent = 0xffffff;
    l.head = Head((h >> 8) % 10);
    l.held = Held((h >> 12) % 9);
    return l;
}

// The mark a monster's quality puts over its head.
enum class Mark { None, Star, Crown, BigCrown, DarkCrown, Halo, HaloCrown, GoldHalo };
// Compares the exact text of the data files. Any other text, an empty one included, gives None,
// and main uses that to tell whether a quality has a mark of its own.
Mark quality_mark(const std::string& quality) {
    if (quality == "精英级") return Mark::Star;
    if (quality == "领主级") return Mark::Crown;
    if (quality == "BOSS级") return Mark::BigCrown;
    if (quality == "深渊级") return Mark::DarkCrown;
    if (quality == "试炼级") return Mark::Halo;
    if (quality == "试炼Boss") return Mark::HaloCrown;
    if (quality == "神圣武者") return Mark::GoldHalo;
    return Mark::None;
}

// One frame of a monster animation: how the body squashes, moves, swings and fades.
struct Pose {
    // The defaults are the resting pose. dx and dy are shares of the body's height, lean is in
    // radians, and swing goes from 0 at rest to 1 at the strike. flash is the share of flash_to
    // mixed into the colours.
    double t = 0, sx = 1, sy = 1, dx = 0, dy = 0, lean = 0, swing = 0, leg = 0, alpha = 1, flash = 0;
    Rgba flash_to{255, 255, 255, 255};
};

Pose pose_of(const std::string& anim, int i, int n) {
    Pose p;
    p.t = n > 1 ? double(i) / (n - 1) : 0.0;
    // w makes a full wave and suits motions that go both ways, like breathing and steps. s rises
    // once and falls back, so a strike or a hit ends where it began.
    const double t = p.t, w = std::sin(t * 2 * M_PI), s = std::sin(t * M_PI);
    if (anim == "idle") {
        // The body gets taller while it gets narrower, and the reverse, so it seems to breathe
        // without changing its bulk much.
        p.sy = 1 + 0.05 * w;
        p.sx = 1 - 0.03 * w;
    } else if (anim == "run") {
        // Negative dy lifts the body. The absolute value gives two hops per loop, one for each
        // step.
        p.dy = -std::abs(w) * 0.07;
        p.leg = w * 0.6;
        p.lean = 0.08;
    } else if (anim == "atk") {
        p.swing = s;
        p.dx = 0.08 * s;  // a lunge towards the target
        p.sx = 1 + 0.08 * s;
        p.lean = 0.12 * s;
    } else if (anim == "hurt") {
        p.flash = 0.6 * s;
        p.lean = -0.15 * s;
    } else if (anim == "die") {
        // The body sinks to 40 percent of its height, tips backwards, darkens and fades to an
        // alpha of 0.3. The squash is measured from the ground, so it collapses downwards and does
        // not float.
        p.sy = 1 - 0.6 * t;
        p.lean = -0.9 * t;
        p.alpha = 1 - 0.7 * t;
        p.flash = 0.3 * t;
        p.flash_to = rgb(0x202020);
    }
    return p;
}

using Pt = std::pair<double, double>;

// Ten corners alternate between the full radius and 0.45 of it, starting straight up at -90
// degrees. The even steps of 36 degrees give five points.
void star(Canvas& c, double cx, double cy, double r, Rgba col) {
    std::vector<Pt> pts;
    for (int k = 0; k < 10; ++k) {
        double a = -M_PI / 2 + k * M_PI / 5, rr = k % 2 ? r * 0.45 : r;
        pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
    }
    c.polygon(pts, col);
}

// base is the lower edge and the spikes rise by h above it. The dips between them reach 0.45 of
// the height, and the gem keeps a radius of at least one pixel so that small crowns still show it.
void crown(Canvas& c, double cx, double base, double w, double h, Rgba col, Rgba gem) {
    c.polygon({{cx - w / 2, base}, {cx - w / 2, base - h}, {cx - w / 4, base - h * 0.45}, {cx, base - h},
               {cx + w / 4, base - h * 0.45}, {cx + w / 2, base - h}, {cx + w / 2, base}},
              col);
    c.circle(cx, base - h * 0.3, std::max(1.0, w * 0.09), gem);
}

// Draws a monster of `look` facing right; returns the top centre of its head, where a mark sits.
Pt draw_body(Canvas& c, const Look& look, const Pose& p, double top) {
    // The body is built in a box that begins below `top`, so the space above it stays free for the
    // quality mark. A larger mark makes the monster itself smaller.
    const double W = c.w(), H = c.h(), bh = H - top, ground = H - 1.5;
    // The flash colour takes the alpha of the part it tints, so a translucent body keeps its
    // transparency when hit. The fade comes last and applies to the tinted colour.
    auto P = [&p](Rgba x) {
        if (p.flash > 0) x = mix(x, Rgba{p.flash_to.r, p.flash_to.g, p.flash_to.b, x.a}, p.flash);
        x.a = uint8_t(x.a * p.alpha);
        return x;
    };
    const Rgba col = rgb(look.col), acc = rgb(look.accent), dark = shade(col, 0.55), light = shade(col, 1.3);
    const Rgba eye_w = rgb(0xffffff), eye_k = rgb(0x101010);
    // Points are placed in a box of bh tall standing on the ground, then squashed and leaned.
    const double cx0 = W * 0.47;
    auto X = [&](double fx, double fy) {  // fx, fy in box units (0..1 from bottom-left of a bh square)
        // The squash is applied before the lean, and both are measured from the point on the
        // ground, so the feet stay put. With a box of 30 pixels, X(0.5, 0.3) lies 9 pixels above
        // the ground at rest and 4.5 pixels when sy is 0.5. A positive lean tips the top to the
        // right, the way the monster faces.
        double x = (fx - 0.5) * bh * p.sx + p.dx * bh, y = -fy * bh * p.sy + p.dy * bh;
        double cs = std::cos(p.lean), sn = std::sin(p.lean);
        return Pt{cx0 + x * cs - y * sn, ground + x * sn + y * cs};
    };
    auto U = [&](double f) { return f * bh; };  // a length in box units
    auto eyes = [&](double fx, double fy, double r, int n, Rgba white, Rgba pupil) {
        for (int k = 0; k < n; ++k) {
            // The eyes are spread evenly around fx, 2.6 radii apart. The radius is in pixels and X
            // wants box units, hence the division by bh. Two eyes get offsets of -1.3 and +1.3
            // radii.
            double ox = n == 1 ? 0 : (k - (n - 1) / 2.0) * r * 2.6 / bh;
            // With three eyes the middle one sits higher, like an eye on the forehead.
            Pt e = X(fx + ox, fy + (n == 3 && k == 1 ? r * 1.4 / bh : 0));
            c.circle(e.first, e.second, r, P(white));
            // The pupil is moved to the right, so the monster looks at its target. Its least
            // radius of 0.8 keeps it visible on the 32-pixel sprites.
            c.circle(e.first + r * 0.35, e.second, std::max(0.8, r * 0.5), P(pupil));
        }
    };
    // What a monster holds, from its hand at `h`; the swing of an attack raises and strikes it.
    auto held = [&](Pt h, double len) {
        double a = -1.1 + 1.9 * p.swing;  // radians from pointing right: raised, then struck forward
        // y grows downwards, so the angle goes from -1.1, pointing up and forward, to 0.8,
        // pointing down and forward, at the height of the swing.
        Pt e{h.first + std::cos(a) * len, h.second + std::sin(a) * len};
        switch (look.held) {
            case Held::Sword: case Held::Katana:
                c.line(h.first, h.second, e.first, e.second, look.held == Held::Katana ? 1.5 : 2.5, P(rgb(0xdfe4ec)));
                // The cross-guard runs at a right angle to the blade: (-sin a, cos a) is the
                // blade's direction turned by 90 degrees. It turns with the swing for that reason.
                c.line(h.first - std::sin(a) * 2.5, h.second + std::cos(a) * 2.5, h.first + std::sin(a) * 2.5,
                       h.second - std::cos(a) * 2.5, 1.5, P(acc));
                break;
            case Held::Club:
                c.line(h.first, h.second, e.first, e.second, 2.5, P(rgb(0x8b5a2b)));
                c.circle(e.first, e.second, std::max(2.0, len * 0.22), P(rgb(0x6a4020)));
                break;
            case Held::Staff:
                // The staff starts half its length below the hand, so the hand seems to grip it in
                // the middle.
                c.line(h.first, h.second + len * 0.5, e.first, e.second, 1.8, P(rgb(0x7a5030)));
                c.circle(e.first, e.second, std::max(2.0, len * 0.2), P(acc));
                break;
            case Held::Spear:
                // The shaft also extends behind the hand by 40 percent of the reach, and the tip
                // is a small triangle set across the direction of the shaft.
                c.line(h.first - (e.first - h.first) * 0.4, h.second - (e.second - h.second) * 0.4, e.first, e.second,
                       1.6, P(rgb(0x9a7040)));
                c.polygon({{e.first + std::cos(a) * 4, e.second + std::sin(a) * 4},
                           {e.first - std::sin(a) * 2, e.second + std::cos(a) * 2},
                           {e.first + std::sin(a) * 2, e.second - std::cos(a) * 2}},
                          P(rgb(0xe0e0e8)));
                break;
            case Held::Shield: {
                // A shield does not turn with the angle; it is pushed forward by the swing, and
                // its size follows the body box instead of the length passed in.
                double sx = h.first + U(0.06) + U(0.08) * p.swing, sy = h.second;
                c.polygon({{sx - U(0.09), sy - U(0.16)}, {sx + U(0.09), sy - U(0.16)}, {sx + U(0.09), sy + U(0.06)},
                           {sx, sy + U(0.17)}, {sx - U(0.09), sy + U(0.06)}},
                          P(acc));
                c.line(sx, sy - U(0.14), sx, sy + U(0.12), 1.5, P(shade(acc, 0.6)));
                break;
            }
            case Held::Claws:
                // Three strokes 0.35 radians apart, centred on the angle of the swing.
                for (int k = -1; k <= 1; ++k)
                    c.line(h.first, h.second, h.first + std::cos(a + k * 0.35) * len * 0.7,
                           h.second + std::sin(a + k * 0.35) * len * 0.7, 1.5, P(rgb(0xf0f0f0)));
                break;
            case Held::Bow:
                c.ring(h.first + 1, h.second, std::max(3.0, len * 0.55), 1.5, P(rgb(0x8b5a2b)));
                // The arrow grows from 0.3 to the full length as the swing rises, which reads as a
                // shot.
                c.line(h.first, h.second, h.first + len * (0.3 + 0.7 * p.swing), h.second, 1, P(rgb(0xe0e0e0)));
                break;
            case Held::None: break;
        }
    };
    // Draws the head piece and returns where a mark may sit. Each branch gives a point near the
    // top of what it drew, so a change of shape needs its return value changed as well, or a crown
    // would sink into a hat.
    auto headwear = [&](Pt hc, double r) {  // hc: head centre, r: head radius
        switch (look.head) {
            case Head::Ears:
                c.polygon({{hc.first - r * 0.9, hc.second - r * 0.1}, {hc.first - r * 1.7, hc.second - r * 0.9},
                           {hc.first - r * 0.5, hc.second - r * 0.6}},
                          P(shade(col, 0.8)));
                c.polygon({{hc.first + r * 0.9, hc.second - r * 0.1}, {hc.first + r * 1.7, hc.second - r * 0.9},
                           {hc.first + r * 0.5, hc.second - r * 0.6}},
                          P(shade(col, 0.8)));
                return Pt{hc.first, hc.second - r};
            case Head::Hat:
                c.polygon({{hc.first - r * 1.4, hc.second - r * 0.5}, {hc.first + r * 1.4, hc.second - r * 0.5},
                           {hc.first - r * 0.2, hc.second - r * 2.6}},
                          P(shade(col, 0.8)));
                // Rectangles need whole pixels, and the cut to int could leave a thin strip with
                // no height on a small sprite. The minimum of 1 keeps it visible.
                c.rect(int(hc.first - r * 1.4), int(hc.second - r * 0.7), int(r * 2.8), std::max(1, int(r * 0.3)), P(acc));
                return Pt{hc.first, hc.second - r * 2.4};
            case Head::Helmet:
                c.ellipse(hc.first, hc.second - r * 0.25, r * 1.1, r * 0.85, P(rgb(0xb0b8c4)));
                c.rect(int(hc.first), int(hc.second - r * 0.2), int(r * 1.1), std::max(1, int(r * 0.3)), P(rgb(0x303040)));
                c.line(hc.first, hc.second - r * 1.1, hc.first - r * 0.6, hc.second - r * 1.8, 1.5, P(acc));
                return Pt{hc.first, hc.second - r * 1.4};
            case Head::Hood:
                c.ellipse(hc.first - r * 0.2, hc.second - r * 0.1, r * 1.2, r * 1.15, P(shade(col, 0.75)));
                c.ellipse(hc.first + r * 0.3, hc.second + r * 0.05, r * 0.6, r * 0.6, P(rgb(0x201818)));
                return Pt{hc.first, hc.second - r * 1.2};
            case Head::Horns:
                c.line(hc.first - r * 0.5, hc.second - r * 0.7, hc.first - r * 1.1, hc.second - r * 1.7, std::max(1.5, r * 0.4), P(rgb(0xe8e0d0)));
                c.line(hc.first + r * 0.5, hc.second - r * 0.7, hc.first + r * 1.1, hc.second - r * 1.7, std::max(1.5, r * 0.4), P(rgb(0xe8e0d0)));
                return Pt{hc.first, hc.second - r * 1.5};
            case Head::Band:
                c.rect(int(hc.first - r), int(hc.second - r * 0.45), int(r * 2), std::max(1, int(r * 0.35)), P(acc));
                c.line(hc.first - r, hc.second - r * 0.3, hc.first - r * 1.8, hc.second + r * 0.2 - p.leg * r, 1.2, P(acc));
                return Pt{hc.first, hc.second - r};
            case Head::Skull:
                c.rect(int(hc.first - r * 0.5), int(hc.second + r * 0.6), int(r), std::max(1, int(r * 0.4)), P(rgb(0x404040)));
                return Pt{hc.first, hc.second - r};
            case Head::Flame:
                for (int k = -1; k <= 1; ++k) {
                    // The three tongues share one wave with a shifted start, so they flicker one
                    // after another and not together.
                    double fl = r * (1.6 + 0.4 * std::sin(p.t * 6 + k));
                    c.polygon({{hc.first + k * r * 0.6 - r * 0.4, hc.second - r * 0.6}, {hc.first + k * r * 0.6 + r * 0.4, hc.second - r * 0.6},
                               {hc.first + k * r * 0.7, hc.second - r * 0.6 - fl}},
                              P(k ? acc : rgb(0xfff4c0)));
                }
                return Pt{hc.first, hc.second - r * 2.2};
            case Head::Wings: {  // drawn behind the back: hc is the shoulder here
                // One flap per animation. The upper wing moves twice as far as the lower one.
                double flap = 0.3 * std::sin(p.t * 2 * M_PI);
                c.polygon({{hc.first, hc.second}, {hc.first - r * 3.0, hc.second - r * (1.8 + flap * 2)},
                           {hc.first - r * 2.2, hc.second + r * 1.2}},
                          P(Rgba{acc.r, acc.g, acc.b, 210}));
                c.polygon({{hc.first, hc.second}, {hc.first - r * 2.4, hc.second - r * (0.5 + flap)},
                           {hc.first - r * 1.3, hc.second + r * 1.9}},
                          P(shade(acc, 0.85)));
                return Pt{hc.first, hc.second - r};
            }
            case Head::None: break;
        }
        return Pt{hc.first, hc.second - r};
    };

    // A body plan uses only part of a Look. Humanoid and Ghost draw the head piece and the held
    // item, Crate just the held item. Beast draws the head piece but holds nothing except claws,
    // and Robot knows only horns. For Drop, Cap, Candle and Tree the head and held members change
    // nothing, and Whale and Orb draw their own eyes too.
    switch (look.body) {
        case Body::Humanoid: {
            Pt hip = X(0.48, 0.3), neck = X(0.48, 0.6), headc = X(0.5, 0.76);
            Pt f1 = X(0.5 + 0.16 * p.leg, 0.0), f2 = X(0.46 - 0.16 * p.leg, 0.0);
            double limb = std::max(2.0, U(0.12)), r = U(0.17);
            // Wings have to lie behind the trunk, so they are drawn before it and from the
            // shoulder. Other head pieces wait until the head exists.
            if (look.head == Head::Wings) headwear(X(0.42, 0.58), r);
            c.line(hip.first, hip.second, f2.first, f2.second, limb, P(shade(col, 0.5)));
            c.line(hip.first, hip.second, f1.first, f1.second, limb, P(shade(col, 0.65)));
            c.line(hip.first, hip.second, neck.first, neck.second, std::max(4.0, U(0.34)), P(col));
            c.line(hip.first + U(0.06), hip.second, neck.first + U(0.06), neck.second, std::max(1.0, U(0.07)), P(light));
            // Mixes a skin tone into the body colour, so the face stands out but still belongs to
            // the kind.
            Rgba skin = look.head == Head::Skull ? rgb(0xf0ece0) : mix(col, rgb(0xf1c9a5), 0.45);
            c.circle(headc.first, headc.second, r, P(skin));
            // eyes takes box units, while headc is in pixels. Subtracting cx0 or the ground and
            // dividing by bh turns the position back.
            eyes((headc.first - cx0) / bh + 0.5 + 0.06, (ground - headc.second) / bh + 0.01, std::max(1.0, r * 0.24), look.eyes,
                 eye_w, eye_k);
            // For wings only the top of the head is computed here. Calling headwear again would
            // paint them a second time, over the body.
            Pt top = look.head == Head::Wings ? Pt{headc.first, headc.second - r} : headwear(headc, r);
            Pt sh = X(0.54, 0.55), hand = X(0.7, 0.42);
            c.line(sh.first, sh.second, hand.first, hand.second, std::max(1.5, U(0.08)), P(shade(col, 0.8)));
            // The held item comes last so that the weapon is seen in front of the body.
            held(hand, U(0.38));
            return top;
        }
        case Body::Drop: {
            Pt b = X(0.5, 0.3), tip = X(0.56, 0.9);
            double r = U(0.3);
            // A darker and slightly larger ellipse goes first and remains visible as a rim around
            // the translucent drop.
            c.ellipse(b.first, b.second + U(0.02), r * 1.05, r * 0.95, P(Rgba{dark.r, dark.g, dark.b, 200}));
            c.polygon({{b.first - r * 0.75, b.second - r * 0.6}, {tip.first, tip.second}, {b.first + r * 0.75, b.second - r * 0.6}},
                      P(Rgba{col.r, col.g, col.b, 215}));
            c.ellipse(b.first, b.second, r, r * 0.9, P(Rgba{col.r, col.g, col.b, 215}));
            c.ellipse(b.first - r * 0.35, b.second - r * 0.45, r * 0.25, r * 0.18, P(acc));
            eyes(0.58, 0.34, std::max(1.2, U(0.06)), look.eyes, eye_w, eye_k);
            return tip;
        }
        case Body::Cap: {
            Pt st = X(0.5, 0.0), sc = X(0.5, 0.48);
            // The stem is an upright rectangle between two points of the box. Squashing brings the
            // points together and shortens it.
            c.rect(int(st.first - U(0.15)), int(sc.second), int(U(0.3)), int(st.second - sc.second), P(acc));
            eyes(0.55, 0.25, std::max(1.2, U(0.05)), look.eyes, rgb(0x101010), rgb(0x101010));
            // During an attack the cap widens by a tenth and, on the next line, rises by a tenth
            // of the box, like a puff.
            double rw = U(0.42) * (1 + 0.1 * p.swing), rh = U(0.36);
            Pt capc = X(0.5, 0.5 + 0.1 * p.swing);
            c.polygon({{capc.first - rw, capc.second}, {capc.first - rw * 0.7, capc.second - rh * 0.75},
                       {capc.first, capc.second - rh}, {capc.first + rw * 0.7, capc.second - rh * 0.75}, {capc.first + rw, capc.second}},
                      P(col));
            c.circle(capc.first - rw * 0.45, capc.second - rh * 0.4, std::max(1.2, U(0.06)), P(rgb(0xffffff)));
            c.circle(capc.first + rw * 0.3, capc.second - rh * 0.65, std::max(1.2, U(0.07)), P(rgb(0xffffff)));
            c.circle(capc.first + rw * 0.6, capc.second - rh * 0.2, std::max(1.0, U(0.05)), P(rgb(0xffffff)));
            return Pt{capc.first, capc.second - rh};
        }
        case Body::Candle: {
            Pt base = X(0.5, 0.0), topc = X(0.5, 0.6);
            double hw = U(0.17);
            c.rect(int(base.first - U(0.28)), int(base.second - U(0.08)), int(U(0.56)), int(U(0.08)), P(rgb(0x9a8a70)));
            c.rect(int(topc.first - hw), int(topc.second), int(hw * 2), int(base.second - U(0.08) - topc.second), P(col));
            c.rect(int(topc.first - hw), int(topc.second), std::max(1, int(hw * 0.4)), int(U(0.22)), P(light));
            c.circle(topc.first + hw * 0.5, topc.second + U(0.12), std::max(1.0, U(0.04)), P(light));
            eyes(0.53, 0.32, std::max(1.2, U(0.05)), look.eyes, eye_w, eye_k);
            // The flame's length flickers twice per animation by a quarter and gains 40 percent at
            // the height of an attack. The returned top includes it, so a mark moves with the
            // flame.
            double fl = U(0.22) * (1 + 0.25 * std::sin(p.t * 2 * M_PI * 2) + 0.4 * p.swing);
            c.line(topc.first, topc.second, topc.first, topc.second - U(0.05), 1, P(rgb(0x202020)));
            c.ellipse(topc.first, topc.second - U(0.05) - fl * 0.5, U(0.08) * (1 + p.swing), fl * 0.55, P(acc));
            c.ellipse(topc.first, topc.second - U(0.05) - fl * 0.35, U(0.04), fl * 0.3, P(rgb(0xfff8e0)));
            return Pt{topc.first, topc.second - U(0.05) - fl};
        }
        case Body::Robot: {
            Pt f1 = X(0.38 + 0.1 * p.leg, 0.0), f2 = X(0.62 - 0.1 * p.leg, 0.0), body = X(0.5, 0.22), head = X(0.52, 0.62);
            // The robot's parts take just their corner points from X and stay upright rectangles,
            // so a lean shifts them against each other and does not turn them.
            c.rect(int(f1.first - U(0.05)), int(body.second), int(U(0.1)), int(f1.second - body.second), P(dark));
            c.rect(int(f2.first - U(0.05)), int(body.second), int(U(0.1)), int(f2.second - body.second), P(dark));
            c.rect(int(body.first - U(0.22)), int(head.second + U(0.1)), int(U(0.44)), int(body.second - head.second - U(0.1)), P(col));
            c.frame(int(body.first - U(0.22)), int(head.second + U(0.1)), int(U(0.44)), int(body.second - head.second - U(0.1)), 1, P(dark));
            c.rect(int(head.first - U(0.16)), int(head.second - U(0.12)), int(U(0.32)), int(U(0.22)), P(light));
            c.rect(int(head.first - U(0.08)), int(head.second - U(0.05)), int(U(0.22)), std::max(1, int(U(0.07))), P(acc));
            if (look.head == Head::Horns) headwear({head.first, head.second}, U(0.14));
            c.line(head.first, head.second - U(0.12), head.first - U(0.06), head.second - U(0.26), 1, P(dark));
            c.circle(head.first - U(0.06), head.second - U(0.27), std::max(1.2, U(0.04)), P(acc));
            Pt arm = X(0.72, 0.45);
            // The arm turns with the swing from -1 to 0.8 radians, so a robot can strike although
            // it holds nothing.
            c.line(arm.first - U(0.04), arm.second, arm.first + U(0.12) * std::cos(-1 + 1.8 * p.swing),
                   arm.second + U(0.12) * std::sin(-1 + 1.8 * p.swing), std::max(1.5, U(0.07)), P(dark));
            return Pt{head.first, head.second - U(0.28)};
        }
        case Body::Crate: {
            // The lid opens with the attack: its right end rises by a further 0.2 x 0.5 = 0.1 of
            // the box while the left end stays, as if on a hinge.
            double lid = p.swing * 0.5;
            Pt bl = X(0.16, 0.08), tr = X(0.84, 0.62);
            Pt l1 = X(0.3 + 0.08 * p.leg, 0), l2 = X(0.7 - 0.08 * p.leg, 0);
            c.line(l1.first, bl.second, l1.first, l1.second, std::max(1.5, U(0.07)), P(rgb(0x3a2a1a)));
            c.line(l2.first, bl.second, l2.first, l2.second, std::max(1.5, U(0.07)), P(rgb(0x3a2a1a)));
            c.rect(int(bl.first), int(tr.second), int(tr.first - bl.first), int(bl.second - tr.second), P(col));
            c.frame(int(bl.first), int(tr.second), int(tr.first - bl.first), int(bl.second - tr.second), 1, P(acc));
            c.line(bl.first, (bl.second + tr.second) / 2, tr.first, (bl.second + tr.second) / 2, 1, P(acc));
            c.rect(int(bl.first + U(0.05)), int(tr.second + U(0.04)), int(tr.first - bl.first - U(0.1)), std::max(1, int(U(0.1))), P(rgb(0x100808)));
            eyes(0.6, 0.54, std::max(1.0, U(0.04)), look.eyes, rgb(0xffe040), rgb(0xffe040));
            c.polygon({{bl.first - 1, tr.second}, {tr.first + 1, tr.second}, {tr.first + 1 - U(0.05) * lid, tr.second - U(0.12) - U(0.2) * lid},
                       {bl.first - 1, tr.second - U(0.12)}},
                      P(shade(col, 1.15)));
            held(X(0.86, 0.36), U(0.3));
            return Pt{(bl.first + tr.first) / 2, tr.second - U(0.14)};
        }
        case Body::Beast: {
            Pt bc = X(0.42, 0.34), hc = X(0.76, 0.48);
            double rx = U(0.3), ry = U(0.17);
            // The large wings are drawn before tail, legs and trunk so that they stay behind them.
            if (look.head == Head::Wings) {
                double flap = 0.35 * std::sin(p.t * 2 * M_PI);
                c.polygon({{bc.first - rx * 0.2, bc.second - ry * 0.5}, {bc.first - rx * 1.1, bc.second - ry * (3.0 + flap * 3)},
                           {bc.first + rx * 0.5, bc.second - ry * 0.8}},
                          P(Rgba{acc.r, acc.g, acc.b, 210}));
            }
            if (look.tail) {
                Pt t0 = X(0.16, 0.38), t1 = X(0.02, 0.62 + 0.06 * p.leg);
                c.line(t0.first, t0.second, t1.first, t1.second, std::max(1.5, U(0.07)), P(dark));
                c.circle(t1.first, t1.second, std::max(1.2, U(0.05)), P(acc));
            }
            for (int k = 0; k < 4; ++k) {
                // Neighbouring legs swing in opposite directions and take different shades, which
                // makes four equal strokes read as a gait.
                double fx = 0.22 + k * 0.13, sw = (k % 2 ? 1 : -1) * 0.07 * p.leg;
                Pt a = X(fx, 0.26), b = X(fx + sw, 0.0);
                c.line(a.first, a.second, b.first, b.second, std::max(1.5, U(0.07)), P(k % 2 ? dark : shade(col, 0.7)));
            }
            c.ellipse(bc.first, bc.second, rx, ry, P(col));
            c.ellipse(bc.first + rx * 0.1, bc.second + ry * 0.45, rx * 0.7, ry * 0.4, P(light));
            double r = U(0.14);
            // The head piece is drawn before the head, whose disc then covers the roots of horns
            // and ears.
            Pt top = headwear(hc, r);
            c.circle(hc.first, hc.second, r, P(col));
            c.ellipse(hc.first + r * 0.9, hc.second + r * 0.25, r * 0.55, r * 0.4, P(shade(col, 0.85)));
            c.circle(hc.first + r * 1.35, hc.second + r * 0.15, std::max(0.8, r * 0.18), P(rgb(0x101010)));
            // The beast is seen from the side, so it shows two eyes at most. A kind with three
            // keeps the difference through the accent colour.
            eyes((hc.first - cx0) / bh + 0.5 + 0.03, (ground - hc.second) / bh + 0.04, std::max(1.0, r * 0.26), std::min(look.eyes, 2),
                 look.eyes >= 3 ? acc : eye_w, eye_k);
            if (look.held == Held::Claws) held(X(0.72, 0.2), U(0.22));
            return top;
        }
        case Body::Ghost: {
            Pt cc = X(0.5, 0.55 + 0.04 * std::sin(p.t * 2 * M_PI));
            double rx = U(0.3), ry = U(0.34);
            // The outline is one polygon: thirteen points over the upper half from left to right,
            // then seven along the hem from right to left. Keeping that direction matters, since
            // an outline that crosses itself would leave holes.
            std::vector<Pt> pts;
            for (int k = 0; k <= 12; ++k) {
                double a = M_PI + k * M_PI / 12;
                pts.push_back({cc.first + std::cos(a) * rx, cc.second + std::sin(a) * ry});
            }
            for (int k = 0; k <= 6; ++k) {
                // Odd points are drawn up to 0.65 of the radius and even ones hang down to the
                // full radius and sway, which gives the ragged hem.
                double x = cc.first + rx - k * rx * 2 / 6, y = cc.second + ry * (k % 2 ? 0.65 : 1.0) + (k % 2 ? 0 : ry * 0.1 * std::sin(p.t * 6 + k));
                pts.push_back({x, y});
            }
            c.polygon(pts, P(Rgba{col.r, col.g, col.b, 225}));
            c.ellipse(cc.first - rx * 0.35, cc.second - ry * 0.45, rx * 0.25, ry * 0.15, P(Rgba{light.r, light.g, light.b, 200}));
            eyes((cc.first - cx0) / bh + 0.5 + 0.06, (ground - cc.second) / bh + 0.06, std::max(1.2, U(0.055)), look.eyes,
                 look.eyes >= 3 ? acc : eye_w, eye_k);
            Pt hand = X(0.78, 0.45);
            c.line(cc.first + rx * 0.7, cc.second, hand.first, hand.second, std::max(1.5, U(0.06)), P(Rgba{col.r, col.g, col.b, 225}));
            held(hand, U(0.3));
            return headwear({cc.first, cc.second - ry * 0.3}, ry * 0.7);
        }
        case Body::Tree: {
            Pt base = X(0.5, 0.0), crownc = X(0.5, 0.7);
            c.polygon({{base.first - U(0.22), base.second}, {base.first + U(0.22), base.second}, {crownc.first + U(0.1), crownc.second},
                       {crownc.first - U(0.1), crownc.second}},
                      P(col));
            c.line(base.first - U(0.05), base.second - U(0.05), crownc.first - U(0.03), crownc.second + U(0.1), 1, P(dark));
            Pt arm = X(0.66, 0.45);
            double a = -1.5 + 2.0 * p.swing;
            c.line(arm.first - U(0.06), arm.second, arm.first + std::cos(a) * U(0.25), arm.second + std::sin(a) * U(0.25),
                   std::max(1.5, U(0.07)), P(col));
            // Overlapping discs form the foliage. The offset dy also sets the shade, from 0.83 for
            // the low disc to 0.89 for the high one.
            for (auto [dx, dy, r] : {std::tuple{-0.2, 0.0, 0.22}, {0.18, 0.02, 0.2}, {0.0, 0.13, 0.24}, {-0.05, -0.06, 0.2}})
                c.circle(crownc.first + U(dx), crownc.second - U(dy), U(r), P(shade(acc, 0.85 + 0.3 * dy)));
            eyes(0.55, 0.36, std::max(1.2, U(0.05)), look.eyes, rgb(0xffe860), rgb(0x302000));
            return Pt{crownc.first, crownc.second - U(0.37)};
        }
        case Body::Whale: {
            Pt bc = X(0.48, 0.3);
            double rx = U(0.4), ry = U(0.24);
            Pt tail = X(0.02, 0.42 + 0.08 * std::sin(p.t * 2 * M_PI));
            c.polygon({{bc.first - rx * 0.8, bc.second}, {tail.first, tail.second - U(0.14)}, {tail.first + U(0.04), tail.second},
                       {tail.first, tail.second + U(0.1)}},
                      P(dark));
            c.ellipse(bc.first, bc.second, rx, ry, P(col));
            c.ellipse(bc.first + rx * 0.1, bc.second + ry * 0.5, rx * 0.75, ry * 0.42, P(acc));
            c.line(bc.first + rx * 0.25, bc.second + ry * 0.2, bc.first + rx * 0.95, bc.second + ry * 0.1, 1, P(dark));
            Pt e = X(0.74, 0.36);
            c.circle(e.first, e.second, std::max(1.2, U(0.04)), P(eye_w));
            c.circle(e.first + 0.5, e.second, std::max(0.8, U(0.02)), P(eye_k));
            // The larger of the two values is used, so the spout pulses when the whale is at rest
            // and reaches its full height at a strike. The returned top includes the spout.
            double sp = U(0.1) + U(0.12) * std::max(p.swing, 0.5 + 0.5 * std::sin(p.t * 2 * M_PI));
            for (int k = -1; k <= 1; ++k)
                c.line(bc.first + rx * 0.3, bc.second - ry, bc.first + rx * 0.3 + k * sp * 0.5, bc.second - ry - sp, 1.2,
                       P(Rgba{180, 220, 255, 220}));
            return Pt{bc.first, bc.second - ry - sp};
        }
        case Body::Orb: {
            Pt cc = X(0.5, 0.45 + 0.04 * std::sin(p.t * 2 * M_PI));
            double r = U(0.36) * (1 + 0.08 * p.swing);
            // Eight spikes are drawn before the disc, so just the outer fifth of each remains
            // visible. They turn slowly with the phase.
            for (int k = 0; k < 8; ++k) {
                double a = k * M_PI / 4 + p.t * 0.8;
                c.line(cc.first, cc.second, cc.first + std::cos(a) * r * 1.25, cc.second + std::sin(a) * r * 1.25, 1.5, P(dark));
            }
            c.circle(cc.first, cc.second, r, P(col));
            // The eye narrows when the orb is hit: at the strongest flash of the hurt animation,
            // 0.6, its height is 1 - 0.42 = 0.58 of the normal one.
            c.ellipse(cc.first + r * 0.1, cc.second - r * 0.15, r * 0.55, r * 0.4 * (1 - 0.7 * p.flash), P(rgb(0xfff0f0)));
            c.circle(cc.first + r * 0.2, cc.second - r * 0.15, r * 0.22, P(acc));
            c.circle(cc.first + r * 0.25, cc.second - r * 0.15, r * 0.09, P(eye_k));
            // The mouth's half height goes from 0.15 to 0.4 of the radius during an attack. The
            // teeth below are measured from the same value, so they stay attached to its upper
            // edge.
            double m = r * (0.15 + 0.25 * p.swing);
            c.ellipse(cc.first + r * 0.1, cc.second + r * 0.5, r * 0.45, m, P(rgb(0x100010)));
            for (int k = -2; k <= 2; ++k)
                c.polygon({{cc.first + r * 0.1 + k * r * 0.16 - r * 0.06, cc.second + r * 0.5 - m},
                           {cc.first + r * 0.1 + k * r * 0.16 + r * 0.06, cc.second + r * 0.5 - m},
                           {cc.first + r * 0.1 + k * r * 0.16, cc.second + r * 0.5 - m * 0.3}},
                          P(rgb(0xffffff)));
            return Pt{cc.first, cc.second - r};
        }
    }
    // The cases above return, so this line is reached only by a value outside the enum.
    return Pt{W / 2, top};
}

void draw_mark(Canvas& c, Mark m, Pt top, double size, double alpha) {
    auto A = [alpha](Rgba x) { x.a = uint8_t(x.a * alpha); return x; };
    // The mark is kept inside the frame sideways and, on the next line, from above. A lunging or
    // tall body could otherwise push it over the edge, where put would cut it off.
    const double x = std::clamp(top.first, size * 0.6, c.w() - size * 0.6);
    const double y = std::max(top.second - 1, size * 0.75);
    switch (m) {
        case Mark::Star: star(c, x, y - size * 0.35, size * 0.45, A(rgb(0xe8f0ff))); break;
        case Mark::Crown: crown(c, x, y, size, size * 0.7, A(rgb(0xffd700)), A(rgb(0xd02020))); break;
        case Mark::BigCrown:
            crown(c, x, y, size * 1.3, size * 0.9, A(rgb(0xffb000)), A(rgb(0x20c0ff)));
            c.rect(int(x - size * 0.65), int(y - 1), int(size * 1.3), 2, A(rgb(0xa02020)));
            break;
        case Mark::DarkCrown: crown(c, x, y, size * 1.2, size * 0.9, A(rgb(0x9a30e0)), A(rgb(0xff3040))); break;
        case Mark::Halo: c.ring(x, y - size * 0.3, size * 0.55, 1.6, A(rgb(0x60c8ff))); break;
        case Mark::HaloCrown:
            // The halo sits higher than a plain one to leave room for the crown below it.
            c.ring(x, y - size * 0.75, size * 0.65, 1.6, A(rgb(0x60c8ff)));
            crown(c, x, y, size, size * 0.7, A(rgb(0x80e0ff)), A(rgb(0x2040c0)));
            break;
        case Mark::GoldHalo: c.ring(x, y - size * 0.3, size * 0.6, 2, A(rgb(0xffe060))); break;
        case Mark::None: break;
    }
}

void draw_monster(Canvas& c, const Look& look, Mark mark, const std::string& anim, int i, int n) {
    Pose p = pose_of(anim, i, n);
    const double H = c.h();
    // A fifth of the frame but at least 6 pixels: 6.4 on a 32-pixel sprite and 8 on one of 40.
    const double mark_size = std::max(6.0, H * 0.2);
    // A marked monster starts lower: on a 40-pixel frame the mark takes 7.2 pixels and leaves 32.8
    // for the body. Without a mark a narrow margin of 4 percent is enough.
    const double top = mark == Mark::None ? H * 0.04 : mark_size * 0.9;
    if (mark == Mark::BigCrown || mark == Mark::DarkCrown) {  // the strongest glow behind
        // The glow is painted before the body and has a low alpha, so it shows around the outline.
        // It fades with the pose, or a halo of colour would remain after the death.
        Rgba g = mark == Mark::BigCrown ? Rgba{255, 60, 30, 50} : Rgba{150, 40, 220, 60};
        g.a = uint8_t(g.a * p.alpha);
        c.ellipse(c.w() * 0.48, H * 0.58, c.w() * 0.46, H * 0.4, g);
    }
    Pt t = draw_body(c, look, p, top);
    draw_mark(c, mark, t, mark_size, p.alpha);
}

// The keys are the sprite sets found in the monster data, each with the quality it is drawn for,
// so a new record gets its set without a change here.
void make_monsters(const std::map<std::string, std::string>& quality_of) {
    for (const auto& [anim, quality] : quality_of) {
        Look look = look_of(anim);
        Mark mark = quality_mark(quality);
        // Crowned monsters get a larger frame, which also gives the crown room. The star and the
        // two plain halos stay with the small one.
        bool big = mark == Mark::Crown || mark == Mark::BigCrown || mark == Mark::DarkCrown || mark == Mark::HaloCrown;
        int s = big ? 40 : 32;  // the record's node scales them x2 (x3 for lords and bosses)
        write_set("moster_" + anim, s, s,
                  {{"idle", 4, 6, true}, {"run", 6, 10, true}, {"atk", 6, 8, true}, {"hurt", 3, 10, false},
                   {"die", 5, 8, false}},
                  [&](Canvas& c, const std::string& an, int i, int n) { draw_monster(c, look, mark, an, i, n); });
    }
    // Dungeon kinds bring their own sets: they strike on frames 3 and 9 of "atk".
    for (const char* name : {"fb", "sw_fb", "fk_fb", "leg_fb", "angel", "angl_boss"}) {
        Look look = look_of(name);
        Mark mark = std::string(name) == "angl_boss" ? Mark::Crown : Mark::None;
        // These sets have no "hurt" animation and twelve frames of "atk". They are written after
        // the loop above, so they replace the anim.json of a set with the same name from the data.
        write_set(std::string("moster_") + name, 56, 56,
                  {{"idle", 4, 6, true}, {"run", 6, 10, true}, {"atk", 12, 12, true}, {"die", 5, 8, false}},
                  [&](Canvas& c, const std::string& an, int i, int n) { draw_monster(c, look, mark, an, i, n); });
    }
}

// ------------------------------------------------------------------ glyphs
// Marks on icons are drawn with the game's own CJK font, rasterised by stb_truetype (which the UI
// library already links). Without the font the icons keep their shapes and colours only.
std::vector<uint32_t> utf8_chars(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        // The high bits of the first byte tell the length of the character. A byte that cannot
        // start one counts as a single character, so the loop always moves on.
        int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        // The shift removes the length bits: for three bytes the mask is 0x0F. The bytes E6 99 AE
        // give 6, then 0x199, then 0x666E, which is 普.
        uint32_t v = len == 1 ? c : c & (0x3F >> (len - 1));
        // The test against the size stops at the end of the string when the last character is cut
        // short.
        for (int k = 1; k < len && i + k < s.size(); ++k) v = (v << 6) | (uint8_t(s[i + k]) & 0x3F);
        out.push_back(v);
        i += len;
    }
    return out;
}

class Glyphs {
public:
    bool load(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        if (!f) return false;
        // The whole file is kept in data_, because stb_truetype does not copy it: font_ points
        // into these bytes for as long as glyphs are drawn.
        data_.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        // The offset call lets a font collection work like a single font; the first font of the
        // file is taken.
        int off = stbtt_GetFontOffsetForIndex(data_.data(), 0);
        // Emptying the data marks the load as failed, since ok() looks at nothing else.
        if (off < 0 || !stbtt_InitFont(&font_, data_.data(), off)) data_.clear();
        return ok();
    }
    bool ok() const { return !data_.empty(); }

    // Draws `chars` side by side, `px` pixels tall, with their ink centred on (cx, cy) and a
    // one-pixel `edge` around it so the mark reads on any colour.
    void draw(Canvas& c, const std::vector<uint32_t>& chars, double cx, double cy, double px, Rgba fill, Rgba edge) const {
        // Without a font this returns before touching font_, so callers draw marks without asking
        // whether one was loaded.
        if (!ok() || chars.empty()) return;
        const float scale = stbtt_ScaleForPixelHeight(&font_, float(px));
        int ascent, descent, gap;
        stbtt_GetFontVMetrics(&font_, &ascent, &descent, &gap);
        // The baseline lies below the highest ascent plus a margin of two pixels. The descent is
        // negative in font units, hence the minus sign in the next line.
        const int base = int(std::ceil(ascent * scale)) + 2;
        const int mh = base + int(std::ceil(-descent * scale)) + 4;
        int mw = 4;
        // The first pass only adds up the widths to size the mask. It rounds each advance up
        // exactly as the second pass does, so the pen cannot run past the mask.
        for (uint32_t ch : chars) {
            int adv, lsb;
            stbtt_GetCodepointHMetrics(&font_, int(ch), &adv, &lsb);
            mw += int(std::ceil(adv * scale));
        }
        // The characters go into one coverage mask first. That way their common ink can be centred
        // and the edge laid around the group as a whole.
        std::vector<uint8_t> mask(size_t(mw) * mh, 0);
        int pen = 2;
        for (uint32_t ch : chars) {
            int adv, lsb, x0, y0, x1, y1;
            stbtt_GetCodepointHMetrics(&font_, int(ch), &adv, &lsb);
            stbtt_GetCodepointBitmapBox(&font_, int(ch), scale, scale, &x0, &y0, &x1, &y1);
            int gw = x1 - x0, gh = y1 - y0;
            // A character without ink, such as a space, has an empty box; it is not rasterised but
            // still moves the pen.
            if (gw > 0 && gh > 0) {
                std::vector<uint8_t> g(size_t(gw) * gh, 0);
                stbtt_MakeCodepointBitmap(&font_, g.data(), gw, gh, gw, scale, scale, int(ch));
                for (int y = 0; y < gh; ++y)
                    for (int x = 0; x < gw; ++x) {
                        // The box is relative to the pen and the baseline, so y0 is negative for
                        // ink above it.
                        int mx = pen + x0 + x, my = base + y0 + y;
                        if (mx < 0 || my < 0 || mx >= mw || my >= mh) continue;
                        uint8_t& d = mask[size_t(my) * mw + mx];
                        // Where two characters touch, the stronger coverage wins. Adding them
                        // could overflow the byte.
                        d = std::max(d, g[size_t(y) * gw + x]);
                    }
            }
            pen += int(std::ceil(adv * scale));
        }
        // The bounds of the ink are used for centring, not the advance widths, since characters
        // fill their cells unevenly. Coverage up to 40 is ignored so that a faint fringe does not
        // shift the mark.
        int minx = mw, miny = mh, maxx = -1, maxy = -1;
        for (int y = 0; y < mh; ++y)
            for (int x = 0; x < mw; ++x)
                if (mask[size_t(y) * mw + x] > 40) minx = std::min(minx, x), maxx = std::max(maxx, x), miny = std::min(miny, y), maxy = std::max(maxy, y);
        if (maxx < 0) return;
        // The +1 counts the last pixel in full: ink in columns 3 to 6 has its centre at 5.
        const int ox = int(std::lround(cx - (minx + maxx + 1) / 2.0)), oy = int(std::lround(cy - (miny + maxy + 1) / 2.0));
        auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= mw || y >= mh ? 0 : mask[size_t(y) * mw + x]; };
        // The loops begin at -1 and end one past the mask because the edge is one pixel wider than
        // the ink.
        for (int y = -1; y <= mh; ++y)
            for (int x = -1; x <= mw; ++x) {
                int m = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) m = std::max(m, int(at(x + dx, y + dy)));
                // Each pixel takes the strongest coverage among itself and its eight neighbours.
                // From 160 on the edge is fully opaque, which keeps it crisp around soft ink.
                if (m) c.put(ox + x, oy + y, Rgba{edge.r, edge.g, edge.b, uint8_t(edge.a * std::min(1.0, m / 160.0))});
            }
        // The fill is a pass of its own after the whole edge. In a single pass the edge of one
        // stroke would cover the fill of its neighbour.
        for (int y = 0; y < mh; ++y)
            for (int x = 0; x < mw; ++x)
                if (int m = at(x, y)) c.put(ox + x, oy + y, Rgba{fill.r, fill.g, fill.b, uint8_t(fill.a * m / 255)});
    }

private:
    // Must stay unchanged after load, as font_ refers to this memory.
    std::vector<unsigned char> data_;
    stbtt_fontinfo font_{};
};

Glyphs g_glyphs;

// ------------------------------------------------------------------ icons
// What the game data says about each icon path, filled before drawing: the name of the record it
// belongs to, and for goods their type, quality and rank among the goods of that type.
struct GoodsInfo {
    std::string type, quality;
    // rank counts from 0 and of is the divisor of the hue, so it must be at least 1.
    int rank = 0, of = 1;
};
// Keyed by the icon path as the data writes it, which is the same string icon_for receives. If two
// goods share an icon, the later one decides type, quality and rank.
std::map<std::string, GoodsInfo> g_goods;
// Filled by collect_names, which keeps the first name found for a path.
std::map<std::string, std::string> g_icon_name;
struct TalentInfo {
    int list = 0, rank = 0, of = 1;  // rank among the talents of its list
};
std::map<std::string, TalentInfo> g_talents;

// The characters an icon shows: the first of its name, the part after a "-" for a variant
// ("魂器之魄-圣"), the leading number of a numbered name ("10级礼包"), or with `two` a short name
// whole and a longer one by its first and last characters, which keeps related talents apart.
std::vector<uint32_t> mark_of(const std::string& name, bool two) {
    std::vector<uint32_t> cs = utf8_chars(name);
    if (cs.empty()) return cs;
    // The first dash counts, and just the one character after it is shown. A dash at the very end
    // is ignored, and the name then goes on to the rules below.
    if (auto dash = std::find(cs.begin(), cs.end(), uint32_t('-')); dash != cs.end() && dash + 1 != cs.end())
        return {*(dash + 1)};
    size_t digits = 0;
    while (digits < cs.size() && cs[digits] >= '0' && cs[digits] <= '9') ++digits;
    // At most four digits are kept, so the mark still fits the icon.
    if (digits) return std::vector<uint32_t>(cs.begin(), cs.begin() + long(std::min<size_t>(digits, 4)));
    if (!two) return {cs.front()};
    if (cs.size() <= 2) return cs;
    return {cs.front(), cs.back()};
}

// The table is built once. A quality it does not know, or none at all, gives a neutral grey-blue
// border.
Rgba quality_color(const std::string& q) {
    static const std::map<std::string, uint32_t> q_col = {{"普通", 0x9a9a9a}, {"精良", 0x3a7aff}, {"极品", 0x33c01f},
                                                          {"史诗", 0xa900ff}, {"传说", 0xe69405}, {"神器", 0xff3838},
                                                          {"远古", 0xdc2476}};
    auto it = q_col.find(q);
    return rgb(it == q_col.end() ? 0x606070 : it->second);
}

// Goods icons take a shape by goods type, a hue of their own within the type, a border of their
// quality's colour and the item's character.
void goods_icon(Canvas& c, const GoodsInfo& g, const std::string& name, Rgba col) {
    // The shapes mix shares of the width with fixed pixels, such as the chest's bars at rows 7 and
    // 13. They fit the 32-pixel canvas icon_for passes for goods; another size would need those
    // numbers adjusted.
    const double s = c.w();
    c.rect(1, 1, int(s) - 2, int(s) - 2, Rgba{28, 28, 34, 235});
    const std::string& type = g.type;
    if (type == "宝箱") {  // a chest with a lid and a clasp
        c.rect(4, 13, int(s) - 8, 14, shade(col, 0.8));
        c.rect(4, 7, int(s) - 8, 7, col);
        c.rect(4, 13, int(s) - 8, 2, shade(col, 0.4));
        c.rect(int(s / 2) - 2, 12, 4, 5, rgb(0xffd700));
    } else if (type == "晶石") {
        c.polygon({{s / 2, 2}, {s - 5, s * 0.42}, {s / 2, s - 2}, {5, s * 0.42}}, col);
        c.polygon({{s / 2, 2}, {s - 5, s * 0.42}, {s / 2, s * 0.45}}, shade(col, 1.4));
    } else if (type == "宝石") {
        std::vector<Pt> hex;
        // Six corners 60 degrees apart, turned by 30 degrees so that one points straight down and
        // one straight up.
        for (int k = 0; k < 6; ++k) hex.push_back({s / 2 + std::cos(k * M_PI / 3 + M_PI / 6) * 13, s / 2 + std::sin(k * M_PI / 3 + M_PI / 6) * 13});
        c.polygon(hex, col);
        c.circle(s / 2 - 5, s / 2 - 5, 3, shade(col, 1.6));
    } else if (type == "药水") {  // a bottle
        c.rect(int(s / 2) - 3, 3, 6, 7, rgb(0xc8c8c8));
        c.circle(s / 2, s * 0.6, 11, col);
        c.circle(s / 2 - 4, s * 0.52, 3, shade(col, 1.6));
    } else if (type == "称号") {  // a banner
        c.polygon({{4, 5}, {s - 4, 5}, {s - 4, s - 3}, {s / 2, s - 9}, {4, s - 3}}, col);
        c.rect(4, 5, int(s) - 8, 3, rgb(0xffd700));
    } else if (type == "部件") {  // a rolled blueprint
        c.rect(4, 6, int(s) - 8, int(s) - 12, shade(col, 0.55));
        c.frame(4, 6, int(s) - 8, int(s) - 12, 1, rgb(0xd0e0ff));
        c.circle(5, s / 2, 3, col);
        c.circle(s - 5, s / 2, 3, col);
    } else if (type == "魂器") {
        c.circle(s / 2, s / 2, 12, shade(col, 0.6));
        c.circle(s / 2, s / 2, 8, col);
        c.ring(s / 2, s / 2, 14, 2, shade(col, 1.4));
    } else if (type == "材料") {  // an ingot / block
        c.polygon({{3, s - 5}, {8, 7}, {s - 8, 7}, {s - 3, s - 5}}, col);
        c.rect(8, 7, int(s) - 16, 3, shade(col, 1.4));
    } else {  // other goods: a rune stone
        c.circle(s / 2, s / 2, 13, col);
        c.ring(s / 2, s / 2, 13, 2, shade(col, 0.5));
    }
    // The border and the character follow after the shape, so no shape can cover the quality
    // colour or the mark.
    c.frame(0, 0, int(s), int(s), 2, quality_color(g.quality));
    g_glyphs.draw(c, mark_of(name, false), s / 2, s / 2 + 1, s * 0.5, rgb(0xffffff), Rgba{10, 10, 16, 255});
}

// Talent icons: a badge whose outline tells the talent list, a hue of its own, and its characters.
void talent_icon(Canvas& c, const TalentInfo& t, const std::string& name) {
    const double s = c.w();
    // The ranks are spread over the hue circle and each list is shifted a little. The fourth of
    // ten in list 1 gets 3.5 / 10 + 0.033 = 0.383. Odd ranks are darker, so neighbours in a long
    // list differ by more than a small step in hue.
    Rgba col = hue_color((t.rank + 0.5) / t.of + t.list * 0.033, 0.7, t.rank % 2 ? 0.7 : 0.92);
    c.rect(0, 0, int(s), int(s), shade(col, 0.25));
    if (t.list == 0) {  // a shield
        c.polygon({{5, 5}, {s - 5, 5}, {s - 5, s * 0.55}, {s / 2, s - 3}, {5, s * 0.55}}, col);
    } else if (t.list == 1) {  // a round seal
        c.circle(s / 2, s / 2, s * 0.44, col);
    } else {  // a diamond
        c.polygon({{s / 2, 2}, {s - 2, s / 2}, {s / 2, s - 2}, {2, s / 2}}, col);
    }
    c.frame(0, 0, int(s), int(s), 2, shade(col, 1.5));
    std::vector<uint32_t> m = mark_of(name, true);
    // Two characters have to share the width, so they are drawn at about a third of the icon's
    // height and a single one at half.
    g_glyphs.draw(c, m, s / 2, s / 2, m.size() > 1 ? s * 0.34 : s * 0.5, rgb(0xffffff), Rgba{10, 10, 16, 255});
}

// Decides how an icon looks in a fixed order: a goods record, then a talent record, then the first
// matching part of the path. The name's character goes on top in the last case; the first two draw
// it themselves and return early.
void icon_for(const std::string& rel) {
    const std::string key = rel;
    // The path, not the name, sets the colour, so an icon that no record names still gets a hue of
    // its own.
    Rgba col = name_color(key);
    bool tf = key.find("textrue/tf/") == 0;
    int s = tf ? 48 : 32;
    Canvas c(s, s);
    // Tests for a part anywhere in the path, so the order of the branches counts.
    // textrue/icon/shield-reflect.png gets the shield shape because it contains "shield", though
    // it is in another folder.
    auto has = [&](const char* part) { return key.find(part) != std::string::npos; };
    const auto named = g_icon_name.find(key);
    const std::string name = named == g_icon_name.end() ? "" : named->second;
    if (auto g = g_goods.find(key); g != g_goods.end()) {
        // Goods of one type are spread evenly over the hue circle, and the hash of the type turns
        // the whole circle. The second of four gets 1.5 / 4 = 0.375 plus that turn; the sum may
        // exceed 1, which hue_color wraps.
        goods_icon(c, g->second, name, hue_color((g->second.rank + 0.5) / g->second.of + hash_of(g->second.type) % 100 / 100.0));
        c.save(rel);
        return;
    }
    if (auto t = g_talents.find(key); t != g_talents.end()) {
        talent_icon(c, t->second, name);
        c.save(rel);
        return;
    }
    if (has("textrue/goods/")) {
        c.rect(2, 2, s - 4, s - 4, shade(col, 0.35));
        c.polygon({{s / 2.0, 5}, {s - 6.0, s / 2.0}, {s / 2.0, s - 5.0}, {6, s / 2.0}}, col);
        c.polygon({{s / 2.0, 9}, {s - 11.0, s / 2.0}, {s / 2.0, s / 2.0}}, shade(col, 1.35));
    } else if (has("textrue/skill/") || tf) {
        c.rect(0, 0, s, s, shade(col, 0.3));
        c.circle(s / 2.0, s / 2.0, s * 0.38, col);
        // The slash stands in for the character when no record names the icon.
        if (name.empty()) c.line(s * 0.3, s * 0.7, s * 0.7, s * 0.3, s * 0.1, shade(col, 1.5));
        c.frame(0, 0, s, s, 2, shade(col, 0.7));
    } else if (has("Sword") || has("weapon") || has("Gear_01") || has("File_01")) {
        c.line(6, s - 6, s - 6, 6, 4, rgb(0xd8d8e0));
        c.line(8, s - 12, 12, s - 8, 4, col);
        c.circle(7, s - 7, 3, shade(col, 0.7));
    } else if (has("Sigil") || has("shield") || has("Gear_19")) {
        c.polygon({{6, 6}, {s - 6.0, 6}, {s - 6.0, s * 0.55}, {s / 2.0, s - 4.0}, {6, s * 0.55}}, col);
        c.circle(s / 2.0, s * 0.45, 4, shade(col, 1.4));
    } else if (has("Helmet") || has("helms") || has("Gear_14")) {
        c.ellipse(s / 2.0, s * 0.55, s * 0.36, s * 0.32, col);
        c.rect(6, int(s * 0.55), s - 12, 5, shade(col, 0.6));
    } else if (has("Cuirass") || has("chests") || has("Gear_15")) {
        c.polygon({{8, 6}, {s - 8.0, 6}, {s - 4.0, 14}, {s - 8.0, s - 4.0}, {8, s - 4.0}, {4, 14}}, col);
        c.line(s / 2.0, 8, s / 2.0, s - 6.0, 2, shade(col, 0.6));
    } else if (has("Sabaton") || has("boots") || has("Gear_16")) {
        c.rect(10, 4, 9, s - 12, col);
        c.rect(10, s - 10, s - 14, 7, shade(col, 0.8));
    } else if (has("Bracers") || has("rings") || has("Gear_17")) {
        c.ring(s / 2.0, s / 2.0, s * 0.36, 5, col);
        c.circle(s / 2.0, s * 0.16, 4, shade(col, 1.5));
    } else if (has("textrue/hq/")) {
        c.polygon({{s / 2.0, 2}, {s - 4.0, s / 2.0}, {s / 2.0, s - 2.0}, {4, s / 2.0}}, shade(col, 0.5));
        c.circle(s / 2.0, s / 2.0, s * 0.25, col);
    } else {
        c.rect(2, 2, s - 4, s - 4, col);
        c.frame(2, 2, s - 4, s - 4, 2, shade(col, 0.5));
    }
    // Any other icon a record names (skills, books, cards, gifts, soul vessels) shows that name's mark.
    if (!name.empty()) g_glyphs.draw(c, mark_of(name, false), s / 2.0, s / 2.0, s * 0.5, rgb(0xffffff), Rgba{10, 10, 16, 255});
    c.save(rel);
}

// Draws a fixed list of icons whether or not a record names them. Those the data names as well are
// drawn here first and skipped by the last loop in main.
void make_equipment_icons() {
    const char* set_icons[] = {
        "textrue/equ/File_01.png", "textrue/equ/Gear_01.png", "textrue/equ/Gear_14.png", "textrue/equ/Gear_15.png",
        "textrue/equ/Gear_16.png", "textrue/equ/Gear_17.png", "textrue/equ/Gear_19.png"};
    for (auto p : set_icons) icon_for(p);
    const char* folders[] = {"Sword", "Sigil", "Helmet", "Cuirass", "Sabaton", "Bracers"};
    for (auto f : folders)
        for (auto n : {"Icon48.png", "Icon47.png", "Icon46.png", "Icon44.png", "Icon40.png", "Icon39.png"})
            icon_for(std::string("textrue/equ/") + f + "/" + n);
    icon_for("textrue/equ/Sword/Icon48_no_effect.png");
    // The generator draws random icons from these six folders, one per slot.
    const char* slot_dirs[] = {"textrue/weapon/images/", "textrue/chests/", "textrue/shield/",
                               "textrue/rings/", "textrue/helms/", "textrue/boots/"};
    // Each folder gets icon_1.png to icon_6.png. The path picks the shape and the hue, so the six
    // icons of a slot look alike but differ in colour.
    for (auto d : slot_dirs)
        for (int i = 1; i <= 6; ++i) icon_for(std::string(d) + "icon_" + std::to_string(i) + ".png");
}

void make_ui() {
    const uint32_t q[] = {0x4c4747, 0x0058ff, 0x33c01f, 0xe69405, 0xa900ff, 0xff3838, 0xdc2476};  // bd_1..bd_7
    for (int i = 0; i < 7; ++i) {
        Canvas c(40, 40);
        c.rect(0, 0, 40, 40, Rgba{30, 30, 36, 220});
        c.frame(0, 0, 40, 40, 3, rgb(q[i]));
        c.save("textrue/UI/bd_" + std::to_string(i + 1) + ".png");
        // There are seven border colours but only six "check" frames, so the last colour has none.
        if (i < 6) {
            Canvas k(40, 40);
            k.rect(0, 0, 40, 40, Rgba{50, 50, 60, 230});
            k.frame(0, 0, 40, 40, 4, shade(rgb(q[i]), 1.3));
            k.frame(4, 4, 32, 32, 1, rgb(0xffffff));
            k.save("textrue/UI/bd_lv" + std::to_string(i + 1) + "_check.png");
        }
    }
    const uint32_t rank[] = {0x3a3a3a, 0xb87333, 0xc0c0c0, 0xffd700, 0xe5e4e2, 0x2b2b10};
    for (int i = 0; i < 6; ++i) {  // adventurer ranks: a medal with i + 1 stars' worth of rays
        Canvas c(48, 48);
        c.circle(24, 26, 18, rgb(rank[i]));
        c.ring(24, 26, 18, 3, shade(rgb(rank[i]), 0.6));
        for (int k = 0; k <= i; ++k) {
            // The rays fan out around straight up, 0.45 radians apart. With i = 2 the offsets are
            // -0.45, 0 and 0.45, so the fan stays centred whatever its number of rays.
            double a = -M_PI / 2 + (k - i / 2.0) * 0.45;
            c.line(24, 26, 24 + std::cos(a) * 14, 26 + std::sin(a) * 14, 3, rgb(0xffffff));
        }
        // The ribbon is painted last and covers the top of the medal.
        c.rect(18, 0, 12, 10, rgb(0xa01010));
        c.save("textrue/UI/lv" + std::to_string(i + 1) + ".png");
    }
    for (int i = 1; i <= 6; ++i) {  // equipment slot backgrounds
        Canvas c(48, 48);
        c.rect(0, 0, 48, 48, Rgba{40, 40, 48, 200});
        c.frame(0, 0, 48, 48, 2, rgb(0x808090));
        c.circle(24, 24, 10, Rgba{120, 120, 140, 90});
        c.save("textrue/UI/equ_" + std::to_string(i) + ".png");
    }
    {
        Canvas c(48, 48);
        c.rect(0, 0, 48, 48, Rgba{60, 60, 80, 230});
        c.ring(24, 18, 10, 4, rgb(0xffffff));
        c.rect(22, 26, 5, 8, rgb(0xffffff));
        c.rect(22, 38, 5, 5, rgb(0xffffff));
        c.save("textrue/UI/question.png");
    }
    const uint32_t el[] = {0xff4020, 0x2080ff, 0xffe020, 0x40e080, 0x9040c0};
    for (int i = 0; i < 5; ++i) {
        Canvas c(32, 32);
        c.circle(16, 16, 13, rgb(el[i]));
        c.circle(12, 12, 4, shade(rgb(el[i]), 1.5));
        c.save("textrue/UI/role/All elements/Icon 0" + std::to_string(i + 1) + "s.png");
    }
    {
        Canvas c(32, 32);
        c.rect(0, 0, 32, 32, Rgba{30, 30, 36, 200});
        c.frame(0, 0, 32, 32, 2, rgb(0x606070));
        c.save("textrue/UI/role/All elements/Slot 32x32.png");
    }
    const char* bless_icons[] = {"pointy-sword", "egg-defense", "hypersonic-bolt", "heavy-thorny-triskelion",
                                 "magic-swirl", "electrical-crescent", "foamy-disc", "nested-hearts", "mountaintop",
                                 "shield-reflect", "tornado", "arrow-scope", "blade-drag", "claw-slashes", "foam", "aura"};
    for (auto n : bless_icons) icon_for(std::string("textrue/icon/") + n + ".png");
    icon_for("textrue/goods/gold.png");
    icon_for("textrue/goods/dims.png");
    icon_for("textrue/skill/ys/release_v1.2_61.png");
}

// ------------------------------------------------------------------ backgrounds
struct Layer {
    std::string path;
    int kind;  // 0 sky, 1 mountains, 2 trees, 3 clouds, 4 hills, 5 ground, 6 ruins
    Rgba col;
};

void draw_layer(const Layer& l, int idx) {
    const int W = 480, H = 270;
    Canvas c(W, H);
    // The seed comes from the path, so a layer looks the same in each run and does not depend on
    // the layers drawn before it.
    uint32_t seed = hash_of(l.path);
    // A linear congruential generator. Its lowest bits repeat after a few steps, so they are
    // shifted out before the remainder is taken. The result lies from 0 to 0.999.
    auto rnd = [&seed]() { seed = seed * 1103515245u + 12345u; return (seed >> 8) % 1000 / 1000.0; };
    switch (l.kind) {
        // The lower end is 1.6 times as bright, which gives the paler sky towards the horizon.
        case 0: c.vgradient(l.col, shade(l.col, 1.6)); break;
        case 1: {  // a jagged ridge, tileable: the profile returns to its start at the right edge
            std::vector<std::pair<double, double>> pts = {{0, double(H)}};
            // The position in the list staggers the height of ridges, so reordering the layers
            // changes the pictures.
            double base = H * (0.45 + 0.08 * (idx % 3));
            for (int x = 0; x <= W; x += 40) {
                // 480 divides evenly by 40, so the loop does reach x == W and the right end gets
                // the same height as the left.
                double y = (x == 0 || x == W) ? base : base - rnd() * H * 0.3;
                pts.push_back({double(x), y});
            }
            pts.push_back({double(W), double(H)});
            c.polygon(pts, l.col);
            break;
        }
        case 2:  // trees
            // The step is random too, from 30 to 59 pixels, so each tree draws one number for its
            // height and one for the gap after it.
            for (int x = 10; x < W; x += 30 + int(rnd() * 30)) {
                double h = H * (0.25 + rnd() * 0.25);
                c.rect(x - 3, int(H - h * 0.4), 6, int(h * 0.4), shade(l.col, 0.6));
                c.polygon({{x - 16.0, H - h * 0.3}, {double(x), H - h}, {x + 16.0, H - h * 0.3}}, l.col);
            }
            break;
        case 3:  // clouds
            for (int k = 0; k < 5; ++k) {
                double x = rnd() * W, y = H * (0.08 + rnd() * 0.35);
                for (int j = 0; j < 4; ++j) c.ellipse(x + j * 14, y + (j % 2) * 4, 22, 10, l.col);
            }
            break;
        case 4: {  // rolling hills
            std::vector<std::pair<double, double>> pts = {{0, double(H)}};
            // The start of the wave is random per layer, so stacked hills do not run in parallel.
            // Two whole waves fit the width, so both edges meet when the picture is repeated.
            double base = H * (0.55 + 0.07 * (idx % 3)), ph = rnd() * 6;
            for (int x = 0; x <= W; x += 8)
                pts.push_back({double(x), base + std::sin(x * 2 * M_PI / W * 2 + ph) * H * 0.06});
            pts.push_back({double(W), double(H)});
            c.polygon(pts, l.col);
            break;
        }
        case 5:  // ground strip at the bottom
            c.rect(0, H - 60, W, 60, l.col);
            c.rect(0, H - 60, W, 6, shade(l.col, 1.4));
            // Every other mark lies 10 pixels lower, which breaks up the row.
            for (int x = 0; x < W; x += 24) c.rect(x, H - 40 + (x / 24 % 2) * 10, 10, 4, shade(l.col, 0.7));
            break;
        default:  // ruins / pillars
            for (int x = 20; x < W; x += 60 + int(rnd() * 40)) {
                int h = int(H * (0.2 + rnd() * 0.35));
                c.rect(x, H - h, 18, h, l.col);
                c.rect(x - 4, H - h, 26, 6, shade(l.col, 1.2));
            }
    }
    c.save("textrue/background/" + l.path);
}

void make_backgrounds() {
    std::vector<Layer> L = {
        {"Layers/sky_lightened.png", 0, rgb(0x5aa0e8)}, {"Layers/cloud_lonely.png", 3, Rgba{255, 255, 255, 200}},
        {"Layers/clouds_bg.png", 3, Rgba{235, 240, 255, 150}}, {"Layers/glacial_mountains_lightened.png", 1, rgb(0x9fb4d0)},
        {"Layers/clouds_mg_3.png", 3, Rgba{250, 250, 255, 170}}, {"Layers/clouds_mg_2.png", 3, Rgba{250, 250, 255, 190}},
        {"Layers/clouds_mg_1.png", 3, Rgba{255, 255, 255, 210}},
        {"NightForest/Layers/1.png", 0, rgb(0x101836)}, {"NightForest/Layers/2.png", 1, rgb(0x1c2a48)},
        {"NightForest/Layers/3.png", 2, rgb(0x1a3a30)}, {"NightForest/Layers/4.png", 2, rgb(0x143024)},
        {"NightForest/Layers/5.png", 2, rgb(0x0e2418)}, {"NightForest/Layers/6.png", 3, Rgba{160, 170, 220, 90}},
        {"map3/far.png", 0, rgb(0xc07840)}, {"map3/foregound-merged.png", 1, rgb(0x704028)},
        {"map4/Hills Layer 01.png", 0, rgb(0x80c8f0)}, {"map4/Hills Layer 02.png", 4, rgb(0x98c878)},
        {"map4/Hills Layer 03.png", 4, rgb(0x78b060)}, {"map4/Hills Layer 04.png", 4, rgb(0x5a9848)},
        {"map4/Hills Layer 05.png", 2, rgb(0x3a7030)},
        {"ay/BG 1.png", 0, rgb(0x180818)},
        {"ysmap/background1.png", 0, rgb(0x60a0a0)}, {"ysmap/background2.png", 1, rgb(0x407878)},
        {"ysmap/background3.png", 2, rgb(0x285850)},
        {"ysmap2/background.png", 0, rgb(0x8060a0)}, {"ysmap2/background2.png", 1, rgb(0x604880)},
        {"ysmap2/background3.png", 4, rgb(0x483868)}, {"ysmap2/background4.png", 6, rgb(0x302050)},
    };
    // Later layers are lighter, from 0.74 to 1.34 of the base colour, and ridges alternate with
    // ruins.
    for (int k = 2; k <= 7; ++k)
        L.push_back({"ay/BG " + std::to_string(k) + ".png", k % 2 ? 6 : 1, shade(rgb(0x402050), 0.5 + 0.12 * k)});
    const std::pair<const char*, uint32_t> sets[] = {
        {"1_game_background", 0xe0a060}, {"2_game_background", 0x70a0d0}, {"3_game_background", 0xa0d090}};
    for (auto [dir, col] : sets) {
        // The second set stops at 5 here because its sixth layer is the ground, added after the
        // loop with a kind and colour of its own.
        int last = std::string(dir) == "2_game_background" ? 5 : 7;
        L.push_back({std::string(dir) + "/layers/1.png", 0, rgb(col)});
        // The remainder of three picks the kind: 2 gives clouds, 3 trees, 4 mountains, and so on.
        // Each layer is a tenth darker than the one before, which puts the later ones in front.
        for (int k = 2; k <= last; ++k)
            L.push_back({std::string(dir) + "/layers/" + std::to_string(k) + ".png", (k % 3 == 0) ? 2 : (k % 3 == 1 ? 1 : 3),
                         shade(rgb(col), 1.0 - 0.1 * k)});
    }
    L.push_back({"2_game_background/layers/6.png", 5, rgb(0x5a4028)});  // the ground of every set
    int i = 0;
    for (const auto& l : L) draw_layer(l, i++);
}

// ------------------------------------------------------------------ sound
void write_wav(const std::string& rel, const std::vector<int16_t>& s, int rate) {
    fs::path p = g_root / rel;
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    // Writes the value as it lies in memory, so the header is right on a little-endian machine,
    // the byte order WAV uses. The samples below are written in the same way.
    auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&f](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = uint32_t(s.size() * 2);
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header minus 8 is 36, plus the
    // samples.
    f.write("RIFF", 4); u32(36 + bytes); f.write("WAVE", 4);
    // A format block of 16 bytes: PCM, one channel, the sample rate, bytes per second, 2 bytes per
    // sample and 16 bits. The byte rate is twice the sample rate because a sample takes two bytes.
    f.write("fmt ", 4); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    f.write("data", 4); u32(bytes);
    f.write(reinterpret_cast<const char*>(s.data()), bytes);
    ++g_sounds;
}

// Calls wave once per sample, in order of time, with the time in seconds. The order matters for
// waves that use the noise generator, since it changes its state on each call.
std::vector<int16_t> synth(double secs, int rate, const std::function<double(double)>& wave) {
    std::vector<int16_t> out(size_t(secs * rate));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / rate;
        // The clamp keeps a wave that overshoots from wrapping round to the opposite sign, which
        // would crackle. 28000 leaves some room below the limit of 32767.
        out[i] = int16_t(std::clamp(wave(t), -1.0, 1.0) * 28000);
    }
    return out;
}

void make_sounds() {
    const int R = 22050;
    // One seed runs through the sounds in order, so a noisy sound inserted in the middle, or one
    // made longer, changes the noise of those after it.
    uint32_t seed = 7;
    // Sixteen of the upper bits are scaled to the range from -1 to just below 1.
    auto noise = [&seed]() { seed = seed * 1664525u + 1013904223u; return ((seed >> 9) & 0xffff) / 32768.0 - 1.0; };
    for (int k = 1; k <= 3; ++k) {  // three sword swishes
        double f0 = 900 + 250 * k;
        write_wav("asset/audio/attack" + std::to_string(k) + ".wav",
                  synth(0.18, R, [&](double t) { double e = std::exp(-t * 22); return e * (0.6 * noise() + 0.4 * std::sin(2 * M_PI * f0 * (1 - t) * t)); }), R);
    }
    write_wav("asset/audio/damaged1.wav",
              synth(0.2, R, [&](double t) { return std::exp(-t * 18) * (std::sin(2 * M_PI * 140 * t) * 0.7 + 0.3 * noise()); }), R);
    write_wav("asset/audio/burn.wav",
              synth(0.6, R, [&](double t) { return std::exp(-t * 4) * noise() * (0.6 + 0.4 * std::sin(2 * M_PI * 9 * t)); }), R);
    write_wav("asset/audio/tornado.wav",
              synth(0.8, R, [&](double t) { return std::sin(M_PI * t / 0.8) * noise() * (0.5 + 0.5 * std::sin(2 * M_PI * (3 + 10 * t) * t)); }), R);
    write_wav("asset/audio/skill.wav",
              synth(0.4, R, [&](double t) { return std::exp(-t * 6) * std::sin(2 * M_PI * (400 + 900 * t) * t); }), R);
    write_wav("asset/audio/death.wav",
              synth(0.7, R, [&](double t) { return std::exp(-t * 3) * std::sin(2 * M_PI * (300 - 200 * t) * t); }), R);
    write_wav("asset/audio/forge.wav",
              synth(0.3, R, [&](double t) { return std::exp(-t * 25) * (std::sin(2 * M_PI * 1800 * t) * 0.6 + 0.4 * noise()); }), R);
    // Three rising notes. The volume starts afresh every 0.15 s, which separates them; the last
    // note sounds from 0.3 s on.
    write_wav("asset/audio/lvup.wav",
              synth(0.5, R, [&](double t) { double f = t < 0.15 ? 523 : (t < 0.3 ? 659 : 784); return std::exp(-std::fmod(t, 0.15) * 8) * 0.6 * std::sin(2 * M_PI * f * t); }), R);
    // An eight-bar loop: a soft square-ish melody over a bass line, 8 s, seamless at the wrap.
    const double notes[] = {261.6, 329.6, 392.0, 329.6, 293.7, 349.2, 440.0, 349.2,
                            261.6, 329.6, 392.0, 523.3, 493.9, 392.0, 293.7, 261.6};
    // Four bass notes of two seconds each fill the same 8 s as sixteen melody notes of half a
    // second. A change to one of the tables needs the other and the total length to match.
    const double bass[] = {130.8, 130.8, 174.6, 196.0};
    const int RB = 11025;
    write_wav("asset/audio/bgm.wav",
              synth(8.0, RB, [&](double t) {
                  int n = int(t / 0.5) % 16;
                  double lt = std::fmod(t, 0.5);
                  // The volume rises within 25 ms, as 0.025 x 40 = 1, and then dies away. A sudden
                  // start would click.
                  double env = std::min(1.0, lt * 40) * std::exp(-lt * 3);
                  double m = std::sin(2 * M_PI * notes[n] * t) + 0.3 * std::sin(2 * M_PI * notes[n] * 3 * t);
                  double b = std::sin(2 * M_PI * bass[int(t / 2.0) % 4] * t);
                  // The sum stays below 0.28 x 1.3 + 0.18 = 0.544, so the clamp in synth does not
                  // touch the music.
                  return 0.28 * env * m + 0.18 * b;
              }), RB);
}

// ------------------------------------------------------------------ data-driven icons
void collect_pngs(const json& j, std::set<std::string>& out) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        // The text must be longer than the ending itself. Any string in the data that ends this
        // way counts as an image, whatever its key.
        if (s.size() > 4 && s.compare(s.size() - 4, 4, ".png") == 0) out.insert(s);
    } else if (j.is_array() || j.is_object()) {
        // Goes down into nested lists and objects alike. The set drops repeated paths, so an icon
        // used by many records is drawn once.
        for (const auto& v : j) collect_pngs(v, out);
    }
}

// The name of every record that names an icon ("img" with "name", or a card's "card_img" with "card_name").
void collect_names(const json& j, std::map<std::string, std::string>& out) {
    if (j.is_object()) {
        // emplace keeps the first name found for a path and ignores later ones. Both members must
        // be strings, so a record with a null image or name is passed over.
        for (auto [img, name] : {std::pair{"img", "name"}, {"card_img", "card_name"}})
            if (j.contains(img) && j.contains(name) && j[img].is_string() && j[name].is_string())
                out.emplace(j[img].get<std::string>(), j[name].get<std::string>());
    }
    if (j.is_array() || j.is_object())
        for (const auto& v : j) collect_names(v, out);
}

std::optional<json> load(const fs::path& p) {
    // A file that cannot be opened gives no value, and main then stops with an error.
    std::ifstream f(p);
    if (!f) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return util::parse(text);
}

}  // namespace

// The order of the steps matters: clear old art, read the data, work out ranks, load the font, and
// then draw. icon_for reads the tables filled by the reading steps, so an icon drawn earlier would
// lack its name and shape.
int main(int argc, char** argv) {
    g_root = argc > 1 ? fs::path(argv[1]) : fs::path(buildpaths::source_dir()) / "res";
    // Whole folders are deleted below, so the target must first prove to hold game data. A wrong
    // argument ends here with nothing touched.
    if (!fs::is_directory(g_root / "database")) {
        std::fprintf(stderr, "no game data under %s\n", g_root.string().c_str());
        return 1;
    }
    // No SDL subsystem is needed, since drawing takes place in memory and SDL supplies the surface
    // for the PNG. IMG_Init returns the formats it could set up, so 0 means no PNG support.
    if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "SDL init failed: %s\n", SDL_GetError());
        return 1;
    }
    // Start from a clean slate so renamed entries leave no stale art behind.
    for (const char* d : {"textrue", "asset/audio"}) fs::remove_all(g_root / d);

    std::set<std::string> pngs;
    std::map<std::string, std::string> monster_quality;  // sprite set -> the quality it is drawn for
    json goods_list = json::array(), talent_lists = json::array();
    // The old sets are already gone at this point, so an anim.json from an earlier run is not read
    // as game data.
    for (const auto& e : fs::recursive_directory_iterator(g_root)) {
        if (e.path().extension() != ".json") continue;
        auto j = load(e.path());
        if (!j) {
            std::fprintf(stderr, "cannot parse %s\n", e.path().string().c_str());
            return 1;
        }
        collect_pngs(*j, pngs);
        collect_names(*j, g_icon_name);
        std::string name = e.path().filename().string();
        if (name == "GoodsDataBase.json") goods_list = *j;
        if (name == "Talent.json") talent_lists = *j;
        if (name == "mosterData.json" || name == "WorldBossData.json" || name == "Wh.json") {
            for (const auto& m : *j) {
                std::string anim = util::str(m, "anim");
                // A record without a sprite set needs no drawing, and an empty key would create a
                // set without a name.
                if (anim.empty()) continue;
                // A set shared by records of several qualities is drawn for the one with a mark.
                std::string q = util::str(m, "quality");
                auto it = monster_quality.find(anim);
                // A quality with no mark gives way to the next one found, and the first with a
                // mark stays. A set seen first without a mark and later as 精英级 is drawn with the
                // star.
                if (it == monster_quality.end() || quality_mark(it->second) == Mark::None) monster_quality[anim] = q;
            }
        }
    }
    // Hues are spread over the goods of one type and over the talents of one list, so neighbours differ.
    std::map<std::string, int> per_type;
    // The totals need a pass of their own, because each entry below stores the size of its whole
    // type.
    for (const auto& g : goods_list) per_type[util::str(g, "type")]++;
    std::map<std::string, int> seen_type;
    for (const auto& g : goods_list) {
        std::string type = util::str(g, "type");
        // The increment hands out ranks 0, 1, 2 and so on within a type, in the order of the data.
        // Goods added at the end still shift the hues of their type, since the total grows.
        g_goods[util::str(g, "img")] = {type, util::str(g, "quality"), seen_type[type]++, per_type[type]};
    }
    for (size_t l = 0; l < talent_lists.size(); ++l) {
        const json& list = talent_lists[l];
        // An entry that is not a list is skipped but keeps its index, so the lists after it keep
        // their badge outlines.
        if (!list.is_array()) continue;
        int rank = 0;
        for (const auto& t : list) g_talents[util::str(t, "img")] = {int(l), rank++, std::max<int>(1, int(list.size()))};
    }
    // This must come before the icons are drawn, as they take their characters from g_glyphs.
    // Without a font the run goes on and the draw calls for characters do nothing.
    if (!g_glyphs.load(eng::find_cjk_font()))
        std::fprintf(stderr, "no CJK font found: icons get no characters\n");
    make_heroes();
    make_monsters(monster_quality);
    make_equipment_icons();
    make_ui();
    make_backgrounds();
    // The icons drawn above keep their own pictures: a path that already exists is passed over.
    // That test works because the old art was removed at the start. Paths below textrue/anim/
    // belong to the sprite sets.
    for (const auto& p : pngs)
        if (p.rfind("textrue/anim/", 0) != 0 && !fs::exists(g_root / p)) icon_for(p);
    make_sounds();
    IMG_Quit();
    SDL_Quit();
    std::printf("wrote %d images and %d sounds under %s\n", g_images, g_sounds, g_root.string().c_str());
    return 0;
}
