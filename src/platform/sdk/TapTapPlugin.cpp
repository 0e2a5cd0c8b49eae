/*
 * Wraps a native plugin so that the game can call it whether or not one exists. Calls go straight
 * down to the native object, except the SDK start, which may wait for consent. Events come back up
 * through one sink: it posts them to the scene tree, and on the main thread relay looks the name
 * up in a table that bind filled and emits the matching signal. Calls made before bind are
 * dropped, not stored, so bind must come first. The wrapper's own state is the start request flag,
 * the consent and the held start.
 */
#include "platform/sdk/TapTapPlugin.h"

namespace plat {

using eng::Args;

// This list and the table in bind are kept by hand and hold the same names. A new event needs an
// entry in both, besides its signal member.
const std::vector<std::string>& TapTapPlugin::signal_names() {
    static const std::vector<std::string> names = {
        "sdk_init",
        "login_success",
        "login_fail",
        "login_cancel",
        "compliance_event",
        "leaderboard_event",
        "leaderboard_submit_success",
        "leaderboard_submit_fail",
        "leaderboard_scores_success",
        "leaderboard_scores_fail",
        "leaderboard_user_score_success",
        "leaderboard_user_score_fail",
        "leaderboard_centered_scores_success",
        "leaderboard_centered_scores_fail",
        "cloudsave_state",
        "cloudsave_upload_success",
        "cloudsave_upload_fail",
        "cloudsave_list_success",
        "cloudsave_list_fail",
        "cloudsave_download_success",
        "cloudsave_download_fail",
        "cloudsave_delete_success",
        "cloudsave_delete_fail",
    };
    return names;
}

namespace {
// Dictionary-or-text argument as JSON (a text that is not JSON stays a JSON string).
json data_arg(const Args& a, size_t i) {
    // Text is wrapped, not parsed: the text [1,2] arrives as a JSON string of five characters, not
    // as an array of two numbers.
    if (i < a.size()) {
        if (auto* s = std::get_if<std::string>(&a[i])) return json(*s);
    }
    return eng::arg_json(a, i);
}
}  // namespace

// The native object is shared and may outlive the wrapper, so the sink that points back here is
// removed. Events already queued are stopped by the expired token instead.
TapTapPlugin::~TapTapPlugin() {
    if (native_) native_->set_event_sink(nullptr);
}

// The first native object that is not null stays for good. A null one changes nothing, so a later
// call can still bind.
void TapTapPlugin::bind(std::shared_ptr<TapTapNative> native) {
    if (!native || bound_) return;
    native_ = std::move(native);
    // Makes a relay for events that carry a code and a message. The relay keeps a reference to the
    // signal, which holds because signals and table are members of the same object and that object
    // cannot be copied.
    auto code_msg = [](eng::Signal<int64_t, std::string>& s) {
        return [&s](const Args& a) { s.emit(eng::arg_int(a, 0), eng::arg_str(a, 1)); };
    };
    // Makes a relay for events with a single argument, passed on as JSON.
    auto data = [](eng::Signal<json>& s) { return [&s](const Args& a) { s.emit(data_arg(a, 0)); }; };
    // The request flag is cleared before the signal goes out, so a listener that hears of the
    // failure can call init_sdk again right away.
    relays_["sdk_init"] = [this](const Args& a) {
        bool ok = eng::arg_bool(a, 0);
        // A failure lets the next init_sdk ask again.
        if (!ok) sdk_init_requested_ = false;
        sdk_init.emit(ok, eng::arg_str(a, 1));
    };
    relays_["login_success"] = data(login_success);
    relays_["login_fail"] = data(login_fail);
    // Any arguments the plugin sends with a cancel are dropped, since the signal carries none.
    relays_["login_cancel"] = [this](const Args&) { login_cancel.emit(); };
    relays_["compliance_event"] = [this](const Args& a) { compliance_event.emit(eng::arg_int(a, 0), data_arg(a, 1)); };
    relays_["leaderboard_event"] = code_msg(leaderboard_event);
    relays_["leaderboard_submit_success"] = data(leaderboard_submit_success);
    relays_["leaderboard_submit_fail"] = code_msg(leaderboard_submit_fail);
    relays_["leaderboard_scores_success"] = data(leaderboard_scores_success);
    relays_["leaderboard_scores_fail"] = code_msg(leaderboard_scores_fail);
    relays_["leaderboard_user_score_success"] = data(leaderboard_user_score_success);
    relays_["leaderboard_user_score_fail"] = code_msg(leaderboard_user_score_fail);
    relays_["leaderboard_centered_scores_success"] = data(leaderboard_centered_scores_success);
    relays_["leaderboard_centered_scores_fail"] = code_msg(leaderboard_centered_scores_fail);
    relays_["cloudsave_state"] = [this](const Args& a) { cloudsave_state.emit(eng::arg_int(a, 0)); };
    relays_["cloudsave_upload_success"] = data(cloudsave_upload_success);
    relays_["cloudsave_upload_fail"] = code_msg(cloudsave_upload_fail);
    relays_["cloudsave_list_success"] = [this](const Args& a) {
        // The list comes as JSON text; a structured value is passed on as its text.
        if (a.size() > 0 && std::holds_alternative<std::string>(a[0]))
            cloudsave_list_success.emit(eng::arg_str(a, 0));
        else
            cloudsave_list_success.emit(eng::arg_json(a, 0).dump());
    };
    relays_["cloudsave_list_fail"] = code_msg(cloudsave_list_fail);
    relays_["cloudsave_download_success"] = data(cloudsave_download_success);
    relays_["cloudsave_download_fail"] = code_msg(cloudsave_download_fail);
    relays_["cloudsave_delete_success"] = data(cloudsave_delete_success);
    relays_["cloudsave_delete_fail"] = code_msg(cloudsave_delete_fail);

    // A strong copy in the sink would keep the token alive and the expiry check below would never
    // succeed.
    std::weak_ptr<char> alive = alive_;
    // Captured on its own so that the sink, which may run on the plugin's thread, reaches the
    // queue without reading the wrapper's members.
    eng::SceneTree* tree = &tree_;
    // Installed after the table is full: the first event already finds its relay, and later
    // lookups on the main thread need no lock because the table no longer changes.
    native_->set_event_sink([this, alive, tree](const std::string& signal, Args args) {
        // The plugin may answer from its own thread: screens change only on the main thread.
        tree->post_to_main([this, alive, signal, args = std::move(args)] {
            // Tested when the queue runs, not when the event is posted, because the wrapper may be
            // destroyed in between.
            if (alive.expired()) return;
            relay(signal, args);
        });
    });
    bound_ = true;
}

// Names without a relay are ignored. Indexing with [] instead of find would insert an empty
// function, and calling that throws.
void TapTapPlugin::relay(const std::string& signal, const Args& args) {
    auto it = relays_.find(signal);
    if (it != relays_.end()) it->second(args);
}

// Giving consent again after the held start has run does nothing more, and taking it back does not
// stop an SDK that was started.
void TapTapPlugin::set_consent(bool given) {
    consent_ = given;
    if (consent_ && held_init_) {
        // The held start is moved out and cleared before it runs, so a nested set_consent cannot
        // run it twice. The explicit null is needed because a moved-from std::function has no
        // guaranteed state.
        auto f = std::move(held_init_);
        held_init_ = nullptr;
        f();
    }
}

void TapTapPlugin::init_sdk(const std::string& client_id, const std::string& client_token, bool use_global,
                            bool show_switch_account, bool use_age_range, bool enable_log) {
    // Without a plugin the flag stays false, so the same request works after a bind. The flag is
    // set even when the start is only held: of two calls before consent, the first one's arguments
    // are used and the second is ignored.
    if (!native_ || sdk_init_requested_) return;
    sdk_init_requested_ = true;
    // The arguments are captured by value because a held start runs long after the caller's
    // strings may be gone.
    auto forward = [this, client_id, client_token, use_global, show_switch_account, use_age_range, enable_log] {
        native_->initSdk(client_id, client_token, use_global, show_switch_account, use_age_range, enable_log);
    };
    if (consent_)
        forward();
    else
        held_init_ = forward;
}

// Returns before the outcome is known; it arrives later as login_success, login_fail or
// login_cancel.
void TapTapPlugin::login() {
    if (native_) native_->login();
}

// Anything but an object, such as a JSON null, becomes an empty object, so callers can look up
// keys without checking the type first.
json TapTapPlugin::get_current_account() {
    if (!native_) return json::object();
    json a = native_->getCurrentAccount();
    return a.is_object() ? a : json::object();
}

void TapTapPlugin::logout() {
    if (native_) native_->logout();
}

// An empty id, which is also the default, means the account that is logged in now; any other id is
// passed on as given.
void TapTapPlugin::startup_compliance(const std::string& user_id) {
    if (!native_) return;
    if (user_id.empty())
        native_->startupComplianceByCurrentAccount();
    else
        native_->startupCompliance(user_id);
}

void TapTapPlugin::exit_compliance() {
    if (native_) native_->exitCompliance();
}

void TapTapPlugin::login_basic_info() {
    if (native_) native_->loginBasicInfo();
}

// The plugin's own value is passed on unchecked, so a caller who must know whether a plugin exists
// should ask is_available.
int64_t TapTapPlugin::get_age_range() { return native_ ? native_->getAgeRange() : -1; }

int64_t TapTapPlugin::get_remaining_time() { return native_ ? native_->getRemainingTime() : -1; }

void TapTapPlugin::show_tap_user_profile(const std::string& open_id, const std::string& union_id) {
    if (native_) native_->showTapUserProfile(open_id, union_id);
}

void TapTapPlugin::open_leaderboard(const std::string& id, const std::string& collection) {
    if (native_) native_->openLeaderboard(id, collection);
}

void TapTapPlugin::submit_single_score(const std::string& id, int64_t score) {
    if (native_) native_->submitSingleScore(id, score);
}

void TapTapPlugin::submit_scores(const json& scores) {
    if (native_) native_->submitScores(scores);
}

// Empty page and period tokens are handed on as empty strings; nothing is filled in here.
void TapTapPlugin::load_leaderboard_scores(const std::string& id, const std::string& collection,
                                           const std::string& next_page, const std::string& period_token) {
    if (native_) native_->loadLeaderboardScores(id, collection, next_page, period_token);
}

void TapTapPlugin::load_current_player_leaderboard_score(const std::string& id, const std::string& collection,
                                                         const std::string& period_token) {
    if (native_) native_->loadCurrentPlayerLeaderboardScore(id, collection, period_token);
}

// The count is not limited here, so zero or a negative number reaches the plugin as it is.
void TapTapPlugin::load_player_centered_scores(const std::string& id, const std::string& collection,
                                               const std::string& period_token, int64_t max_count) {
    if (native_) native_->loadPlayerCenteredScores(id, collection, period_token, max_count);
}

// A successful list reaches listeners as JSON text, unlike the other success events, so they have
// to parse it themselves.
void TapTapPlugin::list_cloud_archives() {
    if (native_) native_->listCloudArchives();
}

void TapTapPlugin::download_cloud_archive_to_file(const std::string& archive_uuid, const std::string& file_id,
                                                  const std::string& target_path) {
    if (native_) native_->downloadCloudArchiveToFile(archive_uuid, file_id, target_path);
}

// Six of the seven arguments are strings, so a swapped pair still compiles. Keep the order: texts,
// play time, source directory, zip path, cover.
void TapTapPlugin::create_cloud_archive_from_directory(const std::string& name, const std::string& summary,
                                                       const std::string& extra, int64_t play_time,
                                                       const std::string& source_dir, const std::string& zip_path,
                                                       const std::string& cover_path) {
    if (native_)
        native_->createCloudArchiveFromDirectory(name, summary, extra, play_time, source_dir, zip_path, cover_path);
}

// The same order as for creating, with the id of the existing archive in front.
void TapTapPlugin::update_cloud_archive_from_directory(const std::string& archive_uuid, const std::string& name,
                                                       const std::string& summary, const std::string& extra,
                                                       int64_t play_time, const std::string& source_dir,
                                                       const std::string& zip_path, const std::string& cover_path) {
    if (native_)
        native_->updateCloudArchiveFromDirectory(archive_uuid, name, summary, extra, play_time, source_dir, zip_path,
                                                 cover_path);
}

// Takes the path of an archive file, where the directory variant takes a source directory and a
// zip path.
void TapTapPlugin::create_cloud_archive(const std::string& name, const std::string& summary, const std::string& extra,
                                        int64_t play_time, const std::string& archive_path,
                                        const std::string& cover_path) {
    if (native_) native_->createCloudArchive(name, summary, extra, play_time, archive_path, cover_path);
}

void TapTapPlugin::update_cloud_archive(const std::string& archive_uuid, const std::string& name,
                                        const std::string& summary, const std::string& extra, int64_t play_time,
                                        const std::string& archive_path, const std::string& cover_path) {
    if (native_) native_->updateCloudArchive(archive_uuid, name, summary, extra, play_time, archive_path, cover_path);
}

// Passes the request on at once; asking the player first is up to the caller.
void TapTapPlugin::delete_cloud_archive(const std::string& archive_uuid) {
    if (native_) native_->deleteCloudArchive(archive_uuid);
}

}  // namespace plat
