/*
 * Runs the brave's melee fight: a timed guard at the start, an extra true strike counted on the
 * attack frames, boosted basic attacks and skills played out over the animation. doSkill is
 * entered repeatedly while is_skill holds, compares the sprite's frame with fixed numbers to land
 * hits, and calls end_skill on the closing frame. Hits are built on a copy of bean, so changes
 * such as true damage or an armour break do not leak into later hits.
 */
#include "asset/script/player/brave/BraveScript.h"

#include <string>

#include "asset/script/player/Names.h"
#include "asset/script/player/PlayerNodes.h"
#include "engine/AnimatedSprite.h"
#include "engine/SceneTree.h"
#include "platform/Platform.h"

namespace hero {

BraveScript::BraveScript(HeroEnv& e) : BaseAtkScript(e, {{4}, 5}) {
    trans_1 = TransRow::from_json(env.trans_skill(1));
    trans_2 = TransRow::from_json(env.trans_skill(2));
    trans_3 = TransRow::from_json(env.trans_skill(3));
}

// Every few basic strikes, a true strike after the frame's skill choice.
void BraveScript::attack_frame_ends(int frame) {
    // Counted on frame 4 and tested on frame 5, so the strike that reaches the limit sets off the
    // true strike itself: with trans_1[0] = 3 it comes with the third, and the count restarts at
    // 0.
    if (frame == 4) ++atk_num;
    if (frame == 5 && trans_1.owned && atk_num >= trans_1[0]) {
        atk_num = 0;
        send_plain(env.pipeline_attr().atk * trans_1[1] / 100, "真伤");
    }
}

void BraveScript::attack_mode() {
    if (!trans_3.owned || !tree) return;
    add_role_buff(TRANS_3_ICON);
    // The guard is stored as the share of damage let through: trans_3[1] = 40 gives 0.6. It
    // returns to 1 after trans_3[0] seconds.
    trans_3_num = (100 - trans_3[1]) / 100;
    tree->wait(*this, trans_3[0], [this] {
        trans_3_num = 1;
        remove_role_buff(TRANS_3_ICON);
    });
}

// The guard and the class reduction multiply: with a guard of 0.6, damage of 1000 becomes 540, and
// 900 once the guard has ended.
double BraveScript::_hurt(double amount, const std::string&) { return amount * trans_3_num * 0.9; }

void BraveScript::doSimpleAttack(double local_buff) {
    // A winning roll replaces the caller's factor rather than multiplying it. With trans_2[0] = 20
    // the rolls 0 to 19 win, a chance of 20 %.
    if (trans_2.owned && static_cast<double>(env.random().randi_mod(100)) < trans_2[0]) local_buff = trans_2[1];
    BaseAtkScript::doSimpleAttack(local_buff);
    if (env.sound_on()) play_sound(audio, "asset/audio/attack" + std::to_string(env.random().randi_mod(3) + 1) + ".wav");
}

void BraveScript::show_name_once() {
    if (is_show_skill_name) return;
    is_show_skill_name = true;
    float_skill(temp_skill.title + "▪" + temp_skill.name);
}

void BraveScript::end_skill() {
    is_skill = false;
    is_show_skill_name = false;
    if (player) player->play("atk");
}

void BraveScript::doSkill(const json*) {
    if (!has_temp_skill) {
        is_skill = false;
        return;
    }
    const auto& N = names();
    const auto& books = env.hit().books;
    const SkillRec& s = temp_skill;
    const int frame = player ? player->frame() : 0;
    const double atk = env.attr().atk;
    const double j1 = s.j(1);

    if (s.id == N.sk_double) {
        show_name_once();
        const double m = env.skill_blessing_multiplier("二连击");
        const bool star = books.has(N.book_star_burst);
        // The first owned book in this order decides; the factors do not add up.
        const double B = star ? 6 : books.has(N.book_legend_double) ? 3 : books.has(N.book_perfect_double) ? 2 : 1;
        if (frame == 4 || frame == 8) {
            HitRecord r = bean;
            // The star burst book turns both hits into true damage of the attack itself.
            const double base = star ? atk : static_cast<double>(D(atk)) * (0.6 + j1 / 100);
            if (star) r.hurt_type = "真伤";
            r.hurt_num = skillBuff(base * B * m);
            callHurt(r);
        }
        if (frame == 11) end_skill();
    } else if (s.id == N.sk_cleave || s.id == N.sk_slash) {
        // Both skills share the frames, books and blessing: one hit on frame 5, the end on frame
        // 8.
        show_name_once();
        const double m = env.skill_blessing_multiplier("勇者重劈");
        const double B = books.has(N.book_sky_fall) ? 6.5 : books.has(N.book_strong_cleave) ? 2.5 : 1;
        if (frame == 5) {
            HitRecord r = bean;
            r.hurt_num = skillBuff(static_cast<double>(D(atk)) * (1.3 + j1 / 100) * B * m);
            callHurt(r);
        }
        if (frame == 8) end_skill();
    } else if (s.id == N.sk_break) {
        show_name_once();
        const double m = env.skill_blessing_multiplier("破甲之刃");
        const bool spear = books.has(N.book_broken_spear), shatter = books.has(N.book_shatter_sword),
                   strong = books.has(N.book_strong_break);
        // Uses the same order of books as X below, so damage and armour break follow the same
        // book.
        const double B = spear ? 4.5 : shatter ? 3 : strong ? 2.5 : 1;
        if (frame == 1) {
            HitRecord r = bean;
            r.hurt_num = skillBuff(static_cast<double>(D(atk)) * (0.5 + j1 / 100) * B * m);
            callHurt(r);
        }
        if (frame == 4) {
            // The second hit carries the break along with its damage. With the strong book and
            // j(2) = 200 the break is 300 + 200 + 20000 = 20500 before the blessing, and j(3) goes
            // along as its time.
            const double X = spear ? 1000000 : shatter ? 300000 : strong ? 20000 : 0;
            HitRecord r = bean;
            r.hurt_num = skillBuff(static_cast<double>(D(atk)) * B * m);
            r.skill_type = "破甲";
            r.hurt_type_num = (300 + s.j(2) + X) * m;
            r.hurt_time = s.j(3);
            r.img = s.img;
            callHurt(r);
        }
        if (frame == 6) end_skill();
    } else {
        // A class skill this class does not know: give the frames back to basic attacks.
        is_skill = false;
        is_show_skill_name = false;
    }
}

}  // namespace hero
