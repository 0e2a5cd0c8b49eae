#pragma once
// Groups of the equipment screens.
#include "engine/Group.h"

namespace groups {

namespace equ_item {
inline constexpr eng::Group group{"equ_item"};
inline constexpr eng::GroupMethod reload{group, "reload"};
}  // namespace equ_item

}  // namespace groups
