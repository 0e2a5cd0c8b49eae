#pragma once
// Runs the game binary headless on a user-data folder, as a player would start it, and reads back
// what it left there.
#include "platform/BuildPaths.h"
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ScratchDir.h"
#include "database/SqLiteDataBase.h"
#include "game/Game.h"
#include "platform/Files.h"
#include "util/Json.h"

namespace damagetest {

namespace fs = std::filesystem;
using json = util::json;

inline fs::path fresh_dir(const std::string& tag) { return scratch::fresh_dir("dmg_" + tag); }

inline std::unique_ptr<game::Game> make_game(const fs::path& dir) {
    game::Game::Options o;
    o.user_data = dir;
    return std::make_unique<game::Game>(o);
}

struct GameRun {
    bool started = false;
    bool hung = false;       // still running at the time limit (then killed)
    bool signalled = false;  // ended by a signal: a crash
    int code = -1;
    std::string output;      // stdout and stderr
};

// `heroidle --headless --seconds N --user-data DIR`; killed after `limit` seconds.
inline GameRun run_game(const fs::path& dir, double seconds, double limit = 120) {
    GameRun r;
    const fs::path out = dir.parent_path() / (dir.filename().string() + ".out");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    std::string bin = buildpaths::binary(), secs = std::to_string(seconds), ud = dir.string();
    std::string a0 = "--headless", a1 = "--seconds", a2 = "--user-data";
    char* argv[] = {bin.data(), a0.data(), a1.data(), secs.data(), a2.data(), ud.data(), nullptr};
    pid_t pid = 0;
    r.started = posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&fa);
    if (!r.started) return r;
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    for (;;) {
        pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(limit)) {
            r.hung = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!r.hung) {
        r.signalled = WIFSIGNALED(status);
        if (WIFEXITED(status)) r.code = WEXITSTATUS(status);
    }
    r.output = plat::read_file(out).value_or("");
    fs::remove(out);
    return r;
}

// Hero folders ("v1role_<n>") directly under the user-data folder.
inline std::vector<std::string> hero_folders(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_directory() && e.path().filename().string().rfind("v1role_", 0) == 0)
            out.push_back(e.path().filename().string());
    return out;
}

// True when some file directly in `dir` holds exactly `bytes`.
inline bool some_file_holds(const fs::path& dir, const std::string& bytes) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file()) continue;
        if (e.file_size() != bytes.size()) continue;
        if (plat::read_file(e.path()).value_or(std::string(1, '\1') + bytes) == bytes) return true;
    }
    return false;
}

}  // namespace damagetest
