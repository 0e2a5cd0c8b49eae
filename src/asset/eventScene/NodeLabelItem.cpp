/*
 * Shows one short-lived text that fades out and then frees its own node. _on_show or
 * _on_skill_show, called directly or through the bound names, picks an animation through play,
 * which zeroes age and starts the freeing timer. _process then advances age, and _draw derives
 * opacity and height from it. The timer needs the tree, so the label must be in a scene before its
 * text is shown.
 */
#include "asset/eventScene/NodeLabelItem.h"

#include <algorithm>

#include "engine/Nodes2D.h"
#include "engine/SceneTree.h"

NodeLabelItem::NodeLabelItem() : eng::Node2D("NodeLabelItem") {
    bind("_on_show", [this](const eng::Args& a) { _on_show(eng::arg_str(a, 0)); });
    bind("_on_skill_show", [this](const eng::Args& a) { _on_skill_show(eng::arg_str(a, 0)); });
}

void NodeLabelItem::play(const std::string& name, double seconds) {
    anim = name;
    age = 0;
    if (tree()) tree()->start_timer(*this, seconds, [this] { queue_free(); });
}

void NodeLabelItem::_on_show(const std::string& t) {
    play("show", kShowSeconds);
    text = t;
}

void NodeLabelItem::_on_skill_show(const std::string& t) {
    if (t.find("奥义") != std::string::npos) {
        play("skill_show_ay", kSkillSeconds);
        colour = "#8d01ff";
        z_index = 1;
    } else {
        play("skill_show", kSkillSeconds);
    }
    text = t;
}

eng::Color NodeLabelItem::parse_colour(const std::string& hex) {
    if (hex.size() != 7 || hex[0] != '#') return {};
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
        char c = hex[i];
        unsigned d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
        // 99 marks a character that is no hex digit; one such character turns the whole string
        // white.
        if (d > 15) return {};
        v = v * 16 + d;
    }
    return eng::Color::rgba8((v >> 16) & 255, (v >> 8) & 255, v & 255);
}

void NodeLabelItem::_draw() {
    eng::Canvas* c = tree() ? tree()->canvas : nullptr;
    if (!c || anim.empty()) return;
    double dur = anim == "show" ? kShowSeconds : kSkillSeconds;
    double k = std::min(1.0, age / dur);
    eng::Vec2 p = global_position();
    float size = static_cast<float>((anim == "show" ? kShowFont : kSkillFont) * scale_k);
    // Opacity falls with the square of the elapsed share, so the text stays readable at first:
    // half-way k is 0.5, the fade 0.75, and a skill name has risen 20 px.
    const float fade = static_cast<float>(1.0 - k * k);
    eng::Color col = parse_colour(colour).with_alpha(fade);
    double rise = anim == "show" ? 0 : 40 * k;
    c->draw_text_outlined(text, {p.x, p.y - rise}, size, col, eng::Label::edge_for(col));
}
