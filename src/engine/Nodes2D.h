#pragma once
// Plain drawable nodes: a textured sprite, a colour rectangle and a text label.
#include <string>

#include "engine/Canvas.h"

namespace eng {

// A texture by game path, e.g. "textrue/UI/equ_1.png". A missing file draws as a placeholder of `size`.
class Sprite : public Node2D {
public:
    explicit Sprite(std::string name = "Sprite", std::string texture = "")
        : Node2D(std::move(name)), texture(std::move(texture)) {}
    std::string texture;
    Vec2 size{0, 0};   // 0: the texture's own size (64 x 64 for a missing file)
    bool centered = true;
    bool flip_h = false;
    bool flip_v = false;
    Vec2 offset;
    Color tint;
    void _draw() override;
};

// A filled rectangle from `position` (its top-left corner) of `size`.
class ColorRect : public Node2D {
public:
    explicit ColorRect(std::string name = "ColorRect", Vec2 size = {0, 0}, Color color = {})
        : Node2D(std::move(name)), size(size), color(color) {}
    Vec2 size;
    Color color;
    bool full_screen = false;  // covers the whole window whatever its size
    void _draw() override;
};

enum class Align { Left, Center, Right };

// One or more lines of text. `position` is the top-left corner, or the top centre with Align::Center.
class Label : public Node2D {
public:
    explicit Label(std::string name = "Label", std::string text = "") : Node2D(std::move(name)), text(std::move(text)) {}
    std::string text;
    float font_size = 20.f;
    Color color;
    Align align = Align::Left;
    // Drawn under the text when its alpha is above 0.
    Color outline{0, 0, 0, 0};
    // The outline that keeps text readable over any art (floating numbers, loot lines): dark
    // around light colours, light around dark ones.
    static Color edge_for(Color text);
    void _draw() override;
};

}  // namespace eng
