#pragma once
// Entry screens of the dungeons other than the lava dungeon (entries 7, 10, 12 and 13 of the
// more-functions popup): the sword king's, the fire god's, the legend and the angel's wrath.
#include <memory>

#include "asset/login/Shell.h"

// The screen of more-functions entry 7, 10, 12 or 13; null for any other entry.
std::unique_ptr<eng::Node> make_dungeon_entry(shell::Shell& s, int entry);
