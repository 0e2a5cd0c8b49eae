#pragma once
// Groups of the hero screens.
#include "engine/Group.h"

namespace groups {

namespace SELECT_ID {
inline constexpr eng::Group group{"SELECT_ID"};
inline constexpr eng::GroupMethod change_sprite{group, "change_sprite"};
}  // namespace SELECT_ID

}  // namespace groups
