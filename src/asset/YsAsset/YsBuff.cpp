/*
 * Runs one buff from its first application to its removal, changing either an element attack value
 * or the hero's attack speed. setData applies it and starts the timer, update adds stacks, and
 * timeout uses them up one period at a time. The last timeout takes the effect off, clears the
 * name from the board and broadcasts a reload.
 */
#include "asset/YsAsset/YsBuff.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "asset/YsAsset/Groups.h"
#include "asset/YsAsset/YsDataBase.h"
#include "asset/script/player/Groups.h"
#include "database/RoleDataBase.h"
#include "game/Game.h"
#include "util/Utils.h"

using util::json;

namespace {
// The front of json_array is the buff's strength and the back its duration in seconds; with a
// single entry both are the same number.
double first_value(const json& b) {
    const json& a = b.value("json_array", json::array());
    return a.is_array() && !a.empty() ? util::num(a.front()) : 0;
}
double last_value(const json& b) {
    const json& a = b.value("json_array", json::array());
    return a.is_array() && !a.empty() ? util::num(a.back()) : 0;
}
bool names_atk(std::string key) {
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key.find("atk") != std::string::npos;
}
}  // namespace

YsBuff::YsBuff(game::Game& g, YsDataBase& ys) : eng::Node2D("YsBuff"), g_(g), ys_(ys) {
    // setData joins the group named after the buff, so an "update" sent to that group arrives here
    // as one more stack.
    bind("update", [this](const eng::Args&) { update(); });
}

double YsBuff::time_left() const { return tree() ? tree()->timer_left(timer_) : 0; }

double YsBuff::amount() const {
    // Each level adds a tenth: a first value of 50 at lv 5 gives 0.5 × 1.5 = 0.75.
    const double strength = first_value(buff_) / 100 * (1 + util::num(buff_, "lv") * 0.1);
    double sum = 0;
    const json& keys = buff_.value("status_type", json::array());
    if (!keys.is_array()) return 0;
    for (const auto& k : keys) {
        if (!k.is_string()) continue;
        const std::string key = k.get<std::string>();
        const int i = YsDataBase::get_index_ysArray(key);
        if (i < 0) continue;
        const json& list = ys_.role_in_ys_data[names_atk(key) ? "ys_atk" : "ys_def"];
        // Truncated per key before summing: an element value of 55 at strength 0.75 adds 41, not
        // 41.25. Keys without "atk" in any letter case read the resistance list.
        sum += std::trunc(util::num(list[static_cast<size_t>(i)]) * strength);
    }
    return sum;
}

void YsBuff::apply(bool start) {
    const bool skill = buff_.contains("status_buff") && buff_["status_buff"].is_object();
    if (!skill) {
        const int i = YsDataBase::get_index_ysArray(util::str(buff_, "status_type"));
        if (i < 0) return;
        // Kept for the end, so the same amount comes off even if the attack value has changed
        // meanwhile. A first value of 30 at lv 5 gives 45.
        if (start) element_amount_ = std::trunc(first_value(buff_) * (1 + util::num(buff_, "lv") * 0.1));
        json& atk = ys_.role_in_ys_data["ys_atk"][static_cast<size_t>(i)];
        atk = util::num(atk) + (start ? element_amount_ : -element_amount_);
        return;
    }
    const json& sb = buff_["status_buff"];
    // Debuffs and other skill buffs change no value here, but their icon still runs its time.
    if (sb.value("is_debuff", false) || util::str(sb, "buff") != "speed") return;
    double& speed = g_.role->role_in_atk_attr.speed;
    speed += start ? amount() : -amount();  // the end works the sum out again
    const double fps = Utils::get_role_atk_speed(speed, util::whole(g_.role->role_data(), "role_job"));
    g_.broadcast(groups::player_hurt::speed_update, {fps});
}

void YsBuff::setData(const json& buff) {
    // A running buff ignores new data; further stacks come through update. The node must already
    // be in the tree, since the timer is started from it.
    if (!buff.is_object() || running_) return;
    buff_ = buff;
    add_to_group(util::str(buff_, "name"));
    apply(true);
    stacks_ = 1;
    count_visible_ = true;
    // The lower bound keeps the division in _process off zero when the duration is missing or 0.
    period_ = std::max(0.01, last_value(buff_));
    running_ = true;
    timer_ = tree()->start_timer(*this, period_, [this] { timeout(); });
}

void YsBuff::update() {
    if (!running_) return;
    ++stacks_;
    count_visible_ = true;
}

void YsBuff::_process(double) {
    if (running_) bar_ = time_left() / period_ * 100;
}

void YsBuff::timeout() {
    // Stacks run one after another, and update does not restart the timer. With a period of 8 s
    // and a second stack added at 3 s, the buff ends at 16 s.
    if (stacks_ > 1) {
        --stacks_;
        timer_ = tree()->start_timer(*this, period_, [this] { timeout(); });
        return;
    }
    running_ = false;
    apply(false);
    // Climbs to the nearest board above the icon, which need not be its direct parent.
    for (eng::Node* n = parent(); n; n = n->parent())
        if (auto* board = dynamic_cast<YsBroad*>(n)) {
            auto& list = board->ys_buff_array;
            list.erase(std::remove(list.begin(), list.end(), util::str(buff_, "name")), list.end());
            break;
        }
    queue_free();
    g_.broadcast(groups::role_data_ys::reload);
}
