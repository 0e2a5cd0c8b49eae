/*
 * Fights as a fire mage whose hits are built from magic attack. The battle start scales the
 * attributes by the owned books and fills the element fields of the active script; strikes and
 * skills read those fields later, so it has to run before them. A basic strike adds a magic bolt
 * to the base attack, and a rolled skill is dispatched by its id. Each damage skill sends its main
 * hit, then a true-damage copy if the codex book is owned, then an element echo that stays off
 * while its ratio is 0. The two self-buff skills instead raise a battle value and undo it through
 * a wait.
 */
#include "asset/script/player/SalamanderWitch/SalamanderWitch.h"

#include <cmath>
#include <string>

#include "asset/script/player/Groups.h"
#include "asset/script/player/Player.h"
#include "engine/AnimatedSprite.h"
#include "engine/SceneTree.h"
#include "platform/Platform.h"
#include "util/Json.h"

namespace hero {

namespace {

struct WitchNames {
    attrs::NameId sk_1 = attrs::name_id("爆炎弹");
    attrs::NameId sk_2 = attrs::name_id("炽焰连星");
    attrs::NameId sk_3 = attrs::name_id("灼甲术");
    attrs::NameId sk_4 = attrs::name_id("炎核共鸣");
    attrs::NameId sk_5 = attrs::name_id("余烬烙印");
    attrs::NameId book_crown = attrs::name_id("湮灭炎冠");
    attrs::NameId book_legend = attrs::name_id("传奇炎术");
    attrs::NameId book_refined = attrs::name_id("炎术精修");
    attrs::NameId book_codex = attrs::name_id("焚世法典");
    attrs::NameId book_blast = attrs::name_id("爆炎增幅");
    attrs::NameId book_meteor = attrs::name_id("流星爆裂");
    attrs::NameId book_melt = attrs::name_id("灼甲崩灭");
    attrs::NameId book_overload = attrs::name_id("超载共鸣");
    attrs::NameId book_resonance = attrs::name_id("元素共鸣");
    attrs::NameId book_ascend = attrs::name_id("升灵咏叹");
};
// The ids are looked up once, on first use, and then compared as ids, so no strike has to search
// by text.
const WitchNames& wn() {
    static const WitchNames n;
    return n;
}

}  // namespace

SalamanderWitch::SalamanderWitch(HeroEnv& e) : BaseAtkScript(e, {{5}, AttackFrames::any_frame}) {
    trans_1 = TransRow::from_json(env.trans_skill(19));
    trans_2 = TransRow::from_json(env.trans_skill(20));
    trans_3 = TransRow::from_json(env.trans_skill(21));
}

// The row holds a chance, a share and a shield rate, all in percent. With 30, 40 and 50, a hit of
// 200 has a 30 in 100 chance to lose 80, of which 40 comes back as shield, and 120 goes on to the
// caller.
double SalamanderWitch::_hurt(double amount, const std::string&) {
    if (trans_2.owned && static_cast<double>(env.random().randi_mod(100)) < trans_2[0]) {
        const double part = amount * trans_2[1] / 100;
        if (tree) tree->call_group(groups::player_hurt::add_shield_one, {part * trans_2[2] / 100});
        amount -= part;
    }
    return amount;
}

// The first three books exclude each other and the strongest owned one counts; the codex adds on
// top. Crown and codex together give 1 + 1.5 + 0.5 = 3.
double SalamanderWitch::get_book_magic_attack_buff() const {
    const auto& books = env.hit().books;
    double f = 1;
    if (books.has(wn().book_crown)) f += 1.5;
    else if (books.has(wn().book_legend)) f += 1.0;
    else if (books.has(wn().book_refined)) f += 0.55;
    if (books.has(wn().book_codex)) f += 0.5;
    return f;
}

void SalamanderWitch::do_book_true_hurt(double h) {
    if (env.hit().books.has(wn().book_codex)) send_plain(h, "真伤");
}

// The damage passes the skill buff first and the element factor after it. The true part has two
// gates: a ratio above 0 here, and the codex book inside the called method.
void SalamanderWitch::do_skill_element_hurt() {
    if (!(skill_element_ratio > 0)) return;
    const double e = skillBuff(static_cast<double>(D(env.attr().mtk * skill_element_ratio))) * skill_element_buff;
    send_plain(e, "元素");
    if (skill_element_true_ratio > 0) do_book_true_hurt(e * skill_element_true_ratio);
}

void SalamanderWitch::doSimpleAttack(double local_buff) {
    BaseAtkScript::doSimpleAttack(local_buff);
    // The row value is a percentage: 25 makes the bolt 1.25 times as strong.
    const double t19 = trans_1.owned ? 1 + trans_1[0] / 100 : 1;
    const double bolt = static_cast<double>(D(env.attr().mtk)) * local_buff * get_book_magic_attack_buff() * t19;
    send_plain(bolt, "魔力");
    do_book_true_hurt(bolt);
    if (env.sound_on()) play_sound(audio, "asset/audio/attack" + std::to_string(env.random().randi_mod(3) + 1) + ".wav");
}

void SalamanderWitch::doSkill(const json*) {
    // Both flags are cleared before the check, so a call with no stored skill still ends the
    // pending state. An id outside the five below does nothing more.
    is_skill = false;
    is_show_skill_name = false;
    if (!has_temp_skill) return;
    const auto id = temp_skill.id;
    if (id == wn().sk_1) skill_1();
    else if (id == wn().sk_2) skill_2();
    else if (id == wn().sk_3) skill_3();
    else if (id == wn().sk_4) skill_4();
    else if (id == wn().sk_5) skill_5();
}

// The buff applies to the damage after defence; the book factor and the blessing then multiply the
// result, so neither is reduced by the monster's defence.
double SalamanderWitch::magic_hit(double k, double factor, const char* blessing) {
    return skillBuff(static_cast<double>(D(env.attr().mtk * k))) * factor * env.skill_blessing_multiplier(blessing);
}

void SalamanderWitch::skill_1() {
    const SkillRec& s = temp_skill;
    float_skill(s.title + "▪" + s.name);
    const double factor = env.hit().books.has(wn().book_blast) ? 3.5 : 1;
    const double h = magic_hit(1.4 + s.j(1) / 100, factor, "爆炎弹");
    send_plain(h, "魔伤");
    do_book_true_hurt(h);
    do_skill_element_hurt();
}

void SalamanderWitch::skill_2() {
    const SkillRec s = temp_skill;
    float_skill(s.title + "▪" + s.name);
    const bool meteor = env.hit().books.has(wn().book_meteor);
    // The book raises both the number of hits and their strength: 12 hits at 3 times instead of 3
    // at 1, twelve times the total. Every hit brings its own true copy and element echo.
    const int count = meteor ? 12 : 3;
    const double factor = meteor ? 3.0 : 1;
    for (int i = 0; i < count; ++i) {
        const double h = magic_hit(0.6 + s.j(1) / 100, factor, "炽焰连星");
        send_plain(h, "魔伤");
        do_book_true_hurt(h);
        do_skill_element_hurt();
    }
}

void SalamanderWitch::skill_3() {
    const SkillRec& s = temp_skill;
    float_skill(s.title + "▪" + s.name);
    const bool melt = env.hit().books.has(wn().book_melt);
    const double factor = melt ? 3.5 : 1;
    const double brk = 300 + s.j(2) + (melt ? 300000 : 0);
    const double m = env.skill_blessing_multiplier("灼甲术");
    // The break travels in the kind: the monster side decides which monsters take it.
    HitRecord r = hurt_bean;
    r.hurt_type = "破甲";
    r.hurt_type_num = brk * m;
    r.hurt_time = s.j(3);
    r.img = s.img;
    r.hurt_num = magic_hit(1.2 + s.j(1) / 100, factor, "灼甲术");
    send(r);
    do_book_true_hurt(r.hurt_num);
    do_skill_element_hurt();
}

// The cooling name is held for exactly as long as the buff, so the skill cannot stack with itself.
// Without a tree there would be no wait to take the gain back, so it does not start.
void SalamanderWitch::skill_4() {
    const SkillRec s = temp_skill;
    if (cooling_has(s.name) || !tree) return;
    float_skill(s.title + "▪" + s.name);
    cooling_add(s.name);
    add_role_buff(s.img);
    // With a magic attack of 1000, a first value of 10 and the overload book, the gain is 1000 *
    // 0.3 * 1.5 = 450 before the blessing. The wait subtracts this stored number, since a fresh
    // calculation would start from the raised attack.
    const double gain = env.attr().mtk * (0.2 + s.j(1) / 100) * (env.hit().books.has(wn().book_overload) ? 1.5 : 1.0) *
                        env.skill_blessing_multiplier("炎核共鸣");
    env.attr().mtk += gain;
    tree->wait(*this, s.j(2), [this, gain, name = s.name, img = s.img] {
        env.attr().mtk -= gain;
        remove_role_buff(img);
        cooling_remove(name);
    });
}

void SalamanderWitch::skill_5() {
    const SkillRec s = temp_skill;
    if (cooling_has(s.name) || !tree) return;
    float_skill(s.title + "▪" + s.name);
    cooling_add(s.name);
    add_role_buff(s.img);
    // Adds points to the buff map rather than a share of magic attack, so the size of the attack
    // does not matter here.
    const double value =
        (10 + s.j(1) + (env.hit().books.has(wn().book_overload) ? 200 : 0)) * env.skill_blessing_multiplier("余烬烙印");
    env.buff().atk_mtk += value;
    tree->wait(*this, s.j(2), [this, value, name = s.name, img = s.img] {
        env.buff().atk_mtk -= value;
        remove_role_buff(img);
        cooling_remove(name);
    });
}

void SalamanderWitch::battle_start(Player& p) {
    HeroEnv& env = p.env;
    auto& A = env.attr();
    auto& B = env.buff();
    const auto& books = env.hit().books;
    if (books.has(wn().book_refined)) A.mtk *= 2;
    auto* W = dynamic_cast<SalamanderWitch*>(p.roleAtkScript.get());
    // Element values live in the script object, so they go back to neutral first; otherwise a
    // skill switched off or a book no longer owned would keep its effect from an earlier setup.
    // When another class script is active there is nothing to fill, and only the attribute part
    // below applies.
    if (W) {
        W->element_affinity_attr = 0;
        W->skill_element_ratio = 0.0;
        W->element_affinity_buff = 1.0;
        W->skill_element_buff = 1.0;
        W->skill_element_true_ratio = 0.0;
    }
    const TransRow t21 = W ? W->trans_3 : TransRow::from_json(env.trans_skill(21));
    if (t21.owned) {
        B.mtk_pass += t21[0];
        B.atk_mtk += t21[1];
    }
    // Must come before the affinity below, which reads the magic attack as it stands then: 1000
    // with the refined book and the codex counts as 4000.
    if (books.has(wn().book_codex)) {
        A.mtk *= 2;
        A.speed *= 2.5;
        B.atk_mtk += 200;
    }
    if (const json* sj = enabled_skill(env, "元素亲和")) {
        const SkillRec s = SkillRec::from_json(*sj);
        const double k = 0.2 + s.j(1) / 100;
        double buff = 1.0;
        double add = std::trunc(A.mtk * k * buff);
        if (books.has(wn().book_resonance)) {
            buff = 2.0;
            add = std::trunc(A.mtk * k / 5 * 2.0);
        }
        if (W) {
            W->element_affinity_buff = buff;
            W->element_affinity_attr = static_cast<int64_t>(add);
        }
        for (auto& v : env.ys()) v += add;
        p.showSkillTv(s.title + "▪" + s.name, "");
    }
    if (const json* sj = enabled_skill(env, "元素升灵")) {
        const SkillRec s = SkillRec::from_json(*sj);
        if (W) {
            // With a first value of 15 the ratio is 0.4, and the ascend book lifts it to 0.75.
            // Being above 0 is what switches the echo on.
            W->skill_element_ratio = 0.25 + s.j(1) / 100;
            if (books.has(wn().book_ascend)) {
                W->skill_element_ratio += 0.35;
                W->skill_element_buff = 1.8;
                W->skill_element_true_ratio = 0.5;
            }
        }
        p.showSkillTv(s.title + "▪" + s.name, "");
    }
}

}  // namespace hero
