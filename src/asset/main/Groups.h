/*
 * Ties method strings to their groups as compile-time constants, so that sender and receiver of a
 * group call share one spelling. Land, for example, binds its handlers to the land constants in
 * its constructor and joins the group in _ready, while senders hand the same constant to
 * call_group with an argument list. The constants say nothing about arguments, so their order and
 * types are an agreement between the sender and the handler that reads them by index.
 */
#pragma once
// Groups of the main scene and its battlefield.
#include "engine/Group.h"

namespace groups {

namespace land {
inline constexpr eng::Group group{"land"};
inline constexpr eng::GroupMethod addCardMoster{group, "addCardMoster"};
// Takes the monster's name as argument 0, which Land looks up through its environment; an unknown
// name starts no fight.
inline constexpr eng::GroupMethod addMoster{group, "addMoster"};
inline constexpr eng::GroupMethod addMosterBuff{group, "addMosterBuff"};
inline constexpr eng::GroupMethod addRoleBuff{group, "addRoleBuff"};
inline constexpr eng::GroupMethod addYsMoster{group, "addYsMoster"};  // answered by nothing: its world is never entered
inline constexpr eng::GroupMethod call_slime{group, "call_slime"};
inline constexpr eng::GroupMethod clearMoster{group, "clearMoster"};
inline constexpr eng::GroupMethod fb_over{group, "fb_over"};
inline constexpr eng::GroupMethod go_fb{group, "go_fb"};
inline constexpr eng::GroupMethod is_fb_next{group, "is_fb_next"};
inline constexpr eng::GroupMethod removeAllBuff{group, "removeAllBuff"};
inline constexpr eng::GroupMethod removeMosterBuff{group, "removeMosterBuff"};
inline constexpr eng::GroupMethod removeRoleBuff{group, "removeRoleBuff"};
// Takes the text, then the colour; an empty colour leaves the label's own.
inline constexpr eng::GroupMethod showTv{group, "showTv"};
inline constexpr eng::GroupMethod soul_trial_fail{group, "soul_trial_fail"};
inline constexpr eng::GroupMethod soul_trial_win{group, "soul_trial_win"};
inline constexpr eng::GroupMethod sy_mode{group, "sy_mode"};
// Takes the kill's record, whose "goods" object is paid out; without that object only the random
// drops remain.
inline constexpr eng::GroupMethod win{group, "win"};
inline constexpr eng::GroupMethod world_boss_fail{group, "world_boss_fail"};
inline constexpr eng::GroupMethod world_boss_win{group, "world_boss_win"};
}  // namespace land

namespace main_scene {
inline constexpr eng::Group group{"main"};
inline constexpr eng::GroupMethod go_home_btn{group, "go_home_btn"};
}  // namespace main_scene

namespace setting {
inline constexpr eng::Group group{"setting"};
inline constexpr eng::GroupMethod update_setting{group, "update_setting"};
}  // namespace setting

namespace background {
inline constexpr eng::Group group{"background"};
inline constexpr eng::GroupMethod changeBackGround{group, "changeBackGround"};
}  // namespace background

namespace dialog_base {
inline constexpr eng::Group group{"dialog_base"};
inline constexpr eng::GroupMethod remove{group, "remove"};
}  // namespace dialog_base

namespace walk_event {
inline constexpr eng::Group group{"walk_event"};
inline constexpr eng::GroupMethod dark_land{group, "dark_land"};
inline constexpr eng::GroupMethod killReBack{group, "killReBack"};
inline constexpr eng::GroupMethod next_land{group, "next_land"};
// sy_scnce has a method with the same string, so the group half of the constant tells the two
// calls apart.
inline constexpr eng::GroupMethod reload{group, "reload"};
inline constexpr eng::GroupMethod walkOver{group, "walkOver"};
}  // namespace walk_event

namespace sy_scnce {
inline constexpr eng::Group group{"sy_scnce"};
inline constexpr eng::GroupMethod reload{group, "reload"};
}  // namespace sy_scnce

namespace soul_trial_ui {
inline constexpr eng::Group group{"soul_trial_ui"};
inline constexpr eng::GroupMethod soul_trial_auto_stop{group, "soul_trial_auto_stop"};
}  // namespace soul_trial_ui

// Nothing joins it: the settings screen calls it with nobody to answer.
namespace talent {
inline constexpr eng::Group group{"talent"};
inline constexpr eng::GroupMethod call_talent{group, "call_talent"};
}  // namespace talent

}  // namespace groups
