/*
 * Nodes of the hero scene that time their own end. A floating label takes its colour once at
 * construction, then moves and fades each frame until its life is over, while the death screen
 * hands its end to a tree wait.
 */
#include "asset/script/player/PlayerNodes.h"

#include <cstdlib>

#include "engine/SceneTree.h"

namespace hero {

namespace {
// The special flag wins over the text. Text that is not seven characters starting with '#' gives
// the default colour.
eng::Color parse_colour(const std::string& c, bool special) {
    if (special) return eng::Color::rgba8(160, 32, 240);
    if (c.size() == 7 && c[0] == '#') {
        auto hex = [&](size_t i) { return static_cast<int>(std::strtol(c.substr(i, 2).c_str(), nullptr, 16)); };
        return eng::Color::rgba8(hex(1), hex(3), hex(5));
    }
    return eng::Color{};
}
}  // namespace

FloatLabel::FloatLabel(std::string text_, std::string colour_, bool special_)
    : eng::Label("NodeLabelItem", std::move(text_)), colour(std::move(colour_)), special(special_) {
    // Reads the member, because the parameter was moved from above; the edge is derived from this
    // colour, so it must come first.
    color = parse_colour(colour, special);
    outline = edge_for(color);  // floats over clouds and sky
    align = eng::Align::Center;
    if (special) z_index = 10;
}

void FloatLabel::_ready() {}

void FloatLabel::_process(double dt) {
    age_ += dt;
    position.y -= 40 * dt;
    // With life 0.8, an age of 0.2 gives 0.75. The first branch also keeps a life of 0 from being
    // divided by.
    modulate_alpha = age_ >= life ? 0.0 : 1.0 - age_ / life;
    if (age_ >= life && !is_queued_for_deletion()) queue_free();
}

void DeathScreen::_show_death() {
    if (!tree()) return;
    tree()->wait(*this, length, [this] { queue_free(); });
}

}  // namespace hero
