#pragma once
// A played hero, copied for each test, and a headless game on it whose disk can be made to refuse
// through the file layer's seam. The device clock is pinned, so the same frames give the same tables.
#include "platform/BuildPaths.h"
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessPlay.h"
#include "ScratchDir.h"
#include "database/SqLiteDataBase.h"
#include "game/App.h"
#include "game/Game.h"
#include "platform/Files.h"

namespace diskplay {

namespace fs = std::filesystem;
using plat::io::Op;

constexpr int64_t kClock = 1767000000;
constexpr uint64_t kSeed = 7;

inline fs::path fresh_dir(const std::string& tag) { return scratch::fresh_dir("disk_" + tag); }

inline std::unique_ptr<game::App> make_app(const fs::path& user_data) {
    game::AppOptions o;
    o.headless = true;
    o.quiet = true;
    o.user_data = user_data.string();
    o.res_root = (fs::path(buildpaths::source_dir()) / "res").string();
    o.seed = kSeed;
    o.clock = kClock;
    return std::make_unique<game::App>(o);
}

inline fs::path hero_dir(const fs::path& user_data) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(user_data, ec))
        if (e.is_directory() && e.path().filename().string().rfind("v1role_", 0) == 0) return e.path();
    return {};
}

// Every file of a folder, by name.
using Files = std::map<std::string, std::string>;
inline Files files_of(const fs::path& dir) {
    Files out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file()) out[e.path().filename().string()] = plat::read_file(e.path()).value_or("<unreadable>");
    return out;
}
// The tables and their backups only: what a save may change and the loader reads.
inline Files tables_of(const fs::path& dir) {
    Files out;
    for (auto& [name, bytes] : files_of(dir)) {
        const bool table = name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0;
        const bool bak = name.size() > 9 && name.compare(name.size() - 9, 9, ".json.bak") == 0;
        if (table || bak) out[name] = bytes;
    }
    return out;
}
inline Files mains_of(const fs::path& dir) {
    Files out;
    for (auto& [name, bytes] : tables_of(dir))
        if (name.compare(name.size() - 5, 5, ".json") == 0) out[name] = bytes;
    return out;
}

// A hero that played two game minutes from its creation, made once per test program.
inline const fs::path& played_hero() {
    static const fs::path dir = [] {
        fs::path d = fresh_dir("played");
        auto app = make_app(d);
        headless_play::enter_play(*app);
        for (int i = 0; i < 60 * 120 && app->frame(); ++i) {
        }
        app->leave();
        return d;
    }();
    return dir;
}

inline fs::path copy_of_played(const std::string& tag) {
    fs::path d = fresh_dir(tag);
    fs::copy(played_hero(), d, fs::copy_options::recursive);
    fs::remove(d / plat::FolderLock::kFile);
    return d;
}

// The game in play on a folder, saving at every post without gathering; what it told the player of
// saving is kept in `problems`.
struct Session {
    fs::path dir;
    std::unique_ptr<game::App> app;
    std::vector<std::string> problems;
    bool playing = false;

    explicit Session(const fs::path& d) : dir(d), app(make_app(d)) {
        playing = headless_play::enter_play(*app) != nullptr;
        db().set_gather_time(std::chrono::milliseconds(0));
        db().on_save_problem = [this](const std::string& t) { problems.push_back(t); };
        db().wait_idle();
    }
    game::Game& g() { return app->game(); }
    SqLiteDataBase& db() { return *g().sqlite; }
    fs::path hero() const { return hero_dir(dir); }

    // Plays `seconds`, each frame's save awaited. `on_saved` sees the hero folder whenever a save
    // went through (the disk then holds the newest good copy of every table).
    template <class Fn>
    void play(double seconds, Fn&& on_saved) {
        uint64_t seen = db().files_written();
        for (long i = 0; i < long(seconds * 60); ++i) {
            app->frame();
            db().wait_idle();
            if (db().files_written() != seen && db().last_save_ok()) {
                seen = db().files_written();
                on_saved();
            }
        }
    }
    void play(double seconds) {
        play(seconds, [] {});
    }
    size_t told(const std::string& part) const {
        size_t n = 0;
        for (const auto& t : g_const().toast_log) n += t.find(part) != std::string::npos;
        return n;
    }
    const game::Game& g_const() const { return app->game(); }
    // The way out (the final save); the exit code of the headless run.
    int leave() {
        const int code = app->leave();
        db().wait_idle();
        return code;
    }
};

// The folder as the next start would load it: every fault cleared, a commit cut short completed.
inline Files as_next_start_loads(const fs::path& user_data) {
    plat::io::clear();
    { game::Game g(game::Game::Options{user_data, fs::path(buildpaths::source_dir()) / "res", ""}); }
    return mains_of(hero_dir(user_data));
}

}  // namespace diskplay
