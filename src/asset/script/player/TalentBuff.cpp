/*
 * Applies the timed talent effects by name: change a value now or after a delay, wait, then undo
 * it and call finish. The waits belong to this runner, so quit() drops those still pending.
 * Scripts are looked up again through the player inside the callbacks instead of keeping the
 * pointer S.
 */
#include "asset/script/player/TalentBuff.h"

#include <cmath>

#include "asset/main/Groups.h"
#include "asset/script/player/AtkHeal.h"
#include "asset/script/player/HeroFormulas.h"
#include "asset/script/player/Player.h"
#include "engine/SceneTree.h"
#include "util/Json.h"

namespace hero {

void TalentBuff::addBuff(eng::SceneTree& tree, const std::string& name, const std::string& img) {
    Player& p = player_;
    BaseAtkScript* S = p.roleAtkScript.get();
    // Without a class script nothing is started, and finish is not called either.
    if (!S) return;
    HeroEnv& env = p.env;
    // Ends the effect: the name leaves cooling_array (of the battle's copy) and the icon goes.
    auto finish = [&p, &tree, name, img] {
        if (p.roleAtkScript) p.roleAtkScript->cooling_remove(name);
        tree.call_group(groups::land::removeRoleBuff, {img});
    };
    if (name == "剑意突破") {
        S->rand_count = 5;
        tree.wait(*this, 5, [&p, finish] {
            if (p.roleAtkScript) p.roleAtkScript->rand_count = 0;
            finish();
        });
    } else if (name == "洞察之眼") {
        S->cooling_add("招架");
        tree.wait(*this, 2, [this, &p, &env, &tree, finish] {
            if (p.roleAtkScript) p.roleAtkScript->cooling_remove("招架");
            xx(env, env.attr().max_hp, 10);
            // Kept in d so that the later removal matches the gain even if defence has changed by
            // then: 1001 gives 300, taken off again five seconds later.
            const double d = std::trunc(env.attr().def * 0.3);
            env.attr().def += d;
            tree.wait(*this, 5, [&env, d, finish] {
                env.attr().def -= d;
                finish();
            });
        });
    } else if (name == "能量结晶") {
        tree.wait(*this, 2, [&p, &env, finish] {
            finish();
            BaseAtkScript* s = p.roleAtkScript.get();
            const double mag = s ? s->talent_mag_hp : 0;
            p.role_shield += std::trunc(mag * 0.1);
            p.showSkillTv("护盾 +" + util::number_text(p.role_shield), "#2595ED");
            // Emptied once converted, so the same stored amount cannot feed a second shield.
            if (s) s->talent_mag_hp = 0;
            p.progress->max_value = p.role_shield;
            p.reload_role_shield();
            (void)env;
        });
    } else if (name == "剑心") {
        auto& A = env.attr();
        const double a = std::trunc(A.atk * 0.15);
        A.atk += a;
        A.speed += 3000;
        A.crit += 1000;
        env.buff().atk_hf_xx += 15;
        // The attack rate is worked out from speed, so it has to be pushed again whenever speed
        // changes, here and at the undo.
        p.speed_update(role_atk_speed(A.speed, env.job()));
        tree.wait(*this, 5, [this, &p, &env, &tree, a, finish] {
            auto& At = env.attr();
            At.atk -= a;
            At.speed -= 3000;
            At.crit -= 1000;
            env.buff().atk_hf_xx -= 15;
            p.speed_update(role_atk_speed(At.speed, env.job()));
            // The gains end after five seconds, but the name and icon stay for five more: ten in
            // all.
            tree.wait(*this, 5, finish);
        });
    } else if (name == "荆棘") {
        tree.wait(*this, 2, finish);
    }
    // "剑意风暴" has no timed part: the class takes its marker out after ten hits.
}

}  // namespace hero
