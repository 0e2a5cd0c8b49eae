/*
 * Runs the sword master's fight: a chain of timed cuts at the start, basic strikes that build up
 * attack, and three skills picked by the id in temp_skill. Skill amounts go through skillBuff and
 * leave by send or callHurt. Longer effects are chained with tree->wait owned by this object, so
 * they share its lifetime. The counters for strikes, casts and the delayed death sit on the object
 * and start over with the copy that fresh() makes. The opening passives are apart from this:
 * battle_start is static and works on the Player.
 */
#include "asset/script/player/SwordMaster/SwordMaster.h"

#include <string>

#include "asset/script/moster/Groups.h"
#include "asset/script/player/Groups.h"
#include "asset/script/player/Player.h"
#include "engine/AnimatedSprite.h"
#include "engine/SceneTree.h"
#include "platform/Platform.h"
#include "util/Json.h"

namespace hero {

namespace {

struct SmNames {
    attrs::NameId sk_combo = attrs::name_id("连击术");
    attrs::NameId sk_sky = attrs::name_id("天穹");
    attrs::NameId sk_doom = attrs::name_id("殒命");
    attrs::NameId book_high_combo = attrs::name_id("高等连击术");
    attrs::NameId book_top_combo = attrs::name_id("顶击连击术");
    attrs::NameId book_sky = attrs::name_id("天穹之力");
    attrs::NameId book_doom = attrs::name_id("殒命附魔");
};
// Built on the first call and kept, so the names are turned into ids once and doSkill compares ids
// instead of text.
const SmNames& sn() {
    static const SmNames n;
    return n;
}

}  // namespace

void SmHitBox::_process(double dt) {
    age_ += dt;
    if (age_ >= life) queue_free();
}

SwordMaster::SwordMaster(HeroEnv& e) : BaseAtkScript(e, {{2}, 4}) {
    trans_1 = TransRow::from_json(env.trans_skill(16));
    trans_2 = TransRow::from_json(env.trans_skill(17));
    trans_3 = TransRow::from_json(env.trans_skill(18));
}

// Applies to every kind of damage, since the kind is ignored: 200 becomes 180.
double SwordMaster::_hurt(double amount, const std::string&) { return amount * 0.9; }

// Returning true holds the death back. The flag makes this work once per object: a second call
// during or after the delay returns false. With trans_2[1] at 50 the attack is multiplied by 1.5,
// and the wait then triggers the death through the player group.
bool SwordMaster::onDead() {
    if (!trans_2.owned || is_in_dead_time) return false;
    is_in_dead_time = true;
    dead_time = trans_2[0];
    env.attr().atk *= 1 + trans_2[1] / 100;
    // Owned by this battle's copy: a fight that ends first drops the pending death.
    if (tree) tree->wait(*this, dead_time, [this] { tree->call_group(groups::player_hurt::call_death); });
    return true;
}

void SwordMaster::attack_mode() { trans_3_skill(); }

void SwordMaster::trans_3_skill() {
    if (!trans_3.owned || !tree) return;
    // The effect is optional: without a parent node the cuts still run, just without a visual.
    if (parentNode) {
        auto* vfx = parentNode->make_child<SmHitBox>();
        tree->call_group(groups::moster_hurt::add_vfx, {vfx->ref()});
        vfx->position.y -= 50;
    }
    cut(0);
}

// Here count is the time in seconds since the first cut, not a number of cuts. With trans_3[0] = 3
// and trans_3[1] = 0.5 the cuts fall at 0, 0.5, 1, 1.5, 2 and 2.5; at 3 the test fails and the
// chain ends.
void SwordMaster::cut(double count) {
    if (!(count < trans_3[0])) return;
    HitRecord r = hurt_bean;
    r.hurt_type = "撕咬";
    r.hurt_num = skillBuff(static_cast<double>(D(env.pipeline_attr().atk * trans_3[2] / 100)));
    send(r);
    const double step = trans_3[1];
    // A row without a positive pause would cut forever within one frame: one cut then.
    if (!(step > 0)) return;
    count += step;
    tree->wait(*this, step, [this, count] { cut(count); });
}

void SwordMaster::doSimpleAttack(double local_buff) {
    if (trans_1.owned) {
        // Five strikes take the counter from 0 to 5; the sixth resets it and adds the gain before
        // the base strike runs.
        if (atk_count == 5) {
            atk_count = 0;
            env.attr().atk += trans_1[0];
        } else {
            ++atk_count;
        }
    }
    if (trans_2.owned && static_cast<double>(env.random().randi_mod(100)) < trans_2[0]) local_buff = trans_2[1];
    BaseAtkScript::doSimpleAttack(local_buff);
    // The roll plus one picks one of attack1.wav to attack3.wav.
    if (env.sound_on()) play_sound(audio, "asset/audio/attack" + std::to_string(env.random().randi_mod(3) + 1) + ".wav");
}

void SwordMaster::doSkill(const json*) {
    is_skill = false;
    is_show_skill_name = false;
    if (!has_temp_skill) return;
    // Any other skill gives the frames back at once rather than hold the skill state for good.
    if (temp_skill.id == sn().sk_combo) skill_1();
    else if (temp_skill.id == sn().sk_sky) skill_2();
    else if (temp_skill.id == sn().sk_doom) skill_3();
}

void SwordMaster::skill_1() {
    const SkillRec& s = temp_skill;
    float_skill(s.title + "▪" + s.name);
    const auto& books = env.hit().books;
    // Five hits, or fifteen with the book.
    const int extra = books.has(sn().book_high_combo) ? 10 : 0;
    const double factor = books.has(sn().book_top_combo) ? 2 : 1;
    flurry_hit(5 + extra, s.j(1), factor, env.skill_blessing_multiplier("连击术"));
}

// Sends one hit and schedules the rest 0.03 s apart, so fifteen hits span 0.42 s. Attack is read
// again for each hit, so a change during the flurry counts, while j1, factor and m stay as they
// were at the cast. Attack 1000 with j1 = 25 gives 500 before the later factors.
void SwordMaster::flurry_hit(int left, double j1, double factor, double m) {
    if (left <= 0 || !tree) return;
    HitRecord r = hurt_bean;
    r.hurt_type = "撕咬";
    r.hurt_num = skillBuff(static_cast<double>(D(env.attr().atk * (0.25 + j1 / 100)))) * factor * m;
    send(r);
    if (left > 1) tree->wait(*this, 0.03, [this, left, j1, factor, m] { flurry_hit(left - 1, j1, factor, m); });
}

void SwordMaster::skill_2() {
    const SkillRec& s = temp_skill;
    float_skill(s.title + "▪" + s.name);
    const double factor = env.hit().books.has(sn().book_sky) ? 1.2 : 1;
    HitRecord r = hurt_bean;
    r.hurt_type = "撕咬";
    // Grows with each cast in the battle: with j1 = 20 the multiplier is 1.2, then 1.4, then 1.6.
    // The counter must rise after the hit is built, or the first cast would already count as the
    // second.
    r.hurt_num = skillBuff(static_cast<double>(D(env.attr().atk * (1 + tq_count * s.j(1) / 100)))) * factor *
                 env.skill_blessing_multiplier("天穹");
    send(r);
    ++tq_count;
}

void SwordMaster::skill_3() {
    const SkillRec& s = temp_skill;
    const double factor = env.hit().books.has(sn().book_doom) ? 2 : 1;
    // Stays 0 when there is no monster record or it has no attr object, which makes the shred zero
    // as well.
    double def = 0;
    if (atk_moster && atk_moster->is_object()) {
        auto a = atk_moster->find("attr");
        if (a != atk_moster->end() && a->is_object()) def = util::num(*a, "def");
    }
    const double shred = def * s.j(1) / 100 * factor;
    const double m = env.skill_blessing_multiplier("殒命");
    bean.skill_type = "碎甲";
    bean.hurt_type_num = shred * m;
    bean.hurt_num = skillBuff(static_cast<double>(D(shred)) * factor * m);
    bean.img = s.img;
    callHurt(bean);
}

// The order matters: the attack passive is applied first, so the shield further down is taken from
// the raised attack. Attack 1000 with j1 = 10 gains 200, and the shield then grows by 1200 rather
// than 1000.
void SwordMaster::battle_start(Player& p) {
    HeroEnv& env = p.env;
    auto& A = env.attr();
    auto& B = env.buff();
    if (const json* s = enabled_skill(env, "强化术")) {
        const double n = A.atk * (0.1 + SkillRec::from_json(*s).j(1) / 100);
        p.showSkillTv("强化术：攻击+" + util::number_text(n), "#00CED1");
        A.atk += n;
    }
    if (const json* s = enabled_skill(env, "透视之眼")) {
        const double n = B.atk_pass * (0.06 + SkillRec::from_json(*s).j(1) / 100);
        p.showSkillTv("透视之眼：物理增伤+" + util::number_text(n), "#00CED1");
        B.atk_pass += n;
    }
    if (enabled_skill(env, "血魔")) {
        p.role_shield += A.atk;
        p.showSkillTv("血魔：护盾+" + util::number_text(A.atk), "#00CED1");
    }
}

}  // namespace hero
