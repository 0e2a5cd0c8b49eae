/*
 * Runs the black hero's skills, which scale with magic attack. doSkill handles the twin blades
 * over several animation frames, and the other skills in a single call that first gives the frames
 * back to basic attacks. Blasts are sent as one hit; the two buffs add an amount, mark themselves
 * in the cooling list and remove the same amount in a wait owned by this object. attack_mode sets
 * up the transfer bonuses for the battle.
 */
#include "asset/script/player/blackHero/BlackHeroScript.h"

#include <string>

#include "asset/script/player/Groups.h"
#include "asset/script/player/PlayerNodes.h"
#include "engine/AnimatedSprite.h"
#include "engine/SceneTree.h"
#include "platform/Platform.h"

namespace hero {

namespace {

struct BlackNames {
    attrs::NameId sk_twin = attrs::name_id("双刀");
    attrs::NameId sk_impact = attrs::name_id("魔能冲击");
    attrs::NameId sk_burst = attrs::name_id("魔能爆裂");
    attrs::NameId sk_charge = attrs::name_id("充能");
    attrs::NameId sk_magic_sword = attrs::name_id("魔化之剑");
    attrs::NameId book_ultimate_impact = attrs::name_id("究极冲击");
    attrs::NameId book_cannon = attrs::name_id("冲击炮");
    attrs::NameId book_ultimate_chain = attrs::name_id("究极连环爆裂");
    attrs::NameId book_chain = attrs::name_id("连环爆裂");
    attrs::NameId book_super_charge = attrs::name_id("超级充能");
};

const BlackNames& bn() {
    static const BlackNames n;
    return n;
}

}  // namespace

BlackHeroScript::BlackHeroScript(HeroEnv& e) : BaseAtkScript(e, {{5}, 6}) {
    trans_1 = TransRow::from_json(env.trans_skill(4));
    trans_2 = TransRow::from_json(env.trans_skill(5));
    trans_3 = TransRow::from_json(env.trans_skill(6));
}

// The shield factor is the share of damage left over: trans_1[1] = 30 gives 0.7. The two buff
// additions have no undo here, so running this twice on the same buffs would add them twice.
void BlackHeroScript::attack_mode() {
    if (trans_1.owned && tree) {
        tree->call_group(groups::player_hurt::add_shield, {trans_1[0]});
        tree->call_group(groups::player_hurt::set_shield_ep, {(100 - trans_1[1]) / 100});
    }
    if (trans_2.owned) env.buff().atk_mtk += trans_2[0];
    if (trans_3.owned) env.buff().mtk_pass += trans_3[0];
}

void BlackHeroScript::doSimpleAttack(double local_buff) {
    BaseAtkScript::doSimpleAttack(local_buff);
    if (env.sound_on()) play_sound(audio, "asset/audio/attack" + std::to_string(env.random().randi_mod(3) + 1) + ".wav");
}

void BlackHeroScript::show_name() { float_skill(temp_skill.title + "▪" + temp_skill.name); }

// Ends an animated skill, so it also switches the sprite back to the basic attack animation;
// end_instant leaves the sprite alone because those skills never changed it.
void BlackHeroScript::end_skill() {
    is_skill = false;
    is_show_skill_name = false;
    if (player) player->play("atk");
}

void BlackHeroScript::end_instant() {
    is_skill = false;
    is_show_skill_name = false;
}

void BlackHeroScript::doSkill(const json*) {
    if (!has_temp_skill) {
        end_instant();
        return;
    }
    const auto& N = bn();
    const auto& books = env.hit().books;
    // A copy, so the values stay fixed for the whole call even if temp_skill is replaced.
    const SkillRec s = temp_skill;
    const double mtk = env.attr().mtk;
    const double j1 = s.j(1);

    if (s.id == N.sk_twin) {
        // This branch is entered again on later frames, so the flag keeps the name from floating
        // up each time.
        if (!is_show_skill_name) {
            is_show_skill_name = true;
            show_name();
        }
        const int frame = player ? player->frame() : 0;
        // The two hits fall on frames 3 and 7, and frame 9 closes the skill. The test looks at the
        // frame number alone, so it relies on one call per frame; a repeated frame would hit
        // again.
        if (frame == 3 || frame == 7) {
            const double m = env.skill_blessing_multiplier("双刀");
            HitRecord r = bean;
            r.hurt_num = skillBuff(static_cast<double>(D(mtk)) * (0.7 + j1 / 100) * m);
            callHurt(r);
        }
        if (frame == 9) end_skill();
        return;
    }
    // Every other skill acts at once on the frame after the roll.
    end_instant();
    if (s.id == N.sk_impact || s.id == N.sk_burst) {
        show_name();
        const bool impact = s.id == N.sk_impact;
        // Books do not multiply each other: the strongest owned one decides. Owning both impact
        // books gives 4, not 8.
        const double B = impact ? (books.has(N.book_ultimate_impact) ? 4 : books.has(N.book_cannon) ? 2 : 1)
                                : (books.has(N.book_ultimate_chain) ? 4.5 : books.has(N.book_chain) ? 2 : 1);
        const double m = env.skill_blessing_multiplier(impact ? "魔能冲击" : "魔能爆裂");
        // Base share of magic attack. With magic attack 1000 and j1 = 30, the impact starts from
        // 1500 and the burst from 3500.
        const double base = impact ? 1.2 : 3.2;
        // Scaled before the book and blessing factors: the skill master's true half is taken from
        // the amount before them.
        HitRecord r = hurt_bean;
        r.hurt_type = "魔伤";
        r.hurt_num = skillBuff(static_cast<double>(D(mtk * (base + j1 / 100)))) * B * m;
        send(r);
    } else if (s.id == N.sk_charge) {
        timed_mtk(s);
    } else if (s.id == N.sk_magic_sword) {
        timed_magic_sword(s);
    }
}

void BlackHeroScript::timed_mtk(const SkillRec& s) {
    // The cooling name blocks a second cast while the first is running, so the buff cannot stack
    // on itself; a refused cast shows no name.
    if (cooling_has(s.name) || !tree) return;
    show_name();
    const double B = env.hit().books.has(bn().book_super_charge) ? 1.55 : 1;
    // Fixed at the cast and captured by the wait, so the undo removes what was added even if magic
    // attack moves meanwhile. Magic attack 1000 with j1 = 15 gives 500, or 775 with the book,
    // before the blessing. It lasts j(2) seconds.
    const double a = env.attr().mtk * (0.35 + s.j(1) / 100) * B * env.skill_blessing_multiplier("充能");
    cooling_add(s.name);
    add_role_buff(s.img);
    env.attr().mtk += a;
    tree->wait(*this, s.j(2), [this, a, img = s.img, name = s.name] {
        env.attr().mtk -= a;
        remove_role_buff(img);
        cooling_remove(name);
    });
}

void BlackHeroScript::timed_magic_sword(const SkillRec& s) {
    if (cooling_has(s.name) || !tree) return;
    show_name();
    // A flat addition to atk_mtk that does not depend on magic attack: j1 = 50 gives 3.5 before
    // the blessing.
    const double a = (3 + s.j(1) / 100) * env.skill_blessing_multiplier("魔化之剑");
    cooling_add(s.name);
    add_role_buff(s.img);
    env.buff().atk_mtk += a;
    tree->wait(*this, s.j(2), [this, a, img = s.img, name = s.name] {
        env.buff().atk_mtk -= a;
        remove_role_buff(img);
        cooling_remove(name);
    });
}

void BlackHeroBolt::start(double fps) {
    // Six frames at 12 fps last 0.5 s; a rate of zero or less falls back to one second instead of
    // dividing by it. The node must already be in a tree here, as the wait that frees it is set up
    // through that tree.
    life = fps > 0 ? FRAMES / fps : 1.0;
    if (tree()) tree()->wait(*this, life, [this] { queue_free(); });
}

}  // namespace hero
