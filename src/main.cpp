// Entry point: the window, or --headless --seconds N on virtual time (see App.h for the flags).
#include "game/App.h"
#include "game/IdleRunner.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    // `--headless --user-data DIR` plays the idle loop of that folder's hero.
    IdleOptions idle;
    if (parse_idle_args(argc, argv, idle)) return run_idle(idle);
    // `--idle` opens the window straight on that hero's idle loop.
    std::vector<char*> args;
    bool idle_window = false;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--idle") idle_window = true;
        else args.push_back(argv[i]);
    }
    game::App app(game::parse_args(static_cast<int>(args.size()), args.data()));
    if (idle_window) return app.run([idle](game::Game& g) { return make_idle_scene(g, idle); });
    // The first screen; the login screen plugs in here.
    return app.run(game::make_placeholder_scene);
}
