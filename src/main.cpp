// Entry point: the window, or --headless --seconds N on virtual time.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/Game.h"
#include "game/IdleRunner.h"

int main(int argc, char** argv) {
    IdleOptions idle;
    if (parse_idle_args(argc, argv, idle)) return run_idle(idle);
    bool headless = false;
    double seconds = 10;
    std::string user_data;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--headless") headless = true;
        else if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (a == "--user-data" && i + 1 < argc) user_data = argv[++i];
    }
    game::Game::Options opt;
    opt.user_data = user_data;
    game::Game g(opt);
    const double dt = 1.0 / 60.0;
    long frames = static_cast<long>(seconds * 60.0 + 0.5);
    for (long f = 0; f < frames; ++f) g.tree.step(dt);
    std::printf("played %.1f game seconds (%ld frames)%s\n", seconds, frames, headless ? "" : " [window not built yet]");
    return 0;
}
