#pragma once
// The three field buttons of the main scene: the field screen (`asset/role/RoleField`), the
// achievement screen (`asset/role/RoleAchievement`) and the one-time dialog `asset/other/bug_dialog`.
#include <memory>

#include "asset/login/Shell.h"

// Field button 1, 2 or 3's screen; null for any other.
std::unique_ptr<eng::Node> make_field_screen(shell::Shell& s, int which);
