#pragma once
// Cross-checks the shipped game data under a res/ folder: every catalogue loads with the fields
// its readers use, every name or identifier that the code relies on resolves, names tied together
// by two rules agree, level bands have no gaps, and the sprite sets hold the frames the classes
// and monsters act on. Each problem is one line "file: entry: what is wrong".
#include <filesystem>
#include <string>
#include <vector>

namespace datacheck {

struct Options {
    bool art = true;  // also check images, sprite sets and sounds
};

std::vector<std::string> check_game_data(const std::filesystem::path& res_root, const Options& opt = {});

}  // namespace datacheck
