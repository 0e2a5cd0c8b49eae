#pragma once
// Drawing for the window: textures by res/ path (a placeholder for a missing file), rectangles, text.
// Nodes draw through the tree's canvas from _draw(); there is no canvas headless.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Node.h"

struct SDL_Renderer;
struct SDL_Texture;
struct ImDrawListSplitter;
struct ImDrawData;

namespace eng {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static Color rgba8(int r, int g, int b, int a = 255) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
    Color with_alpha(float na) const { return {r, g, b, na}; }
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// What the window is cleared to before a frame draws: the colour under everything.
constexpr Color kWindowClear{24 / 255.f, 24 / 255.f, 30 / 255.f, 1};
// Clears the renderer's current target to kWindowClear.
void clear_window(SDL_Renderer* renderer);

struct Rect2 {
    Vec2 pos, size;
    bool intersects(const Rect2& o) const {
        return pos.x < o.pos.x + o.size.x && o.pos.x < pos.x + size.x && pos.y < o.pos.y + o.size.y &&
               o.pos.y < pos.y + size.y;
    }
    bool contains(Vec2 p) const { return p.x >= pos.x && p.y >= pos.y && p.x < pos.x + size.x && p.y < pos.y + size.y; }
};

// Where a picture has pixels, on a grid of cells of `cell` pixels: what a layer drawn over the whole
// screen needs to draw only what shows.
struct Coverage {
    enum : uint8_t { Empty = 0, Partial = 1, Opaque = 2 };
    int cell = 8;
    int cols = 0, rows = 0;
    std::vector<uint8_t> cells;  // rows * cols, row by row
    std::vector<bool> opaque_row;  // every cell of the row opaque
    uint8_t at(int col, int row) const { return cells[size_t(row) * size_t(cols) + size_t(col)]; }
};

struct TextureInfo {
    SDL_Texture* tex = nullptr;  // also usable as an ImTextureID for ImGui::Image
    int w = 0, h = 0;
    bool placeholder = false;
    const Coverage* coverage = nullptr;  // null for a placeholder
    // The same pixels drawn without blending, for the cells that cover whole what is under them
    // (a software renderer then writes without reading); null for a picture with no opaque cell.
    SDL_Texture* opaque = nullptr;
};

class Canvas {
public:
    Canvas(SDL_Renderer* renderer, std::filesystem::path res_root);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // A texture by game path ("textrue/UI/equ_1.png"). A missing or unreadable file gives a generated
    // placeholder whose size is `fallback_size`.
    TextureInfo texture(const std::string& path, Vec2 fallback_size = {64, 64});

    // Window-pixel coordinates. Everything is multiplied by `alpha` (set per node by the UI host).
    void draw_texture(const std::string& path, Vec2 top_left, Vec2 size, bool flip_h = false, bool flip_v = false,
                      Color tint = {});
    // The part of a loaded texture between uv0 and uv1 (0..1) over the rectangle; `opaque`: a part
    // whose pixels are all opaque, drawn without blending unless the canvas fades.
    void draw_texture_part(const TextureInfo& t, Vec2 top_left, Vec2 size, Vec2 uv0, Vec2 uv1, bool opaque = false);
    void draw_rect(const Rect2& r, Color c, bool filled = true, float thickness = 1.f, float rounding = 0.f);
    void draw_text(const std::string& text, Vec2 top_left, float font_size, Color c);
    // The text over copies of it in `edge` shifted one pixel (two for large text) every way, so it
    // reads on light and dark backgrounds alike.
    void draw_text_outlined(const std::string& text, Vec2 top_left, float font_size, Color c, Color edge);
    Vec2 text_size(const std::string& text, float font_size) const;
    Vec2 screen_size() const;

    // Set by the UI host around each node's _draw.
    double alpha = 1.0;
    const Node* drawing = nullptr;  // the node drawing now, named in the window recorder's texts
    bool foreground = false;  // the overlay layer draws over every screen

    // The screen rectangles that this frame's opaque windows cover whole (noted as each window
    // begins): world drawing hidden under them need not be drawn.
    std::vector<Rect2> covers;
    std::vector<unsigned> cover_windows;  // the ImGui window (id) of each of `covers`
    // Leaves out of a rendered frame the windows that a window drawn after them hides whole
    // inside one of its `covers`: every pixel of theirs would be painted over.
    void leave_out_hidden_windows(ImDrawData& dd) const;
    // Cuts each convex shape that ImGui fills as one fan from its first corner into triangles near
    // its edges instead, in place and covering the same pixels: a tiled software rasterizer shades
    // every block along each long thin triangle of a fan, the same blocks over and over.
    static void spread_fans(ImDrawData& dd);
    // Runs `fn` once the UI pass has placed this frame's windows (so it can read `covers`), its
    // drawing kept at this place in the world's order, with this alpha. At once outside a frame.
    void defer(std::function<void()> fn);
    // Around a frame's world and UI passes (the UI host).
    void begin_frame();
    void end_frame();

    // A picture's pixels kept in memory (0xAARRGGBB, row by row), for pictures painted on the CPU.
    struct Pixels {
        int w = 0, h = 0;
        std::vector<uint32_t> argb;
    };
    // The pixels of a res/ picture, read once; null for a missing or unreadable file.
    const Pixels* pixels(const std::string& path);

    // A rectangle of a picture painted offscreen: corners in the offscreen picture's pixels, the
    // part of `src` between uv0 and uv1 (0..1), its pixels' alpha multiplied by `alpha`; `opaque`:
    // a part whose pixels are all opaque, copied (with alpha 1).
    struct Quad {
        const Pixels* src = nullptr;
        Vec2 a, b, uv0, uv1;
        double alpha = 1;
        bool opaque = false;
    };
    // Paints the offscreen picture kept under `name` (w x h, made or resized as needed) at once, on
    // the CPU: `clear`, then `quads` in order, blended. A pixel takes the texel under its centre.
    // A software renderer then draws one textured pass instead of a second scene each time the
    // picture changes. It draws like a loaded texture and covers what is under it (no blending):
    // see `offscreen`. False where the renderer has no such texture.
    bool paint_offscreen(const std::string& name, int w, int h, Color clear, const std::vector<Quad>& quads);
    // The picture last painted under `name` (no texture before the first paint).
    TextureInfo offscreen(const std::string& name) const;

    SDL_Renderer* renderer() const { return renderer_; }

private:
    SDL_Texture* placeholder();
    void put_text(const std::string& text, Vec2 top_left, float font_size, Color c);
    void note_text(const std::string& text, Vec2 top_left, float font_size, bool outline) const;
    std::string owner_name() const;
    SDL_Renderer* renderer_;
    std::filesystem::path res_root_;
    struct Entry {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::shared_ptr<const Coverage> coverage;
        SDL_Texture* opaque = nullptr;
    };
    std::unordered_map<std::string, Entry> cache_;  // a null tex marks a missing file
    SDL_Texture* placeholder_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Pixels>> pixels_;  // null: a missing file
    struct Offscreen {
        TextureInfo info;
        std::vector<uint32_t> argb;  // what is painted before it goes to the texture
    };
    std::unordered_map<std::string, Offscreen> offscreen_;
    struct Deferred {
        int channel;
        double alpha;
        std::function<void()> fn;
    };
    static constexpr int kChannels = 9;  // the world's own, and two for each of four deferred draws
    std::vector<Deferred> deferred_;
    std::unique_ptr<::ImDrawListSplitter> splitter_;
    int channel_ = 0;
    bool in_frame_ = false;
};

}  // namespace eng
