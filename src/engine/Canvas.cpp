/*
 * Draws images, rectangles and text into ImGui's background or foreground list, and loads and
 * caches the pictures they use. Between begin_frame() and end_frame() the background list is split
 * into channels, so that defer() can hold a place in the drawing order and fill it at the end of
 * the frame. Two passes over finished draw data, leave_out_hidden_windows() and spread_fans(),
 * reduce or rearrange what is to be rendered. paint_offscreen() composes pictures on the CPU from
 * the copies kept by pixels() and uploads the result as a texture.
 */
#include "engine/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL.h>
#include <SDL_image.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "engine/Fonts.h"
#include "engine/UiTextLog.h"

namespace eng {

static ImU32 to_u32(Color c, double alpha) {
    // Clamps to 0..1 and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
    auto b = [](double v) { return int(v < 0 ? 0 : v > 1 ? 255 : v * 255.0 + 0.5); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha));
}

Canvas::Canvas(SDL_Renderer* renderer, std::filesystem::path res_root)
    : renderer_(renderer), res_root_(std::move(res_root)), splitter_(std::make_unique<ImDrawListSplitter>()) {}

// Has to run while the renderer still exists, because SDL destroys a renderer's textures along
// with it.
Canvas::~Canvas() {
    for (auto& [k, e] : cache_) {
        if (e.tex) SDL_DestroyTexture(e.tex);
        if (e.opaque) SDL_DestroyTexture(e.opaque);
    }
    if (placeholder_) SDL_DestroyTexture(placeholder_);
    // For these pictures info.opaque is the same texture as info.tex, so just one of the two is
    // destroyed.
    for (auto& [k, o] : offscreen_) SDL_DestroyTexture(o.info.tex);
}

SDL_Texture* Canvas::placeholder() {
    // Built on first need and then shared. Without a renderer it stays null, so users of the
    // result must accept a null texture.
    if (placeholder_ || !renderer_) return placeholder_;
    // A magenta and grey checker: plainly a stand-in, stretched to the size asked for.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    auto* px = static_cast<Uint32*>(s->pixels);
    const Uint32 a = SDL_MapRGBA(s->format, 200, 0, 200, 220);
    const Uint32 b = SDL_MapRGBA(s->format, 90, 90, 90, 220);
    // The pitch is in bytes, so a quarter of it is the row length in pixels. x / 4 + y / 4 changes
    // parity every 4 pixels: (0,0) is grey and (4,0) magenta.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) px[y * (s->pitch / 4) + x] = ((x / 4 + y / 4) % 2) ? a : b;
    placeholder_ = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    return placeholder_;
}

namespace {

// The cells of a picture that hold any pixel, and those whose pixels all cover what is under them.
std::shared_ptr<const Coverage> coverage_of(SDL_Surface* s) {
    auto c = std::make_shared<Coverage>();
    // Rounded up so that the remainder gets a cell of its own: with cells of 16, a width of 100
    // would give 115 / 16 = 7 columns, the last 4 pixels wide.
    c->cols = (s->w + c->cell - 1) / c->cell;
    c->rows = (s->h + c->cell - 1) / c->cell;
    // Everything starts out opaque, which is already the answer for a picture without alpha,
    // palette or colour key; such a picture skips the scan.
    c->cells.assign(size_t(c->cols) * size_t(c->rows), Coverage::Opaque);
    c->opaque_row.assign(size_t(c->rows), true);
    if (SDL_ISPIXELFORMAT_ALPHA(s->format->format) || SDL_ISPIXELFORMAT_INDEXED(s->format->format) || s->format->Amask ||
        SDL_HasColorKey(s)) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        // Null means the coverage is unknown; texture() then makes no opaque twin.
        if (!rgba) return nullptr;
        SDL_LockSurface(rgba);
        for (int row = 0; row < c->rows; ++row)
            for (int col = 0; col < c->cols; ++col) {
                bool any = false, all = true;
                // The limits stop at the picture's edge, so a cut-off cell is judged by the pixels
                // it really has.
                for (int y = row * c->cell; y < std::min(s->h, (row + 1) * c->cell); ++y) {
                    const auto* px = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
                    for (int x = col * c->cell; x < std::min(s->w, (col + 1) * c->cell); ++x) {
                        // RGBA32 is defined by byte order, so alpha is the fourth byte on any
                        // machine.
                        const uint8_t a = px[size_t(x) * 4 + 3];
                        any = any || a != 0;
                        all = all && a == 255;
                    }
                }
                c->cells[size_t(row) * size_t(c->cols) + size_t(col)] =
                    all ? Coverage::Opaque : any ? Coverage::Partial : Coverage::Empty;
                // A single cell that is not fully opaque disqualifies its whole row.
                if (!all) c->opaque_row[size_t(row)] = false;
            }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    return c;
}

}  // namespace

TextureInfo Canvas::texture(const std::string& path, Vec2 fallback_size) {
    auto it = cache_.find(path);
    if (it == cache_.end()) {
        // The entry is stored even when loading fails, so a missing file is not read from disk
        // again on every draw. The fallback size is not stored, since each caller brings its own.
        Entry e;
        if (renderer_ && !path.empty()) {
            if (SDL_Surface* s = IMG_Load((res_root_ / path).string().c_str())) {
                e.tex = SDL_CreateTextureFromSurface(renderer_, s);
                e.w = s->w;
                e.h = s->h;
                e.coverage = coverage_of(s);
                // The second, unblended texture is made only when some cell is fully opaque;
                // otherwise no part of the picture could be drawn as a plain copy.
                if (e.coverage && std::find(e.coverage->cells.begin(), e.coverage->cells.end(), Coverage::Opaque) !=
                                      e.coverage->cells.end()) {
                    e.opaque = SDL_CreateTextureFromSurface(renderer_, s);
                    if (e.opaque) SDL_SetTextureBlendMode(e.opaque, SDL_BLENDMODE_NONE);
                }
                SDL_FreeSurface(s);
            }
        }
        it = cache_.emplace(path, e).first;
    }
    // The coverage pointer is borrowed from the cache entry and must not outlive it.
    if (it->second.tex)
        return {it->second.tex, it->second.w, it->second.h, false, it->second.coverage.get(), it->second.opaque};
    return {placeholder(), int(fallback_size.x), int(fallback_size.y), true};
}

void clear_window(SDL_Renderer* renderer) {
    auto b = [](float v) { return Uint8(v * 255.f + 0.5f); };
    SDL_SetRenderDrawColor(renderer, b(kWindowClear.r), b(kWindowClear.g), b(kWindowClear.b), b(kWindowClear.a));
    SDL_RenderClear(renderer);
}

void Canvas::leave_out_hidden_windows(ImDrawData& dd) const {
    ImGuiContext* g = ImGui::GetCurrentContext();
    // A modal popup or the window switcher dims through the lists of the windows under it.
    if (!g || covers.empty() || ImGui::GetTopMostPopupModal() || g->NavWindowingTarget) return;
    std::unordered_map<const ImDrawList*, const ImGuiWindow*> owner;
    // Lists that belong to no window, such as the background and foreground lists, are not found
    // here and are kept.
    for (const ImGuiWindow* w : g->Windows) owner[w->DrawList] = w;
    auto window_of = [&](const ImDrawList* l) {
        auto it = owner.find(l);
        return it == owner.end() ? nullptr : it->second;
    };
    auto inside = [](const ImRect& r, const Rect2& c) {
        return r.Min.x >= c.pos.x && r.Min.y >= c.pos.y && r.Max.x <= c.pos.x + c.size.x && r.Max.y <= c.pos.y + c.size.y;
    };
    int kept = 0;
    for (int i = 0; i < dd.CmdListsCount; ++i) {
        ImDrawList* l = dd.CmdLists[i];
        bool hidden = false;
        if (const ImGuiWindow* w = window_of(l)) {
            // Child windows draw inside their root window's rectangle.
            const ImGuiWindow* root = w->RootWindow ? w->RootWindow : w;
            // The test uses the whole window rectangle, so a window that sticks out of the cover
            // at any side is drawn in full.
            const ImRect r(root->Pos, ImVec2(root->Pos.x + root->Size.x, root->Pos.y + root->Size.y));
            // Lists are drawn in order, so only a later one can lie on top.
            for (int j = i + 1; j < dd.CmdListsCount && !hidden; ++j) {
                const ImGuiWindow* over = window_of(dd.CmdLists[j]);
                // A child window does not count as a cover, nor does the window's own root. covers
                // and cover_windows run in parallel: rectangle k belongs to the window whose ID is
                // at k.
                if (!over || over->RootWindow != over || over == root) continue;
                for (size_t k = 0; k < covers.size() && !hidden; ++k)
                    hidden = cover_windows[k] == over->ID && inside(r, covers[k]);
            }
        }
        if (hidden) {
            // The totals have to match the lists that remain, because a renderer may size its
            // buffers from them.
            dd.TotalVtxCount -= l->VtxBuffer.Size;
            dd.TotalIdxCount -= l->IdxBuffer.Size;
        } else {
            // Compacts in place. kept never exceeds i, so the later lists still to be examined are
            // not overwritten.
            dd.CmdLists[kept++] = l;
        }
    }
    dd.CmdListsCount = kept;
}

namespace {

// Twice the signed area of the triangle a b c.
double cross(const ImVec2& a, const ImVec2& b, const ImVec2& c) {
    // For (0,0), (4,0), (0,3) this gives 4 * 3 - 0 = 12, twice the area of 6; the opposite
    // direction gives -12. convex() uses the sign and spread_fans() the size.
    return double(b.x - a.x) * double(c.y - a.y) - double(b.y - a.y) * double(c.x - a.x);
}

// The fan of triangles (a p0 p1) (a p1 p2) ... starting at idx[t] over [t, end), of one colour and
// texel, as its polygon a p0 p1 ...; `end` the end of the run.
size_t fan_at(const ImDrawIdx* idx, size_t t, size_t n, const ImDrawVert* vtx, std::vector<ImDrawIdx>& poly) {
    const ImDrawVert& apex = vtx[idx[t]];
    auto alike = [&](ImDrawIdx k) {
        const ImDrawVert& v = vtx[k];
        return v.col == apex.col && v.uv.x == apex.uv.x && v.uv.y == apex.uv.y;
    };
    // poly keeps its old content here; the caller rejects a single triangle by its count before
    // looking at poly.
    if (!alike(idx[t + 1]) || !alike(idx[t + 2])) return t + 3;
    size_t e = t + 3;
    while (e + 3 <= n && idx[e] == idx[t] && idx[e + 1] == idx[e - 1] && alike(idx[e + 2])) e += 3;
    // The indices 0 1 2, 0 2 3, 0 3 4 become 0 1 and then each triangle's third index: 0 1 2 3 4.
    // A run of k triangles has k + 2 corners.
    poly.assign({idx[t], idx[t + 1]});
    for (size_t k = t; k < e; k += 3) poly.push_back(idx[k + 2]);
    return e;
}

// Whether the polygon turns one way only (straight runs allowed) and encloses some area.
bool convex(const std::vector<ImDrawIdx>& poly, const ImDrawVert* vtx) {
    const size_t m = poly.size();
    double sign = 0;
    for (size_t i = 0; i < m; ++i) {
        const double c = cross(vtx[poly[i]].pos, vtx[poly[(i + 1) % m]].pos, vtx[poly[(i + 2) % m]].pos);
        // Points in a straight line or on top of each other give no turn and are passed over. If
        // there is nothing else, sign stays 0 and the polygon is refused.
        if (c == 0) continue;
        if (sign == 0) sign = c;
        else if ((c > 0) != (sign > 0)) return false;
    }
    return sign != 0;
}

}  // namespace

// Replaces fans, whose triangles all meet in one corner, by another division of the same polygon.
// It works in place: m corners take m - 2 triangles either way, so the new indices fill exactly
// the old slots and no counts or offsets change. With 5 corners, two ears and the last triangle
// make the same 9 indices.
void Canvas::spread_fans(ImDrawData& dd) {
    // A fan of fewer triangles is a quad or close to one: nothing to gain.
    constexpr size_t kMinFan = 3, kMaxCorners = 512;
    std::vector<ImDrawIdx> poly, ring, out;
    for (int l = 0; l < dd.CmdListsCount; ++l) {
        ImDrawList* list = dd.CmdLists[l];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // A callback command carries no triangles of its own to rearrange.
            if (cmd.UserCallback || cmd.ElemCount < 3 * kMinFan) continue;
            ImDrawIdx* idx = list->IdxBuffer.Data + cmd.IdxOffset;
            // Indices count from the command's vertex offset, so the vertex pointer is moved by
            // the same amount.
            const ImDrawVert* vtx = list->VtxBuffer.Data + cmd.VtxOffset;
            const size_t n = cmd.ElemCount - cmd.ElemCount % 3;
            for (size_t t = 0; t + 3 <= n;) {
                const size_t e = fan_at(idx, t, n, vtx, poly);
                // The search below scans the whole ring for each ear, so its cost grows with the
                // square of the corners; the upper limit bounds that. A rejected run is passed
                // over as a whole with its indices untouched.
                if ((e - t) / 3 < kMinFan || poly.size() > kMaxCorners || !convex(poly, vtx)) {
                    t = e;
                    continue;
                }
                // Clip the smallest ear first: the corners' short steps go before the long sides.
                // Each ear of a convex polygon lies inside it, so the triangles tile the same shape.
                ring = poly;
                out.clear();
                while (ring.size() > 3) {
                    const size_t m = ring.size();
                    size_t best = 0;
                    double best_area = 0;
                    for (size_t i = 0; i < m; ++i) {
                        const double a = std::abs(cross(vtx[ring[(i + m - 1) % m]].pos, vtx[ring[i]].pos, vtx[ring[(i + 1) % m]].pos));
                        // The strict comparison keeps the first of several equal ears, so the
                        // result is the same from frame to frame.
                        if (i == 0 || a < best_area) {
                            best = i;
                            best_area = a;
                        }
                    }
                    // Previous, clipped and next corner, in ring order, so the triangle keeps the
                    // polygon's direction.
                    out.insert(out.end(), {ring[(best + m - 1) % m], ring[best], ring[(best + 1) % m]});
                    ring.erase(ring.begin() + long(best));
                }
                // The three corners left over are the last triangle.
                out.insert(out.end(), ring.begin(), ring.end());
                std::copy(out.begin(), out.end(), idx + t);
                t = e;
            }
        }
    }
}

void Canvas::begin_frame() {
    // Covers hold for one frame and have to be declared anew in the next.
    covers.clear();
    cover_windows.clear();
    deferred_.clear();
    ImDrawList* bg = ImGui::GetBackgroundDrawList();
    splitter_->Split(bg, kChannels);
    splitter_->SetCurrentChannel(bg, 0);
    channel_ = 0;
    in_frame_ = true;
}

void Canvas::defer(std::function<void()> fn) {
    // Runs at once outside a frame, on the foreground list, which is not split, and when no two
    // further channels are left. The drawing order is still right then; only the postponement is
    // lost.
    if (!in_frame_ || foreground || channel_ + 2 >= kChannels) {
        fn();
        return;
    }
    // From channel 0, the deferred drawing gets channel 1 and whatever follows goes to 2, so it
    // lands between them although it runs last. Alpha is stored because it may have changed by
    // then.
    deferred_.push_back({channel_ + 1, alpha, std::move(fn)});
    channel_ += 2;
    splitter_->SetCurrentChannel(ImGui::GetBackgroundDrawList(), channel_);
}

void Canvas::end_frame() {
    if (!in_frame_) return;
    ImDrawList* bg = ImGui::GetBackgroundDrawList();
    const double keep_alpha = alpha;
    const bool keep_fg = foreground;
    for (auto& d : deferred_) {
        splitter_->SetCurrentChannel(bg, d.channel);
        alpha = d.alpha;
        foreground = false;
        d.fn();
    }
    deferred_.clear();
    alpha = keep_alpha;
    foreground = keep_fg;
    // Joins the channels in numeric order into one list; until then the deferred parts are not in
    // their place.
    splitter_->Merge(bg);
    in_frame_ = false;
}

const Canvas::Pixels* Canvas::pixels(const std::string& path) {
    auto it = pixels_.find(path);
    // May be null: a picture that failed to load is remembered as such and not read again.
    if (it != pixels_.end()) return it->second.get();
    std::unique_ptr<Pixels> p;
    if (!path.empty())
        if (SDL_Surface* s = IMG_Load((res_root_ / path).string().c_str())) {
            if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
                p = std::make_unique<Pixels>();
                p->w = argb->w;
                p->h = argb->h;
                p->argb.resize(size_t(p->w) * size_t(p->h));
                SDL_LockSurface(argb);
                // Copied row by row because SDL may pad its rows. The copy has no gaps, so a pixel
                // is found at y * w + x.
                for (int y = 0; y < p->h; ++y)
                    std::memcpy(&p->argb[size_t(y) * size_t(p->w)],
                                static_cast<const uint8_t*>(argb->pixels) + size_t(y) * size_t(argb->pitch),
                                size_t(p->w) * 4);
                SDL_UnlockSurface(argb);
                SDL_FreeSurface(argb);
            }
            SDL_FreeSurface(s);
        }
    return pixels_.emplace(path, std::move(p)).first->second.get();
}

namespace {

// The pixels whose centres lie in [a, b) of a line of `n` pixels.
std::pair<int, int> pixel_span(double a, double b, int n) {
    // From 1.2 to 3.6 gives ceil(0.7) = 1 and ceil(3.1) = 4, so pixels 1 to 3, with centres 1.5 to
    // 3.5. As the end is excluded, two quads that share an edge neither overlap nor leave a gap.
    const int from = std::max(0, int(std::ceil(a - 0.5))), to = std::min(n, int(std::ceil(b - 0.5)));
    // A span wholly off the line comes out empty, not negative.
    return {from, std::max(from, to)};
}

// The texel of a line of `n` texels under the centre of pixel `p` of a span from `a` to `b` that
// shows texels uv0..uv1.
int texel_at(int p, double a, double b, double uv0, double uv1, int n) {
    // Pixel 1 of a span from 0 to 4 showing 0..1 of 8 texels gives u = 1.5 / 4 = 0.375, so texel
    // 3. uv0 greater than uv1 mirrors. b must be greater than a, which the caller has checked.
    const double u = uv0 + (p + 0.5 - a) / (b - a) * (uv1 - uv0);
    return std::clamp(int(std::floor(u * n)), 0, n - 1);
}

// `s` over `d` with coverage `a` (0..255), each channel rounded to the nearest: red and blue go
// together in two 16-bit lanes, v / 255 as (t + t / 256) / 256 with t = v + 128.
inline uint32_t blend(uint32_t s, uint32_t d, uint32_t a) {
    // A lane reaches at most 255 * 255 + 128 = 65153, below 65536, so nothing carries into its
    // neighbour. For 200 over 100 at coverage 128: 25600 + 12700 + 128 = 38428, plus 150 and
    // divided by 256 gives 150.
    const uint32_t na = 255 - a;
    uint32_t rb = (s & 0xff00ffu) * a + (d & 0xff00ffu) * na + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
    uint32_t g = ((s >> 8) & 255u) * a + ((d >> 8) & 255u) * na + 128u;
    g = ((g + (g >> 8)) >> 8) & 255u;
    return 0xff000000u | rb | g << 8;
}

}  // namespace

// Paints the quads in the order given, later ones over earlier ones, into a buffer in memory and
// uploads it whole. The texture is reused from call to call as long as the size stays the same.
bool Canvas::paint_offscreen(const std::string& name, int w, int h, Color clear, const std::vector<Quad>& quads) {
    if (!renderer_ || w <= 0 || h <= 0) return false;
    Offscreen& o = offscreen_[name];
    TextureInfo& t = o.info;
    if (t.tex && (t.w != w || t.h != h)) {
        SDL_DestroyTexture(t.tex);
        // Cleared at once, so that a failed creation below leaves no pointer to the destroyed
        // texture.
        t = {};
    }
    if (!t.tex) {
        t.tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!t.tex) {
            // Removes the entry again, so offscreen() reports the name as unknown. The references
            // o and t end with it.
            offscreen_.erase(name);
            return false;
        }
        SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_NONE);
        t.w = w;
        t.h = h;
        // Every pixel ends up with full alpha, so the texture can serve as its own unblended twin.
        t.opaque = t.tex;
    }
    auto b8 = [](double v) { return uint32_t(v < 0 ? 0 : v > 1 ? 255 : v * 255.0 + 0.5); };
    // The alpha of the clear colour is ignored: the picture starts fully opaque and stays so.
    o.argb.assign(size_t(w) * size_t(h), 0xff000000u | b8(clear.r) << 16 | b8(clear.g) << 8 | b8(clear.b));
    std::vector<int> cols;
    for (const Quad& q : quads) {
        if (!q.src || q.src->w <= 0 || q.src->h <= 0 || q.b.x <= q.a.x || q.b.y <= q.a.y) continue;
        const uint32_t qa = b8(q.alpha);
        // An opaque quad ignores alpha and is therefore painted even at 0.
        if (qa == 0 && !q.opaque) continue;
        const auto [x0, x1] = pixel_span(q.a.x, q.b.x, w);
        const auto [y0, y1] = pixel_span(q.a.y, q.b.y, h);
        cols.resize(size_t(std::max(0, x1 - x0)));
        // The column mapping is the same for every row, so it is worked out once per quad.
        for (int x = x0; x < x1; ++x) cols[size_t(x - x0)] = texel_at(x, q.a.x, q.b.x, q.uv0.x, q.uv1.x, q.src->w);
        for (int y = y0; y < y1; ++y) {
            const uint32_t* src = &q.src->argb[size_t(texel_at(y, q.a.y, q.b.y, q.uv0.y, q.uv1.y, q.src->h)) * size_t(q.src->w)];
            uint32_t* dst = &o.argb[size_t(y) * size_t(w)];
            if (q.opaque) {
                for (int x = x0; x < x1; ++x) dst[x] = src[cols[size_t(x - x0)]] | 0xff000000u;
                continue;
            }
            for (int x = x0; x < x1; ++x) {
                const uint32_t s = src[cols[size_t(x - x0)]];
                // Pixel alpha times quad alpha, rounded: 128 and 128 give (16384 + 127) / 255 =
                // 64.
                const uint32_t a = qa == 255 ? s >> 24 : ((s >> 24) * qa + 127) / 255;
                // Full coverage arises only when both alphas are 255, so copying the pixel also
                // keeps the picture opaque.
                if (a == 255) dst[x] = s;
                else if (a) dst[x] = blend(s, dst[x], a);
            }
        }
    }
    // False here means the upload failed; the texture and its entry remain.
    return SDL_UpdateTexture(t.tex, nullptr, o.argb.data(), w * 4) == 0;
}

TextureInfo Canvas::offscreen(const std::string& name) const {
    auto it = offscreen_.find(name);
    return it == offscreen_.end() ? TextureInfo{} : it->second.info;
}

static ImDrawList* list(bool fg) { return fg ? ImGui::GetForegroundDrawList() : ImGui::GetBackgroundDrawList(); }

void Canvas::draw_texture(const std::string& path, Vec2 top_left, Vec2 size, bool flip_h, bool flip_v, Color tint) {
    TextureInfo t = texture(path, size);
    // Comes after texture(), so even an invisible draw loads the picture into the cache.
    if (alpha <= 0) return;
    // Logged before the texture test, so the log also works without a renderer.
    if (canvas_image_log) canvas_image_log({owner_name(), path, float(top_left.x), float(top_left.y), float(size.x),
                                            float(size.y), flip_h});
    if (!t.tex) return;
    // Swapping the texture coordinates mirrors the picture while its rectangle stays in place.
    ImVec2 uv0(flip_h ? 1.f : 0.f, flip_v ? 1.f : 0.f);
    ImVec2 uv1(flip_h ? 0.f : 1.f, flip_v ? 0.f : 1.f);
    list(foreground)->AddImage(reinterpret_cast<ImTextureID>(t.tex), ImVec2(float(top_left.x), float(top_left.y)),
                               ImVec2(float(top_left.x + size.x), float(top_left.y + size.y)), uv0, uv1,
                               to_u32(tint, alpha));
}

void Canvas::draw_texture_part(const TextureInfo& t, Vec2 top_left, Vec2 size, Vec2 uv0, Vec2 uv1, bool opaque) {
    if (!t.tex || alpha <= 0) return;
    // The unblended texture would ignore alpha, so it is used only at full alpha.
    SDL_Texture* tex = opaque && t.opaque && alpha >= 1 ? t.opaque : t.tex;
    list(foreground)->AddImage(reinterpret_cast<ImTextureID>(tex), ImVec2(float(top_left.x), float(top_left.y)),
                               ImVec2(float(top_left.x + size.x), float(top_left.y + size.y)),
                               ImVec2(float(uv0.x), float(uv0.y)), ImVec2(float(uv1.x), float(uv1.y)),
                               to_u32(Color{}, alpha));
}

void Canvas::draw_rect(const Rect2& r, Color c, bool filled, float thickness, float rounding) {
    if (alpha <= 0) return;
    ImVec2 a(float(r.pos.x), float(r.pos.y));
    ImVec2 b(float(r.pos.x + r.size.x), float(r.pos.y + r.size.y));
    if (filled) list(foreground)->AddRectFilled(a, b, to_u32(c, alpha), rounding);
    else list(foreground)->AddRect(a, b, to_u32(c, alpha), rounding, 0, thickness);
}

std::string Canvas::owner_name() const {
    if (!drawing) return "";
    return (drawing->parent() ? drawing->parent()->name() + "/" : std::string()) + drawing->name();
}

void Canvas::note_text(const std::string& text, Vec2 top_left, float font_size, bool outline) const {
    if (!canvas_text_log) return;
    CanvasText t;
    t.owner = owner_name();
    t.text = text;
    t.x = float(top_left.x);
    t.y = float(top_left.y);
    const Vec2 s = text_size(text, font_size);
    t.w = float(s.x);
    t.h = float(s.y);
    t.size = font_size;
    t.outline = outline;
    t.foreground = foreground;
    ImFont* f = ImGui::GetFont();
    for (char ch : text) {
        if (ch < '0' || ch > '9') continue;
        // Glyph boxes are in units of the font's own size: 14 high in a font of 20, drawn at 30,
        // gives 21. The tallest digit counts, and text without digits leaves the field alone.
        if (const ImFontGlyph* g = f->FindGlyphNoFallback(ImWchar(ch)))
            t.digit_h = std::max(t.digit_h, (g->Y1 - g->Y0) * font_size / f->FontSize);
    }
    canvas_text_log(t);
}

void Canvas::draw_text(const std::string& text, Vec2 top_left, float font_size, Color c) {
    if (alpha <= 0 || text.empty()) return;
    note_text(text, top_left, font_size, false);
    put_text(text, top_left, font_size, c);
}

void Canvas::put_text(const std::string& text, Vec2 top_left, float font_size, Color c) {
    want_glyphs(text);
    list(foreground)->AddText(ImGui::GetFont(), font_size, ImVec2(float(top_left.x), float(top_left.y)),
                              to_u32(c, alpha), text.data(), text.data() + text.size());
}

void Canvas::draw_text_outlined(const std::string& text, Vec2 top_left, float font_size, Color c, Color edge) {
    if (alpha <= 0 || text.empty()) return;
    // Logged once here; the copies below go through put_text(), which does not log.
    note_text(text, top_left, font_size, edge.a > 0);
    if (edge.a > 0) {
        // The edge is eight shifted copies, 1 pixel out or 2 from size 28 on. The text itself
        // comes last so that it lies on top of them.
        const double w = font_size >= 28.f ? 2.0 : 1.0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx || dy) put_text(text, top_left + Vec2{dx * w, dy * w}, font_size, edge);
    }
    put_text(text, top_left, font_size, c);
}

Vec2 Canvas::text_size(const std::string& text, float font_size) const {
    // The huge width and the wrap width of 0 mean the text is measured without being cut or
    // wrapped.
    ImVec2 s = ImGui::GetFont()->CalcTextSizeA(font_size, 1e9f, 0.f, text.data(), text.data() + text.size());
    return {s.x, s.y};
}

Vec2 Canvas::screen_size() const {
    ImVec2 s = ImGui::GetIO().DisplaySize;
    return {s.x, s.y};
}

}  // namespace eng
