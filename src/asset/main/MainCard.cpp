/*
 * Runs the four card slots of the walking screen, each holding at most one card from its arrival
 * until it is used or thrown away. WalkEvent hands a card to set_event, which also copies it into
 * the walk's card_slots so that rebuilt slots can take it up again. A press, by the player or by
 * auto_use, checks stamina and fighting, applies the effect by card type, empties the slot and
 * charges the stamina. Effects pay goods, money or potions, or send the hero to a monster or an
 * event scene.
 */
#include "asset/main/MainCard.h"

#include <cmath>

#include "asset/login/SaveSlots.h"
#include "asset/main/ChallengeField.h"
#include "asset/main/Dialog.h"
#include "asset/main/Groups.h"
#include "asset/main/Popups.h"
#include "asset/main/WalkEvent.h"
#include "asset/script/bag/GoodsShow.h"
#include "asset/script/player/Player.h"
#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/Groups.h"
#include "database/MapDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SqLiteDataBase.h"
#include "engine/AnimationPlayer.h"
#include "engine/SceneTree.h"
#include "util/Json.h"
#include "util/Utils.h"

using shell::json;

namespace {
bool listed(const json& list, const std::string& v) {
    // A setting that is missing or no array counts as an empty list, and entries that are not
    // strings are passed over.
    if (!list.is_array()) return false;
    for (const auto& x : list)
        if (x.is_string() && x.get<std::string>() == v) return true;
    return false;
}
const json& field(const json& obj, const char* key) {
    // Gives missing fields one shared null to refer to, so callers can chain lookups without
    // testing. A found field is a reference into obj and lasts only as long as obj does.
    static const json none;
    return obj.is_object() && obj.contains(key) ? obj[key] : none;
}
// The two numbers of `card_count`.
double count_at(const json& card, size_t i) {
    const json& c = field(card, "card_count");
    return c.is_array() && c.size() > i ? util::num(c[i]) : 0.0;
}
// These are the events that auto_use may start by itself, the same three for which use_event marks
// the hero busy.
bool is_work_event(const std::string& name) { return name == "野外开采" || name == "打工赚钱" || name == "历练"; }
}  // namespace

MainCard::MainCard(shell::Shell& s, int index)
    : eng::Node2D("card_" + std::to_string(index + 1)), shell_(s), index_(index) {
    anim_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
    anim_->set_target(this);
    anim_->add_animation("scale", eng::Animation::scale(0.15, {0.9, 0.9}, {1, 1}));
    name_ = kEmptyText;
    img_ = kEmptyImg;
}

MainCard::~MainCard() = default;

MainCard::HeroState MainCard::hero() const {
    // A set hero_state replaces the lookup of the player. With neither that nor a player the
    // default state is returned.
    if (hero_state) return hero_state();
    HeroState h;
    if (auto* p = shell_.g.role->_player.as<hero::Player>()) {
        h.atk = p->is_atk;
        h.death = p->is_Death;
        h.busy = p->is_in_things;
        h.world = p->world_mode;
    }
    return h;
}

eng::Node* MainCard::main_node() const {
    eng::SceneTree& t = shell_.g.tree;
    if (eng::Node* m = t.find_node("MainScene")) return m;
    return t.current_scene() ? t.current_scene() : t.root();
}

void MainCard::set_event(const json& card) {
    // A filled slot ignores a new card; it must go through cardReload first.
    if (is_card_event_) return;
    card_data_ = card;
    is_card_event_ = true;
    name_ = util::str(card, "card_name");
    img_ = util::str(card, "card_img");
    if (auto* w = dynamic_cast<WalkEvent*>(parent())) w->card_slots[static_cast<size_t>(index_)] = card;
    // The hang-up settings throw named cards away as soon as they arrive.
    if (listed(field(shell::settings_record(shell_.g), "auto_array"), name_))
        discard_timer_ = shell_.g.tree.wait(*this, kDiscardSeconds, [this] { cardReload(); });
}

void MainCard::cardReload() {
    // Without this, the timer of a card used early would fire later and throw away whichever card
    // had taken the slot since.
    if (discard_timer_) shell_.g.tree.stop_timer(discard_timer_);
    discard_timer_ = 0;
    is_show_goods = true;
    card_data_ = nullptr;
    is_card_event_ = false;
    name_ = kEmptyText;
    img_ = kEmptyImg;
    if (auto* w = dynamic_cast<WalkEvent*>(parent())) w->card_slots[static_cast<size_t>(index_)] = nullptr;
}

void MainCard::_on_Panel_pressed() {
    anim_->play("scale");
    if (!is_card_event_) return;
    game::Game& g = shell_.g;
    const json& role = g.role->role_data();
    // Tested before the type, so even the free card of the element domain needs the stamina to be
    // there. A refused card stays in its slot.
    if (util::num(role, "strength") < kStaminaCost) return g.toast("体力不足！");
    // A copy, so the effect goes on reading the same card even if the slot is emptied while it
    // runs.
    const json card = card_data_;
    const std::string type = util::str(card, "card_type");
    const HeroState h = hero();
    if (type == "怪物" && h.world == Utils::YS) {
        // The element domain spawns its own monsters; the card costs nothing there.
        g.broadcast(groups::land::addYsMoster, {util::str(card, "card_name")});
        return cardReload();
    }
    if ((type == "事件" || type == "怪物") && h.atk) return g.toast(with_busy_reason(g, "正在战斗中..."));
    // The effect must run before cardReload, which sets is_show_goods back to true; show_goods
    // reads that flag to decide whether the popup closes by itself.
    use_effect(card);
    cardReload();
    g.role->spend_strength(kStaminaCost);
    g.broadcast(groups::role_data::top_bar_reload);
}

void MainCard::use_effect(const json& card) {
    game::Game& g = shell_.g;
    const json& role = g.role->role_data();
    const std::string type = util::str(card, "card_type");
    const json& target = field(card, "card_json");
    const double a = std::trunc(count_at(card, 0)), b = std::trunc(count_at(card, 1));
    const double lv = util::num(role, "role_lv", 1);
    auto& rng = g.platform.random;
    if (type == "材料") {
        const double r = static_cast<double>(rng.randi_mod(static_cast<int64_t>(b)));
        // The fixed part grows with the role's level and is cut to a whole number: 5 at level 23
        // gives 11.5, so 11 is added to the random draw.
        const int64_t amount = static_cast<int64_t>(r + std::trunc(a * lv / 10));
        json goods = g.goods->getGoods(util::str(target, "name"));
        if (!goods.is_object()) return;
        g.bag->append_bag(util::whole(goods, "id"), amount);
        g.broadcast(groups::bag_data::bagDataUpdate);
        show_goods(json::array({json{{"name", goods["name"]}, {"num", amount}, {"img", field(goods, "img")},
                                     {"quality", field(goods, "quality")}}}));
    } else if (type == "货币") {
        double amount = static_cast<double>(rng.randi_mod(static_cast<int64_t>(b))) + a;
        const std::string currency = util::str(target, "name");
        // This currency gains one more multiple every 20 levels: times 1 below level 20, times 3
        // at level 45. The draw and the base are both multiplied.
        if (currency == "绿宝石") amount *= std::trunc(lv / 20) + 1;
        g.role->addGold(currency, amount);
        g.broadcast(groups::role_data::top_label_reload);
        // The popup entry keeps the card's own fields and replaces only "num" with the amount
        // really paid.
        json entry = target.is_object() ? target : json::object();
        entry["num"] = amount;
        show_goods(json::array({entry}));
    } else if (type == "宝箱") {
        json goods = g.goods->getGoods(util::str(card, "card_name"));
        if (!goods.is_object()) return;
        g.bag->append_bag(util::whole(goods, "id"), 1);
        g.broadcast(groups::bag_data::bagDataUpdate);
        goods["num"] = 1;
        show_goods(json::array({goods}));  // the popup's save request covers the chest
    } else if (type == "药水") {
        const double n = std::trunc(rng.randf_range(count_at(card, 0), count_at(card, 1)));
        const std::string name = util::str(card, "card_name");
        if (name == "体力药水") {
            g.role->add_strength(n);
            g.sqlite->post();
            g.broadcast(groups::role_data::top_bar_reload);
            title("恢复体力 " + util::number_text(n) + "点");
        } else if (name == "冲刺药水") {
            // Works out at 1000 for each point drawn, so 5 gives 5000.
            const double d = 100000 * n / 100;
            g.maps->add_distance(d);
            title("冲刺路程： " + util::number_text(d) + "米");
        }
    } else if (type == "事件") {
        use_event(card);
    } else if (type == "怪物") {
        // Only a boolean true stops the hero. A missing field reads as null, which does not
        // compare equal, and the hero walks on.
        if (field(card, "walk_stop") == true) {
            g.role->set_walk_status(Utils::IDLE);
            g.broadcast(groups::role_status::roleStatusUpdate);
        }
        g.broadcast(groups::land::addCardMoster, {util::str(target, "moster_name")});
    }
}

void MainCard::use_event(const json& card) {
    game::Game& g = shell_.g;
    if (field(card, "walk_stop") == true) {
        g.role->set_walk_status(Utils::IDLE);
        g.broadcast(groups::role_status::roleStatusUpdate);
    }
    const std::string name = util::str(card, "card_name");
    if (name == "野外锻造所") {
        open_event("WorkEventScene", card, true, false);
    } else if (name == "神秘旅行者") {
        open_event("TempEventScene", card, true, false);
    } else if (name == "野外开采") {
        // The hero is marked busy before the scene opens, and auto_use starts no further event or
        // fight while that mark is set. An event name without a branch here opens nothing.
        shell::set_hero_busy(g, true);
        open_event("MiningEventScene", card, true, true);
    } else if (name == "打工赚钱" || name == "历练") {
        shell::set_hero_busy(g, true);
        open_event("DoingEventScene", card, true, true);
    } else if (name == "冒险者协会") {
        open_event("AssociationEvent", card, false, false);
    } else if (name == "祝福之神") {
        open_event("BlessingGodEvent", card, false, false);
    }
}

void MainCard::open_event(const std::string& scene, const json& card, bool in_dialog, bool give_card) {
    eng::SceneTree& t = shell_.g.tree;
    const std::string path = "asset/eventScene/" + scene;
    std::unique_ptr<eng::Node> node = t.has_scene(path) ? t.instance_scene(path) : nullptr;
    if (!node) {
        // An event whose scene is not in the game yet: its dialog says so, and closing it lets the
        // hero walk on.
        node = std::make_unique<eng::Node>(util::str(card, "card_name") + "：该功能尚未开放");
        in_dialog = true;
        give_card = false;
    }
    // Taken before the node is moved into the dialog or the main scene, which then owns it; node
    // itself is empty by the time reload is called.
    eng::Node* scene_node = node.get();
    eng::Node* main = main_node();
    if (in_dialog) {
        auto dialog = std::make_unique<Dialog>(shell_);
        dialog->add(std::move(node), util::str(card, "card_name"));
        main->move_child_to_front(main->add_child(std::move(dialog)));
    } else {
        main->move_child_to_front(main->add_child(std::move(node)));
    }
    if (give_card) scene_node->call("reload", {card});
}

void MainCard::show_goods(const json& list) {
    // The save is requested before the popup is made, so it does not depend on a popup coming
    // back.
    shell_.g.sqlite->post();
    bag::GoodsShow* p = bag::GoodsShow::goodsShow(shell_.g, *this, list);
    // Only goods from an automatic use close on a timer; after a press by hand the flag is still
    // true.
    if (p && !is_show_goods) p->setTime(kAutoCloseSeconds);
}

void MainCard::title(const std::string& text) {
    eng::Node* main = main_node();
    auto* t = static_cast<Title*>(main->add_child(std::make_unique<Title>(shell_)));
    main->move_child_to_front(t);
    t->titleShow(text);
}

void MainCard::auto_use(const std::array<MainCard*, 4>& slots, shell::Shell& s) {
    const json& sq = field(shell::settings_record(s.g), "sq_array");
    // A missing or empty list means that no type is chosen, so nothing is used automatically.
    if (!sq.is_array() || sq.empty()) return;
    for (MainCard* c : slots) {
        if (!c || !c->is_card_event_) continue;
        const std::string type = util::str(c->card_data_, "card_type");
        // Goods cards skip the test for a free hero below and do not end the loop, so several can
        // be used in one tick.
        if (((type == "材料" || type == "货币") && listed(sq, "type_1")) ||
            ((type == "宝箱" || type == "药水") && listed(sq, "type_3"))) {
            // Must be set before the press, which reads it while showing the goods. A press
            // refused for lack of stamina leaves it false, as cardReload is not reached.
            c->is_show_goods = false;
            c->_on_Panel_pressed();
            continue;
        }
        const int status = s.g.role->walk_status();
        const HeroState h = c->hero();
        // Events and fights need a hero who is neither waiting for a fight, fighting, dead nor
        // busy, since they take him over.
        const bool free = status != Utils::WAIT_ATK && status != Utils::ATK && !h.atk && !h.death && !h.busy;
        if (!free) continue;
        if ((type == "事件" && listed(sq, "type_2") && is_work_event(util::str(c->card_data_, "card_name"))) ||
            (type == "怪物" && listed(sq, "type_4"))) {
            c->_on_Panel_pressed();
            return;  // one fight or one event a tick
        }
    }
}

std::array<MainCard*, 4> attach_card_slots(shell::Shell& s, WalkEvent& walk) {
    std::array<MainCard*, 4> cards{};
    std::array<eng::NodeRef, 4> refs;
    for (int k = 0; k < 4; ++k) {
        cards[k] = walk.make_child<MainCard>(s, k);
        refs[k] = cards[k]->ref();
        // A copy, because set_event writes to the same entry of card_slots that this value comes
        // from.
        const json held = walk.card_slots[static_cast<size_t>(k)];
        if (!held.is_null()) cards[k]->set_event(held);
    }
    // The walk keeps this function, so it holds references instead of pointers: a card that is
    // gone resolves to null and is skipped.
    walk.set_event = [refs](size_t slot, const json& card) {
        if (slot < refs.size())
            if (auto* c = refs[slot].as<MainCard>()) c->set_event(card);
    };
    // The references are resolved anew on each call, and auto_use passes over null slots. The
    // shell is captured by reference and must outlive the walk's use of this function.
    walk.auto_use_cards = [refs, &s] {
        std::array<MainCard*, 4> now{};
        for (size_t k = 0; k < refs.size(); ++k) now[k] = refs[k].as<MainCard>();
        MainCard::auto_use(now, s);
    };
    return cards;
}
