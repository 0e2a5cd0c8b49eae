/*
 * Settles the current day, then runs one rewarded request at a time. A press on the watch button
 * goes through refresh() to fetch the time, apply_day() to turn the daily counter and try_start()
 * to open the video or pay directly. The video's completion event, or the ad-free flag, ends in
 * grant(), which counts the ad, hands out the reward and saves. Three flags keep this in order:
 * syncing_ allows one time request at once, ad_request_ blocks the button while a video is
 * pending, and granted_ lets a request pay only once.
 */
#include "asset/menu/AdGif.h"

#include <algorithm>

#include "asset/eventScene/EventGoods.h"
#include "asset/net/NetTime.h"
#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"
#include "platform/sdk/AdPlugin.h"
#include "util/DayKey.h"

using shell::json;

const AdGif::Choice& AdGif::choice(int i) {
    static const Choice choices[kChoices] = {
        {"CheckBox3", 32, 15}, {"CheckBox4", 9, 500}, {"cb5", 22, 2000},   {"cb6", 53, 500},
        {"cb7", 35, 1500},     {"cb8", 54, 2000},     {"CheckBox7", 72, 50}, {"CheckBox8", 0, 100},
    };
    // An index outside the table gives the nearest entry: -1 reads the first choice, 9 the eighth.
    return choices[std::clamp(i, 0, kChoices - 1)];
}

AdGif::AdGif(shell::Shell& s, TimeRequest time_request)
    : eng::Screen("AdGif"), shell_(s), time_request_(std::move(time_request)), gate_(net::MainGate::make(s.g.tree)) {
    // A request passed in by the caller takes precedence over the network clock.
    if (time_request_) return;
    time_request_ = [this](std::function<void(int64_t)> done) {
        const net::ServerConfig cfg = net::ServerConfig::from_settings(shell_.g);
        return net::request_network_time(shell_.g.platform.tasks, gate_, *this, cfg.time_url, cfg.timeout,
                                         [done](std::optional<int64_t> t) { done(t ? *t : 0); });
    };
}

AdGif::~AdGif() { gate_->close(); }

void AdGif::_ready() {
    plat::BmobPlugin& ads = *shell_.g.ads;
    ads._on_video_complete.connect(*this, [this] { _on_video_complete(); });
    ads._on_video_closed.connect(*this, [this] { _on_video_closed(); });
    chosen_ = 0;
    ensure_keys();
    refresh(false);
}

void AdGif::ensure_keys() {
    if (shell_.g.role->ensure_ad_keys()) shell_.g.sqlite->post();
}

int64_t AdGif::remaining() const {
    const json& r = shell_.g.role->role_data();
    // With 3 ads counted 7 remain; a count above the limit gives 0, not a negative number.
    return std::max<int64_t>(0, MAX_DAILY_AD_COUNT - util::whole(r, "ad_daily_count"));
}

std::string AdGif::title() const {
    return "每日广告上限: " + std::to_string(remaining()) + "/" + std::to_string(MAX_DAILY_AD_COUNT);
}

bool AdGif::watch_enabled() const { return !syncing_ && !ad_request_ && remaining() > 0; }

std::string AdGif::choice_label(int i) const {
    const Choice& c = choice(i);
    if (c.goods_id == 0) return "技能点 x" + std::to_string(c.count);
    json rec = shell_.g.goods->getGoodsId(c.goods_id);
    return util::str(rec, "name", "物品" + std::to_string(c.goods_id)) + " x" + std::to_string(c.count);
}

void AdGif::press_choice(int i) {
    if (i >= 0 && i < kChoices) chosen_ = i;
}

// The wish is stored before the syncing_ check, so a call made during a running sync still decides
// what happens when that sync ends.
void AdGif::refresh(bool start_ad) {
    want_ad_ = start_ad;
    if (syncing_) return;  // the running sync honours the latest wish
    syncing_ = true;
    std::weak_ptr<char> life = this->life();
    auto done = [this, life](int64_t t) {
        // The reply can arrive after the screen is gone, so the life token is tested before any
        // member is touched.
        if (life.expired()) return;
        syncing_ = false;
        apply_day(util::plausible_time(t) ? net::network_day_key(t) : net::local_day_key(shell_.g));
    };
    if (!time_request_ || !time_request_(done)) {
        // A request that could not be sent brings no reply, so the flag is released here and the
        // device's date is used.
        syncing_ = false;
        apply_day(net::local_day_key(shell_.g));
    }
}

void AdGif::apply_day(const std::string& key) {
    // The day is turned before try_start() reads remaining(), so the limit applies to the day just
    // settled.
    if (shell_.g.role->turn_ad_day(key)) shell_.g.sqlite->post();
    if (want_ad_) {
        want_ad_ = false;
        try_start();
    }
}

void AdGif::press_watch() {
    if (!watch_enabled()) return;
    ad_request_ = true;
    granted_ = false;
    refresh(true);
}

void AdGif::try_start() {
    game::Game& g = shell_.g;
    // Checked again after the press, because turning the day may have changed the count.
    if (remaining() <= 0) {
        g.toast(kLimit);
        ad_request_ = false;
        return;
    }
    const json& st = g.settings->setting_data();
    if (st.is_object() && st.value("mg", false) == true) {
        granted_ = false;
        _on_video_complete();
        return;
    }
    if (g.platform.os_name == "Android") {
        // Without the plugin the request stays open until the screen is opened again.
        if (!g.ads->loadReward()) g.toast(plat::BmobPlugin::kLoadFailed);
        return;
    }
    ad_request_ = false;
    g.toast(kAndroidOnly);
}

void AdGif::_on_video_complete() {
    // granted_ starts true and is cleared by a request, so a completion without a request, or a
    // second one for the same request, pays nothing.
    if (granted_) return;
    granted_ = true;
    ad_request_ = false;
    grant();
}

// Leaves granted_ alone, so a completion event that follows the close event still pays.
void AdGif::_on_video_closed() { ad_request_ = false; }

void AdGif::grant() {
    game::Game& g = shell_.g;
    if (!g.role->role_data().is_object()) return;
    ensure_keys();
    g.role->count_ad_watched();
    // The choice is read at payment, so a box picked while the video runs is the one that counts.
    const Choice& c = choice(chosen_);
    json list = json::array();
    if (c.goods_id != 0) {
        json rec = g.goods->getGoodsId(c.goods_id);
        g.bag->append_bag(c.goods_id, c.count);
        g.broadcast(groups::bag_data::bagDataUpdate);
        list.push_back(json{{"name", util::str(rec, "name")},
                            {"num", c.count},
                            {"img", util::str(rec, "img")},
                            {"quality", rec.is_object() && rec.contains("quality") ? rec["quality"] : json("")}});
    } else {
        g.role->add_skill_points(static_cast<double>(c.count));
        list.push_back(json{{"name", "技能点"}, {"num", c.count}, {"img", kSkillIcon}, {"quality", 3}});
    }
    events::show_goods(g, *this, list);
    // One save covers both the counted ad and the reward.
    g.sqlite->post();
}
