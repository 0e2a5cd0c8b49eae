// Entry point: the window, or --headless --seconds N on virtual time (see game/CommandLine.h for the
// flags). Both run the same shell: login, save slots, creation, loading and the main scene.
#include <cstdio>

#include "game/App.h"
#include "game/CommandLine.h"
#include "game/ShellApp.h"
#include "testing/ScreenshotCheck.h"
#include "testing/ShellDriver.h"

int main(int argc, char** argv) {
    game::CommandLine cl = game::parse_command_line(argc, argv);
    if (cl.help) {
        std::printf("%s", game::usage().c_str());
        return 0;
    }
    if (!cl.error.empty()) {
        std::fprintf(stderr, "heroidle: %s\n%s", cl.error.c_str(), game::usage().c_str());
        return 2;
    }
    shell::ShellArgs& sargs = cl.shell;
    sargs.run_script = testkit::run_script;
    // Headless, nobody presses anything: the game enters play by itself unless a script drives it.
    if (cl.app.headless && sargs.script.empty()) sargs.play = true;
    game::App app(cl.app);
    app.summary_line = [](game::Game& g) { return shell::play_summary(g); };
    app.check_screenshot = testkit::check_picture;
    return app.run([&sargs](game::Game& g) { return shell::make_entry(g, sargs); });
}
