/*
 * A test takes a folder from fresh_dir, hands it to make_game, and inspects or damages the files
 * there with read_raw and write_raw.
 */
#pragma once
// A fresh game context on its own temporary user-data folder.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "game/Game.h"
#include "platform/Files.h"
#include "util/Json.h"

namespace testsupport {

namespace fs = std::filesystem;
using json = util::json;

// The process id separates test programs running side by side, the atomic counter separates calls
// within one.
inline fs::path fresh_dir(const std::string& tag) {
    static std::atomic<int> n{0};
    fs::path d = fs::temp_directory_path() /
                 ("heroidle_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

inline std::unique_ptr<game::Game> make_game(const fs::path& dir, const std::string& os = "") {
    game::Game::Options o;
    o.user_data = dir;
    o.os_name = os;
    return std::make_unique<game::Game>(o);
}

// An unreadable file gives a marker text, so a comparison fails instead of throwing.
inline std::string read_raw(const fs::path& p) { return plat::read_file(p).value_or(std::string("<missing>")); }
inline void write_raw(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    plat::write_file_synced(p, s);
}

}  // namespace testsupport
