#pragma once
// Lifesteal and heals of hits, talents and summons (AtkUtils.xx): heals the hero by a share of an
// amount, only while the battle hit points are below their maximum.
#include "asset/script/player/HeroEnv.h"

namespace hero {

// Heals percent % of amount; returns the points healed before the cap (0 when nothing happens).
double xx(HeroEnv& env, double amount, double percent);

}  // namespace hero
