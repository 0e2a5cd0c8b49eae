#pragma once
// The buff list panel: one line per percentage buff of the hero outside battle, in the map's order.
#include <functional>
#include <string>
#include <vector>

#include "asset/script/player/HeroEnv.h"
#include "engine/Nodes2D.h"

namespace hero {

class AttrBuff : public eng::Node2D {
public:
    explicit AttrBuff(HeroEnv& env) : eng::Node2D("AttrBuff"), env_(env) {}
    void _ready() override;
    // Toggles the panel.
    void showAttr();
    // A press of a mouse button or a touch on the backdrop.
    void backdrop_pressed();
    // The lines shown, in order.
    std::vector<std::string> lines() const;

private:
    void close();
    HeroEnv& env_;
    eng::Node2D* list_ = nullptr;
};

// The attribute change popup: one line per changed attribute, 0.4 seconds apart.
class AttrChange : public eng::Node2D {
public:
    // `word` gives the display name of an attribute key ("atk" -> "攻击").
    using Word = std::function<std::string(const std::string&)>;
    explicit AttrChange(Word word) : eng::Node2D("AttrChange"), word_(std::move(word)) {}
    void change(const attrs::CombatAttr& before, const attrs::CombatAttr& after);
    // Every line shown so far (a line frees itself when its animation ends).
    std::vector<std::string> shown;
    double line_life = 1.2;

private:
    void show_line(std::vector<std::string> rest);
    Word word_;
};

}  // namespace hero
