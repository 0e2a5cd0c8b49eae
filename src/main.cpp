// Entry point: the window, or --headless --seconds N on virtual time (see App.h for the flags).
#include "game/App.h"
#include "game/IdleRunner.h"

int main(int argc, char** argv) {
    // `--headless --user-data DIR` plays the idle loop of that folder's hero.
    IdleOptions idle;
    if (parse_idle_args(argc, argv, idle)) return run_idle(idle);
    game::App app(game::parse_args(argc, argv));
    // The first screen; the login screen plugs in here.
    return app.run(game::make_placeholder_scene);
}
