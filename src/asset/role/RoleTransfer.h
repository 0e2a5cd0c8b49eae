#pragma once
// The job transfer (`RoleTransfer`) and, once it is done, the transfer-skill screen
// (`RoleTransferSkill`), both opened from more-functions entry 8.
#include <memory>

#include "asset/login/Shell.h"

// The transfer-skill screen when the role record holds `trans`, the job-transfer screen otherwise.
std::unique_ptr<eng::Node> make_transfer_screen(shell::Shell& s);
