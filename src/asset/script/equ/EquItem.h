#pragma once
// The popup of one stored equipment entry and every action on it: equip or take off, lock, sell,
// charge, enhance, re-roll the extra attributes (one-step undo), keep-line marks, the gem bag and
// the comparison with the worn piece. Changes are made in place on the bag store's entry, looked up
// again by its id before every use (the equipment list may grow and move while the view is open);
// closing recomputes the hero's attributes and requests a save.
#include <optional>
#include <string>
#include <vector>

#include "engine/Screen.h"
#include "util/Json.h"

namespace game { class Game; }
class EquUtils;

namespace equ {

using json = util::json;

struct Line {
    Line(std::string t, std::string c = "", std::string s = "") : text(std::move(t)), colour(std::move(c)), socket(std::move(s)) {}
    std::string text;
    std::string colour;  // "" = default, else a colour name or "#rrggbb"
    std::string socket;  // a gem line: its socket ("gem1"/"gem2"), taken out by its button
};

// The help panel of the work panel: the tip button shows it, a press on it hides it again.
struct EquWork {
    static const char* text();
    bool shown = false;
    void press_tip() { shown = true; }
    void press_panel() { shown = false; }
};

class EquItem : public eng::Screen {
public:
    static constexpr int64_t WHETSTONE_ID = 21;
    static constexpr int64_t QH_STONE_ID = 22;
    static constexpr int64_t DARK_FRAGMENT_ID = 54;

    // gen: the equipment generator (re-rolls); may be null, then re-rolls do nothing.
    EquItem(game::Game& g, EquUtils* gen);

    // Makes a view for a stored entry, adds it under the main scene (the node "MainScene", else the
    // tree's root) and opens it. Null entry: nothing is shown and null is returned.
    static EquItem* open(game::Game& g, eng::Node* opener, const json* entry, bool is_chat);

    // Takes the stored entry (or null: the view frees itself) and builds its texts.
    void openEqu(eng::Node* main, const json* entry, bool is_chat);
    void reload();
    void closeEqu();
    std::string get_tz_info_text();

    // Actions (the view's buttons).
    void press_equip();
    void press_sell();
    void press_lock();
    void press_charge_panel();
    void press_charge_up();
    void press_charge_info() { info_shown_ = true; }
    void press_info_panel() { info_shown_ = tz_info_shown_ = false; }
    void press_work();
    void press_work_close() { work_shown_ = false; }
    void press_enhance();
    void set_ten_step(bool on) { qh_x_ = on; }
    void press_reroll();
    void press_undo_reroll();
    void press_mark(int64_t index);
    void press_marks_panel(bool open) { marks_shown_ = open; }
    void press_gems();  // the gem bag, bound to this piece
    void press_take_out(const std::string& socket);
    void press_compare();
    void press_compare_close();
    void press_tz_info();

    // State for the view and tests.
    const json* entry() const;  // the stored entry, or null when it is gone
    const std::string& name_text() const { return name_; }
    const std::string& name_colour() const { return name_colour_; }
    const std::string& lock_text() const { return lock_text_; }
    const std::string& equip_text() const { return equip_text_; }
    const std::vector<Line>& lines() const { return lines_; }
    bool charge_shown() const { return charge_shown_; }
    const std::string& charge_level_text() const { return charge_lv_; }
    const std::string& charge_cost_text() const { return charge_cost_; }
    bool info_shown() const { return info_shown_; }
    bool work_shown() const { return work_shown_; }
    std::string qh_cost_text();
    bool ten_step() const { return qh_x_; }
    bool undo_available() const { return !temp_other_.is_null(); }
    const std::vector<int64_t>& marks() const { return cc_array_; }
    bool marks_shown() const { return marks_shown_; }
    bool chat_mode() const { return is_chat_; }
    bool closing() const { return closing_; }
    EquWork& work_help() { return work_help_; }
    bool tz_info_button() const { return tz_button_; }
    bool tz_info_shown() const { return tz_info_shown_; }
    const std::string& tz_info() const { return tz_info_; }
    bool compare_shown() const { return compare_shown_; }
    const std::vector<Line>& compare_lines() const { return compare_lines_; }
    const std::vector<Line>& compare_diff() const { return compare_diff_; }

    void _gui() override;

private:
    json data() const;     // last_equ of the stored entry (a copy)
    const json* slot_set();  // the role record's current "equ_N" list
    int64_t forge_level();
    void save();
    void refresh();
    void append_blessing_preview(std::vector<Line>& container, const json& target);
    int64_t set_count(const std::string& name) const;  // worn pieces of that set
    game::Game& g_;
    EquUtils* gen_;
    eng::Node* main_ = nullptr;
    bool has_entry_ = false;
    int64_t entry_id_ = 0;
    json local_attr_;
    json temp_other_ = nullptr;
    std::vector<int64_t> cc_array_;
    bool is_chat_ = false, qh_x_ = false, closing_ = false, charge_shown_ = false, compare_shown_ = false;
    bool info_shown_ = false, work_shown_ = false, marks_shown_ = false, tz_button_ = false, tz_info_shown_ = false;
    std::string name_, name_colour_, lock_text_, equip_text_, charge_lv_, charge_cost_, tz_info_;
    std::vector<Line> lines_, compare_lines_, compare_diff_;
    EquWork work_help_;
};

// Cost in enhancement stones of the steps from level q, s of them, at forge level f (may be below 0).
int64_t enhance_cost(int64_t q, int64_t s, int64_t f);

}  // namespace equ
