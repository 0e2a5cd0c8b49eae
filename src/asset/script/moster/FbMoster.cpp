/*
 * Runs a dungeon monster from its record to its death. setData takes the record and starts the
 * approach, the sprite's frame signal lands the blows through on_frame, and hurt shrinks incoming
 * packets before the base class handles them. m_death then rolls the loot, rebuilds the hero's
 * battle copy and tells the battlefield to move on, in that order. LegMoster adds a second roll to
 * a death, while AngelMoster replaces the drop and shifts its sprite during attacks.
 */
#include "asset/script/moster/FbMoster.h"

#include <algorithm>
#include <cmath>

#include "asset/main/Groups.h"
#include "asset/script/moster/Groups.h"
#include "asset/script/player/Groups.h"
#include "database/Groups.h"
#include "engine/SceneTree.h"
#include "platform/Platform.h"
#include "util/Json.h"

using json = nlohmann::ordered_json;

FbMoster::FbMoster(BattleEnv& env, std::string name, std::string set, std::string sheet)
    : BaseMoster(env, std::move(name)), set_(std::move(set)), sheet_(std::move(sheet)) {
    // Blows hang on this signal, since atk_cycle is empty here; without the connection the monster
    // would attack without dealing damage.
    sprite->frame_changed.connect(*this, [this](int f) { on_frame(f); });
}

// Searches the name of the current dungeon record, not the monster's own name.
bool FbMoster::name_has(const char* word) const {
    return util::str(env_.now_fb(), "name").find(word) != std::string::npos;
}

std::string FbMoster::title_level() const { return util::number_text(util::num(data, "lv", 1)) + "阶"; }

// Replaces the base handling for object records; anything else goes to BaseMoster unchanged.
void FbMoster::setData(const json& record) {
    if (!record.is_object()) {
        BaseMoster::setData(record);
        return;
    }
    data = record;
    if (!data.contains("attr") || !data["attr"].is_object()) data["attr"] = json::object();
    // Runs once attr is sure to be an object and before the snapshot, hp and bar are taken, so
    // whatever it changes in data carries into them.
    heroSkill();
    bool boss = data.contains("is_boss") && data["is_boss"].is_boolean() && data["is_boss"].get<bool>();
    // The look is the kind's own: no sprite, placement, tint or approach value from the record.
    sprite->frames = env_.sprite_frames(sheet_for(boss));
    moster_temp_data = data;
    hp = attr_num("hp");
    title = title_level() + util::str(data, "quality");
    bar_max = attr_num("hp");
    bar_value = hp;
    moster_status = MosterStatus::RUN;
    refresh_atk_rate();
    play("run");
}

void FbMoster::startup_kind() { add_to_group(groups::fb_moster::group); }

// Scales a copy of the packet by the kind's intake factor: a hit of 1000 arrives as 300 here and
// as 250 on an angel.
void FbMoster::hurt(const json& packet) {
    json p = packet;
    if (p.is_object()) p["hurt_num"] = util::num(p, "hurt_num") * intake_factor();
    BaseMoster::hurt(p);
}

void FbMoster::atk_cycle() {}

void FbMoster::on_frame(int frame) {
    // The signal fires for other animations too, and may still fire for a dead monster waiting to
    // be freed, hence all three checks.
    if (is_queued_for_deletion() || moster_status != MosterStatus::ATK || sprite->animation() != "atk") return;
    if (frame != 3 && frame != 9) return;
    // Defence is read from the battle copy at each blow, so a defence buff running at that moment
    // counts.
    double amount = get_moster_hurt(data, env_.battle_attr().def);
    if (!has_status("干扰")) amount = boss_skill(amount);
    env_.tree().call_group(groups::player_hurt::hurt, {amount, std::string("基础")});
}

void FbMoster::drop() {
    int64_t bonus = name_has("上神") ? 20 : 0;
    // Rolls 0 to 6 of 0..99 pass, a 7 in 100 chance. An empty result from the creation ends the
    // drop silently.
    if (env_.random().randi_mod(100) >= 7) return;
    auto item = env_.create_equ_tz(set_, "神器", bonus, json::array(), util::whole(env_.now_fb(), "id"));
    if (!item) return;
    for (int i = 0; i < 3; ++i) env_.toast("拾取到 " + util::str(*item, "name"));
}

void LegMoster::extra_drop() {
    bool boss = data.contains("is_boss") && data["is_boss"].is_boolean() && data["is_boss"].get<bool>();
    if (!boss || !name_has("上神")) return;
    // The chance is rolled only for a boss in a matching dungeon; 0 to 9 of 0..99 wins the key.
    if (env_.random().randi_mod(100) >= kSealKeyChance) return;
    env_.append_bag(kSealKey, 1);
    env_.toast("拾取到 " + env_.goods_name(kSealKey));
}

void FbMoster::renew_battle_attr(BattleEnv& env) {
    attrs::BattleAttr& b = env.battle_attr();
    // Saved first because b refers to the live battle copy, which is overwritten just below.
    const double life = b.hp, max_life = b.max_hp, max_mp = b.max_mp;
    const attrs::CombatAttr d = env.derived_attr();
    // Starting again from the derived attributes keeps debuffs from compounding over fights: 1000
    // attack with a 0.2 debuff is 800 in every fight.
    b = attrs::BattleAttr(d);
    b.max_mp = max_mp;
    env.battle_buff() = env.derived_buff();
    b.hp = life;
    b.max_hp = max_life;
    const json& debuff = env.now_fb().is_object() && env.now_fb().contains("debuff") ? env.now_fb()["debuff"] : json();
    if (debuff.is_object()) {
        for (auto it = debuff.begin(); it != debuff.end(); ++it) {
            if (!it->is_number()) continue;
            const double v = it->get<double>();
            const std::string& k = it.key();
            if (k == "atk") b.atk = d.atk * (1 - v);
            else if (k == "def") b.def = d.def * (1 - v);
            else if (k == "speed") b.speed = d.speed * (1 - v);
            else if (k == "crit") b.crit = d.crit * (1 - v);
        }
        // Caps can lower a value but not raise it. They run after the debuffs, so speed_max limits
        // the already slowed speed; an xx_max of 0.3 limits lifesteal to 30.
        auto cap = [&debuff](const char* key, double& value, double scale) {
            auto it = debuff.find(key);
            if (it != debuff.end() && it->is_number()) value = std::min(value, it->get<double>() * scale);
        };
        attrs::BuffMap& buff = env.battle_buff();
        cap("speed_max", b.speed, 1);
        // xx_max is a fraction, as the run's opening copy reads it; lifesteal is in percent points.
        cap("xx_max", buff.atk_hf_xx, 100);
        cap("atk_def_max", buff.atk_def, 1);
        cap("hurt_exempt_max", buff.hurt_exempt, 1);
    }
    env.tree().call_group(groups::role_data::top_bar_reload);
}

void FbMoster::m_death() {
    moster_status = MosterStatus::DIE;
    drop();
    extra_drop();
    // Must come before is_fb_next, so that the next fight starts from the renewed attributes.
    renew_battle_attr(env_);
    env_.tree().call_group(groups::player_hurt::hurt_over);
    env_.tree().call_group(groups::land::is_fb_next);
    queue_free();
}

// ---- angel ----------------------------------------------------------------------------------------

std::string AngelMoster::title_level() const { return "Lv." + util::number_text(util::num(data, "lv", 1)); }

// Takes the resting position anew, because every later shift is measured from it.
void AngelMoster::setData(const json& record) {
    FbMoster::setData(record);
    sprite_base = sprite->position;
}

void AngelMoster::startup_kind() {
    sprite_base = sprite->position;
    FbMoster::startup_kind();
}

void AngelMoster::atk_cycle() { sprite->position = sprite_base; }

// Sets an absolute position each frame instead of adding to it, so the lunge cannot drift: a base
// x of 20 gives -80 while attacking and 20 again afterwards.
void AngelMoster::_process(double) {
    bool lunging = moster_status == MosterStatus::ATK && sprite->animation() == "atk" && sprite->is_playing();
    sprite->position = lunging ? eng::Vec2{sprite_base.x + ATTACK_SHIFT_X, sprite_base.y} : sprite_base;
}

void AngelMoster::drop() {
    int64_t bonus = name_has("上神") ? 60 : 20;
    if (env_.random().randi_mod(100) >= 7) return;
    // A second roll after the 7 in 100: 5 in 100 of the drops are 远古, about 0.35 in 100 kills.
    std::string quality = env_.random().randi_mod(100) < 5 ? "远古" : "神器";
    auto item = env_.create_equ_tz(set_, quality, bonus, json::array(), util::whole(env_.now_fb(), "id"));
    if (!item) {
        env_.toast("已丢弃过滤装备");
        return;
    }
    for (int i = 0; i < 3; ++i) env_.toast("掉落了 " + util::str(*item, "name"));
}
