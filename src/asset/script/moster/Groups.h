/*
 * Names the monster groups and the methods callable on them as compile-time constants, so senders
 * and members share one spelling.
 */
#pragma once
// Groups of the monsters.
#include "engine/Group.h"

namespace groups {

namespace moster_hurt {
// The hero's hits are broadcast to this group, so a monster must join it to be hit.
inline constexpr eng::Group group{"moster_hurt"};
inline constexpr eng::GroupMethod add_vfx{group, "add_vfx"};
inline constexpr eng::GroupMethod clear{group, "clear"};
inline constexpr eng::GroupMethod hurt{group, "hurt"};
inline constexpr eng::GroupMethod player_death{group, "player_death"};
inline constexpr eng::GroupMethod removeHp{group, "removeHp"};
inline constexpr eng::GroupMethod set_speed{group, "set_speed"};
}  // namespace moster_hurt

namespace fb_moster {
// Joined by the dungeon monsters in startup_kind; it declares no methods.
inline constexpr eng::Group group{"fb_moster"};
}  // namespace fb_moster

namespace soul_trial_moster {
inline constexpr eng::Group group{"soul_trial_moster"};
}  // namespace soul_trial_moster

namespace world_boss_moster {
inline constexpr eng::Group group{"world_boss_moster"};
}  // namespace world_boss_moster

}  // namespace groups
