/*
 * Checks whether the hero may begin a dungeon and starts the run by broadcasting to the
 * battlefield group, which takes the dungeon from the store, so callers set it first.
 */
#include "asset/YsAsset/DungeonRun.h"

#include "asset/main/Groups.h"
#include "asset/script/player/Player.h"
#include "database/RoleDataBase.h"
#include "engine/Node.h"
#include "game/Game.h"
#include "util/Utils.h"

namespace dungeon {

bool hero_idle(game::Game& g) {
    // With no player node the busy test passes and the walk status alone decides.
    auto* p = g.role->_player.as<hero::Player>();
    const bool busy = p && (p->is_in_things || p->is_atk);
    if (g.role->walk_status() != Utils::WALK || busy) {
        g.toast(kNotIdle);
        return false;
    }
    return true;
}

bool hero_in_fb(game::Game& g) {
    auto* p = g.role->_player.as<hero::Player>();
    return p && p->is_in_fb;
}

void start_run(game::Game& g, eng::Node& screen) {
    g.toast(kEntered);
    g.broadcast(groups::land::go_fb);
    screen.queue_free();
}

bool finished(const util::json& role, const std::string& name) {
    // A missing or malformed list counts as nothing finished.
    if (!role.is_object() || !role.contains("fb_over") || !role["fb_over"].is_array()) return false;
    for (const auto& n : role["fb_over"])
        if (n.is_string() && n.get<std::string>() == name) return true;
    return false;
}

}  // namespace dungeon
