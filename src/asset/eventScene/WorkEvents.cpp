/*
 * Runs the two timed work scenes, in which a one-second timer counts time_ down while _process
 * turns animation progress into rewards. DoingEventScene collects currency in pools_ when
 * working() holds and otherwise pays experience at once; MiningEventScene collects materials. When
 * time runs out or the player skips, grant moves the pools to the hero or the bag and shows them.
 * The popup's closing comes back as goodeHide, which closes the dialog. Grant marks the scene as
 * paid before showing the popup, since goodeHide ignores a scene that is still running.
 */
#include "asset/eventScene/WorkEvents.h"

#include <cmath>

#include "asset/eventScene/EventGoods.h"
#include "asset/eventScene/Groups.h"
#include "asset/eventScene/NodeLabelItem.h"
#include "asset/main/Groups.h"
#include "database/BagDataBase.h"
#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "database/SqLiteDataBase.h"
#include "engine/SceneTree.h"

namespace events {

double draw_over(plat::Random& rng, const json& pair) {
    // A missing pair, such as the null that field returns, draws 0 rather than failing.
    if (!pair.is_array() || pair.size() < 2) return 0;
    return util::num(pair[0]) + static_cast<double>(rng.randi_mod(util::whole(pair[1])));
}

namespace {
const json& card_json(const json& card) {
    // Static, because a reference to it is returned and has to outlive the call.
    static const json none = json::object();
    return card.contains("card_json") && card["card_json"].is_object() ? card["card_json"] : none;
}
const json& field(const json& obj, const char* key) {
    static const json none;
    return obj.is_object() && obj.contains(key) ? obj[key] : none;
}
// Floating texts scatter over the scene's box; the spot is only for the eye.
eng::Vec2 scatter(size_t n) {
    // The fractional parts of multiples of two irrational-like steps keep successive texts apart
    // without using up the game's random draws. The first text (n = 0) lands near (238, 161); x
    // stays within 40 to 360 and y within 40 to 200.
    const double u = std::fmod(0.618034 * static_cast<double>(n + 1), 1.0);
    const double v = std::fmod(0.754878 * static_cast<double>(n + 1), 1.0);
    return {40 + u * 320, 40 + v * 160};
}
void show_float(eng::Node2D& scene, std::vector<std::string>& log, const std::string& text) {
    auto* label = scene.make_child<NodeLabelItem>();
    // The log's size before the push is the text's index, so each new text gets the next spot.
    label->position = scatter(log.size());
    label->_on_show(text);
    log.push_back(text);
}
}  // namespace

// ---- working and training -----------------------------------------------------------------------

DoingEventScene::DoingEventScene(game::Game& g) : eng::Screen("DoingEventScene"), g_(g) {
    bind("reload", [this](const eng::Args& a) { reload(eng::arg_json(a, 0)); });
    bind(groups::goodeHide::goodeHide, [this](const eng::Args&) { goodeHide(); });
    // pay() addresses these by position: 0 is "绿宝石", 1 is "红宝石".
    pools_ = {{"绿宝石", "textrue/goods/gold.png", 0}, {"红宝石", "textrue/goods/dims.png", 0}};
}

void DoingEventScene::_ready() {
    add_to_group(groups::goodeHide::group);
    timer_ = tree()->start_timer(*this, 1.0, [this] { tick(); }, {.repeat = true});
}

void DoingEventScene::reload(const json& card) {
    if (card.is_object()) card_ = card;
    title_ = util::str(card_, "card_name");
}

void DoingEventScene::_process(double) {
    if (time_ <= 0 || !working_anim_ || state_ != kRunning) return;
    // At speed 520 a call adds 3, so the 34th call reaches 102 and pays; what lies over 100 is
    // dropped.
    progress_ += 2 + hero_speed(g_) / 520;
    if (progress_ >= 100) {
        progress_ = 0;
        pay();
    }
}

void DoingEventScene::floating(const std::string& text) { show_float(*this, floats_, text); }

void DoingEventScene::pay() {
    auto& rng = g_.platform.random;
    const double A = max_attr_point(g_);
    const json& cj = card_json(card_);
    if (working()) {
        // One value in ten pays "红宝石" instead. For "绿宝石", a draw of 25 with A = 100 gives n = 35
        // and a reward of floor(115.5) = 115.
        if (rng.randi_mod(10) != 5) {
            const double n = draw_over(rng, field(card_, "card_count")) + A / 10;
            const double k = std::floor(n * 3.3);
            pools_[0].num += k;
            floating("绿宝石 + " + util::number_text(k));
        } else {
            const double n = draw_over(rng, field(cj, "card_dims")) + 1 + A / 250;
            const double k = std::floor(n * 3.3);
            pools_[1].num += k;
            floating("红宝石 + " + util::number_text(k));
        }
        // Working only fills the pools, so there is nothing for the top bar to reload until grant.
        return;
    }
    if (rng.randi_mod(6) != 1) {
        const double L = role_level(g_);
        // Grows with the square of the level: a draw of 2 at level 10 gives 100, A = 100 adds 6,
        // and floor(349.8) pays 349.
        double n = draw_over(rng, field(card_, "card_count")) * L * L / 2;
        n += n * A * 0.0006;
        const double k = std::floor(n * 3.3);
        g_.role->addExp(k);
        floating("人物经验 + " + util::number_text(k));
    } else {
        const double adv_lv = util::num(field(g_.role->role_data(), "adv_attr"), "adv_lv", 1);
        const double k = draw_over(rng, field(cj, "card_adv")) * adv_lv * 3.3;
        g_.role->addAdvExp(k);
        floating("勋章经验 + " + util::number_text(k));
    }
    g_.broadcast(groups::role_data::top_bar_reload);
}

void DoingEventScene::tick() {
    if (state_ != kRunning) return;
    time_ -= 1;
    if (time_ > 0) return;
    tree()->stop_timer(timer_);
    if (working()) return grant();
    g_.toast(kTrainingOver);
    end();
}

void DoingEventScene::grant() {
    // Set first: it stops _process and tick from adding more, and lets goodeHide end the scene
    // when the popup closes.
    state_ = kGranted;
    json list = json::array();
    for (const Pool& p : pools_) {
        if (p.num <= 0) continue;
        g_.role->addGold(p.name, p.num);
        list.push_back(json{{"name", p.name}, {"num", p.num}, {"img", p.img}, {"quality", "史诗"}});
    }
    g_.broadcast(groups::role_data::roleDataUpdate);
    if (list.empty()) return end();
    show_goods(g_, *this, list, 3);
}

void DoingEventScene::goodeHide() {
    // Only the popup of this scene's own pools ends it; popups of other rewards closing while
    // the work runs must not cut it short and lose the pools.
    if (state_ == kGranted) end();
}

void DoingEventScene::end() {
    // Reached from tick, grant and goodeHide; the state check lets the save and the dialog removal
    // happen once.
    if (state_ == kEnded) return;
    state_ = kEnded;
    g_.sqlite->post();
    remove_from_group(groups::goodeHide::group);
    g_.broadcast(groups::dialog_base::remove);
}

void DoingEventScene::press_skip() {
    if (state_ != kRunning) return;
    working_anim_ = false;
    tree()->stop_timer(timer_);
    // Two rewards for each second left but one: 8 with 5 seconds left, none with 1. Training has
    // empty pools, so the grant below goes straight on to end().
    const double n = kAnimFps / 5 * (time_ - 1);
    const int times = n > 0 ? static_cast<int>(std::ceil(n)) : 0;
    for (int i = 0; i < times; ++i) pay();
    grant();
}

// ---- field mining -------------------------------------------------------------------------------

MiningEventScene::MiningEventScene(game::Game& g) : eng::Screen("MiningEventScene"), g_(g) {
    bind("reload", [this](const eng::Args& a) { reload(eng::arg_json(a, 0)); });
    bind(groups::goodeHide::goodeHide, [this](const eng::Args&) { goodeHide(); });
    for (const char* n : {"铁块", "金块", "木材", "石块"}) pools_.push_back({n, "", 0});
}

// The pieces meet at their bounds (67, 157 and 517), so more speed never lowers the rate. Speed
// 5000 gives 78 frames a second.
double MiningEventScene::frame_rate(double s) {
    double v;
    if (s <= 5000) v = 2 + 0.013 * s;
    else if (s <= 20000) v = 67 + 0.006 * (s - 5000);
    else if (s <= 200000) v = 157 + 0.002 * (s - 20000);
    else v = 517 + 0.0001 * (s - 200000);
    return 11 + v;
}

void MiningEventScene::_ready() {
    add_to_group(groups::goodeHide::group);
    // Speed is read once here; a later change does not alter the running work.
    fps_ = frame_rate(hero_speed(g_));
    anim_on_ = true;
    timer_ = tree()->start_timer(*this, 1.0, [this] { tick(); }, {.repeat = true});
}

void MiningEventScene::reload(const json& card) {
    if (card.is_object()) card_ = card;
    const double count = util::num(card_json(card_), "count");
    progress_max_ = 6 * count;
    progress_ = count;
}

void MiningEventScene::_process(double dt) {
    if (!anim_on_) return;
    frames_ += fps_ * dt;
    // One long step can hold several digs: at 78 frames a second, half a second brings 39 frames,
    // which is three digs with 9 frames carried over.
    while (anim_on_ && frames_ >= kCycleFrames) {
        frames_ -= kCycleFrames;
        dig();
    }
}

void MiningEventScene::floating(const std::string& text) { show_float(*this, floats_, text); }

double MiningEventScene::dig_amount() {
    return draw_over(g_.platform.random, field(card_, "card_count")) + 1 + max_attr_point(g_) / 11;
}

void MiningEventScene::dig() {
    const double k = std::floor(dig_amount() * 3.3);
    do_work_count_ += k;
    progress_ -= k;
    // The draw of 0 to 3 has to match the four pools made in the constructor.
    Pool& p = pools_[static_cast<size_t>(g_.platform.random.randi_mod(4))];
    p.num += k;
    floating(p.name + " + " + util::number_text(k));
}

void MiningEventScene::tick() {
    if (granted_) return;
    time_ -= 1;
    if (time_ > 0) return;
    tree()->stop_timer(timer_);
    anim_on_ = false;
    if (do_work_count_ > 0) grant();
    else close_dialog();
    // Asks for the dialog to close after the delay even if the popup has not yet reported back
    // through goodeHide.
    tree()->wait(*this, kCloseAfter, [this] { close_dialog(); });
}

void MiningEventScene::grant() {
    if (granted_) return;
    granted_ = true;
    json list = json::array();
    for (const Pool& p : pools_) {
        if (p.num <= 0) continue;
        json e = goods_entry(g_, p.name, p.num);
        // A pool whose name yields no goods entry is left out of both the bag and the popup.
        if (e.is_object()) list.push_back(e);
    }
    if (list.empty()) return close_dialog();
    // The bag is filled before bagDataUpdate goes out, so a reader answering it finds the new
    // goods.
    for (const json& e : list) g_.bag->append_bag(util::whole(e, "id"), static_cast<int64_t>(util::num(e, "num")));
    g_.sqlite->post();
    g_.broadcast(groups::bag_data::bagDataUpdate);
    show_goods(g_, *this, list, 3);
}

void MiningEventScene::goodeHide() {
    // As for the work scene: only once this scene has paid its own pools.
    if (!granted_) return;
    remove_from_group(groups::goodeHide::group);
    close_dialog();
}

void MiningEventScene::close_dialog() {
    closed_ = true;
    g_.broadcast(groups::dialog_base::remove);
}

void MiningEventScene::press_skip() {
    // After the grant a second press closes the dialog instead of paying again.
    if (granted_) return close_dialog();
    anim_on_ = false;
    tree()->stop_timer(timer_);
    // The factor 3.3 sits in the number of draws here, not in each amount as in dig(): 78 frames a
    // second with 5 seconds left make 205.92, so 206 draws.
    const double n = fps_ / 5 * (time_ - 1) * 3.3;
    const int times = n > 0 ? static_cast<int>(std::ceil(n)) : 0;
    for (int i = 0; i < times; ++i) {
        const double k = std::floor(dig_amount());
        pools_[static_cast<size_t>(g_.platform.random.randi_mod(4))].num += k;
    }
    grant();
}

}  // namespace events
