#pragma once
// The popup of one stored equipment entry and every action on it: equip or take off, lock, sell,
// charge, enhance, re-roll the extra attributes (one-step undo), keep-line marks. Changes are made
// in place on the bag store's entry; closing recomputes the hero's attributes and requests a save.
#include <optional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "util/Json.h"

namespace game { class Game; }
class EquUtils;

namespace equ {

using json = util::json;

struct Line {
    std::string text;
    std::string colour;  // "" = default, else a colour name or "#rrggbb"
};

class EquItem : public eng::Node {
public:
    static constexpr int64_t WHETSTONE_ID = 21;
    static constexpr int64_t QH_STONE_ID = 22;
    static constexpr int64_t DARK_FRAGMENT_ID = 54;

    // gen: the equipment generator (re-rolls); may be null, then re-rolls do nothing.
    EquItem(game::Game& g, EquUtils* gen);

    // Takes the live entry (or null: the view frees itself) and builds its texts.
    void openEqu(eng::Node* main, json* entry, bool is_chat);
    void reload();
    void closeEqu();

    // Actions (the view's buttons).
    void press_equip();
    void press_sell();
    void press_lock();
    void press_charge_panel();
    void press_charge_up();
    void press_enhance();
    void set_ten_step(bool on) { qh_x_ = on; }
    void press_reroll();
    void press_undo_reroll();
    void press_mark(int64_t index);
    void press_compare();

    // State for the view and tests.
    json* entry() const { return sql_data_; }
    const std::string& name_text() const { return name_; }
    const std::string& lock_text() const { return lock_text_; }
    const std::string& equip_text() const { return equip_text_; }
    const std::vector<Line>& lines() const { return lines_; }
    bool charge_shown() const { return charge_shown_; }
    const std::string& charge_level_text() const { return charge_lv_; }
    const std::string& charge_cost_text() const { return charge_cost_; }
    std::string qh_cost_text() const;
    bool undo_available() const { return !temp_other_.is_null(); }
    const std::vector<int64_t>& marks() const { return cc_array_; }
    bool chat_mode() const { return is_chat_; }
    bool closing() const { return closing_; }
    bool compare_shown() const { return compare_shown_; }
    const std::vector<Line>& compare_lines() const { return compare_lines_; }

    void _gui() override;

private:
    json& data();          // last_equ
    json* slot_set();      // the role record's current "equ_N" list
    int64_t forge_level();
    void save();
    void refresh();
    std::vector<Line> body_lines(const json& e, bool with_diff_from) const;
    game::Game& g_;
    EquUtils* gen_;
    eng::Node* main_ = nullptr;
    json* sql_data_ = nullptr;
    int64_t entry_id_ = 0;
    json local_attr_;
    json temp_other_ = nullptr;
    std::vector<int64_t> cc_array_;
    bool is_chat_ = false, qh_x_ = false, closing_ = false, charge_shown_ = false, compare_shown_ = false;
    std::string name_, lock_text_, equip_text_, charge_lv_, charge_cost_;
    std::vector<Line> lines_, compare_lines_;
};

// Cost in enhancement stones of the steps from level q, s of them, at forge level f (may be below 0).
int64_t enhance_cost(int64_t q, int64_t s, int64_t f);

}  // namespace equ
