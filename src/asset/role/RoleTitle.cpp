#include "asset/role/RoleTitle.h"

#include "asset/main/MainScene.h"

std::unique_ptr<eng::Node> make_title_screen(shell::Shell& s) {
    return std::make_unique<ComingSoon>(s, "ComingSoon", "称号");
}
