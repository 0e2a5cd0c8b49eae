#include "asset/role/RoleField.h"

#include "asset/main/MainScene.h"

std::unique_ptr<eng::Node> make_field_screen(shell::Shell& s, int which) {
    static const char* titles[4] = {"", "领域", "成就", "暗黑领域"};
    if (which < 1 || which > 3) return nullptr;
    return std::make_unique<ComingSoon>(s, "ComingSoon", titles[which]);
}
