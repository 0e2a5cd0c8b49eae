#pragma once
// The eight save slot tiles, drawn by the screens that hold them (the continue panel of the login
// screen and the creation screen).
#include <functional>

namespace eng {
class SceneTree;
}
class RoleSaveItem;

namespace views {

// Tiles 1..8 in two rows of four, as wide as the window's content.
void draw_tiles(eng::SceneTree* tree, const std::function<RoleSaveItem*(int)>& tile);

}  // namespace views
