#pragma once
// Groups of the camp.
#include "engine/Group.h"

namespace groups {

namespace camp_group {
inline constexpr eng::Group group{"camp_group"};
inline constexpr eng::GroupMethod reload{group, "reload"};
}  // namespace camp_group

}  // namespace groups
