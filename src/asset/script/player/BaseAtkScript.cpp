/*
 * Drives the hero's attacks, common to all jobs. Each doAttack call either continues a running
 * skill or makes basic strikes and rolls for a new skill. Basic damage passes through
 * doSimpleAttack into callHurt, which applies crits and riders and broadcasts hit records to the
 * monster group. Timed buffs change the live battle attributes and undo themselves through tree
 * waits, guarded by flags or tokens. setPlayer has to supply the tree first, since sending, skills
 * and the angel steps do nothing without it.
 */
#include "asset/script/player/BaseAtkScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "asset/main/Groups.h"
#include "asset/script/moster/Groups.h"
#include "asset/script/player/AtkHeal.h"
#include "asset/script/player/Groups.h"
#include "asset/script/player/HeroFormulas.h"
#include "asset/script/player/Names.h"
#include "asset/script/player/Player.h"
#include "asset/script/player/PlayerNodes.h"
#include "database/Groups.h"
#include "engine/AnimatedSprite.h"
#include "engine/SceneTree.h"
#include "platform/Platform.h"
#include "util/Json.h"

namespace hero {

using attrs::SetId;

// Built on the first call and shared from then on, so skills and books are compared by ready-made
// ids.
const Names& names() {
    static const Names n;
    return n;
}

// Image and crit type are left out when empty, so a receiver sees a missing key instead of an
// empty one.
json HitRecord::to_json() const {
    json j = json::object();
    j["hurt_num"] = hurt_num;
    j["hurt_type"] = hurt_type;
    j["hurt_type_num"] = hurt_type_num;
    j["hurt_time"] = hurt_time;
    j["skill_type"] = skill_type;
    if (!img.empty()) j["img"] = img;
    if (!crit_type.empty()) j["crit_type"] = crit_type;
    return j;
}

// The first entry with the name decides: if it is switched off the result is null, even if a later
// duplicate is on. The pointer refers into the environment's list and must not outlive a rebuild
// of it.
const json* enabled_skill(HeroEnv& env, const char* name) {
    const json& skills = env.skills_in_atk();
    if (!skills.is_array()) return nullptr;
    for (const auto& s : skills) {
        if (!s.is_object() || util::str(s, "name") != name) continue;
        return SkillRec::from_json(s).is_use ? &s : nullptr;
    }
    return nullptr;
}

SkillRec SkillRec::from_json(const json& s) {
    SkillRec r;
    if (!s.is_object()) return r;
    r.name = util::str(s, "name");
    r.title = util::str(s, "title");
    r.img = util::str(s, "img");
    r.type = util::str(s, "type");
    r.skill_frames = util::str(s, "skill_frames");
    r.id = attrs::name_id(r.name);
    r.job = static_cast<int>(util::whole(s, "job", -1));
    auto u = s.find("is_use");
    // Accepts true or a nonzero number; a missing key or any other type means off.
    r.is_use = u != s.end() && ((u->is_boolean() && u->get<bool>()) || (u->is_number() && u->get<double>() != 0));
    r.on_roll = r.type == "概率触发";
    r.on_hit = r.type == "受击触发";
    // Non-numeric entries become 0 instead of being skipped, so the later values keep their
    // positions.
    auto ja = s.find("json_array");
    if (ja != s.end() && ja->is_array())
        for (const auto& v : *ja) r.vals.push_back(v.is_number() ? v.get<double>() : 0.0);
    return r;
}

TransRow TransRow::from_json(const json& t) {
    TransRow r;
    if (!t.is_object()) return r;
    auto arr = t.find("array");
    if (arr == t.end() || !arr->is_array() || arr->empty()) return r;
    int64_t lv = util::whole(t, "lv", 1);
    if (lv < 1) lv = 1;
    // Levels count from 1 and are held within the table: with three rows, level 0 reads the first
    // and level 5 the last.
    const size_t i = std::min<size_t>(static_cast<size_t>(lv - 1), arr->size() - 1);
    const json& row = (*arr)[i];
    r.owned = true;
    if (row.is_array())
        for (const auto& v : row) r.v.push_back(v.is_number() ? v.get<double>() : 0.0);
    return r;
}

BaseAtkScript::BaseAtkScript(HeroEnv& e, AttackFrames frames) : env(e), frames_(std::move(frames)), role_lv_(e.role_lv()) {
    // Creation reseeds the random source (a no-op when tests seed it).
    env.random().randomize();
}

BaseAtkScript::~BaseAtkScript() = default;

void BaseAtkScript::setPlayer(eng::AnimatedSprite* sprite, eng::SceneTree* t, SoundPlayer* a, SoundPlayer* sa,
                              Player* parent) {
    player = sprite;
    tree = t;
    audio = a;
    skill_audio = sa;
    parentNode = parent;
    // Damage uses this stored level, so a new level takes effect here once the player is set
    // again.
    role_lv_ = env.role_lv();
}

// Clears the values first, so a missing or malformed record counts as a monster without defence or
// hit points.
void BaseAtkScript::read_moster(const json* record) {
    moster_def_ = moster_max_hp_ = moster_hp_ = 0;
    if (!record || !record->is_object()) return;
    auto a = record->find("attr");
    if (a == record->end() || !a->is_object()) return;
    moster_def_ = util::num(*a, "def");
    moster_max_hp_ = util::num(*a, "max_hp");
    moster_hp_ = util::num(*a, "hp");
}

void BaseAtkScript::setMoster(const json* record) {
    // The record is parsed only when the pointer changes; strikes in between use the stored
    // numbers.
    if (record != atk_moster) read_moster(record);
    atk_moster = record;
}

void BaseAtkScript::doAttack(const json* record) {
    setMoster(record);
    attack_frame_starts();
    // Starts each call from the template, so a crit type or number from the last strike does not
    // carry over.
    bean = hurt_bean;
    // Stops at atk_time, which lets the checks below test for equality.
    if (skill_time < atk_time) ++skill_time;
    if (is_skill) {
        doSkill(record);
        return;
    }
    const int frame = player ? player->frame() : 0;
    // In this mode a roll may happen on any frame. The flag is cleared to detect whether this roll
    // picked something, and put back if it did not.
    if (frames_.choose == AttackFrames::any_frame && skill_time == atk_time) {
        // Whatever the roll picks takes this frame: no basic strike beside it.
        const bool had = has_temp_skill;
        has_temp_skill = false;
        chooseSkill();
        // Reset even after a failed roll, so the next attempt waits for the full count again.
        skill_time = 0;
        const bool picked = has_temp_skill;
        if (!picked) has_temp_skill = had;
        if (picked) return;
    }
    if (std::find(frames_.strikes.begin(), frames_.strikes.end(), frame) != frames_.strikes.end()) doSimpleAttack();
    // Comes after the strike, so a frame that both strikes and chooses does both.
    if (frame == frames_.choose && skill_time == atk_time) {
        chooseSkill();
        skill_time = 0;
    }
    attack_frame_ends(frame);
}

void BaseAtkScript::quit() {
    quitted = true;
    drop_owned();
}

// ---------------------------------------------------------------------------------------------
// Helpers

int64_t BaseAtkScript::D(double x) const {
    // Turns raw damage into what gets past the monster's stored defence, given the hero's atk_def
    // and level.
    return player_hurt(x, moster_def_, env.buff().atk_def, role_lv_);
}

int64_t BaseAtkScript::D(double x, double share) const {
    // Ignores a share of the defence: with 0.5, a defence of 400 counts as 200.
    return player_hurt(x, moster_def_ * (1 - share), env.buff().atk_def, role_lv_);
}

// Reaches every member of the monster group, not one chosen target.
void BaseAtkScript::send(const HitRecord& r) {
    if (tree) tree->call_group(groups::moster_hurt::hurt, {r.to_json()});
}

// Sends a separate hit built from the template. It bypasses callHurt, so it rolls no crit and
// triggers no further riders, which also keeps callHurt from recursing through its own extra hits.
void BaseAtkScript::send_plain(double num, const char* type) {
    HitRecord r = hurt_bean;
    r.hurt_num = num;
    r.hurt_type = type;
    send(r);
}

void BaseAtkScript::float_skill(const std::string& text, const std::string& colour) {
    if (tree) tree->call_group(groups::player_hurt::showSkillTv, {text, colour});
}

void BaseAtkScript::add_role_buff(const std::string& img) {
    if (tree) tree->call_group(groups::land::addRoleBuff, {img});
}

void BaseAtkScript::remove_role_buff(const std::string& img) {
    if (tree) tree->call_group(groups::land::removeRoleBuff, {img});
}

void BaseAtkScript::play_sound(SoundPlayer* p, const std::string& path) {
    if (p && env.sound_on()) p->play(path);
}

void BaseAtkScript::set_anim_speed_if(bool (*pred)(const std::string&), double fps) {
    if (!player) return;
    // Names are gathered before any rate is set, so the animation list is not altered while it is
    // walked.
    std::vector<std::string> hit;
    for (const auto& a : player->frames.anims())
        if (pred(a.name)) hit.push_back(a.name);
    for (const auto& n : hit) player->frames.set_fps(n, fps);
}

static std::string lower(const std::string& s) {
    std::string o = s;
    for (auto& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return o;
}
static bool is_atk_anim(const std::string& n) { return n == "atk"; }
static bool is_skill_or_atk_anim(const std::string& n) {
    const std::string l = lower(n);
    // Matches anywhere in the name and in any letter case, so "Skill2" and "atk" both qualify.
    return l.find("skill") != std::string::npos || l.find("atk") != std::string::npos;
}

bool BaseAtkScript::cooling_has(const std::string& name) const {
    return std::find(cooling_array.begin(), cooling_array.end(), name) != cooling_array.end();
}

// The two flags mirror entries of the list, sparing callHurt a string search on every hit.
void BaseAtkScript::cooling_add(const std::string& name) {
    cooling_array.push_back(name);
    if (name == "剑意风暴") flag_sword_storm_ = true;
    if (name == "能量结晶") flag_energy_ = true;
}

void BaseAtkScript::cooling_remove(const std::string& name) {
    auto it = std::find(cooling_array.begin(), cooling_array.end(), name);
    if (it != cooling_array.end()) cooling_array.erase(it);
    // A name can be in the list more than once and one copy is erased per call, so the flag falls
    // only with the last copy.
    if (!cooling_has(name)) {
        if (name == "剑意风暴") flag_sword_storm_ = false;
        if (name == "能量结晶") flag_energy_ = false;
    }
}

bool BaseAtkScript::only_has(const std::string& name) const {
    return std::find(only_skill.begin(), only_skill.end(), name) != only_skill.end();
}

const std::vector<SkillRec>& BaseAtkScript::skills() {
    const json& src = env.skills_in_atk();
    const uint64_t stamp = env.skills_stamp();
    // The parsed list is reused until the source's address or stamp changes. A later call may
    // refill it, so references into it must not be kept across code that can call this again.
    if (&src != skills_src_ || stamp != skills_stamp_) {
        skills_.clear();
        if (src.is_array())
            for (const auto& s : src) skills_.push_back(SkillRec::from_json(s));
        skills_src_ = &src;
        skills_stamp_ = stamp;
    }
    return skills_;
}

// ---------------------------------------------------------------------------------------------
// Basic attack, skill scaling, crits and hit finishing

void BaseAtkScript::doSimpleAttack(double local_buff) {
    auto& A = env.attr();
    auto& B = env.buff();
    const auto& H = env.hit();
    const auto& N = names();
    // Healing per strike applies to a wounded hero in NOR mode; hf_buff 20 turns 50 points into
    // 60.
    if (B.atk_hf_hp > 0 && A.hp < A.max_hp && parentNode && parentNode->world_mode == NOR) {
        double heal = B.atk_hf_hp;
        if (B.hf_buff > 0) heal *= 1 + B.hf_buff / 100;
        A.hp += heal;
        if (env.num_show() && tree)
            tree->call_group(groups::player_hurt::showTv, {"+" + util::number_text(heal), std::string("#00FF7F")});
    }
    // The set and the book both halve the defence, and having both gives no more than one.
    double d = (H.sets.has(SetId::SwHeartless, 6) || H.books.has(N.book_legend_brave))
                   ? static_cast<double>(D(A.atk, 0.5))
                   : static_cast<double>(D(A.atk));
    if (B.hurt_buff > 0) d += d * B.hurt_buff / 100;
    // Multiplies on top of the damage buff: 1000 with hurt_buff 20 becomes 1200, then 1680 while
    // hp is above 80 percent.
    if (H.sets.has(SetId::AngelFinalEdict, 2) && A.hp > A.max_hp * 0.8) d *= 1.4;
    bean.hurt_num = d * local_buff;
    callHurt(bean);
    if (angel_psalm_attack_active) angel_echo(0.35, false);
    if (H.sets.has(SetId::AngelSkyEcho, 4)) angel_echo(0.25, true);
    // Added after the damage is worked out, so it strengthens the following strikes. It builds up
    // with each one.
    if (H.sets.has(SetId::FgHeatwave, 4)) A.atk += 100;
}

double BaseAtkScript::skillBuff(double amount) {
    auto& A = env.attr();
    const auto& B = env.buff();
    const auto& H = env.hit();
    double h = amount;
    if (B.skill_buff > 0) h += h * B.skill_buff / 100;
    if (H.sets.has(SetId::AngelFinalEdict, 2) && A.hp > A.max_hp * 0.8) h *= 1.4;
    // Besides returning the scaled amount this sends half of it as a true hit, so call the method
    // once per skill hit.
    if (H.books.has(names().book_skill_master)) send_plain(h * 0.5, "真伤");
    return h;
}

// A pending forced crit is used up by the next roll, whatever hit that roll belongs to, and leaves
// a mark for callHurt. Otherwise crit counts in 8000ths: 2000 is one in four.
bool BaseAtkScript::isCrit() {
    if (angel_verdict_force_crit) {
        angel_verdict_force_crit = false;
        angel_verdict_last_forced = true;
        return true;
    }
    return static_cast<double>(env.random().randi_mod(8000)) < env.attr().crit;
}

// Finishes one hit, changing the caller's record as it goes. L gathers the amount lifesteal is
// based on: the main hit, the magic rider and the sword storm's tenth. The separate true hits are
// not part of it.
void BaseAtkScript::callHurt(HitRecord& r) {
    auto& A = env.attr();
    auto& B = env.buff();
    const auto& H = env.hit();
    const auto& N = names();
    double L = 0;

    // 1. Crit, then the verdict riders when a forced crit was used up.
    const bool crit = isCrit();
    if (crit && r.hurt_type != "真伤") {
        // Bonus crit damage is in percent: 1000 with crit_hrut 50 gives 2000, and the book raises
        // that to 2200. True damage is not scaled.
        r.hurt_num = std::trunc(r.hurt_num * (1.5 + B.crit_hrut / 100));
        if (H.books.has(N.book_absolute)) r.hurt_num *= 1.1;
        r.hurt_type = r.crit_type.empty() ? std::string("暴击") : r.crit_type;
    }
    // Follows any forced crit, even on a true hit that was not scaled. Clearing the mark makes the
    // heal and the extra hits happen once.
    if (crit && angel_verdict_last_forced) {
        angel_verdict_last_forced = false;
        if (H.sets.has(SetId::AngelRadiantPardon, 4)) {
            angel_heal(std::trunc(A.max_hp * 0.05));
            send_plain(static_cast<double>(D(A.mtk * 2.2)), "魔力");
        }
        if (H.sets.has(SetId::AngelRadiantPardon, 6))
            send_plain(static_cast<double>(D((A.atk + A.mtk) * 3.8)), "物理");
    }
    // 2. True sword.
    if (is_in_true_buff.is_true) send_plain(r.hurt_num * is_in_true_buff.num, "真伤");
    // 3.
    L += r.hurt_num;
    // 4-5. Riders of the buff map, in its key order.
    if (B.atk_true > 0) send_plain(B.atk_true, "真伤");
    if (B.atk_now_hp > 0) {
        // Current hit points are asked for live, while the maximum below comes from the stored
        // record.
        double now_hp = 0;
        if (parentNode) now_hp = env.moster_hp(parentNode->moster.get());
        r.hurt_num += static_cast<double>(D(now_hp * B.atk_now_hp / 100));
    }
    if (B.atk_max_hp > 0) {
        double p = B.atk_max_hp;
        // DARK mode holds the share to 7 percent, so a buff of 10 works as 7 there.
        if (parentNode && parentNode->world_mode == DARK && p > 7) p = 7;
        r.hurt_num += static_cast<double>(D(moster_max_hp_ * p / 100));
    }
    if (B.atk_mtk > 0) {
        const double m = A.mtk * B.atk_mtk / 100;
        double h = static_cast<double>(H.sets.has(SetId::FgFlameDivinity, 6) ? D(m, 0.35) : D(m));
        // The magic rider rolls its own crit, independent of the main hit. Here only whole
        // hundreds of crit_hrut count: 150 gives 1.5 + 1 = 2.5.
        if (isCrit()) {
            const double f = H.sets.has(SetId::LavaArcanist, 6) ? 3.5 : 1.5;
            h *= f + std::trunc(B.crit_hrut / 100);
            if (H.books.has(N.book_absolute)) h *= 1.1;
        }
        if (H.sets.has(SetId::LavaFel, 2)) h *= 2.5;
        // The book bonuses add up before multiplying, so all three together give a factor of 3.
        double k = 1;
        if (H.books.has(N.book_supreme_mage)) k += 1.5;
        if (H.books.has(N.book_legend_mage)) k += 0.35;
        if (H.books.has(N.book_senior_mage)) k += 0.15;
        h *= k;
        send_plain(h, "魔力");
        if (flag_energy_) talent_mag_hp += h;
        L += h;
    }
    // 6. Sword storm marker: ten hits.
    if (flag_sword_storm_) {
        // Taken before the hit is raised, so lifesteal gains exactly the added tenth. That tenth
        // includes the hit point riders, which came too late for the main share of L.
        L += r.hurt_num * 0.1;
        r.hurt_num *= 1.1;
        // The hit that brings the counter to zero still has the bonus; the counter is then
        // refilled for the next storm.
        if (--sword_sd <= 0) {
            cooling_remove("剑意风暴");
            sword_sd = 10;
            remove_role_buff("textrue/tf/48x48/skill_icons43.png");
        }
    }
    // 7.
    if (H.sets.has(SetId::FgBurner, 4)) r.hurt_num += static_cast<double>(D(moster_hp_ * 0.01));
    // 8.
    send(r);
    // 9. Revelation follow-up.
    if (H.sets.has(SetId::AngelRevelationEye, 6) && (r.hurt_type == "暴击" || r.hurt_type == "魔力暴击") &&
        parentNode) {
        // Asked after the main hit went out, and only if that hit was a crit.
        if (env.moster_has_status(parentNode->moster.get(), "天使启示")) send_plain(static_cast<double>(D(A.mtk * 1.2)), "魔力");
    }
    // 10. Hymn charges.
    if (H.sets.has(SetId::AngelBlazingHymn, 6) && parentNode) {
        const double extra = parentNode->get_angel_hymn_extra_attack();
        if (extra > 0) send_plain(extra, "真伤");
    }
    // 11. Lifesteal.
    if (B.atk_hf_xx > 0) xx(env, L, B.atk_hf_xx);
    // 12.
    is_ys();
}

void BaseAtkScript::is_ys() {
    // Sums the positive elements and adds a level share: 100 at level 50 becomes 100 + 200 = 300.
    // It goes out as a hit of its own, after lifesteal was settled.
    double e = 0;
    for (double v : env.ys())
        if (v > 0) e += v;
    if (e > 0) send_plain(e + std::trunc(e * role_lv_ / 25), "元素");
}

// ---------------------------------------------------------------------------------------------
// Skill rolls

void BaseAtkScript::chooseSkill() {
    const auto& H = env.hit();
    const auto& N = names();
    double b = 0;
    // These values replace each other instead of adding up, and the last matching book wins: skill
    // master with legend sword ends at 6.
    if (H.books.has(N.book_brave)) b = 10;
    else if (H.books.has(N.book_invincible)) b = 3;
    if (H.books.has(N.book_skill_master)) b = 15;
    if (H.books.has(N.book_legend_sword)) b = 6;
    const int job = env.job();
    // Copy: a generic skill may change nothing in the list, but the list may be rebuilt meanwhile.
    const std::vector<SkillRec> list = skills();
    for (const auto& s : list) {
        if (!s.is_use || !s.on_roll) continue;
        const double r = static_cast<double>(env.random().randi_mod(100));
        // The chance in percent is the sum of the three: a base of 20, rand_count 5 and a bonus of
        // 10 succeed on 0 to 34.
        if (!(r < s.j(0) + rand_count + b)) continue;
        skill_time = 0;
        temp_skill = s;
        has_temp_skill = true;
        // Runs before the skill's own effect, so a forced crit or buff set at once can already
        // apply to it. Skills of another job, or ones still cooling, do not trigger it.
        if (s.job == job && !cooling_has(s.name)) angel_on_cast();
        // A skill without frames acts at once and the loop goes on, so several can fire in one
        // pass. One with frames takes over the coming doAttack calls and ends the loop.
        if (s.skill_frames.empty()) {
            doAllSkill();
            continue;
        }
        is_skill = true;
        // "n" marks a skill that takes over without changing the animation.
        if (s.skill_frames != "n" && player) player->play(s.skill_frames);
        break;
    }
}

void BaseAtkScript::hasHurtSkill() {
    for (const auto& s : skills()) {
        if (!s.is_use || !s.on_hit) continue;
        const double r = static_cast<double>(env.random().randi_mod(100));
        // The books' bonus does not apply to skills triggered by being hit.
        if (!(r < s.j(0) + rand_count)) continue;
        if (s.id == names().sk_armor) {
            // Copied because s lies in the cached list, which could be refilled during the call.
            const SkillRec copy = s;
            currency_skill_4(copy);
        }
        // The first successful roll ends the search, whether or not the skill has an effect here.
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Shared skills

void BaseAtkScript::doAllSkill() {
    if (!has_temp_skill || !tree) return;
    // The copy keeps the values steady if another pick replaces temp_skill.
    const SkillRec s = temp_skill;
    const auto& N = names();
    auto& A = env.attr();
    auto& B = env.buff();
    const double m = env.skill_blessing_multiplier(s.name);
    const double j1 = s.j(1), j2 = s.j(2);
    const std::string title = s.title + "▪" + s.name;
    const int job = env.job();

    if (s.id == N.sk_speed || s.id == N.sk_speed_all) {
        // A roll while the buff runs is ignored, so the speed neither stacks nor lasts longer.
        if (is_in_speed) return;
        float_skill(title);
        add_role_buff(s.img);
        is_in_speed = true;
        // With j1 at 15 and a multiplier of 1 the rate is 1.5 times the normal one.
        const double fps = role_atk_speed(A.speed, job) * (1 + (0.35 + j1 / 100) * m);
        const bool all = s.id == N.sk_speed_all;
        if (all) set_anim_speed_if(is_skill_or_atk_anim, fps);
        else set_anim_speed_if(is_atk_anim, fps);
        tree->wait(*this, j2, [this, all, img = s.img] {
            remove_role_buff(img);
            // Worked out from the speed at expiry, so changes made during the buff are respected.
            const double now = role_atk_speed(env.attr().speed, env.job());
            if (all) set_anim_speed_if(is_skill_or_atk_anim, now);
            else set_anim_speed_if(is_atk_anim, now);
            is_in_speed = false;
        });
    } else if (s.id == N.sk_damage) {
        if (is_in_atk_buff) return;
        float_skill(title);
        const double start = A.atk;
        // 1000 attack with j1 at 10 and a multiplier of 1 gains 300.
        const double a = start * (0.2 + j1 / 100) * m;
        add_role_buff(s.img);
        A.atk += a;
        is_in_atk_buff = true;
        tree->wait(*this, j2, [this, a, start, img = s.img] {
            auto& At = env.attr();
            // Takes off only the added amount, so attack gained meanwhile stays. If that would go
            // below zero, the starting value is restored.
            if (At.atk - a < 0) At.atk = start;
            else At.atk -= a;
            remove_role_buff(img);
            is_in_atk_buff = false;
        });
    } else if (s.id == N.sk_slow) {
        float_skill(title);
        HitRecord r = hurt_bean;
        r.skill_type = "缓速";
        r.hurt_type_num = 0.15 + j1;
        // Carries the slow and its icon without any damage.
        r.hurt_num = 0;
        r.hurt_time = j2;
        r.img = s.img;
        send(r);
    } else if (s.id == N.sk_true_sword) {
        if (is_in_true_buff.is_true) return;
        float_skill(title);
        play_sound(skill_audio, "asset/audio/burn.wav");
        is_in_true_buff.is_true = true;
        // The share of each hit that callHurt repeats as true damage: j1 at 7 gives 10 percent
        // before the multiplier.
        is_in_true_buff.num = (0.03 + j1 / 100) * m;
        add_role_buff(s.img);
        tree->wait(*this, j2, [this, img = s.img] {
            remove_role_buff(img);
            is_in_true_buff.is_true = false;
        });
    } else if (s.id == N.sk_tornado) {
        if (cooling_has(s.name)) return;
        float_skill(title);
        play_sound(skill_audio, "asset/audio/tornado.wav");
        cooling_add(s.name);
        send_plain(skillBuff(A.mtk * (2.5 + j1 / 100)), "魔伤");
        cooling_remove(s.name);
    } else if (s.id == N.sk_heal) {
        if (cooling_has(s.name)) return;
        // j1 at 100 with a multiplier of 1.5 heals 450; the skill is then locked for j2 seconds.
        const double r = std::trunc((200 + j1) * m);
        float_skill(title + " +" + util::number_text(r), "#00FF00");
        A.hp += r;
        cooling_add(s.name);
        tree->wait(*this, j2, [this, name = s.name] { cooling_remove(name); });
    } else if (s.id == N.sk_backstab) {
        if (cooling_has(s.name)) return;
        float_skill(title);
        cooling_add(s.name);
        add_role_buff(s.img);
        const double crit0 = A.crit, hrut0 = B.crit_hrut;
        A.crit += std::trunc((200 + j1) * m);
        B.crit_hrut += std::trunc(10 * m);
        tree->wait(*this, j2, [this, crit0, hrut0, img = s.img, name = s.name] {
            env.attr().crit = crit0;
            env.buff().crit_hrut = hrut0;
            remove_role_buff(img);
            // The name stays locked for 3 seconds after the buff ends, which puts j2 + 3 seconds
            // between two uses.
            tree->wait(*this, 3, [this, name] { cooling_remove(name); });
        });
    }
}

// Adds defence for j(2) seconds: j(1) at 50 gives 400 before the multiplier. The same d is
// subtracted at the end, so other defence changes in between survive.
void BaseAtkScript::currency_skill_4(const SkillRec& s) {
    if (is_in_def_buff || !tree) return;
    float_skill(s.title + "▪" + s.name);
    const double d = (350 + s.j(1)) * env.skill_blessing_multiplier(s.name);
    add_role_buff(s.img);
    env.attr().def += d;
    is_in_def_buff = true;
    tree->wait(*this, s.j(2), [this, d, img = s.img] {
        env.attr().def -= d;
        remove_role_buff(img);
        is_in_def_buff = false;
    });
}

// ---------------------------------------------------------------------------------------------
// Angel set

void BaseAtkScript::angel_on_cast() {
    const auto& A = env.attr();
    // The sum is taken at the cast and handed through all steps, so later buffs do not alter the
    // shield.
    cast_step(1, A.atk + A.mtk);
}

// The on-cast steps run in order; a step that waits delays every step after it.
void BaseAtkScript::cast_step(int step, double t) {
    // Each step passes control to the next, directly or from its timer. When both waiting steps
    // apply, the forced crit and the echo come 7 seconds after the cast.
    if (!tree) return;
    const auto& sets = env.hit().sets;
    auto& A = env.attr();
    auto& B = env.buff();
    switch (step) {
    case 1:
        if (sets.has(SetId::AngelChantTide, 2)) {
            angel_heal(std::trunc(A.max_hp * 0.08));
            tree->call_group(groups::player_hurt::add_shield_one, {std::trunc(t * 0.12)});
        }
        return cast_step(2, t);
    case 2:
        if (sets.has(SetId::AngelChantTide, 4)) {
            // Each cast takes a new token. An older timer then finds a mismatch and leaves the
            // effect on, so recasting extends it, but it still continues its own chain.
            const int64_t token = ++angel_psalm_attack_token;
            angel_psalm_attack_active = true;
            tree->wait(*this, 3, [this, token, t] {
                if (angel_psalm_attack_token == token) angel_psalm_attack_active = false;
                cast_step(3, t);
            });
            return;
        }
        return cast_step(3, t);
    case 3:
        if (sets.has(SetId::AngelChantTide, 6)) {
            const int64_t token = ++angel_psalm_guard_token;
            // The bonuses are added only when the guard is off, so overlapping casts hold one +30
            // and one +50, and the timer with the latest token removes them once.
            if (!angel_psalm_guard_active) {
                angel_psalm_guard_active = true;
                B.hurt_exempt += 30;
                B.hf_buff += 50;
            }
            tree->wait(*this, 4, [this, token, t] {
                if (angel_psalm_guard_token == token) {
                    angel_psalm_guard_active = false;
                    env.buff().hurt_exempt -= 30;
                    env.buff().hf_buff -= 50;
                }
                cast_step(4, t);
            });
            return;
        }
        return cast_step(4, t);
    case 4:
        // Consumed by the next isCrit call.
        if (sets.has(SetId::AngelRadiantPardon, 2)) angel_verdict_force_crit = true;
        return cast_step(5, t);
    case 5:
        if (sets.has(SetId::AngelSkyEcho, 2)) angel_echo(0.4, true);
        return;
    default:
        return;
    }
}

void BaseAtkScript::angel_echo(double ratio, bool boost) {
    // Needs a current monster record, though the hit itself goes to the whole group.
    if (!atk_moster || !tree) return;
    auto& A = env.attr();
    send_plain(static_cast<double>(D((A.atk + A.mtk) * ratio)), "元素");
    if (boost && env.hit().sets.has(SetId::AngelSkyEcho, 6)) {
        const int64_t token = ++angel_echo_boost_token;
        // A repeated echo renews the 3 seconds through its token without adding the bonus twice.
        // On its own, 280 makes skillBuff multiply by 3.8.
        if (!angel_echo_boost_active) {
            angel_echo_boost_active = true;
            A.speed += 25000;
            env.buff().skill_buff += 280;
        }
        tree->wait(*this, 3, [this, token] {
            if (angel_echo_boost_token != token) return;
            angel_echo_boost_active = false;
            env.attr().speed -= 25000;
            env.buff().skill_buff -= 280;
        });
    }
}

void BaseAtkScript::angel_heal(double n) {
    if (n <= 0 || !tree) return;
    auto& A = env.attr();
    // Capped at the maximum and, unlike xx, not raised by hf_buff. The floating number shows the
    // full n even when the cap cuts it.
    A.hp = std::min(A.hp + n, A.max_hp);
    tree->call_group(groups::player_hurt::showTv, {"+" + util::number_text(n), std::string("#00FF7F")});
    tree->call_group(groups::role_data::top_bar_reload);
}

}  // namespace hero
