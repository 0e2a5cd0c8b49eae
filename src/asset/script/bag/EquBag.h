#pragma once
// The equipment bag: the pieces the hero holds and does not wear (in any of the three slot sets),
// one slot at a time, best score first, with a filter by set name and a sale of every free piece
// of one quality. A tile opens the equipment item view, where every other action lives.
#include <string>
#include <vector>

#include "asset/script/bag/Item.h"
#include "engine/Node.h"

namespace game { class Game; }

namespace bag {

class EquBag : public eng::Node {
public:
    static constexpr int kExtraTiles = 30;
    static constexpr int kTabs = 6;

    explicit EquBag(game::Game& g);
    void _ready() override;
    void _process(double dt) override;

    // Filter options, then the grid of the current tab: at once while the panel shows, else when it
    // is next read (a hidden panel does no work for the many updates it misses).
    void equ_update();
    void load_equ(int type);
    static std::vector<std::string> get_equ_tz_names(const json& body);
    bool is_equ_match_tz_filter(const json& body) const;
    json get_filtered_equ_array(int type) const;
    void refresh_tz_filter_options();
    void update_tz_filter_button();
    void apply_tz_filter_selection();

    // Controls.
    void press_tab(int index);
    void press_tile(int index);  // opens the item view of the tile's piece
    void press_sale_toggle() { sale_shown_ = !sale_shown_; }
    void press_sell(const std::string& quality);
    void press_tz_filter();
    void press_tz_tick(const std::string& name, bool ticked);
    void press_tz_reset();
    void press_tz_apply() { apply_tz_filter_selection(); }
    void press_tz_close() { filter_shown_ = false; }

    // State for the view and tests.
    int temp_index() const { return temp_index_; }
    int max_size() const {
        fresh();
        return static_cast<int>(tiles_.size());
    }
    const std::vector<Item>& tiles() const {
        fresh();
        return tiles_;
    }
    const std::vector<std::string>& tz_filter_list() const {
        fresh();
        return tz_filter_list_;
    }
    const std::vector<std::string>& selected_tz_filters() const {
        fresh();
        return selected_;
    }
    bool ticked(const std::string& name) const;
    const std::string& filter_button_text() const {
        fresh();
        return filter_text_;
    }
    bool filter_button_enabled() const {
        fresh();
        return !tz_filter_list_.empty();
    }
    bool filter_shown() const { return filter_shown_; }
    bool sale_shown() const { return sale_shown_; }
    static const std::vector<std::string>& sale_qualities();
    void draw();  // the panel's widgets, inside the bag screen's window

private:
    void fresh() const {
        if (stale_) const_cast<EquBag*>(this)->refresh();
    }
    void refresh();
    game::Game& g_;
    int temp_index_ = 0;
    std::vector<Item> tiles_;
    std::vector<std::string> tz_filter_list_, selected_, ticks_;
    std::string filter_text_ = "套装:全部";
    bool filter_shown_ = false, sale_shown_ = false, was_visible_ = false, stale_ = false;
};

// "熔岩套-恶魔之眼" -> "恶魔之眼": the part between the first and the second "-", else the whole.
std::string tz_short_name(const std::string& name);

}  // namespace bag
