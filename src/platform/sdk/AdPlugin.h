#pragma once
// The rewarded-video advert layer: without the native plugin (the desktop build) initAd does
// nothing and a video cannot be loaded. Adverts start only once the privacy consent is given: an
// initAd asked for before that is held until set_consent(true). The plugin's events come in on
// the main thread as _OnAdSuccess (the reward is earned) and _OnAdClosed; screens listen to the
// two signals.
#include <memory>
#include <string>

#include "engine/Signal.h"

namespace plat {

class AdNative {
public:
    virtual ~AdNative() = default;
    virtual void initAd() = 0;
    // Loads a rewarded video and shows it once loaded.
    virtual void loadRewardAd(const std::string& placement) {}
};

class BmobPlugin {
public:
    void bind(std::shared_ptr<AdNative> native) {
        if (native && !native_) native_ = std::move(native);
    }
    bool is_available() const { return native_ != nullptr; }
    void set_consent(bool given) {
        consent_ = given;
        if (consent_ && held_) {
            held_ = false;
            forward();
        }
    }
    bool consent() const { return consent_; }
    void initAd() {
        if (!native_) return;
        if (consent_)
            forward();
        else
            held_ = true;
    }
    bool initialised() const { return initialised_; }

    static constexpr const char* kLoadFailed = "插件加载失败，请尝试重启游戏";
    std::string placement = "102000001";  // the rewarded-video placement
    // False without the plugin (the caller shows kLoadFailed); the plugin shows the video itself.
    bool load_Reward_ad() {
        if (!native_) return false;
        native_->loadRewardAd(placement);
        return true;
    }
    bool loadReward() { return load_Reward_ad(); }

    // Events of the plugin.
    void _OnAdSuccess() { _on_video_complete.emit(); }
    void _OnAdClosed() { _on_video_closed.emit(); }
    eng::Signal<> _on_video_complete;
    eng::Signal<> _on_video_closed;

private:
    void forward() {
        // One start per run is enough: the plugin keeps its own state after that.
        if (initialised_) return;
        initialised_ = true;
        native_->initAd();
    }
    std::shared_ptr<AdNative> native_;
    bool consent_ = false;
    bool held_ = false;
    bool initialised_ = false;
};

// Test stand-in: counts starts and video loads.
class FakeAd : public AdNative {
public:
    int init_calls = 0;
    int load_calls = 0;
    std::string last_placement;
    void initAd() override { ++init_calls; }
    void loadRewardAd(const std::string& p) override {
        ++load_calls;
        last_placement = p;
    }
};

}  // namespace plat
