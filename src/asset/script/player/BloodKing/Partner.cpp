/*
 * Runs the summoned helpers, which shoot at their own pace with a scaled copy of the hero's
 * attributes. The constructor reads frames and transfer rows, setPlayer fixes the copy and the
 * animation rate, and _ready reads the skill values and may start the loop, so setPlayer has to
 * come first. Every finished "atk" loop runs shoot, which passes damage through the defence curve
 * and callHurt and sends hit records to the monster group. Musher shares all of this but waits for
 * an "atk" call before it plays.
 */
#include "asset/script/player/BloodKing/Partner.h"

#include <cmath>

#include "asset/script/moster/Groups.h"
#include "asset/script/player/AtkHeal.h"
#include "asset/script/player/BaseAtkScript.h"
#include "engine/SceneTree.h"
#include "game/Game.h"
#include "platform/Platform.h"
#include "util/Json.h"

namespace hero {

namespace {

struct ArcherNames {
    attrs::NameId book_summon = attrs::name_id("召唤强化");
    attrs::NameId book_fastest = attrs::name_id("极速弓手");
    attrs::NameId book_fast = attrs::name_id("快速弓手");
    attrs::NameId book_fission = attrs::name_id("裂变弓手");
    attrs::NameId book_ultimate = attrs::name_id("究极弓手");
};
const ArcherNames& an() {
    static const ArcherNames n;
    return n;
}

// Frames of the archer when its set cannot be read.
constexpr const char* kArcherFallback =
    R"({"size":[40,56],"anims":{"idle":{"frames":4,"fps":6,"loop":true},"atk":{"frames":8,"fps":10,"loop":true}}})";

}  // namespace

Partner::Partner(HeroEnv& e, std::string name) : eng::Node2D(std::move(name)), env(e) {
    sprite = make_child<eng::AnimatedSprite>("sprite");
    sprite->frames = eng::SpriteFrames::load(env.game.platform.paths.res_root(), "archer");
    if (sprite->frames.anims().empty()) sprite->frames = eng::SpriteFrames::from_json("archer", kArcherFallback);
    const TransRow t13 = TransRow::from_json(env.trans_skill(13));
    const TransRow t15 = TransRow::from_json(env.trans_skill(15));
    has_skill_1 = t13.owned;
    skill_1_a = t13[0];
    skill_1_b = t13[1];
    has_skill_3 = t15.owned;
    if (t15.owned) buff_skill = t15[0] / 100;
}

void Partner::setPlayer(const json& skill, const json& moster) {
    skill_info = skill;
    atk_moster = moster;
    // With x = 40 and a transfer bonus of 0.1 the factor is 0.25 + 0.4 + 0.1 = 0.75, so 1000
    // attack becomes 750.
    const double factor = 0.25 + SkillRec::from_json(skill).j(1) / 100 + buff_skill;
    const auto& A = env.attr();
    const auto& B = env.buff();
    // The field tables drive the copy, so a field missing from them keeps its default here. Later
    // changes to the hero's attributes do not reach this copy.
    for (const auto& f : attrs::kBattleFields) attr.*f.ptr = A.*f.ptr * factor;
    for (const auto& f : attrs::kBuffFields) attr_buff.*f.ptr = B.*f.ptr * factor;
    const auto& books = env.hit().books;
    if (books.has(an().book_summon)) {
        // Book bonuses read the hero's unscaled magic: 1000 magic adds 150 attack whatever the
        // factor is.
        attr.atk += A.mtk * 0.15;
        attr_buff.atk_def += 20;
    }
    if (books.has(an().book_fastest)) attr.speed *= 1.3;
    else if (books.has(an().book_fast)) attr.speed *= 1.15;
    if (books.has(an().book_fission)) attr.atk += A.mtk * 2.5;
    // A row without its divisor adds nothing rather than an endless bonus.
    if (has_skill_1 && skill_1_a != 0) attr_buff.hurt_buff += env.pipeline_attr().mtk / skill_1_a * skill_1_b;
    sprite->frames.set_fps("atk", get_role_atk_speed());
}

void Partner::_ready() {
    const json& skills = env.skills_in_atk();
    if (skills.is_array())
        for (const auto& s : skills) {
            const SkillRec r = SkillRec::from_json(s);
            if (!r.is_use) continue;
            if (r.name == "吸血射手") xx_pct = r.j(1);
            if (r.name == "魔能射手") mtk_atk = 1 + r.j(1) / 100;
        }
    sprite->animation_finished.connect(*this, [this] {
        if (sprite->animation() == "atk") shoot();
    });
    if (autostart_) sprite->play("atk");
}

double Partner::get_role_atk_speed() const {
    const double s = attr.speed;
    double r;
    // The pieces meet at their limits (6 at 5000, 9 at 20000, 21.6 at 200000), so the rate has no
    // jump. A speed of 1000 gives r = 1.2 and 13.2 frames per second.
    if (s <= 5000) r = s * 0.0012;
    else if (s <= 20000) r = 6 + (s - 5000) * 0.0002;
    else if (s <= 200000) r = 6 + 3 + (s - 20000) * 0.00007;
    else r = 6 + 3 + 12.6 + (s - 200000) * 0.0000001;
    return std::round(6 * (1 + r) * 10) / 10;
}

double Partner::moster_num(const char* key) const {
    auto a = atk_moster.find("attr");
    if (a == atk_moster.end() || !a->is_object()) return 0;
    return util::num(*a, key);
}

int64_t Partner::get_player_hurt(double atk, double share) const {
    // share removes part of the defence before pierce does. At level 1, defence 1000 with share
    // 0.35 leaves 650, q is 650 / 4260, and 1000 attack deals 847. A missing defence reads as 0
    // and is raised to 1.
    double d = moster_num("def") * (1 - share);
    if (attr_buff.atk_def > 0) d -= d * attr_buff.atk_def / 100;
    if (d < 1) d = 1;
    double q = d / (d + env.role_lv() * K1 + K2);
    if (q >= 1) q = 0.999;
    return static_cast<int64_t>(atk * (1 - q));
}

// The roll runs below 8000, so a crit value of 2000 succeeds one time in four.
bool Partner::isCrit() { return static_cast<double>(env.random().randi_mod(8000)) < attr.crit; }

void Partner::send(const HitRecord& r) {
    if (tree()) tree()->call_group(groups::moster_hurt::hurt, {r.to_json()});
}

void Partner::shoot() {
    HitRecord r;
    r.hurt_num = static_cast<double>(get_player_hurt(attr.atk, 0.35));
    callHurt(r);
    if (mtk_atk > 0) {
        HitRecord m;
        m.hurt_type = "魔力";
        // The magic shot reads the hero's magic as it is now, not the copy, and skips callHurt, so
        // it gets no crit and no riders.
        m.hurt_num = static_cast<double>(get_player_hurt(env.attr().mtk * mtk_atk, 0.25));
        send(m);
    }
}

void Partner::callHurt(HitRecord& r) {
    if (attr_buff.hurt_buff > 0) r.hurt_num += r.hurt_num * attr_buff.hurt_buff / 100;
    if (isCrit()) {
        r.hurt_num = std::trunc(r.hurt_num * (1.5 + attr_buff.crit_hrut / 100));
        r.hurt_type = "暴击";
    }
    // Taken after the crit but before the hit point share below, so xx receives the shot plus the
    // magic rider and nothing from the other riders.
    double L = r.hurt_num;
    // Riders in the key order of attr: none of the attributes is one, so the buffs' order holds.
    if (attr_buff.atk_true > 0) {
        HitRecord t;
        t.hurt_num = attr_buff.atk_true;
        t.hurt_type = "真伤";
        send(t);
    }
    if (attr_buff.atk_max_hp > 0) {
        double share = attr_buff.atk_max_hp;
        if (share > 3) share = 3.2;
        r.hurt_num += static_cast<double>(get_player_hurt(moster_num("max_hp") * share / 100));
    }
    if (attr_buff.atk_mtk > 0) {
        HitRecord m;
        m.hurt_type = "魔力";
        m.hurt_num = static_cast<double>(get_player_hurt(attr.mtk * attr_buff.atk_mtk / 100));
        send(m);
        L += m.hurt_num;
    }
    send(r);
    if (xx_pct > 0) xx(env, L, xx_pct);
    if (env.hit().books.has(an().book_ultimate)) {
        HitRecord t;
        t.hurt_num = r.hurt_num * 0.7;
        t.hurt_type = "真伤";
        send(t);
    }
}

Musher::Musher(HeroEnv& e) : Partner(e, "Musher") {
    // _ready reads this flag later, so clearing it in the constructor is early enough to hold back
    // the animation.
    autostart_ = false;
    bind("atk", [this](const eng::Args&) { atk(); });
}

void Musher::atk() { sprite->play("atk"); }

}  // namespace hero
