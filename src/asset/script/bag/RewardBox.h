#pragma once
// Reward popups: CdkBox (level gifts, daily sign-in, gift codes) and WinBox (a cleared map stage).
// Both put every reward into the stores at once, then list what was given: one text line per
// reward key and a grid of slots (goods with their count and name, equipment bodies, or an empty
// slot for an equipment reward that did not reach the bag). The rewards are in the stores before anything is
// shown, so closing a box early loses nothing.
#include <functional>
#include <string>
#include <vector>

#include "asset/script/bag/Item.h"
#include "database/Reward.h"
#include "engine/Screen.h"
#include "util/Json.h"

namespace game { class Game; }

namespace bag {

using json = util::json;

// Makes one equipment piece into the bag: (name prefix, quality) -> the body, or null when it was
// auto-sold or the bag was full. The game wires it to the equipment generator.
using EquMaker = std::function<json(const std::string& name, const std::string& quality)>;

class CdkBox : public eng::Screen {
public:
    CdkBox(game::Game& g, EquMaker make_equ);

    // A reward dictionary: keys in its order; "goods" as [goods id or name, count] pairs.
    void showWinBox(const json& win_goods);
    // A gift-code list of {"name", "number"} records.
    void showWinBoxCDK(const json& list);

    const std::string& text() const { return text_; }
    const std::vector<Item>& slots() const { return slots_; }
    bool showing() const { return showing_; }
    void press_close() { queue_free(); }
    void _gui() override;

private:
    void add_equ(const json& quality);
    void add_goods(const reward::Grant& gr);
    void add_slot(const json& data, bool show_name);
    void finish();
    game::Game& g_;
    EquMaker make_equ_;
    std::string text_;
    std::vector<Item> slots_;
    bool showing_ = false;
};

class WinBox : public eng::Screen {
public:
    static constexpr double kLifeSeconds = 5.0;   // the box closes by itself after this
    static constexpr double kBossCheckSeconds = 1.0;

    // world_mode: the hero's world (0 = the normal map world); the button moves the hero on only there.
    WinBox(game::Game& g, std::function<int()> world_mode);

    void _ready() override;
    // A stage-clear reward dictionary; "goods" as [goods name or id, count] pairs.
    void showWinBox(const json& win_goods, bool is_atk_goods = false);
    void press_button();

    const std::string& text() const { return text_; }
    const std::vector<Item>& slots() const { return slots_; }
    void _gui() override;

private:
    game::Game& g_;
    std::function<int()> world_mode_;
    std::string text_;
    std::vector<Item> slots_;
    bool closing_ = false;
    void add_slot(const json& data);
};

// Grants the amounts of one reward line and appends their text (without the line break).
void grant_amounts(game::Game& g, const reward::Line& line, std::string& text);

}  // namespace bag
