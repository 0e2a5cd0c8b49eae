// Writes the placeholder art and sound under res/: sprite frame sets, icons named by the game
// data, backgrounds, UI frames and short WAV sounds. Run by hand; its output is committed.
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
#include <vector>

#include "util/Json.h"

namespace fs = std::filesystem;
using util::json;

namespace {

fs::path g_root;
int g_images = 0;
int g_sounds = 0;

struct Rgba {
    uint8_t r, g, b, a;
};

Rgba rgb(uint32_t hex, uint8_t a = 255) { return {uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex), a}; }
Rgba shade(Rgba c, double f) {
    auto s = [f](uint8_t v) { return uint8_t(std::clamp(v * f, 0.0, 255.0)); };
    return {s(c.r), s(c.g), s(c.b), c.a};
}
Rgba mix(Rgba a, Rgba b, double t) {
    auto m = [t](uint8_t x, uint8_t y) { return uint8_t(x + (y - x) * t); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Stable colour from a name, so each class, monster and icon keeps its hue between runs.
uint32_t hash_of(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}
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
Rgba name_color(const std::string& s) { return hue_color((hash_of(s) % 1000) / 1000.0); }

// A small RGBA canvas with the few primitives the placeholders need.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * h, Rgba{0, 0, 0, 0}) {}
    int w() const { return w_; }
    int h() const { return h_; }

    void put(int x, int y, Rgba c) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || c.a == 0) return;
        Rgba& d = px_[size_t(y) * w_ + x];
        if (c.a == 255 || d.a == 0) { d = c; return; }
        double a = c.a / 255.0;
        d = {uint8_t(c.r * a + d.r * (1 - a)), uint8_t(c.g * a + d.g * (1 - a)), uint8_t(c.b * a + d.b * (1 - a)),
             uint8_t(std::min(255.0, c.a + d.a * (1 - a)))};
    }
    void rect(int x, int y, int w, int h, Rgba c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) put(i, j, c);
    }
    void frame(int x, int y, int w, int h, int t, Rgba c) {
        rect(x, y, w, t, c); rect(x, y + h - t, w, t, c); rect(x, y, t, h, c); rect(x + w - t, y, t, h, c);
    }
    void ellipse(double cx, double cy, double rx, double ry, Rgba c) {
        for (int j = int(cy - ry) - 1; j <= int(cy + ry) + 1; ++j)
            for (int i = int(cx - rx) - 1; i <= int(cx + rx) + 1; ++i) {
                double dx = (i + 0.5 - cx) / rx, dy = (j + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0) put(i, j, c);
            }
    }
    void circle(double cx, double cy, double r, Rgba c) { ellipse(cx, cy, r, r, c); }
    void ring(double cx, double cy, double r, double t, Rgba c) {
        for (int j = int(cy - r) - 1; j <= int(cy + r) + 1; ++j)
            for (int i = int(cx - r) - 1; i <= int(cx + r) + 1; ++i) {
                double d = std::hypot(i + 0.5 - cx, j + 0.5 - cy);
                if (d <= r && d >= r - t) put(i, j, c);
            }
    }
    void line(double x0, double y0, double x1, double y1, double t, Rgba c) {
        double len = std::max(1.0, std::hypot(x1 - x0, y1 - y0));
        for (double s = 0; s <= len; s += 0.5) {
            double x = x0 + (x1 - x0) * s / len, y = y0 + (y1 - y0) * s / len;
            circle(x, y, t / 2, c);
        }
    }
    void polygon(const std::vector<std::pair<double, double>>& pts, Rgba c) {
        double miny = 1e9, maxy = -1e9;
        for (auto& p : pts) miny = std::min(miny, p.second), maxy = std::max(maxy, p.second);
        for (int y = int(miny); y <= int(maxy); ++y) {
            std::vector<double> xs;
            double sy = y + 0.5;
            for (size_t k = 0; k < pts.size(); ++k) {
                auto a = pts[k], b = pts[(k + 1) % pts.size()];
                if ((a.second <= sy && b.second > sy) || (b.second <= sy && a.second > sy))
                    xs.push_back(a.first + (sy - a.second) / (b.second - a.second) * (b.first - a.first));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t k = 0; k + 1 < xs.size(); k += 2)
                for (int x = int(std::ceil(xs[k] - 0.5)); x < int(std::ceil(xs[k + 1] - 0.5)); ++x) put(x, y, c);
        }
    }
    void vgradient(Rgba top, Rgba bottom) {
        for (int y = 0; y < h_; ++y) rect(0, y, w_, 1, mix(top, bottom, double(y) / std::max(1, h_ - 1)));
    }

    bool save(const std::string& rel) const {
        fs::path p = g_root / rel;
        fs::create_directories(p.parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return false;
        for (int y = 0; y < h_; ++y) {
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
    std::string name;
    int frames;
    double fps;
    bool loop;
};

using FrameDraw = std::function<void(Canvas&, const std::string& anim, int i, int n)>;

void write_set(const std::string& set, int w, int h, const std::vector<AnimSpec>& anims, const FrameDraw& draw) {
    json meta = json::object();
    meta["size"] = json::array({w, h});
    json a = json::object();
    for (const auto& s : anims) {
        a[s.name] = json{{"frames", s.frames}, {"fps", s.fps}, {"loop", s.loop}};
        for (int i = 0; i < s.frames; ++i) {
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
    double t = n > 1 ? double(i) / (n - 1) : 0.0;
    double bob = 0, lean = 0, leg = 0, arm = -0.6;  // arm angle in radians from pointing right
    Rgba b = body;
    double alpha = 1.0;
    bool burst = false;
    if (anim == "idle") {
        bob = std::sin(t * 2 * M_PI) * 1.5;
    } else if (anim == "run") {
        leg = std::sin(t * 2 * M_PI) * 0.6;
        bob = std::abs(std::sin(t * 2 * M_PI)) * -2;
        lean = 0.12;
    } else if (anim == "atk" || anim.rfind("skill", 0) == 0) {
        // a full overhead swing: from raised behind to struck forward and back
        double s = std::sin(t * M_PI);
        arm = -2.2 + 3.0 * s;
        lean = 0.15 * s;
        burst = anim != "atk";
    } else if (anim == "hurt") {
        b = mix(body, rgb(0xff3030), 0.6 * std::sin(t * M_PI));
        lean = -0.2 * std::sin(t * M_PI);
    } else if (anim == "die") {
        lean = -1.45 * t;
        alpha = 1.0 - 0.6 * t;
    }
    auto A = [alpha](Rgba x) { x.a = uint8_t(x.a * alpha); return x; };
    double footY = H - 3, hipX = W * 0.45, hipY = H * 0.62 + bob;
    // rotate points about the feet for lean / fall
    auto R = [&](double x, double y) {
        double dx = x - hipX, dy = y - footY;
        double cs = std::cos(lean), sn = std::sin(lean);
        return std::pair<double, double>{hipX + dx * cs + dy * sn, footY - dx * sn + dy * cs};
    };
    auto legEnd = [&](double ang) { return R(hipX + std::sin(ang) * H * 0.3, footY); };
    auto hp = R(hipX, hipY);
    auto l1 = legEnd(leg), l2 = legEnd(-leg);
    c.line(hp.first, hp.second, l1.first, l1.second, W * 0.12, A(shade(b, 0.7)));
    c.line(hp.first, hp.second, l2.first, l2.second, W * 0.12, A(shade(b, 0.55)));
    auto neck = R(hipX, H * 0.32 + bob);
    c.line(hp.first, hp.second, neck.first, neck.second, W * 0.28, A(b));
    auto head = R(hipX + 1, H * 0.2 + bob);
    c.circle(head.first, head.second, W * 0.15, A(rgb(0xf1c9a5)));
    c.circle(head.first + W * 0.06, head.second - 1, 1.2, A(rgb(0x202020)));
    auto sh = R(hipX, H * 0.36 + bob);
    double len = caster ? H * 0.32 : H * 0.42;
    double ex = sh.first + std::cos(arm - lean) * len, ey = sh.second + std::sin(arm - lean) * len;
    c.line(sh.first, sh.second, ex, ey, caster ? 2.5 : 3.5, A(weapon));
    if (caster) c.circle(ex, ey, 3.5, A(shade(weapon, 1.3)));
    if (burst) {
        double r = 3 + t * W * 0.35;
        c.ring(ex, ey, r, 2.5, A(Rgba{weapon.r, weapon.g, weapon.b, uint8_t(220 * (1 - t) + 35)}));
    }
}

// A monster facing right (the battlefield mirrors it): a blob with eyes and a swinging claw.
void draw_beast(Canvas& c, Rgba body, const std::string& anim, int i, int n, bool big) {
    const double W = c.w(), H = c.h();
    double t = n > 1 ? double(i) / (n - 1) : 0.0;
    double sx = 1, sy = 1, dy = 0, alpha = 1, claw = -0.8;
    Rgba b = body;
    if (anim == "idle") {
        sy = 1 + 0.06 * std::sin(t * 2 * M_PI);
    } else if (anim == "run") {
        dy = -std::abs(std::sin(t * 2 * M_PI)) * H * 0.08;
        sx = 1 + 0.05 * std::sin(t * 4 * M_PI);
    } else if (anim == "atk") {
        double s = std::sin(t * M_PI);
        claw = -1.8 + 2.6 * s;
        sx = 1 + 0.1 * s;
    } else if (anim == "hurt") {
        b = mix(body, rgb(0xffffff), 0.5 * std::sin(t * M_PI));
    } else if (anim == "die") {
        sy = 1 - 0.7 * t;
        alpha = 1 - 0.7 * t;
    }
    auto A = [alpha](Rgba x) { x.a = uint8_t(x.a * alpha); return x; };
    double rx = W * 0.36 * sx, ry = H * (big ? 0.36 : 0.32) * sy;
    double cx = W * 0.48, cy = H - 3 - ry + dy;
    c.ellipse(cx, cy + ry * 0.15, rx, ry * 0.85, A(shade(b, 0.6)));
    c.ellipse(cx, cy, rx, ry, A(b));
    c.ellipse(cx - rx * 0.2, cy - ry * 0.3, rx * 0.35, ry * 0.25, A(shade(b, 1.25)));
    c.circle(cx + rx * 0.35, cy - ry * 0.25, std::max(1.5, W * 0.06), A(rgb(0xffffff)));
    c.circle(cx + rx * 0.42, cy - ry * 0.25, std::max(1.0, W * 0.03), A(rgb(0x101010)));
    double ax = cx + rx * 0.7, ay = cy;
    double len = W * 0.35;
    c.line(ax, ay, ax + std::cos(claw) * len, ay + std::sin(claw) * len, 3, A(shade(b, 0.45)));
    if (big) {  // lords and bosses wear a crown
        c.polygon({{cx - rx * 0.4, cy - ry * 0.85}, {cx - rx * 0.3, cy - ry * 1.25}, {cx - rx * 0.1, cy - ry * 0.95},
                   {cx, cy - ry * 1.3}, {cx + rx * 0.1, cy - ry * 0.95}, {cx + rx * 0.3, cy - ry * 1.25},
                   {cx + rx * 0.4, cy - ry * 0.85}},
                  A(rgb(0xffd700)));
    }
}

void make_heroes() {
    // Attack frame counts follow the strike and roll frames of each class (frames counted from 0).
    const int atk_frames[8] = {6, 8, 10, 12, 6, 6, 6, 12};
    const uint32_t colours[8] = {0x3f7fe0, 0x6a3fa0, 0xd03030, 0xd8d8e8, 0x30b0c8, 0xe0a030, 0xff6a20, 0x303048};
    const uint32_t weapons[8] = {0xe0e0e0, 0xa060ff, 0xc0c0c0, 0xffd24a, 0x80e0ff, 0xf0f0f0, 0xffb020, 0xb030ff};
    for (int job = 0; job < 8; ++job) {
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
        // The hero scene scales jobs 4 to 7 up (x4, x3.5, x2, x3.5): smaller frames keep every
        // class about the same height on screen.
        const int fw[8] = {48, 48, 48, 48, 24, 26, 32, 26}, fh[8] = {64, 64, 64, 64, 32, 36, 48, 36};
        write_set("hero_" + std::to_string(job), fw[job], fh[job], a,
                  [&](Canvas& c, const std::string& an, int i, int n) { draw_figure(c, body, weapon, an, i, n, caster); });
    }
    // The blood king's summons and the sword master / black hero hit effects.
    write_set("archer", 40, 56, {{"idle", 4, 6, true}, {"atk", 8, 10, true}},
              [](Canvas& c, const std::string& an, int i, int n) {
                  draw_figure(c, rgb(0x2090d0), rgb(0x80e0ff), an, i, n, false);
                  if (an == "atk") {  // the bow: an arc in front
                      c.ring(c.w() * 0.6, c.h() * 0.4, 9, 2, rgb(0x8b5a2b));
                  }
              });
    write_set("musher", 40, 56, {{"idle", 4, 6, true}, {"run", 6, 10, true}, {"atk", 8, 12, true}},
              [](Canvas& c, const std::string& an, int i, int n) { draw_figure(c, rgb(0x206080), rgb(0xc0f0ff), an, i, n, false); });
    write_set("effect", 48, 48, {{"firecast", 8, 16, false}},
              [](Canvas& c, const std::string&, int i, int n) {
                  double t = double(i) / (n - 1);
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

void make_monsters(const std::set<std::string>& anims, const std::set<std::string>& big) {
    for (const auto& anim : anims) {
        Rgba body = name_color(anim);
        bool lord = big.count(anim) > 0;
        int s = lord ? 40 : 32;  // the record's node scales them x2 (x3 for lords and bosses)
        write_set("moster_" + anim, s, s,
                  {{"idle", 4, 6, true}, {"run", 6, 10, true}, {"atk", 6, 8, true}, {"hurt", 3, 10, false},
                   {"die", 5, 8, false}},
                  [&](Canvas& c, const std::string& an, int i, int n) { draw_beast(c, body, an, i, n, lord); });
    }
    // Dungeon kinds bring their own sets: they strike on frames 3 and 9 of "atk".
    const std::pair<const char*, uint32_t> fb[] = {
        {"fb", 0xd04010}, {"sw_fb", 0x8090a0}, {"fk_fb", 0xff5000}, {"leg_fb", 0xc0a020}, {"angel", 0xf0f0ff},
        {"angl_boss", 0xffe080}};
    for (auto [name, col] : fb) {
        Rgba body = rgb(col);
        bool boss = std::string(name) == "angl_boss";
        write_set(std::string("moster_") + name, 56, 56,
                  {{"idle", 4, 6, true}, {"run", 6, 10, true}, {"atk", 12, 12, true}, {"die", 5, 8, false}},
                  [&](Canvas& c, const std::string& an, int i, int n) { draw_beast(c, body, an, i, n, boss); });
    }
}

// ------------------------------------------------------------------ icons
// Goods icons take a shape by goods type (filled from the goods catalogue before drawing).
std::map<std::string, std::string> g_goods_type;

void goods_icon(Canvas& c, const std::string& type, Rgba col) {
    const double s = c.w();
    c.rect(1, 1, int(s) - 2, int(s) - 2, Rgba{28, 28, 34, 230});
    if (type == "宝箱") {  // a chest with a lid and a clasp
        c.rect(5, 13, int(s) - 10, 14, shade(col, 0.8));
        c.rect(5, 8, int(s) - 10, 6, col);
        c.rect(5, 13, int(s) - 10, 2, shade(col, 0.4));
        c.rect(int(s / 2) - 2, 12, 4, 6, rgb(0xffd700));
    } else if (type == "晶石") {
        c.polygon({{s / 2, 3}, {s - 8, s * 0.4}, {s / 2, s - 3}, {8, s * 0.4}}, col);
        c.polygon({{s / 2, 3}, {s - 8, s * 0.4}, {s / 2, s * 0.45}}, shade(col, 1.4));
    } else if (type == "宝石") {
        std::vector<std::pair<double, double>> hex;
        for (int k = 0; k < 6; ++k) hex.push_back({s / 2 + std::cos(k * M_PI / 3) * 11, s / 2 + std::sin(k * M_PI / 3) * 11});
        c.polygon(hex, col);
        c.circle(s / 2 - 3, s / 2 - 3, 3, shade(col, 1.6));
    } else if (type == "药水") {  // a bottle
        c.rect(int(s / 2) - 3, 4, 6, 7, rgb(0xc8c8c8));
        c.circle(s / 2, s * 0.62, 10, col);
        c.circle(s / 2 - 3, s * 0.56, 3, shade(col, 1.6));
    } else if (type == "称号") {  // a banner
        c.polygon({{6, 8}, {s - 6, 8}, {s - 6, s - 6}, {s / 2, s - 12}, {6, s - 6}}, col);
        c.rect(6, 8, int(s) - 12, 3, rgb(0xffd700));
    } else if (type == "部件") {  // a rolled blueprint
        c.rect(6, 8, int(s) - 12, int(s) - 16, rgb(0x3060b0));
        c.frame(6, 8, int(s) - 12, int(s) - 16, 1, rgb(0xd0e0ff));
        c.line(10, s / 2, s - 10, s / 2, 1.5, rgb(0xd0e0ff));
        c.circle(6, s / 2, 3, col);
    } else if (type == "魂器") {
        c.circle(s / 2, s / 2, 11, shade(col, 0.6));
        c.circle(s / 2, s / 2, 6, col);
        c.ring(s / 2, s / 2, 13, 2, shade(col, 1.4));
    } else if (type == "材料") {  // an ingot / block
        c.polygon({{6, s - 8}, {10, 12}, {s - 10, 12}, {s - 6, s - 8}}, col);
        c.rect(10, 12, int(s) - 20, 3, shade(col, 1.4));
    } else {  // other goods: a rune stone
        c.circle(s / 2, s / 2, 11, col);
        c.line(s / 2 - 5, s / 2 + 5, s / 2 + 5, s / 2 - 5, 2.5, shade(col, 0.4));
        c.line(s / 2 - 5, s / 2 - 5, s / 2 + 5, s / 2 + 5, 2.5, shade(col, 0.4));
    }
}

void icon_for(const std::string& rel) {
    const std::string key = rel;
    Rgba col = name_color(key);
    bool tf = key.find("textrue/tf/") == 0;
    int s = tf ? 48 : 32;
    Canvas c(s, s);
    auto has = [&](const char* part) { return key.find(part) != std::string::npos; };
    if (g_goods_type.count(key)) {
        goods_icon(c, g_goods_type[key], col);
    } else if (has("textrue/goods/")) {
        c.rect(2, 2, s - 4, s - 4, shade(col, 0.35));
        c.polygon({{s / 2.0, 5}, {s - 6.0, s / 2.0}, {s / 2.0, s - 5.0}, {6, s / 2.0}}, col);
        c.polygon({{s / 2.0, 9}, {s - 11.0, s / 2.0}, {s / 2.0, s / 2.0}}, shade(col, 1.35));
    } else if (has("textrue/skill/") || tf) {
        c.rect(0, 0, s, s, shade(col, 0.3));
        c.circle(s / 2.0, s / 2.0, s * 0.38, col);
        c.line(s * 0.3, s * 0.7, s * 0.7, s * 0.3, s * 0.1, shade(col, 1.5));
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
    c.save(rel);
}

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
            double a = -M_PI / 2 + (k - i / 2.0) * 0.45;
            c.line(24, 26, 24 + std::cos(a) * 14, 26 + std::sin(a) * 14, 3, rgb(0xffffff));
        }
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
    uint32_t seed = hash_of(l.path);
    auto rnd = [&seed]() { seed = seed * 1103515245u + 12345u; return (seed >> 8) % 1000 / 1000.0; };
    switch (l.kind) {
        case 0: c.vgradient(l.col, shade(l.col, 1.6)); break;
        case 1: {  // a jagged ridge, tileable: the profile returns to its start at the right edge
            std::vector<std::pair<double, double>> pts = {{0, double(H)}};
            double base = H * (0.45 + 0.08 * (idx % 3));
            for (int x = 0; x <= W; x += 40) {
                double y = (x == 0 || x == W) ? base : base - rnd() * H * 0.3;
                pts.push_back({double(x), y});
            }
            pts.push_back({double(W), double(H)});
            c.polygon(pts, l.col);
            break;
        }
        case 2:  // trees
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
    for (int k = 2; k <= 7; ++k)
        L.push_back({"ay/BG " + std::to_string(k) + ".png", k % 2 ? 6 : 1, shade(rgb(0x402050), 0.5 + 0.12 * k)});
    const std::pair<const char*, uint32_t> sets[] = {
        {"1_game_background", 0xe0a060}, {"2_game_background", 0x70a0d0}, {"3_game_background", 0xa0d090}};
    for (auto [dir, col] : sets) {
        int last = std::string(dir) == "2_game_background" ? 5 : 7;
        L.push_back({std::string(dir) + "/layers/1.png", 0, rgb(col)});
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
    auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&f](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = uint32_t(s.size() * 2);
    f.write("RIFF", 4); u32(36 + bytes); f.write("WAVE", 4);
    f.write("fmt ", 4); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    f.write("data", 4); u32(bytes);
    f.write(reinterpret_cast<const char*>(s.data()), bytes);
    ++g_sounds;
}

std::vector<int16_t> synth(double secs, int rate, const std::function<double(double)>& wave) {
    std::vector<int16_t> out(size_t(secs * rate));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / rate;
        out[i] = int16_t(std::clamp(wave(t), -1.0, 1.0) * 28000);
    }
    return out;
}

void make_sounds() {
    const int R = 22050;
    uint32_t seed = 7;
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
    write_wav("asset/audio/lvup.wav",
              synth(0.5, R, [&](double t) { double f = t < 0.15 ? 523 : (t < 0.3 ? 659 : 784); return std::exp(-std::fmod(t, 0.15) * 8) * 0.6 * std::sin(2 * M_PI * f * t); }), R);
    // An eight-bar loop: a soft square-ish melody over a bass line, 8 s, seamless at the wrap.
    const double notes[] = {261.6, 329.6, 392.0, 329.6, 293.7, 349.2, 440.0, 349.2,
                            261.6, 329.6, 392.0, 523.3, 493.9, 392.0, 293.7, 261.6};
    const double bass[] = {130.8, 130.8, 174.6, 196.0};
    const int RB = 11025;
    write_wav("asset/audio/bgm.wav",
              synth(8.0, RB, [&](double t) {
                  int n = int(t / 0.5) % 16;
                  double lt = std::fmod(t, 0.5);
                  double env = std::min(1.0, lt * 40) * std::exp(-lt * 3);
                  double m = std::sin(2 * M_PI * notes[n] * t) + 0.3 * std::sin(2 * M_PI * notes[n] * 3 * t);
                  double b = std::sin(2 * M_PI * bass[int(t / 2.0) % 4] * t);
                  return 0.28 * env * m + 0.18 * b;
              }), RB);
}

// ------------------------------------------------------------------ data-driven icons
void collect_pngs(const json& j, std::set<std::string>& out) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s.size() > 4 && s.compare(s.size() - 4, 4, ".png") == 0) out.insert(s);
    } else if (j.is_array() || j.is_object()) {
        for (const auto& v : j) collect_pngs(v, out);
    }
}

std::optional<json> load(const fs::path& p) {
    std::ifstream f(p);
    if (!f) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return util::parse(text);
}

}  // namespace

int main(int argc, char** argv) {
    g_root = argc > 1 ? fs::path(argv[1]) : fs::path(buildpaths::source_dir()) / "res";
    if (!fs::is_directory(g_root / "database")) {
        std::fprintf(stderr, "no game data under %s\n", g_root.string().c_str());
        return 1;
    }
    if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "SDL init failed: %s\n", SDL_GetError());
        return 1;
    }
    // Start from a clean slate so renamed entries leave no stale art behind.
    for (const char* d : {"textrue", "asset/audio"}) fs::remove_all(g_root / d);

    std::set<std::string> pngs, monster_anims, big_anims;
    for (const auto& e : fs::recursive_directory_iterator(g_root)) {
        if (e.path().extension() != ".json") continue;
        auto j = load(e.path());
        if (!j) {
            std::fprintf(stderr, "cannot parse %s\n", e.path().string().c_str());
            return 1;
        }
        collect_pngs(*j, pngs);
        std::string name = e.path().filename().string();
        if (name == "GoodsDataBase.json")
            for (const auto& g : *j) g_goods_type[util::str(g, "img")] = util::str(g, "type");
        if (name == "mosterData.json" || name == "WorldBossData.json" || name == "Wh.json") {
            for (const auto& m : *j) {
                std::string anim = util::str(m, "anim");
                if (anim.empty()) continue;
                monster_anims.insert(anim);
                std::string q = util::str(m, "quality");
                if (q == "领主级" || q == "BOSS级" || q == "深渊级" || q == "试炼Boss") big_anims.insert(anim);
            }
        }
    }
    make_heroes();
    make_monsters(monster_anims, big_anims);
    make_equipment_icons();
    make_ui();
    make_backgrounds();
    for (const auto& p : pngs)
        if (p.rfind("textrue/anim/", 0) != 0 && !fs::exists(g_root / p)) icon_for(p);
    make_sounds();
    IMG_Quit();
    SDL_Quit();
    std::printf("wrote %d images and %d sounds under %s\n", g_images, g_sounds, g_root.string().c_str());
    return 0;
}
