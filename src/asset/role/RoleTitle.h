#pragma once
// The title screen (`asset/role/RoleTitle`) of the hero information screen: choose the worn title.
#include <memory>

#include "asset/login/Shell.h"

std::unique_ptr<eng::Node> make_title_screen(shell::Shell& s);
