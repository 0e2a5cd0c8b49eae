/*
 * Draws three kinds of visual node through the tree's canvas, working out each node's global
 * position and scale anew on every draw. A node outside a tree, or in a tree whose canvas is null,
 * draws nothing.
 */
#include "engine/Nodes2D.h"

#include <cmath>

#include "engine/SceneTree.h"

namespace eng {

static Canvas* canvas_of(const Node* n) { return n->tree() ? n->tree()->canvas : nullptr; }

void Sprite::_draw() {
    Canvas* c = canvas_of(this);
    if (!c || texture.empty()) return;
    Vec2 base = size;
    if (base.x <= 0 || base.y <= 0) {
        TextureInfo t = c->texture(texture);
        base = {double(t.w), double(t.h)};
    }
    Vec2 s = global_scale();
    Vec2 sz{base.x * std::abs(s.x), base.y * std::abs(s.y)};
    Vec2 p = global_position() + Vec2{offset.x * s.x, offset.y * s.y};
    if (centered) p = p - sz * 0.5;
    // The sign of the scale toggles the flip, while sz keeps absolute values. With scale.x = -1
    // and flip_h set, the two cancel and the texture is drawn unmirrored.
    c->draw_texture(texture, p, sz, flip_h != (s.x < 0), flip_v != (s.y < 0), tint);
}

void ColorRect::_draw() {
    Canvas* c = canvas_of(this);
    if (!c) return;
    if (full_screen) {
        c->draw_rect({{0, 0}, c->screen_size()}, color);
        return;
    }
    Vec2 s = global_scale();
    c->draw_rect({global_position(), {size.x * s.x, size.y * s.y}}, color);
}

Color Label::edge_for(Color text) {
    // Pure red gives 0.2126, under 0.35, so it gets the light edge.
    const float luminance = 0.2126f * text.r + 0.7152f * text.g + 0.0722f * text.b;
    return luminance < 0.35f ? Color{1.f, 1.f, 1.f, 0.8f * text.a} : Color{0.05f, 0.05f, 0.08f, 0.85f * text.a};
}

void Label::_draw() {
    Canvas* c = canvas_of(this);
    if (!c || text.empty()) return;
    const float fs = font_size * float(std::abs(global_scale().y));
    Vec2 p = global_position();
    if (align != Align::Left) {
        Vec2 ts = c->text_size(text, fs);
        p.x -= align == Align::Center ? ts.x / 2 : ts.x;
    }
    c->draw_text_outlined(text, p, fs, color, outline);
}

}  // namespace eng
