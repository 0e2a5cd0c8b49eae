#pragma once
// A hero played headless through the shell on its own user-data folder and res/ copy, as a player
// starts the game.
#include "platform/BuildPaths.h"
#include <cmath>
#include <memory>

#include "Support.h"
#include "database/StoreTestAccess.h"
#include "game/ShellApp.h"
#include "game/App.h"
#include "HeadlessPlay.h"

namespace testsupport {

// res/ with the shipped top-level files and catalogues (no art: the idle loop needs none).
inline fs::path copy_res(const fs::path& root) {
    fs::path res = root / "res";
    fs::create_directories(res / "database");
    const fs::path src = fs::path(buildpaths::source_dir()) / "res";
    for (const auto& e : fs::directory_iterator(src))
        if (e.is_regular_file()) fs::copy_file(e.path(), res / e.path().filename());
    for (const auto& e : fs::directory_iterator(src / "database"))
        if (e.is_regular_file()) fs::copy_file(e.path(), res / "database" / e.path().filename());
    return res;
}

struct Played {
    fs::path user;
    fs::path res;
    int64_t hero = -1;
    double level = 0;
};

// A headless run through the shell, as a player starts the game: the first hero of the folder
// (or a new one) is loaded and played.
struct Session {
    std::unique_ptr<game::App> app;
    game::Game* g = nullptr;
    bool playing = false;

    explicit Session(const Played& p) {
        app = headless_play::make_app(p.user.string(), p.res.string(), 3);
        g = &app->game();
        playing = headless_play::enter_play(*app) != nullptr;
    }
    void play(double seconds) {
        for (long i = 0; i < std::lround(seconds * 60); ++i) app->frame();
    }
    ~Session() { app->leave(); }
    int64_t hero() const { return util::whole(StoreTestAccess::role(*g->role), "id", -1); }
    double level() const { return util::num(StoreTestAccess::role(*g->role), "role_lv"); }
};

inline fs::path table_file(const Played& p, const std::string& table) {
    game::Game::Options o;
    o.user_data = p.user;
    o.res_root = p.res;
    game::Game g(o);
    return *g.sqlite->get_save_file_path(table, p.hero);
}

// A hero created and played for a while; the way out saves it in full.
inline Played play_a_hero(const std::string& tag) {
    Played p;
    fs::path root = fresh_dir(tag);
    p.user = root / "user";
    p.res = copy_res(root);
    Session s(p);
    EXPECT_TRUE(s.playing);
    s.play(30);
    p.hero = s.hero();
    p.level = s.level();
    return p;
}


}  // namespace testsupport
