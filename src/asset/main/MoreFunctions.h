#pragma once
// The more-functions popup `more_bg` of the main scene: fifteen entries leading to the activity
// screens, the daily sign-in, the training slime, the job transfer, the daily ad rewards and the
// leaderboards. Every screen it opens goes under the main scene, so it outlives the popup.
#include <string>

#include "asset/login/Shell.h"
#include "asset/main/OfflineSync.h"

class MoreFunctions : public eng::Screen {
public:
    static constexpr int kEntries = 15;

    // `main` is the main scene the screens open under; `time_request` is its offline-time request,
    // read when the daily rewards open (the popup lives under the main scene, so it outlives it).
    MoreFunctions(shell::Shell& s, eng::Node& main, const OfflineSync::TimeRequest& time_request);

    void _gui() override;

    // Entry 1..15.
    std::string caption(int entry) const;
    // What an entry still waits for, shown beside its caption ("1000级解锁"); empty when open.
    std::string lock_note(int entry) const;
    void press_entry(int entry);
    void press_close() { visible = false; }

    // True from a sign-in press until the user channel answers.
    bool is_in_day_gif() const { return is_in_day_gif_; }
    // The user channel's answer: the rewards, or null when today's sign-in was claimed already.
    void _on_GameNet_on_day_gifs(const shell::json& data);

private:
    struct HeroState {
        bool in_fb = false, atk = false;
        int world = 0;
    };
    HeroState hero() const;
    // Adds a screen under the main scene.
    void open(int entry);
    void sign_in();

    shell::Shell& shell_;
    eng::Node& main_;
    const OfflineSync::TimeRequest& time_request_;
    bool is_in_day_gif_ = false;
    eng::NodeRef signal_source_;  // the user channel whose answers reach this popup
};
