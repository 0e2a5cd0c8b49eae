// Entry point: the window, or --headless --seconds N on virtual time (see App.h for the flags).
#include <vector>

#include "asset/login/ShellApp.h"
#include "game/App.h"
#include "game/IdleRunner.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    // `--headless --user-data DIR` plays the idle loop of that folder's hero.
    IdleOptions idle;
    if (parse_idle_args(argc, argv, idle)) return run_idle(idle);
    // The shell's own flags (scripted presses, the fake phone build) come out first.
    shell::ShellArgs sargs = shell::take_shell_args(argc, argv);
    // `--idle` opens the window straight on that hero's idle loop.
    std::vector<char*> rest{argv[0]};
    bool idle_window = false;
    for (auto& a : sargs.rest) {
        if (a == "--idle") idle_window = true;
        else rest.push_back(a.data());
    }
    game::App app(game::parse_args(static_cast<int>(rest.size()), rest.data()));
    if (idle_window) return app.run([idle](game::Game& g) { return make_idle_scene(g, idle); });
    // The first screen is the login screen.
    return app.run([&sargs](game::Game& g) { return shell::make_entry(g, sargs); });
}
