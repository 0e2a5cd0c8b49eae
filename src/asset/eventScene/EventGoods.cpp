#include "asset/eventScene/EventGoods.h"

#include <algorithm>

#include "database/GoodsDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "engine/SceneTree.h"
#include "game/Game.h"
#include "util/EquUtils.h"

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

double role_level(game::Game& g) { return util::num(g.role->role_data, "role_lv", 1); }

json goods_entry(game::Game& g, const std::string& name, double num) {
    json rec = g.goods->getGoods(name);
    if (!rec.is_object()) return nullptr;
    rec["num"] = num;
    return rec;
}

void GoodsPopup::show(const json& list) {
    list_ = json::array();
    if (list.is_array())
        for (const auto& e : list)
            if (e.is_object()) list_.push_back(e);
    index_ = 0;
}

std::string GoodsPopup::text() const {
    if (index_ >= list_.size()) return "";
    const json& e = list_[index_];
    return util::str(e, "name") + " +" + util::number_text(util::num(e, "num"));
}

std::string GoodsPopup::frame() const {
    if (index_ >= list_.size()) return "";
    const json& e = list_[index_];
    const std::string name = util::str(e, "name");
    // Gems always wear the epic frame.
    return EquUtils::get_equ_box(name.find("宝石") != std::string::npos ? "史诗" : util::str(e, "quality"))
        .value_or("");
}

void GoodsPopup::setTime(double seconds) {
    if (closed_ || !tree()) return;
    tree()->wait(*this, seconds, [this] { close(); });
}

void GoodsPopup::press() {
    if (closed_) return;
    if (index_ + 1 >= list_.size()) return close();
    ++index_;
}

void GoodsPopup::close() {
    if (closed_) return;
    closed_ = true;
    g_.broadcast("goodeHide", "goodeHide");
    queue_free();
}

GoodsPopup* show_goods(game::Game& g, eng::Node& any, const json& list, double close_after) {
    (void)any;
    eng::Node& main = main_node(g);
    auto* p = static_cast<GoodsPopup*>(main.add_child(std::make_unique<GoodsPopup>(g)));
    main.move_child_to_front(p);
    p->show(list);
    const json& st = g.settings->setting_data;
    const bool off = st.is_object() && st.contains("goods_off") && st["goods_off"] == true;
    if (off || p->list().empty()) {
        p->visible = false;
        p->close();
        return nullptr;
    }
    if (close_after > 0) p->setTime(close_after);
    return p;
}

}  // namespace events
