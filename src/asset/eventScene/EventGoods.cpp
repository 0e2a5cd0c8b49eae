/*
 * Gives the event scenes small reads of the hero that fall back to a default when data is missing,
 * and builds the entries and the popup that show goods.
 */
#include "asset/eventScene/EventGoods.h"

#include <algorithm>

#include "database/GoodsDataBase.h"
#include "database/RoleDataBase.h"
#include "engine/SceneTree.h"
#include "game/Game.h"

namespace events {

eng::Node& main_node(game::Game& g) {
    if (eng::Node* m = g.tree.find_node("MainScene")) return *m;
    if (eng::Node* c = g.tree.current_scene()) return *c;
    return *g.tree.root();
}

double hero_speed(game::Game& g) { return g.role->role_atk_attr ? g.role->role_atk_attr->speed : 0.0; }

double max_attr_point(game::Game& g) {
    const auto& a = g.role->role_attr;
    return a.empty() ? 0.0 : *std::max_element(a.begin(), a.end());
}

double role_level(game::Game& g) { return util::num(g.role->role_data(), "role_lv", 1); }

json goods_entry(game::Game& g, const std::string& name, double num) {
    json rec = g.goods->getGoods(name);
    if (!rec.is_object()) return nullptr;
    // rec is a local copy, so the count goes into the popup entry and not into the catalogue
    // record.
    rec["num"] = num;
    return rec;
}

bag::GoodsShow* show_goods(game::Game& g, eng::Node& any, const json& list, double close_after) {
    bag::GoodsShow* p = bag::GoodsShow::goodsShow(g, any, list);
    // The popup can be null, so the timer is set only on one that exists.
    if (p && close_after > 0) p->setTime(close_after);
    return p;
}

}  // namespace events
