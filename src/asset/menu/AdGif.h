#pragma once
// Daily ad rewards: up to ten rewarded videos a day, each for one reward the player picks among
// eight. The day is the network day key (UTC+8), or the device's local date without network time.
// A device with the ad-free flag `mg` gets the reward without a video.
#include <cstdint>
#include <functional>
#include <string>

#include "asset/login/Shell.h"
#include "asset/net/MainGate.h"
#include "util/Json.h"

class AdGif : public eng::Screen {
public:
    static constexpr int64_t MAX_DAILY_AD_COUNT = 10;
    // Days the ad day key was moved back by a clock far behind it (see util::turn_day).
    static constexpr const char* kHeldKey = "ad_daily_held";
    static constexpr const char* kLimit = "已达到每日上限";
    static constexpr const char* kAndroidOnly = "只支持安卓平台";
    static constexpr const char* kSkillIcon = "textrue/book/1.png";

    // Sends the network time request and later calls `done` on the main thread with its unix time
    // (0 on failure); false when it cannot be sent. Unset: the network clock's own request.
    using TimeRequest = std::function<bool(std::function<void(int64_t)> done)>;

    struct Choice {
        const char* box;   // the check box
        int64_t goods_id;  // 0: skill points
        int64_t count;
    };
    static constexpr int kChoices = 8;
    static const Choice& choice(int i);

    AdGif(shell::Shell& s, TimeRequest time_request = {});
    ~AdGif() override;
    void _ready() override;

    int64_t remaining() const;
    std::string title() const;
    bool watch_enabled() const;
    static constexpr const char* kWatch = "观看";
    int chosen() const { return chosen_; }
    void press_choice(int i);
    void press_watch();
    void press_close() { queue_free(); }
    void press_backdrop() { queue_free(); }

    // The two events of the advert layer.
    void _on_video_complete();
    void _on_video_closed();

    bool syncing() const { return syncing_; }
    bool ad_requested() const { return ad_request_; }
    std::string choice_label(int i) const;
    void _gui() override;

private:
    void ensure_keys();
    void refresh(bool start_ad);
    void apply_day(const std::string& key);
    void try_start();
    void grant();

    shell::Shell& shell_;
    TimeRequest time_request_;
    std::shared_ptr<net::MainGate> gate_;  // hands the request's reply to the main thread
    int chosen_ = 0;
    bool syncing_ = false;
    bool ad_request_ = false;
    bool granted_ = true;  // nothing asked for yet: nothing to pay
    bool want_ad_ = false;
};
