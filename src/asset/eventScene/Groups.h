#pragma once
// Groups of the event screens.
#include "engine/Group.h"

namespace groups {

namespace goodeHide {
inline constexpr eng::Group group{"goodeHide"};
inline constexpr eng::GroupMethod goodeHide{group, "goodeHide"};
}  // namespace goodeHide

}  // namespace groups
