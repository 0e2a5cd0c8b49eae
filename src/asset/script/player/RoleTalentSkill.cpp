/*
 * Rolls the learned talents of one battle and runs the one that wins. A roll shuffles the names,
 * picks at most one and defers its start, which then changes the hero's battle attributes,
 * broadcasts a hit record to the monsters or passes the effect to the hero group. Timed effects
 * keep their name in a shared busy list while they run, and a wait owned by this object gives back
 * what they added and clears the name. Hits and monster states are built from copies of one
 * template record, so the owner has to fill that template before the first roll.
 */
#include "asset/script/player/RoleTalentSkill.h"

#include <algorithm>
#include <cmath>

#include "asset/main/Groups.h"
#include "asset/script/moster/Groups.h"
#include "asset/script/player/AtkHeal.h"
#include "asset/script/player/Groups.h"
#include "asset/script/player/HeroFormulas.h"
#include "engine/SceneTree.h"
#include "platform/Platform.h"
#include "util/Json.h"

namespace hero {

RoleTalentSkill::RoleTalentSkill(HeroEnv& env, eng::SceneTree& tree) : env_(env), tree_(tree) {}

bool RoleTalentSkill::busy(const std::string& n) const {
    return std::find(buff_array.begin(), buff_array.end(), n) != buff_array.end();
}

void RoleTalentSkill::unbusy(const std::string& n) {
    auto it = std::find(buff_array.begin(), buff_array.end(), n);
    if (it != buff_array.end()) buff_array.erase(it);
}

// Turns an attack power into damage against the monster's defence. The share is the part of that
// defence to ignore: 0.3 with a defence of 200 counts 140. Without a record or its "attr" the
// defence is 0.
int64_t RoleTalentSkill::D(double x, const json* moster, double share) const {
    double def = 0;
    if (moster && moster->is_object()) {
        auto a = moster->find("attr");
        if (a != moster->end()) def = util::num(*a, "def");
    }
    return player_hurt(x, def * (1 - share), env_.buff().atk_def, env_.role_lv());
}

void RoleTalentSkill::send(const HitRecord& r) { tree_.call_group(groups::moster_hurt::hurt, {r.to_json()}); }

// Works on a copy, so the number and kind of this hit do not leak into the template used by the
// next one.
void RoleTalentSkill::send_num(double num, const char* type) {
    HitRecord r = hurt_bean;
    r.hurt_num = num;
    r.hurt_type = type;
    send(r);
}

void RoleTalentSkill::status(const char* type, double secs, const std::string& img) {
    HitRecord r = hurt_bean;
    r.skill_type = type;
    r.hurt_time = secs;
    r.img = img;
    send(r);
}

void RoleTalentSkill::text(const std::string& name) {
    tree_.call_group(groups::player_hurt::showSkillTv, {"天赋▪" + name, std::string("#6495ED")});
}

void RoleTalentSkill::call_xy() { status("眩晕", 1, findImg("眩晕")); }

// Each name in the shuffled order has a 10 in 100 chance and the first success ends the roll. With
// three talents learned, something wins in about 27 of 100 rolls (1 - 0.9 * 0.9 * 0.9). The
// shuffle keeps the first learned talent from being favoured by its place.
void RoleTalentSkill::doAtkBuff(const json* moster, int64_t) {
    const json& learned = env_.talent_array();
    if (!learned.is_array() || learned.empty()) return;
    std::vector<std::string> order;
    for (const auto& t : learned)
        if (t.is_string()) order.push_back(t.get<std::string>());
    // A fresh random order every tick.
    for (size_t i = order.size(); i > 1; --i) {
        const size_t j = static_cast<size_t>(env_.random().randi_mod(static_cast<int64_t>(i)));
        std::swap(order[i - 1], order[j]);
    }
    for (const auto& name : order) {
        if (env_.random().randi_mod(100) >= 10) continue;
        // A winner that is still running does nothing, yet it uses up the roll: the return below
        // is reached either way, and no other talent is tried.
        if (!busy(name)) {
            // The effect starts at the end of the frame; the record it reads is copied now.
            const bool has = moster && moster->is_object();
            json rec = has ? *moster : json();
            tree_.call_deferred(*this, [this, name, rec, has] { start(name, has ? &rec : nullptr); });
        }
        return;
    }
}

// Runs one talent by name. The order of the blocks matters: hero-side effects and the two self
// buffs come before the monster check, so they also work with no monster record, while the later
// ones need it.
void RoleTalentSkill::start(const std::string& name, const json* moster) {
    auto& A = env_.attr();
    auto& B = env_.buff();
    const std::string img = findImg(name);
    // Used only inside this call, so capturing by reference is enough. Its counterpart below is
    // copied into waits that run after this call has returned, and therefore holds its own copy of
    // the icon.
    auto icon_on = [&] { tree_.call_group(groups::land::addRoleBuff, {img}); };
    auto icon_off = [this, img] { tree_.call_group(groups::land::removeRoleBuff, {img}); };

    // Hero-side effects.
    if (name == "剑意突破" || name == "剑意风暴" || name == "剑心" || name == "荆棘" || name == "洞察之眼" ||
        name == "能量结晶") {
        tree_.call_group(groups::player_hurt::addBuff, {name, img});
        return;
    }
    if (name == "撕咬") {
        tree_.call_group(groups::player_hurt::doTalentSkill, {name});
        return;
    }
    if (name == "战意") {
        text(name);
        buff_array.push_back(name);
        tree_.call_group(groups::player_hurt::showEffect, {std::string("firecast")});
        icon_on();
        // The amount is fixed once and the same number is taken off later, whatever else changed
        // the attack in between. An attack of 1007 gains 151 (151.05 cut) and loses 151 after 3
        // seconds. The busy name keeps a second copy from stacking meanwhile.
        const double a = std::trunc(A.atk * 0.15);
        A.atk += a;
        tree_.wait(*this, 3, [this, a, name, icon_off] {
            env_.attr().atk -= a;
            icon_off();
            unbusy(name);
        });
        return;
    }
    if (name == "禁术") {
        // Never enters the busy list, so it can win again and stack: 8 times 15 gives at most 120.
        // Nothing here takes it back. Further wins end silently.
        if (mag_count >= 8) return;
        text(name);
        ++mag_count;
        icon_on();
        B.skill_buff += 15;
        return;
    }
    if (!moster) return;  // the rest needs a monster
    const json& ma = moster->contains("attr") ? (*moster)["attr"] : json();
    if (name == "血之剑") {
        text(name);
        xx(env_, static_cast<double>(D(A.atk, moster)), 10);
    } else if (name == "生命之剑") {
        text(name);
        // One hundredth of the monster's maximum hit points serves as attack power and still goes
        // through the defence formula, so the damage is not a flat 1%.
        send_num(static_cast<double>(D(util::num(ma, "max_hp") * 0.01, moster)), "无");
    } else if (name == "干扰") {
        text(name);
        status("干扰", 3, img);
    } else if (name == "战锤") {
        text(name);
        send_num(static_cast<double>(D(A.def, moster)), "无");
    } else if (name == "眩晕打击") {
        const double now = tree_.time();
        // The gap is measured in tree time and checked before the text, so a win within 6 seconds
        // shows nothing. The far negative start value lets the first one through.
        if (now - last_stun_ < 6) return;
        last_stun_ = now;
        text(name);
        status("眩晕", 1, findImg("眩晕"));
    } else if (name == "合金装甲") {
        text(name);
        buff_array.push_back(name);
        icon_on();
        const double d = std::trunc(A.def * 0.5);
        A.def += d;
        tree_.wait(*this, 3, [this, d, name, icon_off] {
            env_.attr().def -= d;
            icon_off();
            unbusy(name);
        });
    } else if (name == "岩石冲击") {
        text(name);
        send_num(static_cast<double>(D(A.def * 0.7 + A.atk * 0.7, moster)), "撕咬");
    } else if (name == "水墙") {
        text(name);
        buff_array.push_back(name);
        icon_on();
        B.hurt_exempt += 10;
        tree_.wait(*this, 3, [this, name, icon_off] {
            env_.buff().hurt_exempt -= 10;
            icon_off();
            unbusy(name);
        });
    } else if (name == "气泡打击") {
        const double now = tree_.time();
        if (now - last_bubble_ < 2) return;
        last_bubble_ = now;
        text(name);
        status("气泡", 1, img);
    } else if (name == "雷霆一击") {
        text(name);
        // Ignores 30% of the monster's defence.
        send_num(static_cast<double>(D(A.mtk * 3.2, moster, 0.3)), "魔伤");
    } else if (name == "魔能漩涡") {
        text(name);
        buff_array.push_back(name);
        icon_on();
        const double m = std::trunc(A.mtk * 0.3);
        A.mtk += m;
        // The record behind the pointer belongs to the deferred call and is gone when the wait
        // ends, so the burst keeps its own copy.
        const json rec = *moster;
        tree_.wait(*this, 2, [this, m, name, icon_off, rec] {
            // The bonus is removed before the burst, so the burst uses the magic attack without
            // it: 1000 becomes 1300 for 2 seconds, then the hit has a power of 2500 against a
            // quarter of the defence.
            env_.attr().mtk -= m;
            icon_off();
            send_num(static_cast<double>(D(env_.attr().mtk * 2.5, &rec, 0.75)), "魔伤");
            unbusy(name);
        });
    } else if (name == "秘术探察") {
        text(name);
        buff_array.push_back(name);
        icon_on();
        status("秘术探察", 3, img);
        // The hero's icon and the busy name last the same 3 seconds as the state sent to the
        // monster.
        tree_.wait(*this, 3, [this, name, icon_off] {
            icon_off();
            unbusy(name);
        });
    }
}

}  // namespace hero
