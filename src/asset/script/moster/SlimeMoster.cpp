/*
 * Implements a target that measures damage instead of taking it. setShared fixes the record at one
 * hit point, _physics_process slides the slime to the hero, and attack then puts the hero into
 * attack mode. Each hurt packet passes through the damage bonuses and is added to info, which
 * meter_lines turns into text using the seconds counted since _ready. The fight ends through
 * press_end, as hp is not reduced by hits.
 */
#include "asset/script/moster/SlimeMoster.h"

#include <cmath>

#include "asset/main/Groups.h"
#include "asset/script/moster/Groups.h"
#include "asset/script/player/Groups.h"
#include "engine/SceneTree.h"
#include "util/Json.h"

using json = nlohmann::ordered_json;
using attrs::SetId;

SlimeMoster::SlimeMoster(BattleEnv& env) : BaseMoster(env, "SlimeMoster") {
    // The slime answers only hurt, clear and player_death of its group.
    for (const char* m : {"removeHp", "set_speed", "add_vfx"}) bind(m, [](const eng::Args&) {});
    panel_ = make_child<SlimePanel>(*this);
}

// Writes into the caller's record, unlike setData, which works on a copy and leaves its argument
// untouched. The meter restarts with every record, even one that is not an object.
void SlimeMoster::setShared(json& record) {
    info = Meter{};
    if (!record.is_object()) {
        BaseMoster::setData(record);
        return;
    }
    if (!record.contains("attr") || !record["attr"].is_object()) record["attr"] = json::object();
    // Written before data and the snapshot are copied, so the caller's record and both copies
    // agree.
    record["attr"]["max_hp"] = 1;
    record["attr"]["hp"] = 1;
    record["attr"]["def"] = 100;
    data = record;
    moster_temp_data = data;
    hp = 1;
    title = util::number_text(util::num(data, "lv", 1)) + "阶" + util::str(data, "quality");
    bar_max = 1;
    bar_value = 1;
    const json& node = data.contains("node") && data["node"].is_object() ? data["node"] : json::object();
    sprite->frames = env_.sprite_frames("moster_" + util::str(data, "anim"));
    sprite->offset = {util::num(node, "pos_x"), util::num(node, "pos_y")};
    double sz = util::num(node, "size", 1);
    sprite->scale = {sz, sz};
    sprite->flip_h = node.contains("is_flip") && node["is_flip"].is_boolean() && node["is_flip"].get<bool>();
    moster_status = MosterStatus::RUN;
    refresh_atk_rate();
    play("run");
}

void SlimeMoster::setData(const json& record) {
    json copy = record;
    setShared(copy);
}

void SlimeMoster::_ready() {
    add_to_group(groups::moster_hurt::group);
    env_.set_hero_atk(true);  // nothing else spawns while the slime comes in
    ready_ = true;
    // Each tick adds one second, the divisor of the damage per second line.
    env_.tree().start_timer(*this, 1.0, [this] { ++time; }, {.repeat = true});
}

void SlimeMoster::_physics_process(double dt) {
    if (!physics_on || moster_status == MosterStatus::DIE) return;
    velocity.y += 100;
    // Speed is added on every tick of the run animation, so the approach accelerates. Only x is
    // moved; the vertical speed is cleared unused.
    if (sprite->animation() == "run") velocity.x -= speed;
    position.x += velocity.x * dt;
    velocity.y = 0;
    eng::Node2D* h = env_.hero();
    // Without a hero the slime keeps sliding. On contact physics is switched off, so attack is
    // called once from here.
    if (h && global_position().x <= h->global_position().x + kContactGap) {
        physics_on = false;
        attack();
    }
}

void SlimeMoster::attack() {
    // The contact buff is named; the slime's name matches none. The state stays RUN: it never hits.
    play("idle");
    env_.tree().call_group(groups::player_hurt::attack_mode);
}

// Maps a damage kind to its counter. Unlisted kinds, crits among them, count as physical, while 撕咬
// enters the total alone.
const char* SlimeMoster::meter_field(const std::string& kind) {
    if (kind == "真伤") return "true";
    if (kind == "魔伤") return "skill";
    if (kind == "魔力" || kind == "魔力暴击") return "mtk";
    if (kind == "元素") return "ys";
    if (kind == "撕咬") return "";
    return "atk";
}

void SlimeMoster::hurt(const json& packet) {
    if (moster_status == MosterStatus::DIE) return;
    double a = boss_skill_2(std::trunc(util::num(packet, "hurt_num")));
    attrs::SetCounts sets = env_.sets();
    // With hp and max_hp both 1 this threshold holds for every hit.
    if (sets.has(SetId::AngelStigma, 4) && hp > attr_num("max_hp") * 0.7) a *= 1.45;
    if (sets.has(SetId::AngelRevelationEye, 4)) a *= 1.55;
    // A negative result counts as 1; exactly zero skips the metering but can still carry a status.
    if (a < 0) a = 1;
    const std::string kind = util::str(packet, "hurt_type", "无");
    if (a > 0) {
        // The bonuses build on each other and each is truncated: a 魔伤 hit of 100 under all three
        // becomes 115, then 155, then 240.
        if (has_status("气泡")) a += std::trunc(a * 0.15);
        if (has_status("秘术探察") && (kind == "魔伤" || kind == "魔力" || kind == "魔力暴击")) a += std::trunc(a * 0.35);
        if (has_status("天使启示")) a += std::trunc(a * 0.55);
        info.all += a;
        std::string f = meter_field(kind);
        if (f == "true") info.true_ += a;
        else if (f == "skill") info.skill += a;
        else if (f == "mtk") info.mtk += a;
        else if (f == "ys") info.ys += a;
        else if (f == "atk") info.atk += a;
        if (num_show()) {
            std::string colour;
            int column = 0;
            bool big = false;
            kind_style(kind, colour, column, big);
            // Overrides the column from kind_style, leaving two columns for the numbers.
            column = kind == "元素" || kind == "魔力暴击" ? 1 : 0;
            label("-" + util::number_text(a), colour, column, big, false);
        }
    }
    if (util::str(packet, "skill_type", "无") != "无") slime_status(packet);
    // hp has not changed, so the bar stays full.
    bar_value = hp;
}

// Handles 碎甲 and 眩晕 here and passes other statuses to the base class. A status already present is
// ignored, so a second stun does not lengthen the first.
void SlimeMoster::slime_status(const json& packet) {
    const std::string s = util::str(packet, "skill_type", "无");
    if (s != "碎甲" && s != "眩晕") {
        addMosterStatus(packet);
        return;
    }
    if (has_status(s)) return;
    const std::string img = util::str(packet, "img");
    env_.tree().call_group(groups::land::addMosterBuff, {img});
    showSkillTv(s, "");
    status_buff.push_back(s);
    if (s == "碎甲") return;  // no effect on the slime's record
    moster_status = MosterStatus::IDLE;
    play("idle");
    env_.tree().start_timer(*this, util::num(packet, "hurt_time"), [this, s, img] {
        remove_status(s);
        // If the fight ended during the stun, the icon was already cleared by removeAllBuff and
        // the die animation must not be replaced.
        if (moster_status == MosterStatus::DIE) return;
        // Entering ATK is harmless to the hero, since atk_cycle is empty.
        moster_status = MosterStatus::ATK;
        play("atk");
        env_.tree().call_group(groups::land::removeMosterBuff, {img});
    });
}

void SlimeMoster::press_end() {
    if (moster_status == MosterStatus::DIE) return;
    // Set first, so that a second press, late hits and a pending stun timer all stop at their DIE
    // checks.
    moster_status = MosterStatus::DIE;
    stop_anim();
    play("die");
    env_.tree().call_group(groups::player_hurt::hurt_over);
    env_.tree().call_group(groups::land::removeAllBuff);
}

std::vector<std::string> SlimeMoster::meter_lines() const {
    std::string per;
    if (info.all == 0) per = "0";
    else if (time == 0) per = get_hurt_string(info.all);
    else {
        double t = static_cast<double>(time);
        // A whole total gives a whole rate: 1000 over 3 seconds shows 333. Before the first tick
        // the total itself stands in, which avoids dividing by zero.
        double v = info.all == std::trunc(info.all) ? std::trunc(info.all / t) : info.all / t;
        per = get_hurt_string(v);
    }
    return {"总计伤害:" + get_hurt_string(info.all),  "物理伤害:" + get_hurt_string(info.atk),
            "魔力伤害:" + get_hurt_string(info.mtk),  "真实伤害:" + get_hurt_string(info.true_),
            "元素伤害:" + get_hurt_string(info.ys),   "魔力技能伤害:" + get_hurt_string(info.skill),
            "每秒伤害:" + per,                        "持续时间:" + std::to_string(time)};
}
