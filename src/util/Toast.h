#pragma once
// One-line messages over every screen. Each call adds its own item at the end of a column (oldest on
// top); an item lasts exactly 2 seconds of game time and then leaves, and those after it move up.
// No queue, no merging, no limit. The column lives in the tree's overlay layer, so it outlives scene
// changes and keeps running while the tree is paused.
#include <string>
#include <vector>

#include "engine/Nodes2D.h"
#include "engine/Timer.h"

namespace game {
class Game;
}

class Toast;

class ToastItem : public eng::Node2D {
public:
    ToastItem() : eng::Node2D("ToastItem") {}
    std::string tv;   // regular label
    std::string tv2;  // second label (its own larger style)
    // The item's show-and-expire sequence: joins the end of the column, shows the text, leaves after 2 s.
    void showTv(const std::string& text, Toast* column);
    void showTvMax(const std::string& text, Toast* column);
    const std::string& text() const { return tv.empty() ? tv2 : tv; }
    double time_left() const { return timer_ ? timer_->time_left() : 0.0; }
    void _draw() override;

private:
    void show(Toast* column);
    eng::Timer* timer_ = nullptr;
};

class Toast : public eng::Node2D {
public:
    static constexpr double kSeconds = 2.0;
    Toast() : eng::Node2D("Toast") { pause_mode = eng::PauseMode::Process; }

    // Puts the layer into the tree's overlay and makes it the game's toast shower (game.toast(text)).
    static Toast* install(game::Game& g);
    static Toast* of(eng::SceneTree& tree);

    void showToast(const std::string& text);
    void showToastMax(const std::string& text);

    // The items showing, top first.
    std::vector<ToastItem*> items() const;
    std::vector<std::string> texts() const;

    // Layout in window pixels: a centred column from 30% of the screen height down.
    static constexpr float kFontSize = 20.f;  // the size the font is baked at: crisp
    static constexpr float kItemHeight = 40.f;
    static constexpr float kGap = 6.f;
    eng::Rect2 item_rect(size_t index, eng::Vec2 screen, float text_width) const;
};
