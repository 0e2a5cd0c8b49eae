#pragma once
// The goods popup as the event scenes use it: newly gained goods shown one entry at a time over
// the main scene. Every way it closes (tapped through, timed out, or `goods_off`) tells the group
// "goodeHide" once, which ends the work events waiting on it.
#include <string>

#include "engine/Screen.h"
#include "util/Json.h"

namespace game { class Game; }

namespace events {

using json = util::json;

class GoodsPopup : public eng::Screen {
public:
    explicit GoodsPopup(game::Game& g) : eng::Screen("GoodsShow"), g_(g) {}
    // Entries: goods records with `name`, `num`, `img`, `quality`.
    void show(const json& list);
    void setTime(double seconds);
    void press();  // the next entry; after the last one it closes
    void close();  // tells "goodeHide" and goes
    const json& list() const { return list_; }
    size_t index() const { return index_; }
    std::string text() const;  // name + " +" + count of the entry shown
    std::string frame() const;  // quality frame of the entry shown
    bool closed() const { return closed_; }
    void _gui() override;

private:
    game::Game& g_;
    json list_ = json::array();
    size_t index_ = 0;
    bool closed_ = false;
};

// Places a goods popup under the main scene (found from `any`'s tree) showing `list`; closes it
// after `close_after` seconds when above 0. Null when it closed at once (`goods_off`, empty list).
GoodsPopup* show_goods(game::Game& g, eng::Node& any, const json& list, double close_after = 0);

// The main scene node (by its name), else the current scene, else the root.
eng::Node& main_node(game::Game& g);

// What the event scenes read of the hero: the combat speed, the largest attribute point, the level.
double hero_speed(game::Game& g);
double max_attr_point(game::Game& g);
double role_level(game::Game& g);

// One goods entry of a popup: the catalogue record of `name` with `num` (null when unknown).
json goods_entry(game::Game& g, const std::string& name, double num);

}  // namespace events
