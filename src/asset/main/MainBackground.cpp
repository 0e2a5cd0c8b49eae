/*
 * Draws eight repeating picture layers behind the battlefield and moves seven of them at rates
 * that depend on the map and on whether the hero walks. Each frame _process advances the scroll
 * values, and _draw defers the painting until the frame's windows are known. The deferred step
 * first tries to show one cached offscreen picture of all layers, repainted only when its key
 * changes, and otherwise draws the layers one by one. Both ways leave out what opaque rows of
 * higher layers or windows hide, using the same cell walk over a picture's coverage. Layer order
 * is back to front throughout, and names, motion factors, picture sets and rates share that index.
 */
#include "asset/main/MainBackground.h"

#include <algorithm>
#include <cmath>

#include "asset/main/Groups.h"
#include "engine/Canvas.h"
#include "engine/SceneTree.h"

namespace {
const char* kLayerNames[8] = {"pg_bg", "pg_sky_1", "pg_sky_2", "pg_sky_3", "pg_sky_4", "pg_sky_5", "pg_sky_6", "pg_land"};
// Multiplies a layer's scroll in BgLayer::offset, so with equal scroll the far layers at the front
// of the table move less than the near ones.
const double kMotion[8] = {0.2, 0.3, 0.4, 0.55, 0.7, 0.85, 1.0, 1.0};
}  // namespace

namespace {
using Bands = std::vector<std::pair<double, double>>;

// Adds [a, b) to sorted, merged bands.
void add_band(Bands& bands, double a, double b) {
    if (b <= a) return;
    bands.push_back({a, b});
    std::sort(bands.begin(), bands.end());
    Bands merged;
    for (auto& r : bands) {
        // After sorting, a band can only meet the last merged one. Touching bands join too: [0,
        // 16) and [16, 32) become [0, 32), which leaves fewer rectangles to test later.
        if (!merged.empty() && r.first <= merged.back().second) merged.back().second = std::max(merged.back().second, r.second);
        else merged.push_back(r);
    }
    bands.swap(merged);
}

}  // namespace

void BgLayer::_draw() {
    // MainBackground::_draw sets the flag on its layers; drawing here as well would paint them
    // twice.
    if (!drawn_by_background) draw_visible({});
}

void BgLayer::draw_visible(const std::vector<eng::Rect2>& hidden) {
    eng::Canvas* c = tree() ? tree()->canvas : nullptr;
    if (!c || texture.empty()) return;
    const eng::Vec2 screen = c->screen_size();
    const eng::TextureInfo info = c->texture(texture, screen);
    if (!info.coverage) {
        // Without coverage data the whole picture is repeated and `hidden` is not used. The width
        // keeps the picture's proportions at screen height: 400 by 200 on a screen 800 tall gives
        // 1600. A picture of unknown size is stretched to one screen.
        const double tw = (info.w > 0 ? info.w : screen.x) * screen.y / (info.h > 0 ? info.h : screen.y);
        for (double x = offset(tw); x < screen.x; x += tw) c->draw_texture(texture, {x, 0}, {tw, screen.y});
        return;
    }
    parts(info, screen, screen.y, hidden, [&](eng::Vec2 at, eng::Vec2 size, eng::Vec2 uv0, eng::Vec2 uv1, bool opaque) {
        c->draw_texture_part(info, at, size, uv0, uv1, opaque);
    });
}

double BgLayer::offset(double tw) const {
    // fmod keeps the sign of the scroll, so a positive rest is moved one width left. With a width
    // of 100, a shift of 250 gives 50 and then -50, while -30 stays -30. The result lies above -tw
    // and at most 0, so repeats starting there leave no gap at the left edge.
    double off = std::fmod(scroll * motion_scale, tw);
    if (off > 0) off -= tw;
    return off;
}

template <class Put>
void BgLayer::parts(const eng::TextureInfo& info, eng::Vec2 screen, double out_h, const std::vector<eng::Rect2>& hidden,
                    Put&& put) const {
    const eng::Coverage* cov = info.coverage;
    const double w = info.w, h = info.h;
    const double tw = w * screen.y / h;  // fit the screen's height, repeat across
    const double off = offset(tw);
    std::vector<std::pair<double, double>> cut;  // x spans hidden over the whole of a row
    for (int row = 0; row < cov->rows; ++row) {
        // The last row may be cut short: at a height of 100 with cells of 16, row 6 runs from 96
        // to 100, not to 112. Without the limit it would sample past the picture's end.
        const double v0 = double(row * cov->cell) / h, v1 = std::min(h, double((row + 1) * cov->cell)) / h;
        const double y0 = v0 * out_h, y1 = v1 * out_h;
        cut.clear();
        // A rectangle counts only if it spans the row's full height. One that covers half a row
        // hides nothing, so the row is drawn whole rather than split.
        for (const auto& r : hidden)
            if (r.pos.y <= y0 && y1 <= r.pos.y + r.size.y && r.size.x > 0) cut.push_back({r.pos.x, r.pos.x + r.size.x});
        std::sort(cut.begin(), cut.end());
        // A shortcut for one span as wide as the screen. Several spans that cover it only together
        // are not caught here, but the cutting loop below then puts out nothing.
        if (!cut.empty() && cut.front().first <= 0 && cut.front().second >= screen.x) continue;  // all hidden
        for (int col = 0; col < cov->cols;) {
            if (cov->at(col, row) == eng::Coverage::Empty) {
                ++col;
                continue;
            }
            // A run of opaque cells, or of cells with some see-through pixels.
            const bool opaque = cov->at(col, row) == eng::Coverage::Opaque;
            // Neighbouring cells of one kind go out as a single piece. Opaque and partly
            // see-through cells are kept apart because the flag passed to put holds for the whole
            // piece.
            int end = col + 1;
            while (end < cov->cols && cov->at(end, row) != eng::Coverage::Empty &&
                   (cov->at(end, row) == eng::Coverage::Opaque) == opaque)
                ++end;
            const double u0 = double(col * cov->cell) / w, u1 = std::min(w, double(end * cov->cell)) / w;
            for (double x = off; x < screen.x; x += tw) {
                // The run on screen, less the spans hidden over the whole row.
                double a = std::max(0.0, x + u0 * tw);
                const double run_end = std::min(screen.x, x + u1 * tw);
                // Turns a screen position back into a place in the picture, so a cut piece shows
                // the pixels it would have shown uncut. With x at -50 and a width of 200, screen
                // position 50 gives 0.5.
                auto u_at = [&](double sx) { return (sx - x) / tw; };
                // Steps through the sorted spans, which may overlap, and puts out the gaps; the
                // extra pass handles what follows the last span. A run 0 to 100 with spans 20 to
                // 40 and 30 to 60 gives the pieces 0 to 20 and 60 to 100.
                for (size_t i = 0; a < run_end && i <= cut.size(); ++i) {
                    const double b = i < cut.size() ? std::min(run_end, cut[i].first) : run_end;
                    if (b > a) put(eng::Vec2{a, y0}, eng::Vec2{b - a, y1 - y0}, eng::Vec2{u_at(a), v0}, eng::Vec2{u_at(b), v1}, opaque);
                    if (i < cut.size()) a = std::max(a, cut[i].second);
                }
            }
            col = end;
        }
    }
}

std::vector<std::pair<double, double>> BgLayer::opaque_bands(double out_h) const {
    Bands out;
    eng::Canvas* c = tree() ? tree()->canvas : nullptr;
    // A hidden or faded layer covers nothing, whatever its picture holds, since what lies below
    // would show through.
    if (!c || texture.empty() || !visible || modulate_alpha < 1) return out;
    const eng::TextureInfo info = c->texture(texture, c->screen_size());
    if (!info.coverage || info.h <= 0) return out;
    const double sy = out_h > 0 ? out_h : c->screen_size().y, h = info.h;
    // Rows count only when opaque over the picture's full width. As the picture repeats sideways,
    // such a row stays covered wherever the scroll stands.
    for (int row = 0; row < info.coverage->rows; ++row)
        if (info.coverage->opaque_row[size_t(row)])
            add_band(out, row * info.coverage->cell / h * sy, std::min(h, double((row + 1) * info.coverage->cell)) / h * sy);
    return out;
}

namespace {
const char* kComposed = "MainBackground";
}  // namespace

bool MainBackground::draw_composed(eng::Canvas& c) {
    // The layers go into one picture as tall as theirs and as wide as the screen, drawn over the
    // screen in one opaque pass: a row of the picture stands for the same screen rows that each
    // layer's own row would fill, so the screen shows the same pixels. It is painted again only when
    // a layer moved or changed. It needs an opaque back layer and every picture of one height.
    if (c.alpha < 1 || !layers[0]->visible || layers[0]->modulate_alpha < 1) return false;
    const eng::Vec2 screen = c.screen_size();
    std::array<eng::TextureInfo, 8> info{};
    int h = 0;
    for (int i = 0; i < 8; ++i) {
        BgLayer* l = layers[size_t(i)];
        // A skipped layer keeps a default info entry, and the later loops know it by its null tex.
        // The back layer may not be skipped, since nothing else fills the gaps.
        if (!l->visible || l->texture.empty()) {
            if (i == 0) return false;
            continue;
        }
        info[size_t(i)] = c.texture(l->texture, screen);
        const eng::TextureInfo& t = info[size_t(i)];
        if (!t.coverage || t.w <= 0 || t.h <= 0 || (h && t.h != h)) return false;
        h = t.h;
    }
    const eng::Coverage& back = *info[0].coverage;
    // One back row with a see-through pixel rules this way out, because the finished picture is
    // drawn over the screen as opaque.
    if (std::find(back.opaque_row.begin(), back.opaque_row.end(), false) != back.opaque_row.end()) return false;
    const int w = int(std::ceil(screen.x));

    // Three numbers for the picture and the screen, then three for each layer: texture, offset and
    // alpha. The offset stands in for the raw scroll, so a layer that has moved by exactly one
    // repeat compares equal and needs no repaint.
    std::vector<double> key{double(w), double(h), screen.y};
    for (int i = 0; i < 8; ++i) {
        const BgLayer* l = layers[size_t(i)];
        const eng::TextureInfo& t = info[size_t(i)];
        key.insert(key.end(), {double(reinterpret_cast<uintptr_t>(t.tex)), t.tex ? l->offset(t.w * screen.y / t.h) : 0,
                               l->modulate_alpha});
    }
    // The last test catches an offscreen picture that no longer has a texture although the key
    // still matches.
    if (composed_canvas_ != &c || key != composed_key_ || !c.offscreen(kComposed).tex) {
        // Top layer down, the rows that the layers above cover whole.
        std::array<std::vector<eng::Rect2>, 8> hidden{};
        std::vector<eng::Rect2> acc;
        for (int i = 7; i >= 0; --i) {
            // Stored before the layer's own bands are added, so a layer is hidden by those above
            // it and never by itself.
            hidden[size_t(i)] = acc;
            if (!info[size_t(i)].tex) continue;
            // Bands are asked for in picture rows, since parts below also works on an output h
            // tall. The huge width makes each rectangle cover any column.
            for (auto& b : layers[size_t(i)]->opaque_bands(h)) acc.push_back({{-1e9, b.first}, {2e9, b.second - b.first}});
        }
        std::vector<eng::Canvas::Quad> quads;
        for (int i = 0; i < 8; ++i) {
            const eng::TextureInfo& t = info[size_t(i)];
            const double a = layers[size_t(i)]->modulate_alpha;
            if (!t.tex || a <= 0) continue;
            const eng::Canvas::Pixels* px = c.pixels(layers[size_t(i)]->texture);
            // Giving up here leaves composed_key_ untouched, so the old picture is not taken for
            // the new state and the next frame tries again.
            if (!px || px->w != t.w || px->h != t.h) return false;
            layers[size_t(i)]->parts(t, screen, h, hidden[size_t(i)],
                                     [&](eng::Vec2 at, eng::Vec2 size, eng::Vec2 uv0, eng::Vec2 uv1, bool opaque) {
                                         // An opaque cell of a faded layer must still be blended,
                                         // so the flag holds only at full alpha.
                                         quads.push_back({px, at, at + size, uv0, uv1, a, opaque && a >= 1});
                                     });
        }
        if (!c.paint_offscreen(kComposed, w, h, eng::kWindowClear, quads)) return false;
        composed_canvas_ = &c;
        composed_key_ = std::move(key);
    }
    // Over the screen, but for bands of rows hidden by this frame's windows over their whole
    // height (cut out across what the windows span). Bands cut alike go as one rectangle: a
    // software renderer pays for the edges of each.
    const eng::TextureInfo pic = c.offscreen(kComposed);
    // Screen pixels for one picture row. With h at 180 and a screen 720 tall this is 4, so the
    // band from row 8 to 16 covers 32 to 64 on the screen.
    const double k = screen.y / h;
    constexpr int kBand = 8;  // picture rows a band
    using Spans = std::vector<std::pair<double, double>>;
    auto cut_of = [&](int r0) {
        const double y0 = r0 * k, y1 = std::min(h, r0 + kBand) * k;
        Spans cut;
        for (const auto& r : c.covers)
            if (r.pos.y <= y0 && y1 <= r.pos.y + r.size.y && r.size.x > 0) cut.push_back({r.pos.x, r.pos.x + r.size.x});
        std::sort(cut.begin(), cut.end());
        return cut;
    };
    for (int r0 = 0; r0 < h;) {
        const Spans cut = cut_of(r0);
        int r1 = std::min(h, r0 + kBand);
        while (r1 < h && cut_of(r1) == cut) r1 = std::min(h, r1 + kBand);
        const double y0 = r0 * k, y1 = r1 * k;
        double a = 0;
        for (size_t i = 0; a < screen.x && i <= cut.size(); ++i) {
            const double b = i < cut.size() ? std::min(screen.x, cut[i].first) : screen.x;
            if (b > a)
                c.draw_texture_part(pic, {a, y0}, {b - a, y1 - y0}, {a / w, double(r0) / h}, {b / w, double(r1) / h}, true);
            if (i < cut.size()) a = std::max(a, cut[i].second);
        }
        r0 = r1;
    }
    return true;
}

void MainBackground::_draw() {
    eng::Canvas* c = tree() ? tree()->canvas : nullptr;
    if (!c) return;
    for (auto* l : layers) l->drawn_by_background = true;
    // The painting runs later, when the background may already be gone, so it holds a reference
    // that it checks rather than a bare this.
    c->defer([c, self = eng::NodeRef(this)] {
        auto* bg = self.as<MainBackground>();
        if (!bg || bg->draw_composed(*c)) return;
        // Each layer on its own, top layer down, what hides each: this frame's opaque windows, and
        // the rows that the layers above cover whole. Nothing is hidden behind a see-through
        // background (a fading scene) but the windows.
        std::vector<std::vector<eng::Rect2>> hidden(8);
        std::vector<eng::Rect2> acc = c->covers;
        const double base_alpha = c->alpha;
        for (int i = 7; i >= 0; --i) {
            hidden[size_t(i)] = acc;
            if (base_alpha < 1 || !bg->layers[i]->visible) continue;
            for (auto& b : bg->layers[i]->opaque_bands()) acc.push_back({{-1e9, b.first}, {2e9, b.second - b.first}});
        }
        for (int i = 0; i < 8; ++i) {
            BgLayer* l = bg->layers[i];
            if (!l->visible) continue;
            // Layer alpha is multiplied with the scene's and not put in its place, so a fading
            // scene fades the layers too. The scene's value goes back after the loop for whatever
            // is drawn next.
            c->alpha = base_alpha * l->modulate_alpha;
            l->draw_visible(hidden[size_t(i)]);
        }
        c->alpha = base_alpha;
    });
}

MainBackground::MainBackground(BattleEnv& env) : eng::Node2D("MainBackground"), env_(env) {
    for (int i = 0; i < 8; ++i) {
        layers[i] = make_child<BgLayer>(kLayerNames[i]);
        layers[i]->motion_scale = kMotion[i];
    }
    auto first = layer_set(0);
    for (int i = 0; i < 7; ++i) layers[i]->texture = "textrue/background/" + first[i];
    layers[7]->texture = kGround;
    bind(groups::background::changeBackGround, [this](const eng::Args& a) { changeBackGround(static_cast<int>(eng::arg_int(a, 0))); });
}

void MainBackground::_ready() { add_to_group(groups::background::group); }

std::array<std::string, 7> MainBackground::layer_set(int id) {
    auto seq = [](const std::string& dir, int from, int to) {
        std::array<std::string, 7> a{};
        // Numbered files start at slot 1 and the caller fills slot 0. From 2 to 6, file 2 lands in
        // slot 1 and file 6 in slot 5, which leaves slot 6 empty.
        for (int i = from; i <= to; ++i) a[i - from + 1] = dir + std::to_string(i) + ".png";
        return a;
    };
    std::array<std::string, 7> a{};
    switch (id) {
        case 1:
            return {"Layers/sky_lightened.png", "Layers/cloud_lonely.png", "Layers/clouds_bg.png",
                    "Layers/glacial_mountains_lightened.png", "Layers/clouds_mg_3.png", "Layers/clouds_mg_2.png",
                    "Layers/clouds_mg_1.png"};
        case 2: a = seq("NightForest/Layers/", 2, 6); a[0] = "NightForest/Layers/1.png"; return a;
        case 3: return {"map3/far.png", "map3/foregound-merged.png", "", "", "", "", ""};
        case 4:
            // The two gaps are deliberate positions: a picture's slot also decides its motion
            // factor and its rate, so closing them up would change how the last one moves.
            return {"map4/Hills Layer 01.png", "map4/Hills Layer 02.png", "map4/Hills Layer 03.png",
                    "map4/Hills Layer 04.png", "", "", "map4/Hills Layer 05.png"};
        case 5: a = seq("3_game_background/layers/", 2, 7); a[0] = "3_game_background/layers/1.png"; return a;
        case 6: a = seq("1_game_background/layers/", 2, 7); a[0] = "1_game_background/layers/1.png"; return a;
        case 7:
            a[0] = "ay/BG 1.png";
            for (int i = 2; i <= 7; ++i) a[i - 1] = "ay/BG " + std::to_string(i) + ".png";
            return a;
        case -1: return {"ysmap/background1.png", "Layers/cloud_lonely.png", "ysmap/background2.png", "ysmap/background3.png", "", "", ""};
        case -2: return {"ysmap2/background.png", "ysmap2/background2.png", "ysmap2/background3.png", "ysmap2/background4.png", "", "", ""};
        // Also serves id 0 and any id without a case of its own.
        default: a = seq("2_game_background/layers/", 2, 5); a[0] = "2_game_background/layers/1.png"; return a;
    }
}

void MainBackground::changeBackGround(int lv) {
    // The id selects the scroll rates in _process as well as the pictures. Scroll values are not
    // reset, so the new pictures carry on from the old positions.
    map_id = lv;
    auto set = layer_set(lv);
    for (int i = 0; i < 7; ++i) layers[i]->texture = set[i].empty() ? "" : "textrue/background/" + set[i];
    layers[7]->texture = kGround;
}

double MainBackground::rate(int id, int layer, bool walking, double s) {
    if (id == 1) {
        // Positive rates move a picture right, negative ones left. At a speed of 15 these are -15,
        // 15, 10, -15, -15, 15 and -15 before the motion factor. On this map only layer 3 waits
        // for the hero to walk; the others drift all the time.
        const double r[7] = {-s, s, s * 10 / 15, -s, -s, s, -s};
        return layer == 3 && !walking ? 0 : r[layer];
    }
    if (id == -1 || id == -2) {
        const double r[7] = {-s, -(s + 3), -(s + 8), -s, -s, 0, 0};
        return layer == 3 && !walking ? 0 : r[layer];
    }
    if (id == 7) {
        // The back picture stands still, the next two drift at all times, and those from layer 3
        // up need a walking hero.
        const double r[7] = {0, s, s * 10 / 15, -s, -s, -s, -s};
        return layer >= 3 && !walking ? 0 : r[layer];
    }
    const double r[7] = {-s, s, s * 10 / 15, -s, -s, s, -s};
    return walking ? r[layer] : 0;
}

void MainBackground::_process(double dt) {
    bool walking = env_.walk_status() == WalkStatus::WALK;
    // Stops before layer 7, so the ground's scroll is not advanced here.
    for (int i = 0; i < 7; ++i) layers[i]->scroll += rate(map_id, i, walking, sky_speed) * dt;
}
