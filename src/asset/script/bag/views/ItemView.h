#pragma once
// The item slot every inventory view draws (bag, equipment bag, reward boxes, the small bag) and
// the item colours they share.
#include <string>
#include <vector>

#include <imgui.h>

namespace eng {
class SceneTree;
}
namespace bag {
class Item;
}

namespace views {

// "#rrggbb" or one of the colour names the item views use.
ImVec4 item_colour(const std::string& c);
// One slot: its frame tinted by quality, its picture, the grade or goods name, the count and "+qh".
bool draw_item(eng::SceneTree* t, const bag::Item& it, int id, ImVec2 size = ImVec2(76, 70));
// A grid of slots that wraps to the width available; returns the pressed index or -1.
int draw_grid(eng::SceneTree* t, const std::vector<bag::Item>& items, ImVec2 size = ImVec2(76, 70));

}  // namespace views
