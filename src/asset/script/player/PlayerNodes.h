#pragma once
// Small nodes of the hero scene: sound players, the shield bar, floating labels, the death screen.
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Nodes2D.h"

namespace hero {

// Plays a sound by game path ("asset/audio/attack1.wav"). Sound output is the engine's; the node
// keeps what it was asked to play.
class SoundPlayer : public eng::Node {
public:
    using eng::Node::Node;
    void play(const std::string& path) {
        last = path;
        ++plays;
    }
    std::string last;
    int plays = 0;
};

// Shield bar over the hero: shown only while shield points stand.
class ShieldBar : public eng::Node2D {
public:
    using eng::Node2D::Node2D;
    double max_value = 0;
    double value = 0;
};

// A floating number or skill text: rises, fades and frees itself.
class FloatLabel : public eng::Label {
public:
    FloatLabel(std::string text, std::string colour, bool special);
    void _ready() override;
    void _process(double dt) override;
    std::string colour;
    bool special;  // "奥义" texts: purple, on top
    double life = 0.8;

private:
    double age_ = 0;
};

// Full-screen death notice: shows, then frees itself; a press frees it at once.
class DeathScreen : public eng::Node2D {
public:
    DeathScreen() : eng::Node2D("Death") {}
    void _show_death();
    void press() { queue_free(); }
    double length = 2.0;
};

}  // namespace hero
