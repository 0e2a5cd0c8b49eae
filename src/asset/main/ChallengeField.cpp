#include "asset/main/ChallengeField.h"

#include "asset/script/player/Player.h"
#include "database/RoleDataBase.h"
#include "game/Game.h"

ChallengeFieldFinder default_challenge_field(game::Game& g) {
    return []() -> ChallengeField* { return nullptr; };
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
