/*
 * Passes the ad plugins' named events to the game and the game's requests back to them. An event
 * enters through the installed sink, is queued on the scene tree, and reaches on_event on the main
 * thread, which turns it into a pause, a timer or a signal. BmobPlugin must be bound before initAd
 * has any effect, while AdPlugin gets its native side in the constructor.
 */
#include "platform/sdk/AdPlugin.h"

#include <algorithm>

namespace plat {

namespace {
// Installs a sink that replays the plugin's events on the main thread while `alive` lives.
template <class Native, class Self>
void install_sink(Native& native, eng::SceneTree* tree, const std::shared_ptr<char>& alive_token, Self* self) {
    // Weak, so that the sink does not keep the token alive: once the owner is destroyed, queued
    // events see it expired and never touch `self`.
    std::weak_ptr<char> alive = alive_token;
    native.set_event_sink([tree, alive, self](const std::string& event) {
        if (!tree) return;
        tree->post_to_main([alive, self, event] {
            if (!alive.expired()) self->on_event(event);
        });
    });
}
}  // namespace

BmobPlugin::~BmobPlugin() {
    if (native_) native_->set_event_sink(nullptr);
}

void BmobPlugin::bind(std::shared_ptr<AdNative> native) {
    if (!native || native_) return;
    native_ = std::move(native);
    install_sink(*native_, tree_, alive_, this);
}

// Taking the consent back stops only a later start; a plugin already started is left running. Any
// number of held initAd calls lead to one start.
void BmobPlugin::set_consent(bool given) {
    consent_ = given;
    if (consent_ && held_) {
        held_ = false;
        forward();
    }
}

void BmobPlugin::initAd() {
    if (!native_) return;  // no plugin on this build: nothing to start
    if (consent_)
        forward();
    else
        held_ = true;
}

void BmobPlugin::forward() {
    // One start per run is enough: the plugin keeps its own state after that.
    if (initialised_) return;
    // No null check is needed here: both paths to forward pass through initAd's check, and native_
    // is never reset.
    initialised_ = true;
    native_->initAd();
}

bool BmobPlugin::load_Reward_ad() {
    if (!native_) return false;
    native_->loadRewardAd(placement);
    return true;
}

void BmobPlugin::_OnAdShow() {
    if (on_ad_show) on_ad_show();
    // Only the first show saves the pause state. A repeated show would save the pause made here,
    // and the close would then leave the game paused.
    if (tree_ && !playing_) {
        paused_before_ = tree_->paused();
        tree_->set_paused(true);
    }
    playing_ = true;
}

void BmobPlugin::_OnAdSuccess() {
    if (!tree_) {
        _on_video_complete.emit();
        return;
    }
    eng::TimerOptions opt;
    opt.process_when_paused = true;  // runs out while the video holds the game
    tree_->start_timer(*this, kRewardDelay, [this] { _on_video_complete.emit(); }, opt);
}

void BmobPlugin::_OnAdClosed() {
    // The earlier pause state returns before listeners hear of the close; a close without a show
    // leaves it alone.
    if (tree_ && playing_) tree_->set_paused(paused_before_);
    playing_ = false;
    _on_video_closed.emit();
}

void BmobPlugin::on_event(const std::string& event) {
    if (event == "_OnAdShow")
        _OnAdShow();
    else if (event == "_OnAdSuccess")
        _OnAdSuccess();
    else if (event == "_OnAdClosed")
        _OnAdClosed();
}

// ---------------------------------------------------------------------------------------------

const std::vector<std::string>& AdPlugin::event_names() {
    static const std::vector<std::string> names = {
        "on_rewarded_video_ad_loaded",         "on_rewarded_video_ad_closed",
        "on_rewarded",                         "on_rewarded_video_ad_left_application",
        "on_rewarded_video_ad_failed_to_load", "on_rewarded_video_ad_opened",
        "on_rewarded_video_started",           "on_rewarded_video_completed"};
    return names;
}

AdPlugin::AdPlugin(eng::SceneTree& tree, std::shared_ptr<AdNative2> native) : tree_(tree), native_(std::move(native)) {
    if (!native_) return;
    if (!native_->subscribed()) {
        // The sink goes in before init, so events sent during init are not lost.
        install_sink(*native_, &tree_, alive_, this);
        native_->init();
    }
}

AdPlugin::~AdPlugin() {
    if (native_) native_->set_event_sink(nullptr);
}

void AdPlugin::load_rewarded_video() {
    if (native_) native_->load_Reward_ad();
}

void AdPlugin::show_rewarded_video() {
    if (native_) native_->show_Reward_ad();
}

void AdPlugin::on_event(const std::string& event) {
    if (event == "on_rewarded_video_completed") {
        on_rewarded_close.emit();
    } else if (event == "on_rewarded_video_ad_closed") {
        load_rewarded_video();  // the next video is asked for before listeners hear of the close
        on_rewarded_close.emit();
    }
}

}  // namespace plat
