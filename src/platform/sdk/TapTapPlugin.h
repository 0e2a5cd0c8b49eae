#pragma once
// The one way the game reaches the TapTap platform SDK (account login, compliance, leaderboards,
// cloud archives). Without the native plugin (the desktop build) every operation does nothing and
// the queries give fixed defaults. Plugin events are handed to the main thread through the scene
// tree's queue and re-emitted there under the plugin's own names.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/SceneTree.h"
#include "engine/Signal.h"
#include "engine/Value.h"

namespace plat {

using json = nlohmann::ordered_json;

// The native side. Names follow the plugin's own methods.
class TapTapNative {
public:
    // Every event of the plugin: its signal name and arguments. Installed by the wrapper on bind;
    // may be called from any thread.
    using EventSink = std::function<void(const std::string& signal, eng::Args args)>;

    virtual ~TapTapNative() = default;
    void set_event_sink(EventSink sink) { sink_ = std::move(sink); }

    virtual void initSdk(const std::string& client_id, const std::string& client_token, bool use_global,
                         bool show_switch_account, bool use_age_range, bool enable_log) = 0;
    virtual void login() = 0;
    virtual json getCurrentAccount() = 0;
    virtual void logout() = 0;
    virtual void startupComplianceByCurrentAccount() = 0;
    virtual void startupCompliance(const std::string& user_id) = 0;
    virtual void exitCompliance() = 0;
    virtual void loginBasicInfo() = 0;
    virtual int64_t getAgeRange() = 0;
    virtual int64_t getRemainingTime() = 0;
    virtual void showTapUserProfile(const std::string& open_id, const std::string& union_id) = 0;
    virtual void openLeaderboard(const std::string& id, const std::string& collection) = 0;
    virtual void submitSingleScore(const std::string& id, int64_t score) = 0;
    virtual void submitScores(const json& scores) = 0;
    virtual void loadLeaderboardScores(const std::string& id, const std::string& collection,
                                       const std::string& next_page, const std::string& period_token) = 0;
    virtual void loadCurrentPlayerLeaderboardScore(const std::string& id, const std::string& collection,
                                                   const std::string& period_token) = 0;
    virtual void loadPlayerCenteredScores(const std::string& id, const std::string& collection,
                                          const std::string& period_token, int64_t max_count) = 0;
    virtual void listCloudArchives() = 0;
    virtual void downloadCloudArchiveToFile(const std::string& archive_uuid, const std::string& file_id,
                                            const std::string& target_path) = 0;
    virtual void createCloudArchiveFromDirectory(const std::string& name, const std::string& summary,
                                                 const std::string& extra, int64_t play_time,
                                                 const std::string& source_dir, const std::string& zip_path,
                                                 const std::string& cover_path) = 0;
    virtual void updateCloudArchiveFromDirectory(const std::string& archive_uuid, const std::string& name,
                                                 const std::string& summary, const std::string& extra,
                                                 int64_t play_time, const std::string& source_dir,
                                                 const std::string& zip_path, const std::string& cover_path) = 0;
    virtual void createCloudArchive(const std::string& name, const std::string& summary, const std::string& extra,
                                    int64_t play_time, const std::string& archive_path,
                                    const std::string& cover_path) = 0;
    virtual void updateCloudArchive(const std::string& archive_uuid, const std::string& name,
                                    const std::string& summary, const std::string& extra, int64_t play_time,
                                    const std::string& archive_path, const std::string& cover_path) = 0;
    virtual void deleteCloudArchive(const std::string& archive_uuid) = 0;

protected:
    void emit_event(const std::string& signal, eng::Args args = {}) {
        if (sink_) sink_(signal, std::move(args));
    }

private:
    EventSink sink_;
};

class TapTapPlugin {
public:
    explicit TapTapPlugin(eng::SceneTree& tree) : tree_(tree) {}
    ~TapTapPlugin();
    TapTapPlugin(const TapTapPlugin&) = delete;
    TapTapPlugin& operator=(const TapTapPlugin&) = delete;

    // Looks the plugin up once: a null plugin leaves the wrapper without one for the whole run.
    void bind(std::shared_ptr<TapTapNative> native);
    bool is_bound() const { return bound_; }

    bool is_available() const { return native_ != nullptr; }
    // The SDK starts only once the player has agreed to the privacy terms: an init_sdk asked for
    // before that is held and forwarded when the consent is given.
    void set_consent(bool given);
    bool consent() const { return consent_; }
    // Asked at most once until a failure is reported.
    void init_sdk(const std::string& client_id, const std::string& client_token, bool use_global = false,
                  bool show_switch_account = true, bool use_age_range = false, bool enable_log = true);
    bool sdk_init_requested() const { return sdk_init_requested_; }
    void login();
    json get_current_account();  // empty object when none
    void logout();
    void startup_compliance(const std::string& user_id = "");
    void exit_compliance();
    void login_basic_info();
    int64_t get_age_range();       // -1 without the plugin
    int64_t get_remaining_time();  // -1 without the plugin
    void show_tap_user_profile(const std::string& open_id = "", const std::string& union_id = "");
    void open_leaderboard(const std::string& id, const std::string& collection = "public");
    void submit_single_score(const std::string& id, int64_t score);
    void submit_scores(const json& scores);
    void load_leaderboard_scores(const std::string& id, const std::string& collection = "public",
                                 const std::string& next_page = "", const std::string& period_token = "");
    void load_current_player_leaderboard_score(const std::string& id, const std::string& collection = "public",
                                               const std::string& period_token = "");
    void load_player_centered_scores(const std::string& id, const std::string& collection = "public",
                                     const std::string& period_token = "", int64_t max_count = 10);
    void list_cloud_archives();
    void download_cloud_archive_to_file(const std::string& archive_uuid, const std::string& file_id,
                                        const std::string& target_path);
    void create_cloud_archive_from_directory(const std::string& name, const std::string& summary,
                                             const std::string& extra = "", int64_t play_time = 0,
                                             const std::string& source_dir = "", const std::string& zip_path = "",
                                             const std::string& cover_path = "");
    void update_cloud_archive_from_directory(const std::string& archive_uuid, const std::string& name,
                                             const std::string& summary, const std::string& extra = "",
                                             int64_t play_time = 0, const std::string& source_dir = "",
                                             const std::string& zip_path = "", const std::string& cover_path = "");
    void create_cloud_archive(const std::string& name, const std::string& summary, const std::string& extra,
                              int64_t play_time, const std::string& archive_path, const std::string& cover_path = "");
    void update_cloud_archive(const std::string& archive_uuid, const std::string& name, const std::string& summary,
                              const std::string& extra, int64_t play_time, const std::string& archive_path,
                              const std::string& cover_path = "");
    void delete_cloud_archive(const std::string& archive_uuid);

    // Signals, re-emitted on the main thread with the plugin's arguments.
    eng::Signal<bool, std::string> sdk_init;
    eng::Signal<json> login_success;
    eng::Signal<json> login_fail;
    eng::Signal<> login_cancel;
    eng::Signal<int64_t, json> compliance_event;
    eng::Signal<int64_t, std::string> leaderboard_event;
    eng::Signal<json> leaderboard_submit_success;
    eng::Signal<int64_t, std::string> leaderboard_submit_fail;
    eng::Signal<json> leaderboard_scores_success;
    eng::Signal<int64_t, std::string> leaderboard_scores_fail;
    eng::Signal<json> leaderboard_user_score_success;
    eng::Signal<int64_t, std::string> leaderboard_user_score_fail;
    eng::Signal<json> leaderboard_centered_scores_success;
    eng::Signal<int64_t, std::string> leaderboard_centered_scores_fail;
    eng::Signal<int64_t> cloudsave_state;
    eng::Signal<json> cloudsave_upload_success;
    eng::Signal<int64_t, std::string> cloudsave_upload_fail;
    eng::Signal<std::string> cloudsave_list_success;
    eng::Signal<int64_t, std::string> cloudsave_list_fail;
    eng::Signal<json> cloudsave_download_success;
    eng::Signal<int64_t, std::string> cloudsave_download_fail;
    eng::Signal<json> cloudsave_delete_success;
    eng::Signal<int64_t, std::string> cloudsave_delete_fail;

    // The names of every relayed plugin signal (23).
    static const std::vector<std::string>& signal_names();

private:
    void relay(const std::string& signal, const eng::Args& args);

    eng::SceneTree& tree_;
    std::shared_ptr<TapTapNative> native_;
    bool bound_ = false;
    bool sdk_init_requested_ = false;
    bool consent_ = false;
    std::function<void()> held_init_;
    // Posted events hold this token: events that reach the queue after the wrapper is gone are dropped.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
    std::map<std::string, std::function<void(const eng::Args&)>> relays_;
};

}  // namespace plat
