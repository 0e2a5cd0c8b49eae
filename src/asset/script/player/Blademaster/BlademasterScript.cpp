/*
 * Fights by turning the hero's own defence and maximum health into damage, sent as hit records,
 * and by shifting the shared battle attributes for a time. Chosen skills arrive through doSkill,
 * on-hit skills are rolled in hasHurtSkill, and _hurt answers the raw blow. A timed skill marks
 * its name as cooling, applies its change, and a timer owned by this object later takes back the
 * captured amount. That amount must not be recomputed, since other skills may have moved the same
 * attribute meanwhile.
 */
#include "asset/script/player/Blademaster/BlademasterScript.h"

#include <cmath>
#include <string>

#include "asset/script/moster/Groups.h"
#include "asset/script/player/Player.h"
#include "engine/AnimatedSprite.h"
#include "engine/SceneTree.h"
#include "platform/Platform.h"
#include "util/Json.h"

namespace hero {

namespace {

struct BmNames {
    attrs::NameId sk_armor_guard = attrs::name_id("铠甲防御");
    attrs::NameId sk_swap = attrs::name_id("攻防转换");
    attrs::NameId sk_storm = attrs::name_id("反击风暴");
    attrs::NameId sk_war_shield = attrs::name_id("战盾");
    attrs::NameId sk_reflect = attrs::name_id("反射");
    attrs::NameId sk_armor = attrs::name_id("护甲增强");
    attrs::NameId book_top_counter = attrs::name_id("顶级反击");
    attrs::NameId book_apocalypse = attrs::name_id("天启铠甲");
    attrs::NameId book_strong_armor = attrs::name_id("强化铠甲");
    attrs::NameId book_swap = attrs::name_id("特级攻防转换");
    attrs::NameId book_strong_shield = attrs::name_id("强化战盾");
    attrs::NameId book_ultimate_shield = attrs::name_id("究极战盾");
};

// Built on the first call, so the names are interned then and not during static initialisation.
const BmNames& bm() {
    static const BmNames n;
    return n;
}

// A null record, or one without an "attr" object, counts as 0.
double record_attr(const json* rec, const char* key) {
    if (!rec || !rec->is_object()) return 0;
    auto a = rec->find("attr");
    return a != rec->end() && a->is_object() ? util::num(*a, key) : 0.0;
}

}  // namespace

// Basic strikes land on frames 5 and 10; a due skill is chosen on frame 11.
BlademasterScript::BlademasterScript(HeroEnv& e) : BaseAtkScript(e, {{5, 10}, 11}) {
    trans_1 = TransRow::from_json(env.trans_skill(10));
    trans_2 = TransRow::from_json(env.trans_skill(11));
    trans_3 = TransRow::from_json(env.trans_skill(12));
    // Every creation hardens the battle copy again (it compounds within a dungeon run).
    if (trans_1.owned) env.attr().def *= 1 + trans_1[0] / 100;
    for (const auto& s : skills())
        if (s.name == "反击") {
            // A first value of 40 at index 1 gives fj = 0.4; a disabled skill leaves fj alone, and
            // _hurt then sends no counter.
            if (s.is_use) fj = s.j(1) / 100;
            break;
        }
}

double BlademasterScript::_hurt(double amount, const std::string&) {
    // The counter answers the raw blow, before dodge, shields and exemption.
    if (fj > 0) {
        // Copied so the shared hurt_bean keeps its own kind and amount. With fj 0.4, a blow of 500
        // feeds 200 into D.
        HitRecord r = hurt_bean;
        r.hurt_type = "撕咬";
        r.hurt_num = skillBuff(static_cast<double>(D(fj * amount, 0.3)) * env.skill_blessing_multiplier("反击"));
        send(r);
    }
    // The blow passes on unchanged: the counter reduces nothing.
    return amount;
}

void BlademasterScript::attack_mode() {
    if (!trans_3.owned || !tree) return;
    float_skill("生命抹除");
    const double hp = record_attr(atk_moster, "hp");
    // Takes a share of the health in the record, without D or skillBuff: 5 percent of 2000 removes
    // 100 at a multiplier of 1.
    tree->call_group(groups::moster_hurt::removeHp,
                     {hp * (trans_3[0] / 100) * env.skill_blessing_multiplier("生命抹除")});
}

void BlademasterScript::doSimpleAttack(double local_buff) {
    BaseAtkScript::doSimpleAttack(local_buff);
    if (env.sound_on()) play_sound(audio, "asset/audio/attack" + std::to_string(env.random().randi_mod(3) + 1) + ".wav");
}

void BlademasterScript::doSkill(const json*) {
    // Every skill of this class ends the skill state at its start. A skill this class does not
    // know ends it too, so the hero goes back to its basic attacks instead of standing still.
    is_skill = false;
    is_show_skill_name = false;
    if (!has_temp_skill) return;
    const auto& N = bm();
    // A copy, so the skill being cast stays the same even if temp_skill is replaced meanwhile.
    const SkillRec s = temp_skill;
    if (s.id == N.sk_armor_guard) skill_1(s);
    else if (s.id == N.sk_swap) skill_2(s);
    else if (s.id == N.sk_war_shield) skill_4(s);
}

void BlademasterScript::hasHurtSkill() {
    const auto& N = bm();
    const double bonus = env.hit().books.has(N.book_top_counter) ? 35 : 0;
    // Each on-hit skill rolls by itself: several can fire on one hit.
    const std::vector<SkillRec> list = skills();
    for (const auto& s : list) {
        if (!s.is_use || !s.on_hit) continue;
        // With a chance of 20, rand_count 5 and the book's 35, rolls below 60 fire.
        const double r = static_cast<double>(env.random().randi_mod(100));
        if (!(r < s.j(0) + rand_count + bonus)) continue;
        if (s.id == N.sk_armor) currency_skill_4(s);
        else if (s.id == N.sk_storm) skill_3(s);
        else if (s.id == N.sk_reflect) skill_5(s);
    }
}

void BlademasterScript::show_name(const SkillRec& s) { float_skill(s.title + "▪" + s.name); }

json* BlademasterScript::moster_record() {
    return parentNode && parentNode->has_moster_record ? &parentNode->atk_moster : nullptr;
}

void BlademasterScript::moster_def_add(double d) {
    json* rec = moster_record();
    if (!rec || !rec->is_object()) return;
    json& a = (*rec)["attr"];
    if (!a.is_object()) return;
    a["def"] = util::num(a, "def") + d;
    // The defence formulas read the record's defence when it is handed over again.
    const json* keep = atk_moster;
    // The pointer is held in keep so the same record can be handed back after the null.
    setMoster(nullptr);
    setMoster(keep);
}

void BlademasterScript::skill_1(const SkillRec& s) {
    // Stops a second gain while the first runs; without a tree no timer could undo it.
    if (cooling_has(s.name) || !tree) return;
    const auto& N = bm();
    const auto& books = env.hit().books;
    // The stronger book wins when both are worn; they do not multiply.
    const double factor = books.has(N.book_apocalypse) ? 1.35 : books.has(N.book_strong_armor) ? 1.15 : 1;
    const double gain = env.attr().def * (15 + s.j(1)) / 100 * factor * env.skill_blessing_multiplier(s.name);
    show_name(s);
    cooling_add(s.name);
    add_role_buff(s.img);
    env.attr().def += gain;
    // Strings are captured by value because the caller's skill is gone when the timer fires.
    tree->wait(*this, s.j(2), [this, gain, img = s.img, name = s.name] {
        env.attr().def -= gain;
        remove_role_buff(img);
        cooling_remove(name);
    });
}

void BlademasterScript::skill_2(const SkillRec& s) {
    if (cooling_has(s.name) || !tree) return;
    const double factor = env.hit().books.has(bm().book_swap) ? 1.15 : 1;
    const double share = env.attr().def * 0.15;
    const double gain = share * ((15 + s.j(1)) / 100) * factor * env.skill_blessing_multiplier(s.name);
    // Truncated once, and the same whole numbers are undone later. With def 1000, value 85 and the
    // book, 150 defence goes and 172 attack comes (172.5 cut).
    const double def_off = std::trunc(share), atk_on = std::trunc(gain);
    show_name(s);
    cooling_add(s.name);
    add_role_buff(s.img);
    env.buff().atk_def += 35;
    env.attr().def -= def_off;
    env.attr().atk += atk_on;
    tree->wait(*this, s.j(2), [this, def_off, atk_on, img = s.img, name = s.name] {
        env.buff().atk_def -= 35;
        env.attr().def += def_off;
        env.attr().atk -= atk_on;
        cooling_remove(name);
        remove_role_buff(img);
    });
}

void BlademasterScript::skill_3(const SkillRec& s) {
    const auto& N = bm();
    // The book replaces the base 1 with 4, while the set and transfer skill add: 4 + 3 + 50/100 =
    // 7.5.
    double factor = env.hit().books.has(N.book_top_counter) ? 4 : 1;
    if (env.hit().sets.has(attrs::SetId::SwDefender, 6)) factor += 3;
    if (trans_2.owned) factor += trans_2[0] / 100;
    const double base = env.attr().def * ((10 + s.j(1)) / 100) * factor * env.skill_blessing_multiplier(s.name);
    show_name(s);
    HitRecord r = hurt_bean;
    r.hurt_type = "撕咬";
    r.hurt_num = skillBuff(static_cast<double>(D(base, 0.85)));
    send(r);
    // Reached from a hit rather than doSkill, so it ends the skill state itself.
    is_skill = false;
}

void BlademasterScript::skill_4(const SkillRec& s) {
    if (cooling_has(s.name) || !tree) return;
    const auto& N = bm();
    const auto& books = env.hit().books;
    const int count = books.has(N.book_strong_shield) ? 80 : 30;
    const bool ultimate = books.has(N.book_ultimate_shield);
    const double mult = ultimate ? 6 : 1;
    const double base = env.attr().max_hp * (s.j(1) / 100);
    const double m = env.skill_blessing_multiplier(s.name);
    const double def_off = env.attr().def;
    show_name(s);
    cooling_add(s.name);
    add_role_buff(s.img);
    // Lowered before the first hit, so D works against the reduced defence throughout the volley.
    moster_def_add(-def_off);
    // One hit every 0.03 seconds, each at its own time from the cast.
    for (int i = 1; i <= count; ++i) {
        const bool last = i == count;
        tree->wait(*this, SHIELD_HIT_GAP * i, [this, base, mult, m, ultimate, last, def_off, wait = s.j(2),
                                               img = s.img, name = s.name] {
            HitRecord r = hurt_bean;
            r.hurt_type = "撕咬";
            // The ultimate book skips D altogether and multiplies each hit by six.
            r.hurt_num = ultimate ? skillBuff(base * mult * m)
                                  : skillBuff(static_cast<double>(D(base, 0.5)) * mult * m);
            send(r);
            if (!last) return;
            // Counted from the last hit: 30 hits and a wait of 5 keep the skill cooling for 0.9 +
            // 5 = 5.9 seconds.
            tree->wait(*this, wait, [this, def_off, img, name] {
                moster_def_add(def_off);
                cooling_remove(name);
                remove_role_buff(img);
            });
        });
    }
}

void BlademasterScript::skill_5(const SkillRec& s) {
    // Uses defence at the moment of the hit: 1000 with value 10 gives a base of 200 before the
    // multiplier.
    const double base = env.attr().def * ((10 + s.j(1)) / 100) * env.skill_blessing_multiplier(s.name);
    show_name(s);
    HitRecord r = hurt_bean;
    r.hurt_type = "撕咬";
    r.hurt_num = skillBuff(static_cast<double>(D(base, 0.7)));
    send(r);
    is_skill = false;
}

}  // namespace hero
