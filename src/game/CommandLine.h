#pragma once
// The command line, read once for the program and its shell: one table of flags feeds both the
// program's options and the shell's, and --help lists that table.
#include <string>
#include <vector>

#include "game/App.h"
#include "game/ShellApp.h"

namespace game {

struct CommandLine {
    AppOptions app;
    shell::ShellArgs shell;
    bool help = false;
    std::string error;  // the first bad flag or value
};

CommandLine parse_command_line(int argc, char** argv);
// Every flag the table holds, the way the command line spells it.
std::vector<std::string> command_line_flags();
std::string usage();

}  // namespace game
