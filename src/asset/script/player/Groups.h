/*
 * Gives the hero's messages compile-time names, so that a sender and the handler's binding refer
 * to the same constant. Player binds the player_hurt methods and joins the group in _ready;
 * senders such as the blood king's _hurt go through the tree's call_group and need no pointer to
 * the hero. A new message needs a constant here and a binding there.
 */
#pragma once
// Groups of the hero node.
#include "engine/Group.h"

namespace groups {

namespace player_hurt {
inline constexpr eng::Group group{"player_hurt"};
inline constexpr eng::GroupMethod addBuff{group, "addBuff"};
inline constexpr eng::GroupMethod add_shield{group, "add_shield"};
inline constexpr eng::GroupMethod add_shield_one{group, "add_shield_one"};
inline constexpr eng::GroupMethod attack_mode{group, "attack_mode"};
inline constexpr eng::GroupMethod call_death{group, "call_death"};
inline constexpr eng::GroupMethod doTalentSkill{group, "doTalentSkill"};
inline constexpr eng::GroupMethod hurt{group, "hurt"};
inline constexpr eng::GroupMethod hurt_over{group, "hurt_over"};
inline constexpr eng::GroupMethod set_shield_ep{group, "set_shield_ep"};
inline constexpr eng::GroupMethod showEffect{group, "showEffect"};
inline constexpr eng::GroupMethod showSkillTv{group, "showSkillTv"};
inline constexpr eng::GroupMethod showTv{group, "showTv"};
inline constexpr eng::GroupMethod speed_update{group, "speed_update"};
}  // namespace player_hurt

namespace VBoxContainer_LABEL {
inline constexpr eng::Group group{"VBoxContainer_LABEL"};
}  // namespace VBoxContainer_LABEL

}  // namespace groups
