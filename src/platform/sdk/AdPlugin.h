#pragma once
// The rewarded-video advert layer. BmobPlugin wraps the ad-mediation plugin, AdPlugin a second
// rewarded-video plugin that no screen uses. Without a native plugin (the desktop build) both do
// nothing. Adverts start only once the privacy consent is given: an initAd asked for before that
// is held until set_consent(true). Plugin events may come from any thread; they are handed to the
// main thread through the scene tree's queue.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/SceneTree.h"
#include "engine/Signal.h"
#include "engine/Value.h"

namespace plat {

// The mediation plugin's side. Its events: "_OnAdShow", "_OnAdSuccess", "_OnAdClosed".
class AdNative {
public:
    using EventSink = std::function<void(const std::string& event)>;
    virtual ~AdNative() = default;
    void set_event_sink(EventSink sink) { sink_ = std::move(sink); }
    virtual void initAd() = 0;  // the plugin's initMediationAdSdk()
    // Loads a rewarded video for the placement and shows it once loaded.
    virtual void loadRewardAd(const std::string& placement_id) = 0;

protected:
    void emit_event(const std::string& event) {
        if (sink_) sink_(event);
    }

private:
    EventSink sink_;
};

class BmobPlugin : public eng::Owner {
public:
    static constexpr double kRewardDelay = 0.3;  // seconds from the reward to _on_video_complete

    BmobPlugin() = default;
    explicit BmobPlugin(eng::SceneTree& tree) : tree_(&tree) {}
    ~BmobPlugin() override;
    BmobPlugin(const BmobPlugin&) = delete;
    BmobPlugin& operator=(const BmobPlugin&) = delete;

    // The platform's plugin, looked up once; a null plugin leaves the layer without one.
    void bind(std::shared_ptr<AdNative> native);
    bool is_available() const { return native_ != nullptr; }
    void set_consent(bool given);
    bool consent() const { return consent_; }
    void initAd();
    bool initialised() const { return initialised_; }

    static constexpr const char* kLoadFailed = "插件加载失败，请尝试重启游戏";
    // The nine-digit placement of the rewarded video, passed with every load.
    std::string placement = "102000001";
    // Runs on every video that starts showing (the game counts it on its server).
    std::function<void()> on_ad_show;

    // False without the plugin (the caller shows kLoadFailed); the plugin shows the video itself.
    bool load_Reward_ad();
    bool loadReward() { return load_Reward_ad(); }

    // Events of the plugin, on the main thread. A video that starts pauses the game until it is
    // closed; the reward is announced 0.3 seconds after the plugin reports it, counted during
    // the pause, so the close may be heard first.
    void _OnAdShow();
    void _OnAdSuccess();
    void _OnAdClosed();
    eng::Signal<> _on_video_complete;  // the reward of the current video is earned
    eng::Signal<> _on_video_closed;    // the current video is closed
    bool video_playing() const { return playing_; }
    void on_event(const std::string& event);

private:
    void forward();
    eng::SceneTree* tree_ = nullptr;
    std::shared_ptr<AdNative> native_;
    bool consent_ = false;
    bool held_ = false;
    bool initialised_ = false;
    bool playing_ = false;
    bool paused_before_ = false;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

// The second plugin's side: "on_rewarded_video_ad_loaded", "on_rewarded_video_ad_closed",
// "on_rewarded", "on_rewarded_video_ad_left_application", "on_rewarded_video_ad_failed_to_load",
// "on_rewarded_video_ad_opened", "on_rewarded_video_started", "on_rewarded_video_completed".
class AdNative2 {
public:
    using EventSink = std::function<void(const std::string& event)>;
    virtual ~AdNative2() = default;
    void set_event_sink(EventSink sink) { sink_ = std::move(sink); }
    bool subscribed() const { return static_cast<bool>(sink_); }
    virtual void init() = 0;
    virtual void load_Reward_ad() = 0;
    virtual void show_Reward_ad() = 0;

protected:
    void emit_event(const std::string& event) {
        if (sink_) sink_(event);
    }

private:
    EventSink sink_;
};

class AdPlugin : public eng::Owner {
public:
    // Looks the plugin up when created (null: none, the desktop build).
    AdPlugin(eng::SceneTree& tree, std::shared_ptr<AdNative2> native);
    ~AdPlugin() override;
    AdPlugin(const AdPlugin&) = delete;
    AdPlugin& operator=(const AdPlugin&) = delete;
    static const std::vector<std::string>& event_names();

    void load_rewarded_video();
    void show_rewarded_video();
    eng::Signal<> on_rewarded_close;
    void on_event(const std::string& event);

private:
    eng::SceneTree& tree_;
    std::shared_ptr<AdNative2> native_;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

// Test stand-ins: record calls and emit events on request.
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
    void emit(const std::string& event) { emit_event(event); }
};

class FakeAd2 : public AdNative2 {
public:
    std::vector<std::string> calls;
    void init() override { calls.push_back("init"); }
    void load_Reward_ad() override { calls.push_back("load_Reward_ad"); }
    void show_Reward_ad() override { calls.push_back("show_Reward_ad"); }
    void emit(const std::string& event) { emit_event(event); }
};

}  // namespace plat
