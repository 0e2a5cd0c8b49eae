#pragma once
// Floating text: damage numbers, skill names and battle-log lines. Frees itself when its animation ends.
#include <string>

#include "engine/Canvas.h"
#include "engine/Node.h"

class NodeLabelItem : public eng::Node2D {
public:
    NodeLabelItem();
    void _on_show(const std::string& text);
    void _on_skill_show(const std::string& text);

    std::string text;
    std::string colour;  // font colour; empty keeps the theme's
    std::string anim;    // "show", "skill_show" or "skill_show_ay" once started
    double scale_k = 1.0;
    double age = 0;      // seconds since the animation started (drives rise and fade)

    static constexpr double kShowSeconds = 1.2;
    static constexpr double kSkillSeconds = 1.0;
    // Font sizes: at 22 px a digit is 15 px of ink, readable over the sky and the clouds.
    static constexpr double kShowFont = 22.0;
    static constexpr double kSkillFont = 20.0;

    void _process(double dt) override { if (!anim.empty()) age += dt; }
    void _draw() override;

    // "#RRGGBB" to a colour; white for anything else.
    static eng::Color parse_colour(const std::string& hex);

private:
    void play(const std::string& name, double seconds);
};
