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
#include "util/Json.h"

namespace {
int64_t stored_time(const util::json& r) {
    int64_t v = util::whole(r, OfflineSync::kKey, 0);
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
    util::json& r = g_.role->role_data;
    if (!r.is_object()) return false;
    if (!r.contains(kKey)) {
        r[kKey] = 0;
        g_.sqlite->post();
    }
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
    entry_last_ = stored_time(g_.role->role_data);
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
    if (t <= 0) t = g_.platform.clock.unix_time();
    // The reply may come late: the time away ends at the moment of entry, not of the reply.
    int64_t at_entry = t - elapsed_seconds();
    measured_ = true;
    measured_away_ = entry_last_ > 0 && at_entry > entry_last_ ? at_entry - entry_last_ : 0;
    // A clock behind the stored time (set back, or the same second) pays nothing and counts on from
    // the stored time, so the stretch it hides is never paid again later.
    base_unix_ = std::max<int64_t>({at_entry, entry_last_, 1});
    int64_t pay = measured_away_;
    if (pending_outside_ > 0) pay = std::min<int64_t>(pay, static_cast<int64_t>(pending_outside_));
    open(pay);
    util::json& r = g_.role->role_data;
    r[kKey] = std::max(stored_time(r), estimate());
    g_.sqlite->post();
    if (!timer_running())
        timer_ = g_.tree.start_timer(owner_, OFFLINE_SYNC_INTERVAL, [this] { store(false); }, {.repeat = true});
}

bool OfflineSync::timer_running() const { return timer_ && g_.tree.timer_active(timer_); }

int64_t OfflineSync::estimate() const {
    if (base_unix_ > 0) return base_unix_ + elapsed_seconds();
    // Before the time reply: the stored time moved on by the play since entry, so a store made now
    // neither pays the play nor takes the time away from the next measure.
    if (entry_last_ > 0) return entry_last_ + elapsed_seconds();
    return g_.platform.clock.unix_time();
}

void OfflineSync::store(bool forced) {
    util::json& r = g_.role->role_data;
    if (r.is_object()) {
        int64_t e = estimate();
        if (e > 0) r[kKey] = std::max(stored_time(r), e);
    }
    if (forced) {
        if (!r.is_object()) return;
        std::lock_guard<std::recursive_mutex> lk(g_.sqlite->mutex());
        g_.sqlite->save_all_for_role(g_.settings->role);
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
