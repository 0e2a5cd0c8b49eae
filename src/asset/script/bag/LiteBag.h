#pragma once
// The goods list popup: a grid of slots for the goods it is given, names shown.
#include <vector>

#include "asset/script/bag/Item.h"
#include "engine/Screen.h"

namespace game { class Game; }

namespace bag {

class LiteBag : public eng::Screen {
public:
    explicit LiteBag(game::Game& g) : eng::Screen("LiteBag"), g_(g) {}
    // One slot, name shown, per entry of list that is not null; `main` (the caller) is not used.
    void showLitebag(eng::Node* main, const json& list);
    const std::vector<Item>& items() const { return items_; }
    void press_backdrop() { queue_free(); }
    void _gui() override;

private:
    game::Game& g_;
    std::vector<Item> items_;
};

}  // namespace bag
