#pragma once
// The lava dungeon's selection screen: enter with a key, draw a new dungeon with a key, and sweep a
// dungeon finished before with tickets (optionally ten more times in a row).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Screen.h"
#include "util/Json.h"

namespace game { class Game; }

class FbScene : public eng::Screen {
public:
    using json = util::json;
    explicit FbScene(game::Game& g);

    static constexpr int64_t kKey = 32;
    static constexpr int64_t kTicket = 33;
    static constexpr const char* kKind = "熔岩副本";
    static constexpr double kStep = 0.1;
    static constexpr int kSweepMonsters = 50;
    static constexpr int kRepeat = 10;
    static constexpr int kNeedLevel = 1000;

    void _ready() override;
    void _gui() override;
    // A sweep under way was paid for: closing the screen delivers its remaining draws at once.
    void _exit_tree() override;

    // The level lock, shown on the screen before any press: empty once the hero may enter.
    std::string lock_text() const;
    void press_enter();
    void press_refresh();
    void press_sweep_button() { sweep_panel_ = true; }
    void press_sweep_backdrop();
    void press_backdrop() { queue_free(); }
    void press_filter(const std::string& grade);
    void press_ten_times(bool on);
    void press_sweep();

    const std::string& fb_text() const { return fb_text_; }
    const std::string& key_text() const { return key_text_; }
    bool sweep_panel_open() const { return sweep_panel_; }
    bool sweeping() const { return busy_; }
    int repeat_count() const { return repeat_; }
    bool ten_times() const { return ten_times_; }
    const std::vector<std::string>& filter() const { return filter_; }
    const std::string& log() const { return log_; }
    static const std::vector<std::string>& filter_grades();

private:
    void show_labels();
    void add_log(const std::string& line) { log_ += line + "\n"; }
    void run_sweep();
    void sweep_monster(int i, int64_t bonus);
    void sweep_draw(int i, int64_t bonus);
    void sweep_ended();
    game::Game& g_;
    std::string fb_text_ = "当前副本：", key_text_ = "当前拥有副本钥匙：0";
    bool sweep_panel_ = false, busy_ = false, ten_times_ = false;
    int repeat_ = 0;
    int sweep_next_ = 0;  // the monster of the running sweep whose draw is still to come
    int64_t sweep_bonus_ = 0;
    std::vector<std::string> filter_;
    std::string log_;
};
