/*
 * Binds each scene path to a factory that builds a new scene on request. The factories keep
 * references to the shell and its game, so both must outlive the registrations.
 */
#include "asset/eventScene/EventScenes.h"

#include "asset/eventScene/EventShop.h"
#include "asset/eventScene/WorkEventScene.h"
#include "asset/eventScene/WorkEvents.h"
#include "engine/SceneTree.h"

namespace events {

void register_event_scenes(shell::Shell& s) {
    eng::SceneTree& t = s.g.tree;
    game::Game& g = s.g;
    t.register_scene("asset/eventScene/WorkEventScene", [&g] { return std::make_unique<WorkEventScene>(g); });
    t.register_scene("asset/eventScene/TempEventScene", [&g] { return std::make_unique<TempEventScene>(g); });
    t.register_scene("asset/eventScene/MiningEventScene", [&g] { return std::make_unique<MiningEventScene>(g); });
    t.register_scene("asset/eventScene/DoingEventScene", [&g] { return std::make_unique<DoingEventScene>(g); });
    // Takes the whole shell because this scene hands it on to the screens it opens.
    t.register_scene("asset/eventScene/AssociationEvent", [&s] { return std::make_unique<AssociationEvent>(s); });
}

}  // namespace events
