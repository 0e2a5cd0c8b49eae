/*
 * Shows the abyss layer and starts its challenge, on a press or after a short wait when the stored
 * auto flag was already on as the screen opened. That flag in the settings store also decides
 * whether the screen stays after a challenge, and leaving the tree clears it, so auto mode ends
 * with the screen.
 */
#include "asset/main/SySence.h"

#include "asset/main/ChallengeField.h"
#include "asset/main/Groups.h"
#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "engine/SceneTree.h"
#include "util/Json.h"
#include "util/Utils.h"

SySence::SySence(shell::Shell& s) : eng::Screen("SySence"), shell_(s), g_(s.g) {
    bind(groups::sy_scnce::reload, [this](const eng::Args&) { reload(); });
}

void SySence::_ready() {
    add_to_group(groups::sy_scnce::group);
    reload();
    toggle_ = shell_.g.settings->sy_auto();
    if (toggle_ && tree()) tree()->wait(*this, kAutoStartWait, [this] { press_challenge(); });
}

void SySence::_exit_tree() {
    if (g_.settings) g_.settings->set_sy_auto(false);  // the stores may be gone when the game ends
}

void SySence::reload() {
    layer_label_ = "当前深渊层数 " + util::number_text(static_cast<double>(util::whole(shell_.g.role->role_data(), "sy")));
}

void SySence::press_toggle() {
    toggle_ = !toggle_;
    shell_.g.settings->set_sy_auto(true);
}

void SySence::press_challenge() {
    game::Game& g = shell_.g;
    if (hero_flags(g).atk) {
        g.toast(with_busy_reason(g, kFighting));
        return;
    }
    g.role->set_walk_status(Utils::IDLE);
    g.broadcast(groups::role_status::roleStatusUpdate);
    g.broadcast(groups::land::sy_mode, {toggle_});
    // With the flag on the screen has to stay, because its exit would clear the flag.
    if (!g.settings->sy_auto()) queue_free();
}
