#pragma once
// The screen of the walking event "祝福之神": a few random blessings from the blessing data, and
// a blessing put on one piece the hero wears in the active slot set. Rolling a new offer costs a
// blessing stone (a holy stone rolls among the hero's job's own blessings); putting a blessing on
// a piece is free and replaces its earlier one.
#include <string>
#include <vector>

#include "engine/Screen.h"
#include "util/Json.h"

namespace game { class Game; }

namespace equ {

using json = util::json;

class BlessingGodEvent : public eng::Screen {
public:
    static constexpr int64_t BLESSING_STONE_ID = 77;
    static constexpr int64_t HOLY_STONE_ID = 78;

    explicit BlessingGodEvent(game::Game& g) : eng::Screen("BlessingGodEvent"), g_(g) {}
    void _ready() override;

    // Controls.
    void select_worn(int index);
    void select_offer(int index);
    void _on_refresh_blessing_pressed();
    void _on_holy_refresh_pressed();
    void _on_apply_pressed();
    void _on_close_pressed();

    // State for the view and tests.
    const json& pool() const { return pool_; }
    const json& offer() const { return offer_; }
    const std::vector<std::string>& worn_lines() const { return worn_lines_; }
    std::vector<std::string> offer_lines() const;
    int worn_selected() const { return worn_sel_; }
    int offer_selected() const { return offer_sel_; }
    const std::string& stone_text() const { return stone_text_; }
    const std::string& holy_stone_text() const { return holy_text_; }
    const std::string& preview() const { return preview_; }
    void _gui() override;

private:
    void load_pool();
    void refresh_stones();
    void build_worn_list();
    void roll(const json& pool, int64_t most);
    void update_preview();
    std::string blessing_name(const json& entry);
    game::Game& g_;
    json pool_ = json::array();
    json offer_ = json::array();
    std::vector<int64_t> worn_ids_;
    std::vector<std::string> worn_lines_;
    int worn_sel_ = -1, offer_sel_ = -1;
    std::string stone_text_, holy_text_, preview_;
    bool closing_ = false;
};

}  // namespace equ
