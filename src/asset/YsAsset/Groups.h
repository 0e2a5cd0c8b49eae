#pragma once
// Groups of the dungeons and the element domain.
#include "engine/Group.h"

namespace groups {

namespace fb_broad {
inline constexpr eng::Group group{"fb_broad"};
inline constexpr eng::GroupMethod fb_count{group, "fb_count"};
inline constexpr eng::GroupMethod quit{group, "quit"};
inline constexpr eng::GroupMethod win_quit{group, "win_quit"};
}  // namespace fb_broad

namespace ys_skill_info {
inline constexpr eng::Group group{"ys_skill_info"};
inline constexpr eng::GroupMethod clear{group, "clear"};
}  // namespace ys_skill_info

// The element board would answer these two; the board the game has joins neither, so nothing does.
namespace ys_broad {
inline constexpr eng::Group group{"ys_broad"};
inline constexpr eng::GroupMethod doSkill{group, "doSkill"};
}  // namespace ys_broad

namespace role_data_ys {
inline constexpr eng::Group group{"role_data_ys"};
inline constexpr eng::GroupMethod reload{group, "reload"};
}  // namespace role_data_ys

}  // namespace groups
