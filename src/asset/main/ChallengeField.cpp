#include "asset/main/ChallengeField.h"

#include "asset/main/Land.h"
#include "asset/script/player/Player.h"
#include "database/RoleDataBase.h"
#include "game/Game.h"

namespace {
// The running scene's battlefield behind the screens' interface.
class LandField : public ChallengeField {
public:
    Land* land = nullptr;
    bool go_soul_trial() override { return land->go_soul_trial(); }
    bool ensure_soul_trial_state() override { return land->ensure_soul_trial_state(); }
    bool is_in_soul_trial() override { return land->is_in_soul_trial; }
    bool go_world_boss(const json& record) override { return land->go_world_boss(record); }
    bool quick_world_boss(const json& record) override { return land->quick_world_boss(record); }
};
}  // namespace

ChallengeFieldFinder default_challenge_field(game::Game& g) {
    auto field = std::make_shared<LandField>();
    return [&g, field]() -> ChallengeField* {
        field->land = g.tree.root() ? dynamic_cast<Land*>(g.tree.root()->find_node("Land")) : nullptr;
        return field->land ? field.get() : nullptr;
    };
}

HeroFlags hero_flags(game::Game& g) {
    HeroFlags f;
    if (auto* p = g.role->_player.as<hero::Player>()) {
        f.exists = true;
        f.atk = p->is_atk;
        f.in_fb = p->is_in_fb;
    }
    return f;
}
