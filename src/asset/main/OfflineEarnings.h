#pragma once
// The offline-earnings dialog: turns the seconds away into rewards, grants them at once and lists
// them. The controller part is usable without a window; _gui draws it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Screen.h"

namespace game { class Game; }
namespace plat { class Random; }

class LoginGifs : public eng::Screen {
public:
    struct Item {
        int64_t id = 0;
        int64_t count = 0;
        std::string name;
    };
    // Modeless: the panels the player opens meanwhile go over it and take their presses.
    explicit LoginGifs(game::Game& g) : eng::Screen("LoginGifs"), g_(g) { modal = false; }

    // Computes, grants and shows everything for S seconds away (S > 0).
    void showWinBox(int64_t seconds);
    void press_close() { queue_free(); }

    const std::string& time_text() const { return time_text_; }
    const std::string& info_text() const { return info_text_; }
    const std::vector<Item>& items() const { return items_; }
    bool note_visible() const { return note_visible_; }
    double exp_granted() const { return exp_; }
    double gold_granted() const { return gold_; }
    // Of `chests` chests, each a mithril one in three out of ten, how many are mithril. Up to this
    // many are drawn one by one; beyond, in one draw of the same distribution, so any time away
    // costs the same.
    static constexpr int64_t kChestsDrawnOneByOne = 1024;
    static int64_t mithril_chests(plat::Random& random, int64_t chests);
    static constexpr const char* kNote = "建造营地后，离线时营地也会持续产出收益";

    void _gui() override;

private:
    game::Game& g_;
    std::string time_text_, info_text_;
    std::vector<Item> items_;
    bool note_visible_ = true;
    float fit_height_ = 0;
    double exp_ = 0, gold_ = 0;
};
