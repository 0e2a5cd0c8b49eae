#pragma once
// The bag menu (panel 1 of the main scene): the goods bag (a grid of the held goods, the selected
// goods' name and description, use / use all / throw away, and the gem area that opens the gem
// bag view-only) and, on its second tab, the equipment bag. The goods selection is a grid
// position: when the bag changes under it, the buttons act on the goods now in that tile.
#include <functional>
#include <string>
#include <vector>

#include "asset/script/bag/Item.h"
#include "engine/Screen.h"

namespace game { class Game; }

namespace bag {

class EquBag;

class BagScene : public eng::Screen {
public:
    static constexpr double kRemoveWindow = 2.0;
    enum Tab { GOODS = 0, EQUIPMENT = 1 };

    // hide_menus: hides every menu screen of the main scene (may be empty).
    BagScene(game::Game& g, std::function<void()> hide_menus = {});

    void _ready() override;
    void _process(double dt) override;
    void _on_show();
    // The tiles are filled from the bag when next read: a hidden panel does no work for the many
    // updates it misses, and reads the bag once when it shows again.
    void bagDataUpdate() { reload(); }
    void reload() { stale_ = true; }
    void press_tab(int tab);
    void press_tile(int index);
    void press_use();
    void press_use_all();
    void press_remove();
    void press_close();
    void press_gems();  // the gem bag, view-only, as a child of this screen

    int tab() const { return tab_; }
    EquBag* equ_bag() const { return equ_bag_; }
    int max_size() const { return max_size_; }
    const std::vector<Item>& tiles() const {
        fresh();
        return tiles_;
    }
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
    void fresh() const {
        if (stale_) const_cast<BagScene*>(this)->refill();
    }
    void refill();
    const json* selected_goods() const;
    void shown();  // the screen came into view
    game::Game& g_;
    std::function<void()> hide_menus_;
    EquBag* equ_bag_ = nullptr;
    int tab_ = GOODS;
    int max_size_ = 0;
    std::vector<Item> tiles_;
    int64_t click_id_ = 0;
    int temp_item_ = -1;
    std::string name_, info_;
    bool buttons_ = false, use_all_ = false, use_all_enabled_ = true, was_visible_ = false;
    int remove_count_ = 0;
    bool stale_ = false;
};

// The goods store's popups (the gem exchange, the goods popup) opened over the main scene, and
// the blessing event's screen for its walking-event card.
void wire_goods_popups(game::Game& g);

}  // namespace bag
