/*
 * Shows a list of gained goods one entry at a time in a popup over the main scene. goodsShow()
 * builds the popup, hands it to the scene and shows the first entry; each press moves on until the
 * last one closes it. Every way out goes through close(), which announces the end and queues the
 * node for deletion.
 */
#include "asset/script/bag/GoodsShow.h"

#include "asset/eventScene/Groups.h"
#include "asset/script/equ/EquItem.h"
#include "database/BagDataBase.h"
#include "database/SettingDataBase.h"
#include "engine/SceneTree.h"
#include "game/Game.h"
#include "util/EquUtils.h"

namespace bag {

namespace {
// entry() returns a reference, so the null it gives past the end of the list must outlive the
// call.
const json kNone;
}

GoodsShow::GoodsShow(game::Game& g) : eng::Screen("GoodsShow"), g_(g) { modal = false; }

GoodsShow* GoodsShow::goodsShow(game::Game& g, eng::Node& any, const json& list) {
    eng::SceneTree* t = any.tree() ? any.tree() : &g.tree;
    eng::Node* main = t->find_node("MainScene");
    if (!main) main = t->current_scene() ? t->current_scene() : t->root();
    auto made = std::make_unique<GoodsShow>(g);
    GoodsShow* p = made.get();
    if (list.is_array())
        for (const auto& e : list)
            if (e.is_object()) p->list_.push_back(e);
    main->add_child(std::move(made));
    main->move_child_to_front(p);
    p->show_entry();
    const json& st = g.settings->setting_data();
    bool off = st.is_object() && st.contains("goods_off") && st["goods_off"] == true;
    // A popup that is switched off or has no entries is still closed properly, so the hide message
    // goes out. The caller gets null because the node is already queued for deletion.
    if (off || p->list_.empty()) {
        p->visible = false;
        p->close();
        return nullptr;
    }
    return p;
}

const json& GoodsShow::entry() const { return index_ < list_.size() ? list_[index_] : kNone; }

void GoodsShow::show_entry() {
    const json& e = entry();
    if (!e.is_object()) return;
    const std::string name = util::str(e, "name");
    text_ = name + " +" + util::number_text(util::num(e, "num"));
    // Gems always wear the epic frame.
    const std::string quality = name.find("宝石") != std::string::npos ? "史诗" : util::str(e, "quality");
    frame_ = EquUtils::get_equ_box(quality).value_or("");
}

void GoodsShow::setTime(double seconds) {
    if (closed_ || !tree()) return;
    tree()->wait(*this, seconds, [this] { close(); });
}

void GoodsShow::press() {
    if (closed_) return;
    // With three entries, two presses advance and the third closes.
    if (index_ + 1 >= list_.size()) return close();
    ++index_;
    show_entry();
}

void GoodsShow::press_picture() {
    const json& e = entry();
    if (closed_ || !e.is_object() || util::str(e, "class") != "装备") return;
    const json* stored = g_.bag->get_equ_id(util::whole(e, "id"));
    if (!stored) return;
    // The item view hangs on the popup's parent, so it outlives the popup.
    eng::Node* main = parent() ? parent() : this;
    auto* item = main->make_child<equ::EquItem>(g_, g_.equ.get());
    item->openEqu(main, stored, false);
}

void GoodsShow::close() {
    // A timer and a press can both end up here; the flag lets the message go out only once.
    if (closed_) return;
    closed_ = true;
    g_.broadcast(groups::goodeHide::goodeHide);
    queue_free();
}

}  // namespace bag
