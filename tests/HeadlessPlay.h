#pragma once
// A headless game entering play the way the binary's headless mode does: through the shell, which
// continues the folder's first hero or creates one. Shared by the tests and the benchmarks.
#include <cstdint>
#include <memory>
#include <string>

#include "game/ShellApp.h"
#include "testing/ShellDriver.h"
#include "game/App.h"

namespace headless_play {

inline std::unique_ptr<game::App> make_app(const std::string& user_data, const std::string& res_root, uint64_t seed) {
    game::AppOptions o;
    o.headless = true;
    o.quiet = true;
    o.user_data = user_data;
    o.res_root = res_root;
    o.seed = seed;
    return std::make_unique<game::App>(o);
}

// Begins the shell and steps frames until the main scene plays (at most ten game seconds); the
// scene, or null when it did not open.
inline MainScene* enter_play(game::App& app) {
    shell::ShellArgs args;
    args.play = true;
    args.run_script = testkit::run_script;
    app.begin([args](game::Game& gg) { return shell::make_entry(gg, args); });
    for (int i = 0; i < 600 && !shell::playing_scene(app.game()); ++i) app.frame();
    return shell::playing_scene(app.game());
}

}  // namespace headless_play
