#include "asset/role/RoleTransfer.h"

#include "asset/main/MainScene.h"
#include "database/RoleDataBase.h"

std::unique_ptr<eng::Node> make_transfer_screen(shell::Shell& s) {
    const bool done = s.g.role->role_data.is_object() && s.g.role->role_data.contains("trans");
    return std::make_unique<ComingSoon>(s, "ComingSoon", done ? "转职技能" : "转职");
}
