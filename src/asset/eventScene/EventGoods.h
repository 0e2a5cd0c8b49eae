#pragma once
// What the event scenes share: the goods popup (whose closing tells the group "goodeHide", which
// ends the work events waiting on it), the main scene, and what they read of the hero.
#include <string>

#include "asset/script/bag/GoodsShow.h"
#include "engine/Screen.h"
#include "util/Json.h"

namespace game { class Game; }

namespace events {

using json = util::json;

// Places a goods popup under the main scene (found from `any`'s tree) showing `list`; closes it
// after `close_after` seconds when above 0. Null when it closed at once (`goods_off`, empty list).
bag::GoodsShow* show_goods(game::Game& g, eng::Node& any, const json& list, double close_after = 0);

// The main scene node (by its name), else the current scene, else the root.
eng::Node& main_node(game::Game& g);

// What the event scenes read of the hero: the combat speed, the largest attribute point, the level.
double hero_speed(game::Game& g);
double max_attr_point(game::Game& g);
double role_level(game::Game& g);

// One goods entry of a popup: the catalogue record of `name` with `num` (null when unknown).
json goods_entry(game::Game& g, const std::string& name, double num);

}  // namespace events
