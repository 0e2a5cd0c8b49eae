/*
 * Runs a class that fights with both physical and magic attack. Basic strikes and magic attacks
 * arm each other through two flags: a strike readies the next magic attack, and that one readies
 * extra hits on the next strike. Skills act at once and either send paired hits or start a timed
 * buff guarded by the cooling list. Books act in two places, raising the attributes in attack_mode
 * and scaling individual hits later. Waits are owned by this object, and battle_start stands apart
 * as a static passive on the Player.
 */
#include "asset/script/player/darksword/DarkSword.h"

#include <string>

#include "asset/script/player/Groups.h"
#include "asset/script/player/Player.h"
#include "engine/AnimatedSprite.h"
#include "engine/SceneTree.h"
#include "platform/Platform.h"
#include "util/Json.h"

namespace hero {

namespace {

struct DsNames {
    attrs::NameId sk_1 = attrs::name_id("黑刃斩");
    attrs::NameId sk_2 = attrs::name_id("暗蚀");
    attrs::NameId sk_3 = attrs::name_id("双极共鸣");
    attrs::NameId sk_4 = attrs::name_id("深渊裂光");
    attrs::NameId sk_5 = attrs::name_id("噬魂");
    attrs::NameId book_resonance = attrs::name_id("魔武共鸣");
    attrs::NameId book_legend = attrs::name_id("传奇双修");
    attrs::NameId book_abyss = attrs::name_id("深渊终解");
    attrs::NameId book_end = attrs::name_id("终焉魔剑录");
    attrs::NameId book_blade = attrs::name_id("黑刃极意");
    attrs::NameId book_seal = attrs::name_id("暗蚀王印");
    attrs::NameId book_overload = attrs::name_id("双极超载");
    attrs::NameId book_rift = attrs::name_id("裂光终式");
    attrs::NameId book_night = attrs::name_id("永夜噬魂");
};
const DsNames& dn() {
    static const DsNames n;
    return n;
}

std::string name_of(const json& t) { return t.is_object() ? util::str(t, "name") : std::string(); }

}  // namespace

DarkSword::DarkSword(HeroEnv& e) : BaseAtkScript(e, {{5}, 11}) {
    // Each row is fetched once and kept locally because both its numbers and its name are read
    // from it.
    const json t22 = env.trans_skill(22), t23 = env.trans_skill(23), t24 = env.trans_skill(24);
    trans_1 = TransRow::from_json(t22);
    trans_2 = TransRow::from_json(t23);
    trans_3 = TransRow::from_json(t24);
    trans_1_name = name_of(t22);
    trans_2_name = name_of(t23);
    trans_3_name = name_of(t24);
}

void DarkSword::attack_mode() {
    // Both flags start cleared, so the first magic attack of a battle is a plain one unless a
    // basic strike came before it.
    trans_magic_ready = false;
    trans_return_ready = false;
    auto& A = env.attr();
    const auto& books = env.hit().books;
    if (books.has(dn().book_resonance)) {
        A.atk *= 1.2;
        A.mtk *= 1.2;
    }
    // Stacks with the book above: owning both multiplies each attack value by 1.2 * 1.6 = 1.92.
    if (books.has(dn().book_end)) {
        A.atk *= 1.6;
        A.mtk *= 1.6;
        env.buff().atk_mtk += 150;
    }
}

// The first three books exclude one another, strongest first, while the last one adds on top:
// abyss with the end book gives 1 + 1.5 + 0.5 = 3. This scales single hits and comes in addition
// to the attribute gains of attack_mode.
double DarkSword::get_book_attack_buff() const {
    const auto& books = env.hit().books;
    double f = 1;
    if (books.has(dn().book_abyss)) f += 1.5;
    else if (books.has(dn().book_legend)) f += 1.0;
    else if (books.has(dn().book_resonance)) f += 0.55;
    if (books.has(dn().book_end)) f += 0.5;
    return f;
}

// Expects an amount that is already scaled, as twin_hit passes it: a total of 4000 adds a true hit
// of 2000.
void DarkSword::do_book_true_hurt(double h) {
    if (env.hit().books.has(dn().book_end)) send_plain(h * 0.5, "真伤");
}

void DarkSword::doSimpleAttack(double local_buff) {
    auto& A = env.attr();
    BaseAtkScript::doSimpleAttack(local_buff * get_book_attack_buff() * env.skill_blessing_multiplier("双修普攻"));
    // Spends the flag set by the previous charged magic attack, so the extra hits come once per
    // charge. The third transfer skill has no trigger of its own and depends on this one.
    if (trans_2.owned && trans_return_ready) {
        trans_return_ready = false;
        float_skill(trans_2_name);
        send_plain(skillBuff(static_cast<double>(D(A.mtk * trans_2[0] / 100, 0.35))), "魔伤");
        if (trans_3.owned) {
            float_skill(trans_3_name);
            send_plain(skillBuff(static_cast<double>(D(A.atk * trans_3[0] / 100))), "物理");
            send_plain(skillBuff(static_cast<double>(D(A.mtk * trans_3[1] / 100))), "魔伤");
        }
    }
    // Set after the strike, ready for the next magic attack. Repeated strikes do not pile up
    // charges, since this is a flag and not a counter.
    if (trans_1.owned) trans_magic_ready = true;
    if (env.sound_on()) play_sound(audio, "asset/audio/attack" + std::to_string(env.random().randi_mod(3) + 1) + ".wav");
}

void DarkSword::doMagicAttack(double local_buff) {
    auto& A = env.attr();
    const auto& B = env.buff();
    // Healing on hit needs a wounded hero and a parent node in NOR mode. A heal of 200 with
    // hf_buff at 50 becomes 300.
    if (B.atk_hf_hp > 0 && A.hp < A.max_hp && parentNode && parentNode->world_mode == NOR) {
        double heal = B.atk_hf_hp;
        if (B.hf_buff > 0) heal *= 1 + B.hf_buff / 100;
        A.hp += heal;
        if (env.num_show() && tree)
            tree->call_group(groups::player_hurt::showTv, {"+" + util::number_text(heal), std::string("#00FF7F")});
    }
    double d;
    // The charged attack goes before the abyss book's variant, so a hero with both gets the charge
    // while it is ready and the book's attack otherwise.
    if (trans_1.owned && trans_magic_ready) {
        float_skill(trans_1_name);
        d = static_cast<double>(D(A.mtk, trans_1[0] / 100));
        trans_magic_ready = false;
        if (trans_2.owned) trans_return_ready = true;
    } else if (env.hit().books.has(dn().book_abyss)) {
        d = static_cast<double>(D(A.mtk, 0.5));
    } else {
        d = static_cast<double>(D(A.mtk));
    }
    // A hurt_buff of 20 turns 1000 into 1200; this comes before the book and blessing factors.
    if (B.hurt_buff > 0) d += d * B.hurt_buff / 100;
    HitRecord r = bean;
    r.hurt_num = d * local_buff * get_book_attack_buff() * env.skill_blessing_multiplier("双修普攻");
    r.hurt_type = "魔力";
    r.crit_type = "魔力暴击";
    callHurt(r);
    // Added after the hit has gone out, so it counts from the next attack on. It has no undo here
    // and builds up with every magic attack.
    if (env.hit().sets.has(attrs::SetId::FgHeatwave, 4)) A.atk += 100;
}

void DarkSword::doSkill(const json*) {
    is_skill = false;
    is_show_skill_name = false;
    if (!has_temp_skill) return;
    const auto id = temp_skill.id;
    if (id == dn().sk_1) skill_1();
    else if (id == dn().sk_2) skill_2();
    else if (id == dn().sk_3) skill_3();
    else if (id == dn().sk_4) skill_4();
    else if (id == dn().sk_5) skill_5();
}

// Shared by skills 1 and 4. The halves go out separately because each has its own damage kind; the
// book and blessing factors are applied after skillBuff, and the book's true hit is taken from the
// sum of both. Attack 1000 with ka = 1.3 starts the physical half from 1300.
void DarkSword::twin_hit(double ka, double km, double factor, const char* blessing) {
    auto& A = env.attr();
    const double m = env.skill_blessing_multiplier(blessing);
    const double p = skillBuff(static_cast<double>(D(A.atk * ka))) * factor * m;
    send_plain(p, "物理");
    const double q = skillBuff(static_cast<double>(D(A.mtk * km))) * factor * m;
    send_plain(q, "魔伤");
    do_book_true_hurt(p + q);
}

void DarkSword::skill_1() {
    const SkillRec& s = temp_skill;
    float_skill(s.title + "▪" + s.name);
    // The j values are percentage points added to the base shares: j(1) = 20 turns 1.1 into 1.3.
    twin_hit(1.1 + s.j(1) / 100, 0.7 + s.j(2) / 100, env.hit().books.has(dn().book_blade) ? 2.8 : 1, "黑刃斩");
}

void DarkSword::skill_4() {
    const SkillRec& s = temp_skill;
    float_skill(s.title + "▪" + s.name);
    twin_hit(1.6 + s.j(1) / 100, 1.6 + s.j(2) / 100, env.hit().books.has(dn().book_rift) ? 3.5 : 1, "深渊裂光");
}

void DarkSword::skill_2() {
    const SkillRec& s = temp_skill;
    float_skill(s.title + "▪" + s.name);
    auto& A = env.attr();
    const bool seal = env.hit().books.has(dn().book_seal);
    // Remains 0 without a readable monster record; the seal book's extra true hit is then left
    // out.
    double def = 0;
    if (atk_moster && atk_moster->is_object()) {
        auto a = atk_moster->find("attr");
        if (a != atk_moster->end() && a->is_object()) def = util::num(*a, "def");
    }
    const double factor = seal ? 3.2 : 1;
    // A share of the monster's defence, with the book alone: defence 5000 gives 400, sent below as
    // a separate true hit.
    const double shred = seal ? def * 0.08 : 0;
    const double m = env.skill_blessing_multiplier("暗蚀");
    const double raw = A.atk * (0.9 + s.j(1) / 100) + A.mtk * (0.5 + s.j(2) / 100);
    // The break travels in the kind: the monster side decides which monsters take it.
    HitRecord r = hurt_bean;
    r.hurt_type = "破甲";
    // With j(3) = 50 the break is 300, or 300300 with the seal book, before the blessing.
    r.hurt_type_num = (250 + s.j(3)) * m + (seal ? 300000 * m : 0);
    r.hurt_time = s.j(4);
    r.img = s.img;
    r.hurt_num = skillBuff(static_cast<double>(D(raw))) * factor * m;
    send(r);
    if (shred > 0) send_plain(skillBuff(shred * m), "真伤");
}

void DarkSword::skill_3() {
    const SkillRec s = temp_skill;
    // While the name is cooling the cast is dropped, so the gains below cannot be added on top of
    // themselves.
    if (cooling_has(s.name) || !tree) return;
    float_skill(s.title + "▪" + s.name);
    cooling_add(s.name);
    add_role_buff(s.img);
    auto& A = env.attr();
    const bool over = env.hit().books.has(dn().book_overload);
    const double factor = over ? 1.5 : 1.0;
    const double m = env.skill_blessing_multiplier("双极共鸣");
    // All three gains are worked out before one is added, and the wait removes these exact amounts
    // after j(3) seconds. Attack 2000 with j(1) = 5 gains 400, or 600 with the overload book,
    // before the blessing.
    const double ga = A.atk * (0.15 + s.j(1) / 100) * factor * m;
    const double gm = A.mtk * (0.15 + s.j(2) / 100) * factor * m;
    const double gs = (over ? A.speed * 0.35 : 0) * m;
    A.atk += ga;
    A.mtk += gm;
    A.speed += gs;
    tree->wait(*this, s.j(3), [this, ga, gm, gs, name = s.name, img = s.img] {
        auto& At = env.attr();
        At.atk -= ga;
        At.mtk -= gm;
        At.speed -= gs;
        remove_role_buff(img);
        cooling_remove(name);
    });
}

void DarkSword::skill_5() {
    const SkillRec s = temp_skill;
    if (cooling_has(s.name) || !tree) return;
    float_skill(s.title + "▪" + s.name);
    cooling_add(s.name);
    auto& A = env.attr();
    const bool night = env.hit().books.has(dn().book_night);
    const double m = env.skill_blessing_multiplier("噬魂");
    // Raises the heal per hit that doMagicAttack pays out, rather than healing now. With j(1) =
    // 100 it is 300, or 1050 with the night book.
    const double heal = (200 + s.j(1)) * (night ? 3.5 : 1) * m;
    const double ba = (night ? A.atk * 0.25 : 0) * m;
    const double bm = (night ? A.mtk * 0.25 : 0) * m;
    env.buff().atk_hf_hp += heal;
    A.atk += ba;
    A.mtk += bm;
    add_role_buff(s.img);
    tree->wait(*this, s.j(2), [this, heal, ba, bm, name = s.name, img = s.img] {
        env.buff().atk_hf_hp -= heal;
        env.attr().atk -= ba;
        env.attr().mtk -= bm;
        remove_role_buff(img);
        // The buff is gone at this point, but the name stays five seconds longer to delay the next
        // cast: with j(2) = 10 the skill is ready again after 15 seconds.
        tree->wait(*this, 5, [this, name] { cooling_remove(name); });
    });
}

// The first record with the passive's name settles the matter: if it is switched off, later ones
// are not looked at. Attack and magic attack of 1000 each with j(1) = 6 give a shield of 2000 *
// 0.3 = 600.
void DarkSword::battle_start(Player& p) {
    HeroEnv& env = p.env;
    const json& skills = env.skills_in_atk();
    if (!skills.is_array()) return;
    for (const auto& sj : skills) {
        if (!sj.is_object() || util::str(sj, "name") != "魔渊壁垒") continue;
        const SkillRec s = SkillRec::from_json(sj);
        if (!s.is_use) return;
        auto& A = env.attr();
        auto& B = env.buff();
        p.role_shield += (A.atk + A.mtk) * (0.24 + s.j(1) / 100);
        B.hurt_exempt += 10;
        B.hf_buff += 50;
        return;
    }
}

}  // namespace hero
