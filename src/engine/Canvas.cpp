#include "engine/Canvas.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_image.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "engine/Fonts.h"
#include "engine/UiTextLog.h"

namespace eng {

static ImU32 to_u32(Color c, double alpha) {
    auto b = [](double v) { return int(v < 0 ? 0 : v > 1 ? 255 : v * 255.0 + 0.5); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha));
}

Canvas::Canvas(SDL_Renderer* renderer, std::filesystem::path res_root)
    : renderer_(renderer), res_root_(std::move(res_root)), splitter_(std::make_unique<ImDrawListSplitter>()) {}

Canvas::~Canvas() {
    for (auto& [k, e] : cache_) {
        if (e.tex) SDL_DestroyTexture(e.tex);
        if (e.opaque) SDL_DestroyTexture(e.opaque);
    }
    if (placeholder_) SDL_DestroyTexture(placeholder_);
    for (auto& [k, t] : offscreen_) SDL_DestroyTexture(t.tex);
}

SDL_Texture* Canvas::placeholder() {
    if (placeholder_ || !renderer_) return placeholder_;
    // A magenta and grey checker: plainly a stand-in, stretched to the size asked for.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    auto* px = static_cast<Uint32*>(s->pixels);
    const Uint32 a = SDL_MapRGBA(s->format, 200, 0, 200, 220);
    const Uint32 b = SDL_MapRGBA(s->format, 90, 90, 90, 220);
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
    c->cols = (s->w + c->cell - 1) / c->cell;
    c->rows = (s->h + c->cell - 1) / c->cell;
    c->cells.assign(size_t(c->cols) * size_t(c->rows), Coverage::Opaque);
    c->opaque_row.assign(size_t(c->rows), true);
    if (SDL_ISPIXELFORMAT_ALPHA(s->format->format) || SDL_ISPIXELFORMAT_INDEXED(s->format->format) || s->format->Amask ||
        SDL_HasColorKey(s)) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        if (!rgba) return nullptr;
        SDL_LockSurface(rgba);
        for (int row = 0; row < c->rows; ++row)
            for (int col = 0; col < c->cols; ++col) {
                bool any = false, all = true;
                for (int y = row * c->cell; y < std::min(s->h, (row + 1) * c->cell); ++y) {
                    const auto* px = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
                    for (int x = col * c->cell; x < std::min(s->w, (col + 1) * c->cell); ++x) {
                        const uint8_t a = px[size_t(x) * 4 + 3];
                        any = any || a != 0;
                        all = all && a == 255;
                    }
                }
                c->cells[size_t(row) * size_t(c->cols) + size_t(col)] =
                    all ? Coverage::Opaque : any ? Coverage::Partial : Coverage::Empty;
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
        Entry e;
        if (renderer_ && !path.empty()) {
            if (SDL_Surface* s = IMG_Load((res_root_ / path).string().c_str())) {
                e.tex = SDL_CreateTextureFromSurface(renderer_, s);
                e.w = s->w;
                e.h = s->h;
                e.coverage = coverage_of(s);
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
            const ImRect r(root->Pos, ImVec2(root->Pos.x + root->Size.x, root->Pos.y + root->Size.y));
            for (int j = i + 1; j < dd.CmdListsCount && !hidden; ++j) {
                const ImGuiWindow* over = window_of(dd.CmdLists[j]);
                if (!over || over->RootWindow != over || over == root) continue;
                for (size_t k = 0; k < covers.size() && !hidden; ++k)
                    hidden = cover_windows[k] == over->ID && inside(r, covers[k]);
            }
        }
        if (hidden) {
            dd.TotalVtxCount -= l->VtxBuffer.Size;
            dd.TotalIdxCount -= l->IdxBuffer.Size;
        } else {
            dd.CmdLists[kept++] = l;
        }
    }
    dd.CmdListsCount = kept;
}

void Canvas::begin_frame() {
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
    if (!in_frame_ || foreground || channel_ + 2 >= kChannels) {
        fn();
        return;
    }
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
    splitter_->Merge(bg);
    in_frame_ = false;
}

bool Canvas::paint_offscreen(const std::string& name, int w, int h, Color clear, const std::vector<Quad>& quads) {
    if (!renderer_ || w <= 0 || h <= 0) return false;
    TextureInfo& t = offscreen_[name];
    if (t.tex && (t.w != w || t.h != h)) {
        SDL_DestroyTexture(t.tex);
        t = {};
    }
    if (!t.tex) {
        t.tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!t.tex) {
            offscreen_.erase(name);
            return false;
        }
        SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_NONE);
        t.w = w;
        t.h = h;
        t.opaque = t.tex;
    }
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, t.tex) != 0) return false;
    auto b = [](double v) { return Uint8(v < 0 ? 0 : v > 1 ? 255 : v * 255.0 + 0.5); };
    SDL_SetRenderDrawColor(renderer_, b(clear.r), b(clear.g), b(clear.b), b(clear.a));
    SDL_RenderClear(renderer_);
    // Runs of quads of one texture go in one call.
    std::vector<float> xy, uv;
    std::vector<SDL_Color> col;
    std::vector<int> idx;
    for (size_t i = 0; i < quads.size();) {
        SDL_Texture* tex = quads[i].tex;
        xy.clear();
        uv.clear();
        col.clear();
        idx.clear();
        for (; i < quads.size() && quads[i].tex == tex; ++i) {
            const Quad& q = quads[i];
            const int base = int(xy.size() / 2);
            const float x[4] = {float(q.a.x), float(q.b.x), float(q.b.x), float(q.a.x)};
            const float y[4] = {float(q.a.y), float(q.a.y), float(q.b.y), float(q.b.y)};
            const float u[4] = {float(q.uv0.x), float(q.uv1.x), float(q.uv1.x), float(q.uv0.x)};
            const float v[4] = {float(q.uv0.y), float(q.uv0.y), float(q.uv1.y), float(q.uv1.y)};
            for (int k = 0; k < 4; ++k) {
                xy.insert(xy.end(), {x[k], y[k]});
                uv.insert(uv.end(), {u[k], v[k]});
                col.push_back({255, 255, 255, b(q.alpha)});
            }
            idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        if (tex)
            SDL_RenderGeometryRaw(renderer_, tex, xy.data(), 2 * sizeof(float), col.data(), sizeof(SDL_Color), uv.data(),
                                  2 * sizeof(float), int(col.size()), idx.data(), int(idx.size()), sizeof(int));
    }
    SDL_SetRenderTarget(renderer_, before);
    return true;
}

TextureInfo Canvas::offscreen(const std::string& name) const {
    auto it = offscreen_.find(name);
    return it == offscreen_.end() ? TextureInfo{} : it->second;
}

static ImDrawList* list(bool fg) { return fg ? ImGui::GetForegroundDrawList() : ImGui::GetBackgroundDrawList(); }

void Canvas::draw_texture(const std::string& path, Vec2 top_left, Vec2 size, bool flip_h, bool flip_v, Color tint) {
    TextureInfo t = texture(path, size);
    if (alpha <= 0) return;
    if (canvas_image_log) canvas_image_log({owner_name(), path, float(top_left.x), float(top_left.y), float(size.x),
                                            float(size.y), flip_h});
    if (!t.tex) return;
    ImVec2 uv0(flip_h ? 1.f : 0.f, flip_v ? 1.f : 0.f);
    ImVec2 uv1(flip_h ? 0.f : 1.f, flip_v ? 0.f : 1.f);
    list(foreground)->AddImage(reinterpret_cast<ImTextureID>(t.tex), ImVec2(float(top_left.x), float(top_left.y)),
                               ImVec2(float(top_left.x + size.x), float(top_left.y + size.y)), uv0, uv1,
                               to_u32(tint, alpha));
}

void Canvas::draw_texture_part(const TextureInfo& t, Vec2 top_left, Vec2 size, Vec2 uv0, Vec2 uv1, bool opaque) {
    if (!t.tex || alpha <= 0) return;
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
    note_text(text, top_left, font_size, edge.a > 0);
    if (edge.a > 0) {
        const double w = font_size >= 28.f ? 2.0 : 1.0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx || dy) put_text(text, top_left + Vec2{dx * w, dy * w}, font_size, edge);
    }
    put_text(text, top_left, font_size, c);
}

Vec2 Canvas::text_size(const std::string& text, float font_size) const {
    ImVec2 s = ImGui::GetFont()->CalcTextSizeA(font_size, 1e9f, 0.f, text.data(), text.data() + text.size());
    return {s.x, s.y};
}

Vec2 Canvas::screen_size() const {
    ImVec2 s = ImGui::GetIO().DisplaySize;
    return {s.x, s.y};
}

}  // namespace eng
