#pragma once
// Groups of the online screens.
#include "engine/Group.h"

namespace groups {

namespace chat {
inline constexpr eng::Group group{"chat"};
inline constexpr eng::GroupMethod addTextInfo{group, "addTextInfo"};
}  // namespace chat

}  // namespace groups
