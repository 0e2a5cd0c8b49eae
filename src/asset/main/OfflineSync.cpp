#include "asset/main/OfflineSync.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "asset/main/OfflineEarnings.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"
#include "engine/Node.h"
#include "game/Game.h"
#include "util/DayKey.h"
#include "util/Json.h"

namespace {
int64_t stored_time(const util::json& r) {
    int64_t v = util::whole(r, OfflineSync::kKey, 0);
    return v > 0 ? v : 0;
}
int64_t held_time(const util::json& r) {
    int64_t v = util::whole(r, OfflineSync::kHeldKey, 0);
    return v > 0 ? v : 0;
}
}  // namespace

OfflineSync::OfflineSync(game::Game& g, eng::Node& owner) : g_(g), owner_(owner) {
    open_dialog_ = [this](int64_t seconds) {
        auto* box = owner_.make_child<LoginGifs>(g_);
        box->showWinBox(seconds);
    };
}

OfflineSync::~OfflineSync() {
    if (timer_) g_.tree.stop_timer(timer_);
}

bool OfflineSync::ensure_key() {
    bool added = false;
    if (!g_.role->ensure_offline_sync_key(added)) return false;
    if (added) g_.sqlite->post();
    return true;
}

int64_t OfflineSync::elapsed_seconds() const {
    double ms = std::floor((g_.platform.clock.monotonic() - entry_mono_) * 1000.0 + 1e-6);
    if (!(ms > 0)) return 0;
    return static_cast<int64_t>(ms) / 1000;
}

void OfflineSync::setup() {
    if (started_) return;
    started_ = true;
    entry_mono_ = g_.platform.clock.monotonic();
    if (!ensure_key()) return;
    entry_last_ = stored_time(g_.role->role_data());
    if (in_progress_) return;
    in_progress_ = true;
    bool sent = request_ && request_([this](int64_t t) {
        in_progress_ = false;
        complete(t);
    });
    if (!sent) {
        in_progress_ = false;
        complete(0);
    }
}

void OfflineSync::complete(int64_t t) {
    in_progress_ = false;
    if (measured_) return;  // one measure per main scene
    if (!ensure_key()) return;
    // A reading outside the plausible window is a failed one; the device clock is judged the same.
    if (!util::plausible_time(t)) t = g_.platform.clock.unix_time();
    measured_ = true;
    const util::json& r = g_.role->role_data();
    if (util::plausible_time(t)) {
        // The reply may come late: the time away ends at the moment of entry, not of the reply.
        const int64_t at_entry = t - elapsed_seconds();
        const Measure m = measure(entry_last_, held_time(r), at_entry);
        measured_away_ = m.away;
        base_unix_ = std::max<int64_t>(m.base, 1);
        g_.role->set_offline_sync_held(m.held);
    } else if (entry_last_ > 0) {
        // No time to trust: nothing is paid and the stored time counts on with the play.
        measured_away_ = 0;
        base_unix_ = entry_last_;
    }
    int64_t pay = measured_away_;
    if (pending_outside_ > 0) pay = std::min<int64_t>(pay, static_cast<int64_t>(pending_outside_));
    open(pay);
    if (const int64_t e = estimate(); e > 0) g_.role->set_offline_sync_time(e);
    g_.sqlite->post();
    if (!timer_running())
        timer_ = g_.tree.start_timer(owner_, OFFLINE_SYNC_INTERVAL, [this] { store(false); }, {.repeat = true});
}

OfflineSync::Measure OfflineSync::measure(int64_t last, int64_t held, int64_t now) {
    if (last <= 0) return {0, now, 0};  // never synced: nothing to pay
    const int64_t hold = last + held;    // the latest moment already played or paid
    if (now >= hold) return {now - hold, now, 0};
    if (now > last) return {now - last, now, held};
    if (now == last) return {0, last, held};
    // Behind the stored time: this clock or the one before lies. Counting on from here lets the
    // real date go on; the stretch up to the stored time stays held, so it is never paid again.
    return {0, now, hold - now};
}

bool OfflineSync::timer_running() const { return timer_ && g_.tree.timer_active(timer_); }

int64_t OfflineSync::estimate() const {
    if (base_unix_ > 0) return base_unix_ + elapsed_seconds();
    // Before the time reply: the stored time moved on by the play since entry, so a store made now
    // neither pays the play nor takes the time away from the next measure.
    if (entry_last_ > 0) return entry_last_ + elapsed_seconds();
    const int64_t device = g_.platform.clock.unix_time();
    return util::plausible_time(device) ? device : 0;
}

void OfflineSync::store(bool forced) {
    const util::json& r = g_.role->role_data();
    if (r.is_object()) {
        int64_t e = estimate();
        if (e > 0) g_.role->set_offline_sync_time(e);
    }
    if (forced) {
        if (!r.is_object()) return;
        std::lock_guard<std::recursive_mutex> lk(g_.sqlite->mutex());
        g_.sqlite->save_all_for_role(g_.settings->role());
    } else if (r.is_object()) {
        g_.sqlite->post();
    }
}

void OfflineSync::role_login_gifs(double seconds) {
    if (!std::isfinite(seconds) || seconds < 1) return;
    if (!measured_) {
        pending_outside_ = std::trunc(seconds);
        return;
    }
    open(std::min<int64_t>(measured_away_, static_cast<int64_t>(std::trunc(seconds))));
}

void OfflineSync::open(int64_t seconds) {
    if (seconds <= 0 || reward_shown_) return;
    reward_shown_ = true;
    if (open_dialog_) open_dialog_(seconds);
}
