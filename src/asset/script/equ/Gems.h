#pragma once
// Gem views: the gem bag (inlay into the bound piece, level up, break down), the gem exchange
// (gem essence into a level-1 gem) and taking a gem out of a socket. None of them saves: the item
// view's close requests the save that writes these changes.
#include <optional>
#include <string>

#include "engine/Screen.h"
#include "util/Json.h"

namespace game { class Game; }

namespace equ {

using json = util::json;

constexpr int64_t GEM_ESSENCE_ID = 35;
constexpr int64_t GEM_EXCHANGE_COST = 50;
// Essence to raise a gem from level lv; essence given back when one gem of level lv is broken down.
int64_t gem_lvup_cost(int64_t lv);
int64_t gem_breakdown_gain(int64_t lv);

class YsEquGems : public eng::Screen {
public:
    explicit YsEquGems(game::Game& g);
    void setEqu(const json* entry) { equ_ = entry != nullptr; equ_id_ = entry ? util::whole(*entry, "id") : 0; }
    void setOnlyShow() { only_show_ = true; }
    bool only_show() const { return only_show_; }
    void _ready() override;
    void _exit_tree() override;

    void select(int64_t id, int64_t lv);  // a tile's button
    void clear_selection() { temp_ = nullptr; dialog_ = false; }
    void press_inlay();
    void press_lvup();
    void press_breakdown();  // opens the confirmation
    void confirm_breakdown();
    void cancel_breakdown() { dialog_ = false; }

    void press_backdrop() { queue_free(); }
    const json& selected() const { return temp_; }
    // The tool panel's texts of the selected stack: "%s Lv.%s" and the goods' info with its value.
    std::string tool_title() const;
    std::string tool_info() const;
    // What the bag shows when it holds no gem it can list, and where gems come from; empty otherwise.
    std::string empty_note() const;
    bool dialog_shown() const { return dialog_; }
    const std::string& dialog_text() const { return dialog_text_; }
    void _gui() override;

private:
    const json* entry() const;
    game::Game& g_;
    bool equ_ = false;
    int64_t equ_id_ = 0;
    bool only_show_ = false, dialog_ = false;
    json temp_ = nullptr;  // {id, lv} of the selected stack
    std::string dialog_text_;
};

// The gem exchange: one tile per gem kind of the goods catalogue; each turns 50 gem essence into
// a level-1 gem of its kind.
class GemCreate : public eng::Screen {
public:
    explicit GemCreate(game::Game& g) : eng::Screen("GemCreate"), g_(g) {}
    void press_gem(int64_t gem_id);
    void press_backdrop() { queue_free(); }
    void _gui() override;

private:
    game::Game& g_;
};

// Gem exchange: one level-1 gem of the pressed kind for 50 essence.
void exchange_gem(game::Game& g, int64_t gem_id);
// Takes the gem of socket ("gem1"/"gem2") out of a stored entry back into the gem bag.
bool take_out_gem(game::Game& g, int64_t equ_id, const std::string& socket);

}  // namespace equ
