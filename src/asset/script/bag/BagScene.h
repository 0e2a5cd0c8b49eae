#pragma once
// The goods bag menu: a grid of the held goods (the bag record's [goods id, count] pairs), the
// selected goods' name and description, and use / use all / throw away. The selection is a grid
// position: when the bag changes under it, the buttons act on the goods now in that tile.
#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "util/Json.h"

namespace game { class Game; }

namespace bag {

using json = util::json;

class BagScene : public eng::Node {
public:
    static constexpr double kRemoveWindow = 2.0;

    // hide_menus: hides every menu screen of the main scene (may be empty).
    BagScene(game::Game& g, std::function<void()> hide_menus = {});

    void _ready() override;
    void _on_show();
    void bagDataUpdate() { reload(); }
    void reload();
    void press_tile(int index);
    void press_use();
    void press_use_all();
    void press_remove();
    void press_close();
    // The gem area: opens the gem bag view-only; the game wires it.
    std::function<void()> open_gem_bag;
    void press_gems() {
        if (open_gem_bag) open_gem_bag();
    }

    int max_size() const { return max_size_; }
    const std::vector<json>& tiles() const { return tiles_; }  // goods records with `num`, or null
    int64_t click_id() const { return click_id_; }
    int selected() const { return temp_item_; }
    const std::string& name_text() const { return name_; }
    const std::string& info_text() const { return info_; }
    bool buttons_shown() const { return buttons_; }
    bool use_all_shown() const { return use_all_; }
    bool use_all_enabled() const { return use_all_enabled_; }
    int remove_count() const { return remove_count_; }
    void _gui() override;

private:
    const json* selected_goods() const;
    game::Game& g_;
    std::function<void()> hide_menus_;
    int max_size_ = 0;
    std::vector<json> tiles_;
    int64_t click_id_ = 0;
    int temp_item_ = -1;
    std::string name_, info_;
    bool buttons_ = false, use_all_ = false, use_all_enabled_ = true;
    int remove_count_ = 0;
};

}  // namespace bag
