#pragma once
// The abyss screen: the abyss layer, the challenge that sends the battlefield after an abyss lord,
// and the auto toggle that keeps the chain of lords going while the screen stays open.
#include <string>

#include "asset/login/Shell.h"

class SySence : public eng::Screen {
public:
    static constexpr const char* kFighting = "正在战斗中...";
    static constexpr double kAutoStartWait = 0.5;

    explicit SySence(shell::Shell& s);
    void _ready() override;
    void _exit_tree() override;
    void _gui() override;

    // Group "sy_scnce": the layer again.
    void reload();
    const std::string& layer_label() const { return layer_label_; }
    bool toggle_pressed() const { return toggle_; }

    void press_challenge();
    // Every press turns the abyss auto flag on, whichever way the toggle goes.
    void press_toggle();
    void press_mask() { queue_free(); }

private:
    shell::Shell& shell_;
    game::Game& g_;  // outlives the shell when the game ends
    std::string layer_label_;
    bool toggle_ = false;
};
