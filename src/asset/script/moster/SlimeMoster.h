#pragma once
// The training slime: comes in like any monster and lets the hero fight it, but never hits, never
// loses hit points and never dies from damage. It meters the hero's damage by kind and per second
// until the panel's button ends the fight. It grants nothing.
#include <string>
#include <vector>

#include "asset/script/moster/BaseMoster.h"
#include "engine/Screen.h"

class SlimeMoster;

// The meter's eight lines and its end button (display only: the main scene keeps its input). It
// hangs under the slime but stays put on the screen, clear of the side and menu bars, so its button
// can always be reached.
class SlimePanel : public eng::Screen {
public:
    explicit SlimePanel(SlimeMoster& s) : eng::Screen("SlimePanel"), slime_(s) {
        takes_input = false;
        fixed_on_screen = true;
    }
    void _gui() override;

private:
    SlimeMoster& slime_;
};

class SlimeMoster : public BaseMoster {
public:
    explicit SlimeMoster(BattleEnv& env);

    struct Meter {
        double all = 0, atk = 0, mtk = 0, true_ = 0, ys = 0, skill = 0;
    };
    Meter info;
    int64_t time = 0;  // ticks of the one-second timer

    // The battlefield's record itself: the slime's changes show in it (max_hp 1, hp 1, def 100).
    void setShared(json& record);
    void setData(const json& record) override;
    void _ready() override;
    void _physics_process(double dt) override;
    void attack() override;
    void atk_cycle() override {}
    void hurt(const json& packet) override;
    void m_death() override {}

    // The panel's button.
    void press_end();
    std::vector<std::string> meter_lines() const;
    // Meter field of a damage kind ("" for the total only).
    static const char* meter_field(const std::string& kind);

private:
    void slime_status(const json& packet);
    SlimePanel* panel_ = nullptr;
};
