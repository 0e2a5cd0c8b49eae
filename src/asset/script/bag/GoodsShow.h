#pragma once
// The goods popup: newly gained goods shown one entry at a time over the main scene. Every way it
// closes (tapped through, taken all at once, timed out, or `goods_off`) tells the group "goodeHide"
// exactly once. It is modeless: the screens under it (the bag that used the goods) stay usable.
#include <string>

#include "engine/Screen.h"
#include "util/Json.h"

namespace game { class Game; }

namespace bag {

using json = util::json;

class GoodsShow : public eng::Screen {
public:
    explicit GoodsShow(game::Game& g);

    // Places a new popup under the main scene (found from `any`, a node of the running tree) and
    // shows the first entry of `list` (goods records with `name`, `num`, `img`, `quality`, or
    // equipment bodies with `num`). Null when it closed at once (`goods_off`, or nothing to show).
    static GoodsShow* goodsShow(game::Game& g, eng::Node& any, const json& list);
    // Closes the popup after `seconds`.
    void setTime(double seconds);

    // A press on the popup: the next entry, or the end after the last one.
    void press();
    // A press on the picture: an equipment body opens its item view.
    void press_picture();
    // Takes every page at once: the popup closes as after its last entry (what it shows is in the
    // bag already).
    void press_take_all() { close(); }

    const json& list() const { return list_; }
    size_t index() const { return index_; }
    const json& entry() const;
    const std::string& text() const { return text_; }
    const std::string& frame() const { return frame_; }
    bool closed() const { return closed_; }
    void _gui() override;

private:
    void show_entry();
    void close();
    game::Game& g_;
    json list_ = json::array();
    size_t index_ = 0;
    std::string text_, frame_;
    bool closed_ = false;
};

}  // namespace bag
