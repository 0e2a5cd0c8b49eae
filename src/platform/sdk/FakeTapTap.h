/*
 * Implements the native interface in memory: commands append one text entry to a shared list,
 * while queries return fields the test sets. Emitted events go to the sink the wrapper installed
 * on bind, so before a bind they are dropped. Only the SDK start, the login and the two compliance
 * starts can answer by themselves; for the rest the test calls emit.
 */
#pragma once
// A stand-in for the TapTap native plugin: records every call and emits the events a test (or the
// developer flag) asks for, through the same sink the real bridge uses.
#include <string>
#include <vector>

#include "platform/sdk/TapTapPlugin.h"

namespace plat {

// The list and the account have no lock, so the overridden methods should be called from one
// thread, even though emit may be used from another.
class FakeTapTap : public TapTapNative {
public:
    // Calls in order, as "name" or "name:arg1,arg2".
    std::vector<std::string> calls;
    // The account the plugin reports as logged in (empty: none).
    json account = json::object();
    // Handed out unchanged by getAgeRange. The 0 here differs from the -1 the wrapper returns when
    // it has no plugin at all.
    int64_t age_range = 0;
    int64_t remaining_time = 0;

    // Answers that the developer flag uses: init succeeds, login succeeds with `auto_account`,
    // compliance reports `auto_compliance_code`.
    bool auto_reply = false;
    // Becomes the current account on an automatic login and stays so until logout empties it or
    // the test replaces it.
    json auto_account = json{{"name", "玩家"}, {"openid", "fake"}};
    // Sent by both compliance starts, with an empty object as the second argument.
    int64_t auto_compliance_code = 500;

    // Emits one plugin event (from any thread); it reaches the game on the main thread.
    void emit(const std::string& signal, eng::Args args = {}) { emit_event(signal, std::move(args)); }
    size_t count(const std::string& name) const;

    void initSdk(const std::string& client_id, const std::string& client_token, bool use_global,
                 bool show_switch_account, bool use_age_range, bool enable_log) override;
    void login() override;
    // Queries leave no entry in `calls`, so a test cannot count them.
    json getCurrentAccount() override { return account; }
    void logout() override;
    void startupComplianceByCurrentAccount() override;
    void startupCompliance(const std::string& user_id) override;
    // Gives no event even with auto_reply set.
    void exitCompliance() override { calls.push_back("exitCompliance"); }
    void loginBasicInfo() override { calls.push_back("loginBasicInfo"); }
    int64_t getAgeRange() override { return age_range; }
    int64_t getRemainingTime() override { return remaining_time; }
    // Empty arguments keep their comma: the wrapper's defaults give "showTapUserProfile:,". Commas
    // inside an argument are not escaped, so compare whole entries rather than splitting them.
    void showTapUserProfile(const std::string& open_id, const std::string& union_id) override {
        calls.push_back("showTapUserProfile:" + open_id + "," + union_id);
    }
    void openLeaderboard(const std::string& id, const std::string& collection) override {
        calls.push_back("openLeaderboard:" + id + "," + collection);
    }
    // The score is written in decimal, as in "submitSingleScore:b1,1200".
    void submitSingleScore(const std::string& id, int64_t score) override {
        calls.push_back("submitSingleScore:" + id + "," + std::to_string(score));
    }
    // The JSON is written compactly and keeps the order in which keys were inserted, so an
    // expected text must use the same order.
    void submitScores(const json& scores) override { calls.push_back("submitScores:" + scores.dump()); }
    // With the wrapper's defaults, id "b1" gives "loadLeaderboardScores:b1,public,,": the two
    // empty tokens still leave their commas.
    void loadLeaderboardScores(const std::string& id, const std::string& collection, const std::string& next_page,
                               const std::string& period_token) override {
        calls.push_back("loadLeaderboardScores:" + id + "," + collection + "," + next_page + "," + period_token);
    }
    void loadCurrentPlayerLeaderboardScore(const std::string& id, const std::string& collection,
                                           const std::string& period_token) override {
        calls.push_back("loadCurrentPlayerLeaderboardScore:" + id + "," + collection + "," + period_token);
    }
    // The count comes last, so the wrapper's defaults for "b1" give
    // "loadPlayerCenteredScores:b1,public,,10".
    void loadPlayerCenteredScores(const std::string& id, const std::string& collection, const std::string& period_token,
                                  int64_t max_count) override {
        calls.push_back("loadPlayerCenteredScores:" + id + "," + collection + "," + period_token + "," +
                        std::to_string(max_count));
    }
    void listCloudArchives() override { calls.push_back("listCloudArchives"); }
    void downloadCloudArchiveToFile(const std::string& archive_uuid, const std::string& file_id,
                                    const std::string& target_path) override {
        calls.push_back("downloadCloudArchiveToFile:" + archive_uuid + "," + file_id + "," + target_path);
    }
    // Records all seven arguments in parameter order. Its entries are not counted under
    // "createCloudArchive", because count needs a colon right after the name.
    void createCloudArchiveFromDirectory(const std::string& name, const std::string& summary, const std::string& extra,
                                         int64_t play_time, const std::string& source_dir, const std::string& zip_path,
                                         const std::string& cover_path) override {
        calls.push_back("createCloudArchiveFromDirectory:" + name + "," + summary + "," + extra + "," +
                        std::to_string(play_time) + "," + source_dir + "," + zip_path + "," + cover_path);
    }
    void updateCloudArchiveFromDirectory(const std::string& archive_uuid, const std::string& name,
                                         const std::string& summary, const std::string& extra, int64_t play_time,
                                         const std::string& source_dir, const std::string& zip_path,
                                         const std::string& cover_path) override {
        calls.push_back("updateCloudArchiveFromDirectory:" + archive_uuid + "," + name + "," + summary + "," + extra +
                        "," + std::to_string(play_time) + "," + source_dir + "," + zip_path + "," + cover_path);
    }
    // Keeps only the name and the archive path; a test cannot see the summary, extra text, play
    // time or cover from the entry.
    void createCloudArchive(const std::string& name, const std::string& summary, const std::string& extra,
                            int64_t play_time, const std::string& archive_path, const std::string& cover_path) override {
        calls.push_back("createCloudArchive:" + name + "," + archive_path);
    }
    // Keeps only the archive id and path, so a changed name or summary does not show in the entry.
    void updateCloudArchive(const std::string& archive_uuid, const std::string& name, const std::string& summary,
                            const std::string& extra, int64_t play_time, const std::string& archive_path,
                            const std::string& cover_path) override {
        calls.push_back("updateCloudArchive:" + archive_uuid + "," + archive_path);
    }
    void deleteCloudArchive(const std::string& archive_uuid) override {
        calls.push_back("deleteCloudArchive:" + archive_uuid);
    }
};

}  // namespace plat
