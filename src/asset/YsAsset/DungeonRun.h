#pragma once
// What every dungeon's entry screen shares: the idle test before a run, the start of the run on the
// battlefield with the current dungeon, and the hero's list of finished dungeons.
#include <string>

#include "util/Json.h"

namespace eng { class Node; }
namespace game { class Game; }

namespace dungeon {

constexpr const char* kNotIdle = "请在空闲状态下进入副本";
constexpr const char* kEntered = "进入成功";

// The hero walks, free of events, dialogs and fights; otherwise the toast kNotIdle and false.
bool hero_idle(game::Game& g);
// The hero is held by a dungeon run, a soul trial or a world boss fight.
bool hero_in_fb(game::Game& g);
// Toasts kEntered, asks the battlefield to start a run with the current dungeon and closes the screen.
void start_run(game::Game& g, eng::Node& screen);
// The dungeon's name is in the role record's finished list `fb_over`.
bool finished(const util::json& role, const std::string& name);

}  // namespace dungeon
