/*
 * Draws random offers, sells them, and runs the association, traveller and rebirth screens. The
 * association and the traveller each draw their offers once, when constructed, and hold them in a
 * shared json array. open_shop passes that array to a BuyEvent, whose BuyItems read and write it
 * by index, so a purchase is still marked when the same scene opens its shop again. Leaving the
 * association plays its opening animation backwards, and the hero walks on only when that has
 * finished.
 */
#include "asset/eventScene/EventShop.h"

#include <cmath>

#include "asset/eventScene/EventGoods.h"
#include "asset/main/Breach/Breach.h"
#include "asset/main/SkillLean/SkillLean.h"
#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "database/SqLiteDataBase.h"
#include "engine/AnimationPlayer.h"
#include "engine/SceneTree.h"
#include "util/EquUtils.h"
#include "util/Utils.h"

namespace events {

const std::vector<OfferRow>& association_rows() {
    // A row holds the goods name, the lowest and highest count, the lowest and highest unit price
    // in 绿宝石, and the fixed unit price in 红宝石.
    static const std::vector<OfferRow> rows{
        {"劣等晶石", 10, 1000, 900, 1000, 5},       {"中等晶石", 10, 500, 1300, 1500, 10},
        {"上等晶石", 5, 300, 3700, 4000, 20},       {"完美晶石", 1, 100, 10000, 11000, 35},
        {"天赋重置药水", 1, 1, 50000, 60000, 100},  {"协会突破证书", 1, 1, 1000000, 1000000, 1000},
        {"磨刀石", 1, 5, 100000, 100000, 100},      {"强化石", 1, 50, 10000, 10000, 20},
        {"魂器碎片", 1, 10, 450000, 500000, 50},
    };
    return rows;
}

const std::vector<OfferRow>& traveller_rows() {
    // Same layout as association_rows(). The fixed price may be a fraction here, so it is the
    // total that gets truncated.
    static const std::vector<OfferRow> rows{
        {"石块", 50, 800, 60, 70, 0.6},         {"铁块", 50, 800, 80, 90, 0.8},
        {"木材", 50, 800, 60, 70, 0.5},         {"金块", 50, 300, 140, 150, 1},
        {"劣等晶石", 10, 100, 900, 1000, 5},    {"中等晶石", 10, 50, 1300, 1500, 10},
        {"上等晶石", 5, 30, 3700, 4000, 20},    {"完美晶石", 1, 10, 10000, 11000, 35},
        {"招募合同", 1, 1, 10000, 10000, 35},   {"晶石碎片", 10, 100, 200, 300, 2},
        {"暗黑碎片", 100, 500, 500000, 600000, 200},
    };
    return rows;
}

// Picks n rows with replacement, so the same goods can appear twice, in different counts or
// currencies. An empty table gives an empty array, and the loop condition keeps randi_mod from
// being called with 0.
json draw_offers(game::Game& g, const std::vector<OfferRow>& rows, int n) {
    auto& rng = g.platform.random;
    json offers = json::array();
    for (int i = 0; i < n && !rows.empty(); ++i) {
        const OfferRow& r = rows[static_cast<size_t>(rng.randi_mod(static_cast<int64_t>(rows.size())))];
        const bool gold = rng.randi_mod(2) == 0;
        const double num = std::trunc(rng.randf_range(r.count_lo, r.count_hi));
        // The random unit price is cut to a whole number before multiplying, the fixed one is not:
        // 0.6 each for 51 pieces is 30.6, stored below as a price of 30.
        const double unit = gold ? std::trunc(rng.randf_range(r.gold_lo, r.gold_hi)) : r.dims;
        json goods = g.goods->getGoods(r.name);
        if (!goods.is_object()) goods = json{{"name", r.name}};  // shown, but it cannot be bought
        offers.push_back(json{{"goods", goods},
                              {"type", gold ? "绿宝石" : "红宝石"},
                              {"num", num},
                              {"price", std::trunc(unit * num)},
                              {"is_buy", false}});
    }
    return offers;
}

// ---- the shop -----------------------------------------------------------------------------------

std::string BuyItem::name() const { return util::str(offer()["goods"], "name"); }
std::string BuyItem::img() const { return util::str(offer()["goods"], "img"); }
std::string BuyItem::count_text() const { return util::number_text(util::num(offer(), "num")); }
std::string BuyItem::price_text() const {
    return util::str(offer(), "type") + ": " + Utils::get_gold_string(util::num(offer(), "price"));
}
std::string BuyItem::frame() const {
    return EquUtils::get_equ_box(util::str(offer()["goods"], "quality")).value_or("");
}

// Sells the whole offer once. The checks that refuse it come before any payment, and the goods are
// added only after useGold has accepted the price.
void BuyItem::press_buy() {
    // A reference into the shared array, so setting is_buy below is seen by every view of the same
    // offers.
    json& o = (*offers_)[index_];
    if (o.value("is_buy", false)) return;
    const json& goods = o["goods"];
    if (!goods.contains("id")) return;  // a goods missing from the catalogue is never sold
    const std::string type = util::str(o, "type");
    const double price = util::num(o, "price");
    if (!g_.role->useGold(type, price)) {
        g_.toast(kPoor);
        return;
    }
    const double num = util::num(o, "num");
    g_.bag->append_bag(util::whole(goods, "id"), static_cast<int64_t>(num));
    g_.broadcast(groups::bag_data::bagDataUpdate);
    g_.broadcast(groups::role_data::top_label_reload);
    g_.sqlite->post();
    o["is_buy"] = true;
    // A copy, so the count needed by the popup is not written into the offer's goods.
    json entry = goods;
    entry["num"] = num;
    show_goods(g_, main_node(g_), json::array({entry}));
}

// Rebuilds the items from scratch. Each one keeps the shared array and its own index, so the array
// must not be reordered or shortened while the shop is open. A null or non-array value leaves the
// shop empty.
void BuyEvent::setData(const std::string& title, Offers offers) {
    title_ = title;
    items_.clear();
    if (offers && offers->is_array())
        for (size_t i = 0; i < offers->size(); ++i) items_.emplace_back(g_, offers, i);
}

// The shop becomes a child of the main scene, not of the event that opened it, and is moved in
// front of its siblings. The returned pointer does not own it.
BuyEvent* open_shop(game::Game& g, const std::string& title, Offers offers) {
    eng::Node& main = main_node(g);
    auto* shop = static_cast<BuyEvent*>(main.add_child(std::make_unique<BuyEvent>(g)));
    main.move_child_to_front(shop);
    shop->setData(title, std::move(offers));
    return shop;
}

// ---- the association ----------------------------------------------------------------------------

AssociationEvent::AssociationEvent(shell::Shell& s)
    : eng::Screen("AssociationEvent"), shell_(s),
      offers_(std::make_shared<json>(draw_offers(s.g, association_rows(), 6))) {}

void AssociationEvent::_ready() {
    anim_ = make_child<eng::AnimationPlayer>();
    anim_->add_animation("show", eng::Animation::scale(0.3, {0.2, 0.2}, {1, 1}));
    // Fires at the end of both the opening and the closing run. leaving_ tells them apart; without
    // that test the scene would free itself as soon as it had opened.
    anim_->animation_finished.connect(*this, [this](std::string) {
        if (!leaving_) return;
        shell_.g.role->set_walk_status(Utils::WALK);
        shell_.g.broadcast(groups::role_status::roleStatusUpdate);
        queue_free();
    });
    anim_->play("show");
}

void AssociationEvent::press_shop() { open_shop(shell_.g, kTitle, offers_); }

// The level is checked here to avoid opening the screen in vain, and again in
// RebirthScene::press_rebirth before anything changes.
void AssociationEvent::press_rebirth() {
    if (role_level(shell_.g) < RebirthScene::kNeedLevel) {
        shell_.g.toast(kRebirthLevel);
        return;
    }
    make_child<RebirthScene>(shell_.g);
}

void AssociationEvent::press_breakthrough() { make_child<Breach>(shell_); }

void AssociationEvent::press_skill() {
    eng::Node& main = main_node(shell_.g);
    main.move_child_to_front(main.add_child(std::make_unique<SkillLean>(shell_)));
}

// Needs _ready to have run, since anim_ is created there. The flag is set before the animation
// starts so the finished handler sees it, and further presses do nothing instead of restarting the
// closing run.
void AssociationEvent::press_leave() {
    if (leaving_) return;
    leaving_ = true;
    anim_->play_backwards("show");
}

// ---- the traveller ------------------------------------------------------------------------------

TempEventScene::TempEventScene(game::Game& g) : eng::Screen("TempEventScene"), g_(g) {
    // randi_mod(6) gives 0 to 5, so the traveller brings 1 to 6 offers.
    const int n = 1 + static_cast<int>(g.platform.random.randi_mod(6));
    offers_ = std::make_shared<json>(draw_offers(g, traveller_rows(), n));
}

void TempEventScene::press_shop() { open_shop(g_, kTitle, offers_); }

// ---- rebirth ------------------------------------------------------------------------------------

double RebirthScene::remake_count() const { return g_.role->get_remake_count(); }

// Does nothing without a role record and only shows a message below the needed level. The refresh
// follows the rebirth so that it works from the changed role, and the screen closes itself after
// the save is posted.
void RebirthScene::press_rebirth() {
    const json& r = g_.role->role_data();
    if (!r.is_object()) return;
    if (util::num(r, "role_lv") < kNeedLevel) {
        g_.toast(AssociationEvent::kRebirthLevel);
        return;
    }
    g_.role->rebirth();
    g_.role->refresh();
    g_.sqlite->post();
    g_.toast(kDone);
    queue_free();
}

}  // namespace events
