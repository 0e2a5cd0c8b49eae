#pragma once
// The TapTap cloud archive "save_all_roles": the upload of the user data folder (settings screen)
// and the writing of a downloaded archive back into it (login screen). The zip file is built and
// downloaded in a working folder beside the user data folder, never inside the folder it packs.
#include <filesystem>
#include <string>

#include "engine/Node.h"
#include "util/Json.h"

namespace game { class Game; }

namespace cloud {

using json = util::json;

constexpr const char* kArchiveName = "save_all_roles";
constexpr const char* kSummary = "all roles backup";
constexpr const char* kZipName = "tap_cloud_save.zip";

// Limits of an archive the restore writes; the saves of eight heroes are far below them.
constexpr size_t kMaxEntries = 4096;
constexpr uint64_t kMaxEntryBytes = 32ull << 20;
constexpr uint64_t kMaxTotalBytes = 256ull << 20;

// Why the cloud archive cannot be used on this build, for its buttons to show: the desktop build
// has no platform account at all; a phone build whose platform plugin failed says so. Empty when
// the plugin is there.
constexpr const char* kNeedsPhone = "云存档需要安卓版的 TapTap 账号，本版本不可用";
std::string unavailable_note(game::Game& g);

// The working folder beside the user data folder, and the zip file in it.
std::filesystem::path work_dir(game::Game& g);
std::filesystem::path zip_path(game::Game& g);

// A relative name that stays inside the folder: not empty, no leading slash or backslash, no
// drive letter, no ".." step (either slash separates), no control characters.
bool safe_entry_name(const std::string& name);

// Writes the zip file's entries under the user data folder and returns the log lines, in order;
// the settings store is read again when anything was written. `opened` tells whether the file was a
// zip archive at all. Each hero is replaced whole, from its checked tables (the role record and the
// equipment list among them), or not at all (`refused` counts those); the save store's companion
// files (".bak", ".tmp", damaged copies) are skipped; the settings file must hold a record.
std::string restore_archive(game::Game& g, const std::filesystem::path& zip, bool* opened = nullptr,
                            int* refused = nullptr);

// The archive the restore takes from a list reply: the first record named "save_all_roles"
// (its own name, else its metadata's), else the first record, else null.
json find_restore_archive(const json& list);

// The extra text of the archive: {"role_count", "roles", "version"}.
std::string archive_extra(game::Game& g);

}  // namespace cloud

// The settings screen's cloud-save button. Subscribes to the wrapper's list and upload signals
// once, when created; list replies that come while no upload is pending are left to the login
// screen's restore.
class CloudUpload : public eng::Node {
public:
    explicit CloudUpload(game::Game& g);
    void press_cloud_save();
    bool pending() const { return pending_; }

private:
    void on_list(const std::string& text);
    void store_description(const util::json& d);
    game::Game& g_;
    bool pending_ = false;
    std::string source_dir_, name_, summary_, extra_;
};
