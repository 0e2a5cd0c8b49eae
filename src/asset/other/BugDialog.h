#pragma once
// The dialog of the main scene's third field button (`asset/other/bug_dialog`): a one-time
// compensation. Taking it records dark_bug in the role record (the button is gone from the next
// start and answers "已经领取过了！" until then) and hands the reward to a reward box.
#include <string>

#include "engine/Screen.h"
#include "util/Json.h"

namespace game { class Game; }

class BugDialog : public eng::Screen {
public:
    static constexpr const char* kText =
        "冒险者你好！暗黑领域曾出现异常，给你的冒险带来了不便。\n特此送上一份补偿，每个角色仅可领取一次。";
    static constexpr const char* kTaken = "已经领取过了！";
    // The reward dictionary of the reward box (goods as [goods id, count]).
    static const util::json& reward();

    explicit BugDialog(game::Game& g);
    void _gui() override;

    std::string reward_text() const;  // "奖励：绿宝石×20000、红宝石×100、黑石宝箱×2"
    // Records dark_bug first, then grants through the reward box and closes; a hero that took
    // it already gets the toast and nothing else.
    void press_claim();
    void press_close() { queue_free(); }

private:
    game::Game& g_;
};
