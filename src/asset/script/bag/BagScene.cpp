/*
 * Runs the goods grid of the bag and its actions, and hooks the goods popups into the game. Bag
 * updates only mark the grid stale; the next read through fresh() calls refill(), which rebuilds
 * the tiles and moves the selection along with its goods. A press on a tile stores the id and
 * texts that the view shows, and the use buttons then read the goods back from the selected tile.
 * The equipment tab is a child node that this screen only shows or hides.
 */
#include "asset/script/bag/BagScene.h"

#include "asset/script/bag/EquBag.h"
#include "asset/script/bag/GoodsShow.h"
#include "asset/script/equ/BlessingGodEvent.h"
#include "asset/script/equ/Gems.h"
#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/Groups.h"
#include "engine/SceneTree.h"
#include "game/Game.h"

namespace bag {

namespace {
// The popups need a parent even while no MainScene exists, so the root stands in for it.
eng::Node* main_scene(game::Game& g) {
    eng::Node* m = g.tree.root()->find_node("MainScene");
    return m ? m : g.tree.root();
}
}  // namespace

void wire_goods_popups(game::Game& g) {
    // The blessing event's screen, opened by its walking-event card.
    g.tree.register_scene("asset/eventScene/BlessingGodEvent", [&g] { return std::make_unique<equ::BlessingGodEvent>(g); });
    // The parent is looked up when the popup opens, not when it is wired, so a MainScene made
    // later is still found. The callbacks hold g by reference.
    g.goods->open_gem_creation = [&g] { main_scene(g)->make_child<equ::GemCreate>(g); };
    g.goods->show_rewards = [&g](const json& list) {
        GoodsShow::goodsShow(g, *g.tree.root(), list);
    };
}

BagScene::BagScene(game::Game& g, std::function<void()> hide_menus)
    : eng::Screen("BagScene"), g_(g), hide_menus_(std::move(hide_menus)) {}

void BagScene::_ready() {
    // Loading again from the save would drop goods gained since the last write: load only once.
    if (!g_.bag->bag_data().is_object()) g_.bag->getBag();
    visible = false;
    add_to_group(groups::bag_data::group);
    bind(groups::bag_data::bagDataUpdate, [this](const eng::Args&) { bagDataUpdate(); });
    const json& b = g_.bag->bag_data();
    if (b.is_object() && b.contains("item_array") && b["item_array"].is_array()) {
        // Leaves 30 spare tiles: 40 stored entries give 70. Without an item array the size stays 0
        // and the grid has no tiles.
        max_size_ = static_cast<int>(b["item_array"].size()) + 30;
        reload();
    }
    equ_bag_ = make_child<EquBag>(g_);
    equ_bag_->visible = tab_ == EQUIPMENT;
}

void BagScene::_process(double) {
    // The main scene's menu bar shows and hides the panel directly.
    if (visible && !was_visible_) shown();
    // Remembering the last state makes shown() run once for each appearance rather than on every
    // frame.
    was_visible_ = visible;
}

void BagScene::shown() {
    name_.clear();
    info_.clear();
    buttons_ = use_all_ = false;
}

void BagScene::refill() {
    stale_ = false;
    // Fresh items carry no selection frame, which is why the last line of this method sets it
    // again. Tiles past the end of the array are filled with null and count as empty.
    tiles_.assign(static_cast<size_t>(max_size_), Item{});
    const json& b = g_.bag->bag_data();
    const json* items = b.is_object() && b.contains("item_array") && b["item_array"].is_array() ? &b["item_array"] : nullptr;
    for (size_t i = 0; i < tiles_.size(); ++i)
        tiles_[i].setItemData(g_.goods.get(), items && i < items->size() ? (*items)[i] : json(nullptr));
    // The selection follows its goods: to the tile they moved to, or away with them when they are
    // used up, so the frame and the text always name the same goods and the buttons act on them.
    if (temp_item_ >= 0 && click_id_ != 0) {
        // The goods are recognised by id, not by position. If goods 7 were in tile 3 and an
        // earlier entry goes away, tile 3 no longer holds them and the search below finds them in
        // tile 2.
        auto holds = [&](int i) {
            const json& t = tiles_[static_cast<size_t>(i)].itemData();
            return t.is_object() && util::whole(t, "id") == click_id_;
        };
        if (temp_item_ >= max_size_ || !holds(temp_item_)) {
            temp_item_ = -1;
            for (int i = 0; i < max_size_ && temp_item_ < 0; ++i)
                if (holds(i)) temp_item_ = i;
        }
        if (temp_item_ < 0) {
            click_id_ = 0;
            name_.clear();
            info_.clear();
            buttons_ = use_all_ = false;
        }
    }
    if (temp_item_ >= 0 && temp_item_ < max_size_) tiles_[static_cast<size_t>(temp_item_)].changeStyle(true);
}

void BagScene::press_tab(int tab) {
    if (tab != GOODS && tab != EQUIPMENT) return;
    tab_ = tab;
    if (equ_bag_) equ_bag_->visible = tab_ == EQUIPMENT;
}

// The pointer leads into tiles_, so it is valid only until the next refill. Null means no
// selection or an empty tile.
const json* BagScene::selected_goods() const {
    fresh();
    if (temp_item_ < 0 || temp_item_ >= static_cast<int>(tiles_.size())) return nullptr;
    const json& t = tiles_[static_cast<size_t>(temp_item_)].itemData();
    return t.is_object() ? &t : nullptr;
}

void BagScene::press_tile(int index) {
    fresh();
    if (index < 0 || index >= static_cast<int>(tiles_.size())) return;
    // The old frame goes off before the new one goes on; in the other order, pressing the selected
    // tile again would leave it without a frame.
    if (temp_item_ >= 0 && temp_item_ < static_cast<int>(tiles_.size())) tiles_[static_cast<size_t>(temp_item_)].changeStyle(false);
    tiles_[static_cast<size_t>(index)].changeStyle(true);
    temp_item_ = index;
    const json* goods = selected_goods();
    if (!goods) return;
    click_id_ = util::whole(*goods, "id");
    name_ = util::str(*goods, "name");
    info_ = util::str(*goods, "info");
    // Equipment is not held as goods; such a record gets no actions here.
    buttons_ = util::str(*goods, "class") != "装备";
    const std::string n = name_;
    use_all_ = buttons_ && (util::str(*goods, "type") == "宝箱" || n == "魂器之魄" || n == "魂器之魄-圣" || n == "魂器之魄-魔");
}

void BagScene::press_use() {
    const json* goods = selected_goods();
    if (!goods) return;
    // Passes a copy, because the pointer into tiles_ would dangle if using the goods led to a
    // refill.
    if (goods->value("is_use", false) == true) g_.goods->useGoods(json(*goods));
    else g_.toast("该道具无法使用");
}

void BagScene::press_use_all() {
    const json* goods = selected_goods();
    if (!goods) return;
    if (goods->value("is_use", false) != true) return g_.toast("该道具无法使用");
    // The flag is down only while the call runs, so use_all_enabled() reports false to anything
    // that asks during it.
    use_all_enabled_ = false;
    g_.goods->useGoodsAll(json(*goods));
    use_all_enabled_ = true;
}

void BagScene::press_remove() {
    ++remove_count_;
    // Throwing away takes two presses: each adds one, and the timer sets the count back to 0 after
    // kRemoveWindow. Only the press that brings the count to exactly 2 removes, so a third one in
    // the same window does nothing.
    tree()->start_timer(*this, kRemoveWindow, [this] { remove_count_ = 0; });
    if (remove_count_ == 2 && g_.bag->find_in_bag(click_id_)) g_.bag->remove_bag_id(click_id_);
}

void BagScene::press_gems() { make_child<equ::YsEquGems>(g_)->setOnlyShow(); }

void BagScene::_on_show() {
    if (!visible) {
        // The other menus are hidden first, since the callback covers every menu screen and could
        // otherwise hide this one again. Setting was_visible_ keeps _process() from calling
        // shown() a second time.
        if (hide_menus_) hide_menus_();
        visible = true;
        was_visible_ = true;
        shown();
    } else {
        visible = false;
    }
}

void BagScene::press_close() {
    // Any pending refill happens while the selection still stands, so the frames are then cleared
    // on the current tiles.
    fresh();
    click_id_ = 0;
    for (auto& t : tiles_) t.changeStyle(false);
    temp_item_ = -1;
    visible = false;
}

}  // namespace bag
