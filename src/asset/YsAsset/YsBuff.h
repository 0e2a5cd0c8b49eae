#pragma once
// An element buff icon: applies its buff once, lasts the buff's duration per stack, and takes the
// effect off when its last stack runs out. Its board reaches it through the group of its name.
#include <string>

#include "engine/Node.h"
#include "engine/SceneTree.h"
#include "util/Json.h"

namespace game { class Game; }
class YsDataBase;

class YsBuff : public eng::Node2D {
public:
    YsBuff(game::Game& g, YsDataBase& ys);
    void setData(const util::json& buff);
    void update();  // one more stack
    int stacks() const { return stacks_; }
    bool stack_count_visible() const { return count_visible_; }
    double period() const { return period_; }
    double time_left() const;
    double bar() const { return bar_; }  // time left / period × 100
    void _process(double dt) override;
    void _gui() override {}

private:
    double amount() const;  // the skill buff's sum, worked out from the element values now
    void apply(bool start);
    void timeout();
    game::Game& g_;
    YsDataBase& ys_;
    util::json buff_ = nullptr;
    int stacks_ = 0;
    bool count_visible_ = false;
    double period_ = 1;
    double bar_ = 0;
    double element_amount_ = 0;
    double speed_amount_ = 0;
    eng::TimerId timer_ = 0;
    bool running_ = false;
};
