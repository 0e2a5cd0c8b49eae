#pragma once
// Plugs the shell into the program: the login screen as the first scene, the quit, close and
// focus requests of the window routed to the main scene's saving, and the scripted presses of the
// test flag. The window, the headless mode, the tests and the benchmarks all enter play this way.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "asset/login/Shell.h"

class MainScene;
struct BattleColumn;

namespace shell {

// The hero the "play" step creates when the device holds none.
struct HeroChoice {
    int job = 0;                      // 0 to 7
    std::string name = "挂机勇者";
    int mode = 1;                     // 1 to 3
};

struct ShellArgs;
// Runs a script of presses on the shell's screens (the headless mode's own way into play is the
// script "play"). The driver lives outside the product's code; the program hands it in.
using ScriptRunner = std::function<void(Shell& shell, eng::Node& host, game::Game& g, const std::string& script,
                                        const ShellArgs& args)>;

struct ShellArgs {
    std::string script;                  // --script "step;step;..."
    bool fake_phone = false;             // --fake-phone: the phone build with the fake plugin answering
    bool saving = true;                  // --no-save: the main scene never opens the hero for saving
    bool play = false;                   // --idle: the window enters play by itself, as --headless does
    HeroChoice hero;                     // --job J --name NAME --mode M
    ScriptRunner run_script;             // set by the program; a script needs it
};
// Builds the shell for `g` (kept alive by the tree) and returns the login screen.
std::unique_ptr<eng::Node> make_entry(game::Game& g, const ShellArgs& args);

// What the run has played so far, for the summary line and for tests.
struct PlayState {
    int64_t hero_id = -1;
    bool created = false;          // the hero was created in this run
    double kills_at_start = 0;     // when the main scene first started
    double started_at = -1;        // game time of that start (-1: never)
};
Shell* shell_of(game::Game& g);
const PlayState* play_state(game::Game& g);
// The main scene when it is the current scene and has started.
MainScene* playing_scene(game::Game& g);
const BattleColumn* playing_column(game::Game& g);
// "hero <id>[ (created)]: played ... saves written N", or empty when no hero was played.
std::string play_summary(game::Game& g);

}  // namespace shell
