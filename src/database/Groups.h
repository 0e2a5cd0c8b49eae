#pragma once
// Groups the stores tell of their changes. The stores announce and screens join, so the names sit
// beside the stores, below every screen that joins.
#include "engine/Group.h"

namespace groups {

namespace role_data {
inline constexpr eng::Group group{"role_data"};
inline constexpr eng::GroupMethod roleDataUpdate{group, "roleDataUpdate"};
inline constexpr eng::GroupMethod role_login_gifs{group, "role_login_gifs"};
inline constexpr eng::GroupMethod top_bar_reload{group, "top_bar_reload"};
inline constexpr eng::GroupMethod top_label_reload{group, "top_label_reload"};
}  // namespace role_data

namespace role_status {
inline constexpr eng::Group group{"role_status"};
inline constexpr eng::GroupMethod eventTrigger{group, "eventTrigger"};
inline constexpr eng::GroupMethod roleLVup{group, "roleLVup"};
inline constexpr eng::GroupMethod roleStatusUpdate{group, "roleStatusUpdate"};
inline constexpr eng::GroupMethod wait_atk{group, "wait_atk"};
}  // namespace role_status

namespace bag_data {
inline constexpr eng::Group group{"bag_data"};
inline constexpr eng::GroupMethod bagDataUpdate{group, "bagDataUpdate"};
}  // namespace bag_data

namespace gems_bag_data {
inline constexpr eng::Group group{"gems_bag_data"};
inline constexpr eng::GroupMethod bagDataUpdate{group, "bagDataUpdate"};
}  // namespace gems_bag_data

namespace equ_bag {
inline constexpr eng::Group group{"equ_bag"};
inline constexpr eng::GroupMethod equ_update{group, "equ_update"};
}  // namespace equ_bag

// Nothing joins it; the bag store tells it of each piece removed.
namespace equ_data {
inline constexpr eng::Group group{"equ_data"};
inline constexpr eng::GroupMethod equ_update{group, "equ_update"};
}  // namespace equ_data

namespace skill_panl {
inline constexpr eng::Group group{"skill_panl"};
inline constexpr eng::GroupMethod reload{group, "reload"};
}  // namespace skill_panl

}  // namespace groups
