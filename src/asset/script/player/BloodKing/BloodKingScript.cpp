/*
 * Supplies what is special to job 4: its own strike sound, one named skill, a filter on incoming
 * hits and the bonuses given at battle start. The hero node calls _hurt before its own damage
 * steps, and calls battle_start once per battle after the fresh scripts exist. battle_start
 * changes the shared battle copy in env and hangs helpers under the hero's array node, so its
 * order decides what those helpers copy.
 */
#include "asset/script/player/BloodKing/BloodKingScript.h"

#include <string>

#include "asset/script/player/BloodKing/Partner.h"
#include "asset/script/player/Groups.h"
#include "asset/script/player/Player.h"
#include "engine/AnimatedSprite.h"
#include "engine/SceneTree.h"
#include "platform/Platform.h"
#include "util/Json.h"

namespace hero {

namespace {

struct KingNames {
    attrs::NameId sk_ice = attrs::name_id("冰晶冲击");
    attrs::NameId book_strong_ice = attrs::name_id("强力冰魄冲击");
    attrs::NameId book_ice = attrs::name_id("冰魄冲击");
    attrs::NameId book_ultimate_shield = attrs::name_id("究极护盾");
    attrs::NameId book_strong_shield = attrs::name_id("强力护盾");
    attrs::NameId book_enchant = attrs::name_id("强化附魔");
};
const KingNames& kn() {
    static const KingNames n;
    return n;
}

double x_of(const json& s) { return SkillRec::from_json(s).j(1); }

}  // namespace

BloodKingScript::BloodKingScript(HeroEnv& e) : BaseAtkScript(e, {{3}, 5}) {
    trans_2 = TransRow::from_json(env.trans_skill(14));
}

double BloodKingScript::_hurt(double amount, const std::string&) {
    // The roll is a whole number from 0 to 99, so a chance of 30 succeeds on 0 to 29.
    if (trans_2.owned && static_cast<double>(env.random().randi_mod(100)) < trans_2[0]) {
        // A hit of 1000 with a share of 40 and a conversion of 50 sets 400 aside, sends 200 of it
        // as shield and returns 600.
        const double part = amount * trans_2[1] / 100;
        if (tree) tree->call_group(groups::player_hurt::add_shield_one, {part * trans_2[2] / 100});
        amount -= part;
    }
    return amount;
}

void BloodKingScript::doSimpleAttack(double local_buff) {
    BaseAtkScript::doSimpleAttack(local_buff);
    if (env.sound_on()) play_sound(audio, "asset/audio/attack" + std::to_string(env.random().randi_mod(3) + 1) + ".wav");
}

void BloodKingScript::doSkill(const json*) {
    if (has_temp_skill && temp_skill.id == kn().sk_ice) {
        skill_1();
        return;
    }
    // A skill this class has no frames for would hold the skill state for good: give the frames back.
    is_skill = false;
    is_show_skill_name = false;
}

void BloodKingScript::skill_1() {
    is_skill = false;
    const auto& books = env.hit().books;
    // The books do not add up: the strong one gives 4.5 and hides the plain one's 3.
    const double factor = books.has(kn().book_strong_ice) ? 4.5 : books.has(kn().book_ice) ? 3 : 1;
    const SkillRec& s = temp_skill;
    float_skill(s.title + "▪" + s.name);
    const double h = skillBuff(static_cast<double>(D(env.attr().mtk * (1.5 + s.j(1) / 100)))) * factor *
                     env.skill_blessing_multiplier("冰晶冲击");
    send_plain(h, "魔伤");
}

void BloodKingScript::battle_start(Player& p) {
    HeroEnv& env = p.env;
    auto& A = env.attr();
    const auto& books = env.hit().books;
    if (const json* s = enabled_skill(env, "寒冰护盾")) {
        const double f = books.has(kn().book_ultimate_shield) ? 1.35 : books.has(kn().book_strong_shield) ? 1.15 : 1;
        // The book factor scales only the attribute part. With x = 2, an attribute of 100 and f =
        // 1.35 the gain is 500 + 270 = 770.
        const double n = 500 + x_of(*s) * env.role_attr(4) * f;
        A.def += n;
        p.showSkillTv("寒冰护盾：护甲+" + util::number_text(n), "#00CED1");
    }
    if (const json* s = enabled_skill(env, "附魔之手")) {
        const double f = books.has(kn().book_enchant) ? 1.25 : 1;
        A.mtk += 100 + x_of(*s) / 100 * env.role_attr(4) * f;
    }
    if (const json* s = enabled_skill(env, "召唤射手")) {
        // Both summons use this skill. The attribute bonuses above must already be in env, because
        // setPlayer copies the values it finds there.
        const json skill = *s;
        auto summon = [&](double behind) {
            auto a = std::make_unique<Partner>(env);
            // setPlayer goes before add_child so that damage values and frame rate are in place
            // when _ready may start the shooting.
            a->setPlayer(skill, p.atk_moster);
            a->position.x -= behind;
            p.array->add_child(std::move(a));
        };
        summon(80);
        if (env.hit().sets.has(attrs::SetId::SwRetinue, 6)) summon(110);
    }
    if (const json* s = enabled_skill(env, "召唤刺客")) {
        auto m = std::make_unique<Musher>(env);
        m->setPlayer(*s, p.atk_moster);
        p.array->add_child(std::move(m));
    }
}

}  // namespace hero
