#pragma once
// The leaderboards panel: submits the hero's scores to the platform's boards when it opens; each
// of its four buttons opens the platform's own page of one board. It lists no scores itself.
#include <array>
#include <string>

#include "asset/login/Shell.h"

class TapTapLeaderboardScene : public eng::Screen {
public:
    struct Board {
        std::string name;  // equal to its key
        std::string id;    // the platform's identifier; empty: the board is off
    };
    static constexpr int kBoards = 4;
    // BOARD_ORDER: "dark", "soul_trial", "sy", "fb5".
    using Config = std::array<Board, kBoards>;
    static const Config& BOARD_CONFIG();

    explicit TapTapLeaderboardScene(shell::Shell& s);
    TapTapLeaderboardScene(shell::Shell& s, Config config);

    void _ready() override;
    void _gui() override;

    const Config& boards() const { return config_; }
    // Button i (0 to 3) of BOARD_ORDER: enabled when the board has an identifier and the platform
    // is there to open its page.
    bool button_enabled(int i) const;
    // Why the buttons are greyed on this build, shown on the panel; empty when the platform is there.
    std::string note() const;
    static constexpr const char* kNeedsPhone = "排行榜需要安卓版的 TapTap 账号，本版本不可用";
    std::string button_label(int i) const;
    void press_board(int i);
    void press_backdrop() { queue_free(); }

private:
    void submit(const Board& b, int64_t score);
    shell::Shell& shell_;
    Config config_;
};
