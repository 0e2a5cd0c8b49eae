#pragma once
// Plugs the shell into the program: the login screen as the first scene, the quit, close and
// focus requests of the window routed to the main scene's saving, and the scripted presses of the
// test flag.
#include <memory>
#include <string>
#include <vector>

#include "asset/login/Shell.h"

namespace shell {

struct ShellArgs {
    std::string script;                  // --script "step;step;..."
    bool fake_phone = false;             // --fake-phone: the phone build with the fake plugin answering
    std::vector<std::string> rest;       // everything else, for the program's own parser
};
// Takes the shell's own flags out of the command line.
ShellArgs take_shell_args(int argc, char** argv);

// Builds the shell for `g` (kept alive by the tree) and returns the login screen.
std::unique_ptr<eng::Node> make_entry(game::Game& g, const ShellArgs& args);

}  // namespace shell
