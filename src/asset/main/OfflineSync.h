#pragma once
// Measures the time away between two entries into the main scene and opens the offline-earnings
// dialog for it, once. The role record's `last_offline_sync_unix` follows the time of play: it is
// taken from the network time on entry (the device clock when there is none), then advanced on the
// monotonic clock, so play time and changes of the device clock while playing are never paid.
// A reading outside the plausible window counts as none. A reading behind the stored time pays
// nothing and moves the stored time back to it, so that a time once read far ahead (a device
// clock in 2106) does not stop the real date from paying; what lay between is kept as held
// seconds, and a later reading pays only what lies beyond the held time: no stretch twice.
#include <cstdint>
#include <functional>

#include "database/RoleDataBase.h"
#include "engine/SceneTree.h"

namespace game { class Game; }
namespace eng { class Node; }

class OfflineSync {
public:
    static constexpr double OFFLINE_SYNC_INTERVAL = 30.0;
    static constexpr const char* kKey = RoleDataBase::OFFLINE_SYNC_KEY;
    static constexpr const char* kHeldKey = RoleDataBase::OFFLINE_SYNC_HELD_KEY;  // seconds; absent: none

    // One entry's measure from the stored time, its held seconds and the time of entry.
    struct Measure {
        int64_t away;  // seconds to pay
        int64_t base;  // the time the sync counts on from
        int64_t held;  // held seconds to store
    };
    static Measure measure(int64_t last, int64_t held, int64_t now);

    // The network time request: sends it and later calls `done` on the main thread with the unix
    // time of the reply's Date header (0 on any failure). Returns false when it cannot be sent.
    using TimeRequest = std::function<bool(std::function<void(int64_t)> done)>;
    // Opens the dialog for that many seconds (default: a LoginGifs under the owner).
    using OpenDialog = std::function<void(int64_t seconds)>;

    OfflineSync(game::Game& g, eng::Node& owner);
    ~OfflineSync();

    void set_time_request(TimeRequest r) { request_ = std::move(r); }
    void set_open_dialog(OpenDialog d) { open_dialog_ = std::move(d); }

    // On entry: makes sure the key exists and sends the one time request of this main scene.
    void setup();
    // The time request's completion (t <= 0: the device clock stands in).
    void complete(int64_t t);
    // The current time as the sync knows it.
    int64_t estimate() const;
    // Writes the estimate into the role record; forced: writes every table of the hero at once under
    // the save mutex, otherwise posts the save semaphore.
    void store(bool forced);
    // Offline seconds reported from outside (the server's login reply). Paid at most as much as the
    // sync itself measured, and only once per main scene with the sync's own payment.
    void role_login_gifs(double seconds);

    bool request_in_progress() const { return in_progress_; }
    bool synced() const { return base_unix_ > 0; }
    bool reward_shown() const { return reward_shown_; }
    bool timer_running() const;

private:
    int64_t elapsed_seconds() const;  // whole monotonic seconds since setup
    bool ensure_key();
    void open(int64_t seconds);

    game::Game& g_;
    eng::Node& owner_;
    TimeRequest request_;
    OpenDialog open_dialog_;
    eng::TimerId timer_ = 0;
    bool started_ = false;
    bool in_progress_ = false;
    bool reward_shown_ = false;
    double entry_mono_ = 0;      // monotonic seconds at setup: the moment of entry
    int64_t entry_last_ = 0;     // the stored time found at entry
    int64_t base_unix_ = 0;      // the time of entry once synced
    bool measured_ = false;
    int64_t measured_away_ = 0;
    double pending_outside_ = 0;  // outside seconds that came before the sync's own measure
};
