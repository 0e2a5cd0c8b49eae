#include "asset/main/Setting.h"

#include "asset/login/SaveSlots.h"
#include "asset/main/Groups.h"
#include "asset/net/CloudSave.h"
#include "asset/net/GiftCode.h"
#include "asset/net/LocalBackup.h"
#include "util/EquUtils.h"
#include "database/SettingDataBase.h"

using shell::json;

namespace {
// A stored value as a check button reads it.
bool truthy(const json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    return false;
}
}  // namespace

const char* Setting::key(Switch s) {
    static const char* keys[kSwitchCount] = {"mute",     "speed",     "num_show", "equ_auto", "auto_off",
                                             "win_off",  "goods_off", "is_ad",    "bf"};
    return s >= 0 && s < kSwitchCount ? keys[s] : "";
}

Setting::Setting(shell::Shell& s, std::function<void()> before_quit)
    : eng::Screen("Setting"), shell_(s), before_quit_(std::move(before_quit)) {
    game::Game* g = &s.g;
    gift_ = make_child<GiftCode>(s.g, s.config.taptap_client_id, [g](const std::string& name, const std::string& q) {
        return g->equ ? g->equ->createEqu(name, q) : json();
    });
    gift_->box_parent = this;
    upload_ = make_child<CloudUpload>(s.g);
    bf_ = make_child<Bf>(s.g);  // the timed backup while `bf` is on
}

void Setting::_ready() {
    shell_.g.broadcast(groups::talent::call_talent);
    const json& st = shell::settings_record(shell_.g);
    auto stored = [&](Switch sw) -> const json* {
        if (!st.is_object()) return nullptr;
        auto it = st.find(key(sw));
        return it == st.end() ? nullptr : &*it;
    };
    // Music, monster and number display always; the next four only when stored and not null. The
    // ad-gift and backup switches start off.
    for (Switch sw : {kMute, kSpeed, kNumShow}) {
        const json* v = stored(sw);
        on_[sw] = v && truthy(*v);
    }
    for (Switch sw : {kEquAuto, kAutoOff, kWinOff, kGoodsOff}) {
        const json* v = stored(sw);
        if (v && !v->is_null()) on_[sw] = truthy(*v);
    }
}

void Setting::press_switch(Switch s, bool value) {
    if (s < 0 || s >= kSwitchCount) return;
    game::Game& g = shell_.g;
    on_[s] = value;
    g.settings->set_switch(key(s), value);
    switch (s) {
        case kMute: g.broadcast(groups::setting::update_setting, {json{{"type", "mute"}, {"is_play", value}}}); break;
        case kSpeed: g.broadcast(groups::setting::update_setting, {json{{"type", "speed"}, {"speed", value}}}); break;
        case kIsAd: g.broadcast(groups::setting::update_setting, {json{{"type", "ad"}, {"ad", value}}}); break;
        case kBackup: backup_text_ = value ? "已开启" : "已关闭"; break;
        default: break;
    }
}

void Setting::press_music() {
    shell_.g.settings->next_bgm();
    shell_.g.broadcast(groups::setting::update_setting, {json{{"type", "bgm"}}});
}

void Setting::press_quit() {
    // The hero is written first, as a window close does: quitting from here must not lose the
    // play since the last autosave nor count it as time away.
    if (before_quit_) before_quit_();
    shell_.quit();
}

void Setting::press_redeem() { gift_->press_redeem(code); }
bool Setting::redeem_enabled() const { return gift_->button_enabled(); }
void Setting::press_cloud_save() { upload_->press_cloud_save(); }
