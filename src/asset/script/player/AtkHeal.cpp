/*
 * Heals the wounded hero by a percentage of an amount, then refreshes the top bar.
 */
#include "asset/script/player/AtkHeal.h"

#include <cmath>
#include <string>

#include "asset/script/player/Groups.h"
#include "database/Groups.h"
#include "engine/SceneTree.h"
#include "util/Json.h"

namespace hero {

double xx(HeroEnv& env, double amount, double percent) {
    auto& A = env.attr();
    if (!(A.hp < A.max_hp)) return 0;
    // Truncated before the healing bonus: 5 percent of 1000 with hf_buff 20 gives 50, then 60. At
    // 980 of 1000 hp, 20 land but 60 is returned.
    double n = std::trunc(amount * percent / 100);
    const double hf = env.buff().hf_buff;
    if (hf > 0) n *= 1 + hf / 100;
    if (A.hp + n > A.max_hp) A.hp = A.max_hp;
    else A.hp += n;
    if (env.num_show() && n > 0)
        env.tree().call_group(groups::player_hurt::showTv, {"+" + util::number_text(n), std::string("#00FF7F")});
    env.tree().call_group(groups::role_data::top_bar_reload);
    return n;
}

}  // namespace hero
