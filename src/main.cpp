// Entry point: the window, or --headless --seconds N on virtual time (see App.h for the flags).
// Both run the same shell: login, save slots, creation, loading and the main scene.
#include <cstdio>
#include <string>
#include <vector>

#include "game/ShellApp.h"
#include "game/App.h"
#include "testing/ScreenshotCheck.h"
#include "testing/ShellDriver.h"

int main(int argc, char** argv) {
    // The shell's own flags (scripted presses, the fake phone build, the hero to create) come out first.
    shell::ShellArgs sargs = shell::take_shell_args(argc, argv);
    sargs.run_script = testkit::run_script;
    std::vector<char*> rest{argv[0]};
    for (auto& a : sargs.rest) rest.push_back(a.data());
    game::AppOptions opt = game::parse_args(static_cast<int>(rest.size()), rest.data());
    if (opt.error.empty() && !sargs.error.empty()) opt.error = sargs.error;
    // Headless, nobody presses anything: the game enters play by itself unless a script drives it.
    if (opt.headless && sargs.script.empty()) sargs.play = true;
    game::App app(opt);
    app.summary_line = [](game::Game& g) { return shell::play_summary(g); };
    app.check_screenshot = testkit::check_picture;
    return app.run([&sargs](game::Game& g) { return shell::make_entry(g, sargs); });
}
