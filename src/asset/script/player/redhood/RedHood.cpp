/*
 * Plays one combat class: basic shots, a stance that changes them, and five skills chosen by name
 * id. The base class drives the calls; doSkill works on the rolled temp_skill and either sends a
 * hit at once or starts a timed effect. Those effects write to the shared attr() and buff() state,
 * and use the cooling list plus tree->wait to block a recast and to undo what they added.
 */
#include "asset/script/player/redhood/RedHood.h"

#include <cmath>
#include <string>

#include "asset/script/moster/Groups.h"
#include "engine/AnimatedSprite.h"
#include "engine/SceneTree.h"
#include "platform/Platform.h"
#include "util/Json.h"

namespace hero {

namespace {

struct RedNames {
    attrs::NameId sk_assassinate = attrs::name_id("刺杀");
    attrs::NameId sk_fatal = attrs::name_id("致命一击");
    attrs::NameId sk_flash = attrs::name_id("闪光之剑");
    attrs::NameId sk_dodge = attrs::name_id("躲闪");
    attrs::NameId sk_crit = attrs::name_id("暴击增强");
    attrs::NameId book_strong_assassin = attrs::name_id("强化刺杀术");
    attrs::NameId book_assassin = attrs::name_id("刺杀之术");
    attrs::NameId book_fatal = attrs::name_id("致命打击");
};

// The table is built on the first call and then kept, so the name lookups run once and not during
// static start-up.
const RedNames& rn() {
    static const RedNames n;
    return n;
}

}  // namespace

RedHood::RedHood(HeroEnv& e) : BaseAtkScript(e, {{1, 6}, 8}) {
    trans_1 = TransRow::from_json(env.trans_skill(7));
    trans_2 = TransRow::from_json(env.trans_skill(8));
    trans_3 = TransRow::from_json(env.trans_skill(9));
    // Every creation adds it again; the battle copies are rebuilt after the battle.
    if (trans_3.owned) env.buff().crit_hrut += trans_3[0];
}

bool RedHood::in_stance() const { return player && player->animation() == "skill_4"; }

// The approaching monster is slowed again at every frame of the stance.
void RedHood::attack_frame_starts() {
    // The stored value is a percentage taken off 1, and it goes to the whole monster group, not to
    // one target.
    if (trans_2.owned && in_stance() && tree) tree->call_group(groups::moster_hurt::set_speed, {1 - trans_2[0] / 100});
}

void RedHood::doSimpleAttack(double local_buff) {
    // In the stance the transfer's percentage replaces the caller's factor; the two are not
    // multiplied.
    if (trans_1.owned && in_stance()) local_buff = trans_1[0] / 100;
    BaseAtkScript::doSimpleAttack(local_buff);
    if (env.sound_on()) play_sound(audio, "asset/audio/attack" + std::to_string(env.random().randi_mod(3) + 1) + ".wav");
}

void RedHood::show_name(const SkillRec& s) { float_skill(s.title + "▪" + s.name); }

void RedHood::doSkill(const json*) {
    // All of this class's skills act at once on the frame after the roll.
    is_skill = false;
    is_show_skill_name = false;
    // Both flags are already cleared here, so a call with no rolled skill still ends the skill
    // state.
    if (!has_temp_skill) return;
    const auto& N = rn();
    const auto& books = env.hit().books;
    const SkillRec s = temp_skill;
    const double atk = env.attr().atk;
    const double j1 = s.j(1);

    if (s.id == N.sk_assassinate) {
        show_name(s);
        // The stronger book is tested first, so owning both gives 4 and the factors never stack.
        const double B = books.has(N.book_strong_assassin) ? 4 : books.has(N.book_assassin) ? 2.5 : 1;
        const double m = env.skill_blessing_multiplier("刺杀");
        double h = atk * (1.1 + j1 / 100);
        // With atk 100, j1 40 and crit_hrut 50 the base is 150, and the crit factor 1.5 + 0.5
        // makes it 300. The book and blessing factors come after D and are not rounded again.
        h = std::trunc(h * (1.5 + env.buff().crit_hrut / 100));
        // A copy of the shared hit record, so the crit type and number set here don't carry over
        // into later hits.
        HitRecord r = hurt_bean;
        r.hurt_type = "暴击";
        r.hurt_num = static_cast<double>(D(h, 0.99)) * B * m;
        send(r);
    } else if (s.id == N.sk_fatal) {
        show_name(s);
        const double m = env.skill_blessing_multiplier("致命一击");
        double n = std::trunc(atk * (2 + j1 / 100));
        // The bonus is a percentage that counts only from 1 up. An attribute of 300 gives 20 with
        // the book, turning 200 into 240, but only 6 without it; an attribute of 40 without the
        // book gives 0.8 and adds nothing.
        const double g = env.role_attr(2) / (books.has(N.book_fatal) ? 15.0 : 50.0);
        if (g >= 1) n = std::trunc(n * (1 + g / 100));
        HitRecord r = hurt_bean;
        r.hurt_num = static_cast<double>(D(n)) * m;
        send(r);
    } else if (s.id == N.sk_flash) {
        flash_sword(s);
    } else if (s.id == N.sk_dodge) {
        dodge_skill(s);
    } else if (s.id == N.sk_crit) {
        crit_up(s);
    }
}

void RedHood::flash_sword(const SkillRec& s) {
    if (cooling_has(s.name) || !tree) return;
    show_name(s);
    cooling_add(s.name);
    auto& A = env.attr();
    // Atk and def are written back to these saved values at the end, while atk_def is undone by
    // subtraction.
    const double atk0 = A.atk, def0 = A.def;
    // Stays 0 without a target record, in which case the attack gain is nothing but the defence
    // cut still applies.
    double moster_atk = 0;
    if (atk_moster && atk_moster->is_object()) {
        auto a = atk_moster->find("attr");
        if (a != atk_moster->end() && a->is_object()) moster_atk = util::num(*a, "atk");
    }
    add_role_buff(s.img);
    A.atk += moster_atk * ((7 + s.j(1)) / 100);
    A.def *= 0.75;
    env.buff().atk_def += 25;
    // The values are captured by copy because s refers to a local of doSkill that is gone when the
    // timer fires. The cooldown wait starts inside this one, so a duration of 10 and a cooldown of
    // 20 block the skill for 30.
    tree->wait(*this, s.j(2), [this, atk0, def0, cool = s.j(3), img = s.img, name = s.name] {
        env.attr().atk = atk0;
        env.attr().def = def0;
        env.buff().atk_def -= 25;
        remove_role_buff(img);
        tree->wait(*this, cool, [this, name] { cooling_remove(name); });
    });
}

void RedHood::dodge_skill(const SkillRec& s) {
    if (cooling_has(s.name) || !tree) return;
    show_name(s);
    cooling_add(s.name);
    const double d = (5 + s.j(1)) * env.skill_blessing_multiplier("躲闪");
    add_role_buff(s.img);
    env.buff().dodge += d;
    // Capturing d makes the removal equal to the gain, even if the blessing multiplier changes in
    // between.
    tree->wait(*this, s.j(2), [this, d, cool = s.j(3), img = s.img, name = s.name] {
        env.buff().dodge -= d;
        remove_role_buff(img);
        tree->wait(*this, cool, [this, name] { cooling_remove(name); });
    });
}

void RedHood::crit_up(const SkillRec& s) {
    if (cooling_has(s.name) || !tree) return;
    show_name(s);
    cooling_add(s.name);
    // The icon stays for the battle; each further cast adds to its stack counter.
    add_role_buff(s.img);
    // This gain has no matching subtraction here, and j(2) is the cooldown, not a duration. With
    // j(1) 3 and a multiplier of 1.5, 7.5 is cut to 7.
    env.buff().crit_hrut += std::trunc((2 + s.j(1)) * env.skill_blessing_multiplier("暴击增强"));
    tree->wait(*this, s.j(2), [this, name = s.name] { cooling_remove(name); });
}

}  // namespace hero
