/*
 * Runs one monster from its record to its removal: setData builds stats and looks, physics walks
 * it to the hero, and from then on the end of an attack animation deals a blow. Orders such as
 * hurt or clear arrive through the moster_hurt group, and results leave as calls to the land,
 * player_hurt and walk_event groups. data is the live record that skills and statuses change,
 * while moster_temp_data is the snapshot their timers restore from, so setData must fill both
 * before the fight. moster_status gates the rest: DIE ends walking, blows, hits through hurt and
 * the drawing of name and bar.
 */
#include "asset/script/moster/BaseMoster.h"

#include <algorithm>
#include <cmath>

#include "asset/eventScene/NodeLabelItem.h"
#include "asset/main/Groups.h"
#include "asset/script/moster/Groups.h"
#include "asset/script/player/Groups.h"
#include "engine/Nodes2D.h"
#include "engine/Canvas.h"
#include "engine/SceneTree.h"
#include "platform/Platform.h"
#include "util/Json.h"
#include "util/Utils.h"

using json = nlohmann::ordered_json;
using attrs::SetId;

BaseMoster::BaseMoster(BattleEnv& env, std::string name) : eng::Node2D(std::move(name)), env_(env) {
    bind(groups::moster_hurt::hurt, [this](const eng::Args& a) { hurt(eng::arg_json(a, 0)); });
    bind(groups::moster_hurt::removeHp, [this](const eng::Args& a) { removeHp(eng::arg_num(a, 0)); });
    bind(groups::moster_hurt::set_speed, [this](const eng::Args& a) { set_speed(eng::arg_num(a, 0, 1.0)); });
    bind(groups::moster_hurt::add_vfx, [this](const eng::Args& a) { add_vfx(eng::arg_node(a, 0)); });
    bind(groups::moster_hurt::clear, [this](const eng::Args&) { clear(); });
    bind(groups::moster_hurt::player_death, [this](const eng::Args&) { player_death(); });
    sprite = make_child<eng::AnimatedSprite>("sprite");
    vfx_anchor = make_child<eng::Node2D>("vfx");
    // This signal paces the fight: on_anim_finished deals the blows and removes the monster after
    // its death animation.
    sprite->animation_finished.connect(*this, [this] { on_anim_finished(); });
}

bool BaseMoster::has_status(std::string_view s) const {
    return std::find(status_buff.begin(), status_buff.end(), s) != status_buff.end();
}
bool BaseMoster::has_buff(const std::string& s) const {
    return std::find(buff_array.begin(), buff_array.end(), s) != buff_array.end();
}
void BaseMoster::remove_status(const std::string& s) {
    status_buff.erase(std::remove(status_buff.begin(), status_buff.end(), s), status_buff.end());
}
double BaseMoster::attr_num(const char* key) const {
    return data.contains("attr") ? util::num(data["attr"], key) : 0.0;
}
// Copies the stored JSON value rather than a double, so a whole-number speed comes back whole;
// refresh_atk_rate treats the two differently. A key missing from the snapshot becomes 0.
void BaseMoster::restore_attr(const char* key) {
    if (moster_temp_data.contains("attr") && moster_temp_data["attr"].contains(key))
        data["attr"][key] = moster_temp_data["attr"][key];
    else
        set_attr(key, 0);
}
// A missing or non-boolean setting counts as on.
bool BaseMoster::num_show() {
    const json& st = env_.settings();
    return st.contains("num_show") && st["num_show"].is_boolean() ? st["num_show"].get<bool>() : true;
}
double BaseMoster::snap_attr(const char* key) const {
    return moster_temp_data.contains("attr") ? util::num(moster_temp_data["attr"], key) : 0.0;
}
// Gives 0 to 99, so a test such as "> 85" holds for 14 values in 100.
int64_t BaseMoster::draw100() { return env_.random().randi_mod(100); }

void BaseMoster::play(const std::string& anim) {
    if (!sprite->frames.has(anim)) {
        // Sets without this animation still cycle, so the fight goes on.
        eng::AnimInfo a;
        a.name = anim;
        a.frames = anim == "idle" ? 4 : 6;
        a.fps = anim == "die" ? 12 : 10;
        a.loop = anim != "die";
        sprite->frames.add(a);
    }
    // Set on each start, because setData swaps the whole frame set and the fallback above comes
    // with 10 frames a second.
    if (anim == "atk") sprite->frames.set_fps("atk", atk_fps);
    if (sprite->animation() == anim) sprite->set_animation("");  // restart from the first frame
    sprite->play(anim);
}

// Turns speed into attack frames a second, and so into the pace of blows, rounded to one decimal.
// A whole 1500 gives f = 1 and 12 frames; a real 1500.0 gives f = 1.5 and 15. Call it after a
// change of speed, or the animation keeps its old pace.
void BaseMoster::refresh_atk_rate() {
    double s = attr_num("speed");
    // A speed the builders left as a whole number divides as whole numbers (toward zero); a real
    // speed, even one with nothing after the point, divides exactly.
    bool whole = false;
    if (data.contains("attr") && data["attr"].is_object() && data["attr"].contains("speed"))
        whole = data["attr"]["speed"].is_number_integer();
    double f = whole ? std::trunc(s / 1000) : s / 1000;
    atk_fps = std::round(6 * (1 + f) * 10) / 10;
    if (sprite->frames.has("atk")) sprite->frames.set_fps("atk", atk_fps);
}

// Applies the hero's lasting cuts to the monster. It has to run before the snapshot is taken, so
// that a timer which restores a stat returns to the weakened value and not to the record's.
void BaseMoster::heroSkill() {
    attrs::SetCounts sets = env_.sets();
    if (sets.has(SetId::FgGodless, 2))
        for (const char* k : {"atk", "hp", "max_hp", "def"}) set_attr(k, attr_num(k) * 0.85);
    if (sets.has(SetId::FgHeatwave, 2)) {
        set_attr("speed", attr_num("speed") * 0.85);
        if (sets.has(SetId::FgHeatwave, 6)) set_attr("def", attr_num("def") * 0.75);
    }
    // With a value of 5, an attack of 1000 loses 1000 * 15 / 100 = 150 and stays at 850; hurt_num
    // keeps the 150 for the notice in _ready.
    if (auto v = env_.weaken_skill_value()) {
        hurt_num = attr_num("atk") * (10 + *v) / 100;
        set_attr("atk", attr_num("atk") - hurt_num);
    }
}

void BaseMoster::setData(const json& record) {
    // Without a usable record the monster removes itself and has the land group clear it, so no
    // empty monster joins the fight.
    if (!record.is_object()) {
        queue_free();
        env_.tree().call_group(groups::land::clearMoster);
        return;
    }
    data = record;
    if (!data.contains("attr") || !data["attr"].is_object()) data["attr"] = json::object();
    heroSkill();
    if (env_.hero_world() == World::DARK) speed = 10;
    // Taken after heroSkill and before any fight effect: this is the state that ending buffs
    // return to.
    moster_temp_data = data;
    // From here on the member hp is the life that falls, while the attribute of the same name
    // keeps the starting value for comparisons.
    hp = attr_num("hp");
    std::string q = util::str(data, "quality");
    title = util::number_text(util::num(data, "lv", 1)) + "阶" + q;
    // A grade not named here keeps the default colour. 深渊级 sets no colour but a walking speed,
    // which replaces the 10 of the dark world.
    if (q == "强化级") tint = "#006aff";
    else if (q == "精英级") tint = "#00ff04";
    else if (q == "BOSS级") tint = "#eb00ff";
    else if (q == "深渊级") speed = 3;
    bar_max = attr_num("hp");
    bar_value = hp;
    // Without a node object an empty one stands in, and the lookups fall back to their defaults,
    // such as size 1 and a title at -60.
    const json& node = data.contains("node") && data["node"].is_object() ? data["node"] : json::object();
    sprite->frames = env_.sprite_frames("moster_" + util::str(data, "anim"));
    sprite->offset = {util::num(node, "pos_x"), util::num(node, "pos_y")};
    double sz = util::num(node, "size", 1);
    sprite->scale = {sz, sz};
    sprite->flip_h = node.contains("is_flip") && node["is_flip"].is_boolean() && node["is_flip"].get<bool>();
    title_y = util::num(node, "title_y", -60);
    moster_status = MosterStatus::RUN;
    refresh_atk_rate();
    play("run");
    if (env_.sets().has(SetId::FgBurner, 6)) {
        env_.tree().start_timer(*this, kBurnSeconds, [this] {
            hp -= env_.battle_attr().max_hp;
            showSkillTv("燃烧：" + get_hurt_string(hp), "#A52A2A");
        }, {.repeat = true});
    }
}

void BaseMoster::_ready() {
    if (env_.sets().has(SetId::LavaArcherSoul, 6)) speed = env_.hero_world() == World::DARK ? 2 : 3;
    add_to_group(groups::moster_hurt::group);
    // The notices read their values when the timer fires, so hurt_num counts as setData left it by
    // then.
    env_.tree().start_timer(*this, 0.5, [this] {
        if (hurt_num > 0) showSkillTv("削弱攻击-" + std::to_string(static_cast<int64_t>(hurt_num)), "#9f13af");
        if (env_.sets().has(SetId::FgGodless, 2)) showSkillTv("目中无神属性削弱！", "#9f13af");
    });
    ready_ = true;
    startup_kind();
}

void BaseMoster::_physics_process(double dt) {
    if (!physics_on || moster_status == MosterStatus::DIE) return;
    velocity.y += 100;
    // speed is added on each tick, so it works as an acceleration: with speed 3 the velocity is
    // -30 after ten ticks. Changing speed later does not take back velocity already gained.
    if (moster_status == MosterStatus::RUN) velocity.x -= speed;
    position.x += velocity.x * dt;
    velocity.y = 0;  // slides along the floor
    eng::Node2D* h = env_.hero();
    if (h && global_position().x <= h->global_position().x + kContactGap) {
        // Switching physics off ends the walk and makes this contact start the attack a single
        // time.
        physics_on = false;
        attack();
    }
}

void BaseMoster::on_anim_finished() {
    if (is_queued_for_deletion()) return;
    if (sprite->animation() == "die") {
        queue_free();
        return;
    }
    // A stunned monster is IDLE, so an animation ending then deals no blow.
    if (moster_status == MosterStatus::ATK) atk_cycle();
}

void BaseMoster::attack() {
    if (hp <= 0) return;
    if (util::str(data, "name") == "流放的落魄勇者") {
        showSkillTv("勇者的光辉", "#A52A2A");
        set_attr("atk", attr_num("atk") * 1.3);
        // The boost of 1.3 lasts three seconds; the snapshot's attack is then put back instead of
        // dividing, which leaves no rounding behind.
        env_.tree().start_timer(*this, 3.0, [this] { set_attr("atk", snap_attr("atk")); });
    }
    moster_status = MosterStatus::ATK;
    play("atk");
    // Remembers that the hero was reached, so the end of a stun resumes attacking instead of
    // walking.
    is_atk_start = true;
    env_.tree().call_group(groups::player_hurt::attack_mode);
}

double BaseMoster::get_moster_hurt(const json& record, double hero_def) {
    return static_cast<double>(Utils::get_moster_hurt(record, hero_def));
}

// One blow. The hero's defence is read anew for it, so changes during the fight count at once.
// Under 干扰 the boss skills are skipped and the plain amount goes out.
void BaseMoster::atk_cycle() {
    double amount = get_moster_hurt(data, env_.battle_attr().def);
    if (!has_status("干扰")) amount = boss_skill(amount);
    env_.tree().call_group(groups::player_hurt::hurt, {amount, std::string("基础")});
}

double BaseMoster::boss_skill(double amount) {
    const std::string name = util::str(data, "name");
    const std::string red = "#A52A2A";
    if (name == "丛林猎杀者") {
        // The second draw happens only if the first fails: 14 in 100 give the 1.5 blow, and 15 in
        // 100 of the other 86, about 13 in 100, the 2.5 one.
        if (draw100() > 85) {
            showSkillTv("穿刺长矛", red);
            amount *= 1.5;
        } else if (draw100() < 15) {
            showSkillTv("秘技▪穿心矛", "#9932CC");
            amount *= 2.5;
        }
    } else if (name == "怒海操纵者") {
        if (draw100() > 70) {
            showSkillTv("咆哮巨浪", red);
            amount *= 1.7;
        }
    } else if (name == "魂武士") {
        if (draw100() > 80) {
            showSkillTv("斩", red);
            amount *= 2;
        }
        // Rolled after the amount was computed, so a buff won here strengthens the next blow and
        // not this one.
        self_buff_roll();
    } else if (name == "白银守卫者") {
        self_buff_roll();
    } else if (name == "火焰操纵者") {
        showSkillTv("火焰", red);
        // Adds 5 percent of the hero's hp: with 2000 left the blow grows by 100.
        amount += env_.battle_attr().hp * 0.05;
    } else if (name == "黑暗大法师") {
        // ms comes from boss_skill_2, which sets it to 15 percent of the latest hit taken: after a
        // hit of 1000 this blow gains 150.
        amount += ms;
    } else if (name == "主宰者") {
        self_buff_roll();
        if (draw100() > 72) {
            showSkillTv("世界终结者！", red);
            amount *= 3.8;
        }
    }
    return amount;
}

// Rolls for a timed buff of the monster's own. The name in buff_array acts as a lock: while it is
// there the same buff cannot start again, so its factor does not pile up, and the timer both
// restores the stat and frees the name.
void BaseMoster::self_buff_roll() {
    const std::string name = util::str(data, "name");
    const std::string red = "#A52A2A";
    // The timers capture this by value, since they fire long after the function has returned.
    auto end_buff = [this](const std::string& b) {
        buff_array.erase(std::remove(buff_array.begin(), buff_array.end(), b), buff_array.end());
    };
    if (name == "魂武士") {
        if (draw100() > 80) {
            // Ends the roll altogether: with 破 running, a draw that hits it does not go on to try
            // 魂.
            if (has_buff("破")) return;
            showSkillTv("破", red);
            buff_array.push_back("破");
            set_attr("atk", attr_num("atk") * 1.15);
            refresh_atk_rate();
            env_.tree().start_timer(*this, 3.0, [this, end_buff] {
                set_attr("atk", snap_attr("atk"));
                refresh_atk_rate();
                end_buff("破");
            });
        } else if (draw100() > 80) {
            if (has_buff("魂")) return;
            showSkillTv("魂", red);
            buff_array.push_back("魂");
            set_attr("speed", attr_num("speed") * 1.5);
            refresh_atk_rate();
            env_.tree().start_timer(*this, 2.0, [this, end_buff] {
                // restore_attr and not snap_attr, so that a whole speed stays whole for the rate
                // computed next.
                restore_attr("speed");
                refresh_atk_rate();
                end_buff("魂");
            });
        }
    } else if (name == "白银守卫者") {
        if (draw100() > 70 && !has_buff("主宰者庇护")) {
            showSkillTv("主宰者庇护", red);
            buff_array.push_back("主宰者庇护");
            set_attr("def", attr_num("def") * 1.5);
            env_.tree().start_timer(*this, 3.0, [this, end_buff] {
                set_attr("def", snap_attr("def"));
                end_buff("主宰者庇护");
            });
        }
    } else if (name == "主宰者") {
        if (draw100() > 85 && !has_buff("强化")) {
            showSkillTv("强化", red);
            buff_array.push_back("强化");
            set_attr("atk", attr_num("atk") * 1.5);
            // The 3000 adds three full steps to the attack rate: a whole speed of 1500 becomes
            // 4500 and 12 frames a second become 30. A missing speed is created as null here and
            // ends up as 3000 through the second branch.
            json& sp = attr()["speed"];
            if (sp.is_number_integer()) sp = sp.get<int64_t>() + 3000;  // a whole speed stays whole
            else sp = attr_num("speed") + 3000;
            refresh_atk_rate();
            env_.tree().start_timer(*this, 5.0, [this, end_buff] {
                set_attr("atk", snap_attr("atk"));
                restore_attr("speed");
                refresh_atk_rate();
                end_buff("强化");
            });
        }
    }
}

double BaseMoster::other_buff(double a) {
    if (data.contains("other_attr") && data["other_attr"].is_object() && data["other_attr"].contains("hurt_exempt")) {
        // The exemption is a percentage capped at 99, so some damage gets through: with 150
        // entered, a hit of 1000 still leaves 10.
        double f = std::min(0.99, util::num(data["other_attr"]["hurt_exempt"]) / 100);
        a -= a * f;
    }
    return a;
}

// Reduces a hit by game mode and by the boss's own protection. Modes other than 2 and 3 change
// nothing, and 干扰 switches off the boss part, so the hit lands unreduced by it.
double BaseMoster::boss_skill_2(double a) {
    double md = util::num(env_.role(), "mode", 1);
    if (md == 2) a *= 0.95;
    else if (md == 3) a *= 0.85;
    if (!has_status("干扰")) {
        const std::string name = util::str(data, "name");
        if (name == "荒漠领主") {
            a *= 0.95;
        } else if (name == "黑暗大法师") {
            ms = a * 0.15;
            // hp is still the life before this hit, so the hit that crosses the half does not set
            // this off; the next one does. 秘术 is not taken out of buff_array again, which makes
            // the stronger attack a one-time change that lasts.
            if (!has_buff("秘术") && hp < attr_num("hp") / 2) {
                buff_array.push_back("秘术");
                showSkillTv("秘术", "#A52A2A");
                set_attr("atk", attr_num("atk") * 1.5);
            }
        } else if (name == "主宰者") {
            a *= 0.65;
        }
    }
    return std::trunc(a);
}

// Takes one hit through fixed stages: exemption, mode and boss reduction, the hero's set bonuses,
// penetration, then the monster's statuses. For example 1000 with an exemption of 20 becomes 800,
// mode 2 makes it 760, and an atk_pass of 10 raises it to 836. The stages multiply and partly
// truncate, so their order affects the result.
void BaseMoster::hurt(const json& packet) {
    if (moster_status == MosterStatus::DIE) return;
    double a = std::trunc(util::num(packet, "hurt_num"));
    a = other_buff(a);
    a = boss_skill_2(a);
    attrs::SetCounts sets = env_.sets();
    // Compares the life before the hit, so a blow that itself brings the monster below 70 percent
    // still gets the bonus.
    if (sets.has(SetId::AngelStigma, 4) && hp > attr_num("max_hp") * 0.7) a *= 1.45;
    if (sets.has(SetId::AngelRevelationEye, 4)) a *= 1.55;
    if (env_.hero_world() == World::DARK && env_.hero_anim() == "skill_4") a *= 0.63;
    const std::string kind = util::str(packet, "hurt_type", "无");
    const attrs::BuffMap& buff = env_.battle_buff();
    // Matches each kind containing this character, such as 魔伤, 魔力 and 魔力暴击. 真伤 gets neither
    // penetration, and the remaining kinds use atk_pass.
    if (kind.find("魔") != std::string::npos) {
        if (buff.mtk_pass > 0) a += a * buff.mtk_pass / 100;
    } else if (kind != "真伤") {
        if (buff.atk_pass > 0) a += a * buff.atk_pass / 100;
    }
    if (sets.has(SetId::SwDestroyer, 6) && kind == "真伤") a *= 2;
    // A negative result becomes 1. A result of exactly 0 stays 0: no life is lost and no number
    // shown, yet the packet's status is still applied below.
    if (a < 0) a = 1;
    if (a > 0) {
        // The bonuses build on one another: a 魔伤 hit of 100 becomes 115 with 气泡, 155 with 秘术探察 on
        // top and 240 with 天使启示 as well.
        if (has_status("气泡")) a += std::trunc(a * 0.15);
        if (has_status("秘术探察") && (kind == "魔伤" || kind == "魔力" || kind == "魔力暴击")) a += std::trunc(a * 0.35);
        if (has_status("天使启示")) a += std::trunc(a * 0.55);
        hp -= a;
        if (num_show()) {
            std::string colour;
            int column = 0;
            bool big = false;
            kind_style(kind, colour, column, big);
            label("-" + get_hurt_string(a), colour, column, big, false);
        }
    }
    // Added after the damage, so a status that raises damage begins to count with the next hit.
    if (util::str(packet, "skill_type", "无") != "无") addMosterStatus(packet);
    bar_value = hp;
    // Ends a monster left at 15 percent or less, for example 1500 of 10000. The name pushed into
    // status_buff is not removed again, so this happens once, even for a boss that rises again
    // below.
    if (sets.has(SetId::AngelStigma, 6) && !has_status("审判处决") && hp > 0 && hp <= attr_num("max_hp") * 0.15) {
        status_buff.push_back("审判处决");
        hp = 0;
        showSkillTv("审判处决", "#FFD700");
        bar_value = 0;
    }
    if (hp <= 0) {
        // The second life of this boss. boss_hf is used up first, so the next fall goes on to
        // m_death. Attack and defence each gain 55 percent of their snapshot value: 1000 becomes
        // 1550 if nothing else had changed it.
        if (util::str(data, "name") == "主宰者" && boss_hf > 0) {
            boss_hf = 0;
            hp = snap_attr("hp");
            set_attr("atk", attr_num("atk") + snap_attr("atk") * 0.55);
            set_attr("def", attr_num("def") + snap_attr("def") * 0.55);
            return;
        }
        if (moster_status != MosterStatus::DIE) m_death();
    }
}

// Puts a status on the monster and arranges its end. One that is already active is ignored, so a
// repeat neither stacks nor extends it. The image name is passed to the land group twice, to add
// the icon and later to remove that same icon.
void BaseMoster::addMosterStatus(const json& packet) {
    const std::string s = util::str(packet, "skill_type", "无");
    if (has_status(s)) return;
    const std::string img = util::str(packet, "img");
    env_.tree().call_group(groups::land::addMosterBuff, {img});
    showSkillTv(s, "");
    status_buff.push_back(s);
    double num = util::num(packet, "hurt_type_num");
    double secs = util::num(packet, "hurt_time");
    auto& tree = env_.tree();
    // Copied into the timers together with the status and image names, so each timer ends its own
    // status even after others have started.
    auto end_with_icon = [this, s, img](const std::string& text) {
        if (!text.empty()) showSkillTv(text, "");
        remove_status(s);
        env_.tree().call_group(groups::land::removeMosterBuff, {img});
    };
    if (s == "碎甲") {
        // No timer here: the name stays in status_buff, so this cut in defence is made once and
        // does not run out by itself.
        set_attr("def", attr_num("def") - num);
    } else if (s == "破甲") {
        set_attr("def", attr_num("def") - num);
        tree.start_timer(*this, secs, [this, end_with_icon] {
            set_attr("def", snap_attr("def"));
            end_with_icon("破甲状态结束");
        });
    } else if (s == "缓速") {
        // num is a percentage, with 200 as the floor: a speed of 1000 slowed by 30 becomes 700,
        // slowed by 90 it stops at 200. The rate is computed again so that the attack animation
        // slows at once.
        set_attr("speed", std::max(200.0, attr_num("speed") * (1 - num / 100)));
        refresh_atk_rate();
        tree.start_timer(*this, secs, [this, end_with_icon] {
            restore_attr("speed");
            refresh_atk_rate();
            end_with_icon("缓速状态结束");
        });
    } else if (s == "干扰") {
        tree.start_timer(*this, secs, [end_with_icon] { end_with_icon(""); });
    } else if (s == "眩晕") {
        // IDLE takes away both the push of the walk and the blows until the timer ends.
        moster_status = MosterStatus::IDLE;
        play("idle");
        tree.start_timer(*this, secs, [this, s, img] {
            if (hp <= 0) return;  // the death's removeAllBuff takes the icon
            remove_status(s);
            // A monster that reached the hero while stunned has already been set to ATK by
            // attack(), and restarting its animation here would delay the blow.
            if (moster_status != MosterStatus::DIE && moster_status != MosterStatus::ATK) {
                moster_status = is_atk_start ? MosterStatus::ATK : MosterStatus::RUN;
                play(is_atk_start ? "atk" : "run");
            }
            env_.tree().call_group(groups::land::removeMosterBuff, {img});
        });
    } else if (s == "气泡") {
        // This status and the next run for fixed times of 2 and 3 seconds; the packet's hurt_time
        // does not count for them.
        tree.start_timer(*this, 2.0, [end_with_icon] { end_with_icon(""); });
    } else if (s == "秘术探察") {
        tree.start_timer(*this, 3.0, [end_with_icon] { end_with_icon(""); });
    }
}

void BaseMoster::set_angel_revelation(double seconds) {
    // A second call while it runs changes nothing, so the first duration stands.
    if (has_status("天使启示")) return;
    status_buff.push_back("天使启示");
    showSkillTv("天使启示", "#FFD700");
    env_.tree().start_timer(*this, seconds, [this] { remove_status("天使启示"); });
}

void BaseMoster::removeHp(double amount) {
    if (hp > 0) {
        hp -= amount;
        bar_value = hp;
    }
}

void BaseMoster::set_speed(double factor) {
    // Factors multiply: 0.5 sent twice leaves a quarter of the speed. Once speed falls below 0.001
    // later factors are ignored, so a factor of 0 cannot be undone by another call.
    if (speed >= 0.001) speed *= factor;
}

void BaseMoster::add_vfx(eng::Node* effect) {
    if (!effect || !vfx_anchor) return;
    std::unique_ptr<eng::Node> owned;
    // remove_child hands over the ownership, which then moves to the anchor. An effect without a
    // parent has no owner to take it from and is left alone.
    if (effect->parent()) owned = effect->parent()->remove_child(effect);
    if (owned) vfx_anchor->add_child(std::move(owned));
}

void BaseMoster::clear() { queue_free(); }

void BaseMoster::m_death() {
    // Set before the group calls go out, so a hit that arrives while they run returns at the top
    // of hurt instead of counting a second death.
    moster_status = MosterStatus::DIE;
    count_kill();
    const json& role = env_.role();
    auto& tree = env_.tree();
    tree.call_group(groups::land::win, {data});
    if (util::str(data, "quality") == "领主级") {
        if (env_.hero_world() == World::DARK) {
            double lv = util::num(data, "lv");
            // Progress moves on only from the highest layer reached: with dark_map_max at 5 the
            // level must be 1050. The division is done in reals, so level 1055 gives 5.5 and does
            // not match.
            if (role.is_object() && util::num(role, "dark_map_max", 1) == (lv - 1000) / 10) {
                env_.advance_dark_map();
                env_.toast("前往下一层进度！");
                tree.call_group(groups::walk_event::reload);
            }
        } else {
            tree.call_group(groups::walk_event::walkOver);
        }
    }
    stop_anim();
    // The node lives on until this animation ends, when on_anim_finished frees it.
    play("die");
    tree.call_group(groups::player_hurt::hurt_over);
    tree.call_group(groups::land::removeAllBuff);
}

void BaseMoster::count_kill() { env_.count_kill(); }

// Ends the monster because the hero fell, without going through m_death: no kill is counted and no
// win announced. DIE stops it at once, while the icons and the node go a second later.
void BaseMoster::player_death() {
    moster_status = MosterStatus::DIE;
    stop_anim();
    env_.tree().start_timer(*this, 1.0, [this] {
        env_.tree().call_group(groups::land::removeAllBuff);
        queue_free();
    });
}

// Maps a damage kind to its colour, column and size. An empty colour leaves the label's own
// default. showTv searches the same table by colour, so two kinds sharing one colour would make it
// pick the earlier.
void BaseMoster::kind_style(const std::string& kind, std::string& colour, int& column, bool& big) {
    big = false;
    if (kind == "真伤") { colour = "#FFFFFF"; column = 2; }
    else if (kind == "元素") { colour = "#DDA0DD"; column = 2; }
    else if (kind == "魔伤") { colour = "#8d01ff"; column = 1; big = true; }
    else if (kind == "撕咬") { colour = "#DC143C"; column = 1; big = true; }
    else if (kind == "魔力") { colour = "#00BFFF"; column = 1; }
    else if (kind == "魔力暴击") { colour = "#40E0D0"; column = 1; }
    else if (kind == "暴击") { colour = "#FFFF00"; column = 0; }
    else { colour = ""; column = 0; }
}

void BaseMoster::label(const std::string& text, const std::string& colour, int column, bool big, bool skill) {
    auto* l = make_child<NodeLabelItem>();
    if (!colour.empty()) l->colour = colour;
    // Spread over the column's text box; a counter keeps it off the game's random draws.
    ++label_seq_;
    // 37 shares no factor with 40, nor 17 with 30, so the offsets pass through every value before
    // repeating. The first label gets 37 and 17, the second 34 and 4.
    double jx = static_cast<double>((label_seq_ * 37) % 40), jy = static_cast<double>((label_seq_ * 17) % 30);
    double x = skill ? -40 + 2 * jx : -60 + column * 60 + jx;
    // Both boxes sit above the name and life bar, however high a big monster carries them.
    const double name_top = title_y - kTitleGap;
    // (a big number is 33 px high and jy lifts it at most 29 px; a skill text goes above the numbers)
    const double tall = NodeLabelItem::kShowFont * 1.5;
    // A smaller y is higher up, so min picks the higher of the usual place and the spot just above
    // the name. A skill text sits at least 50 px over the numbers' base line.
    double y = skill ? std::min(-170.0, name_top - tall - 55) : std::min(-120.0, name_top - tall - 2) - jy;
    l->position = {x, y};
    if (big) { l->scale_k = 1.5; l->z_index = 1; }
    env_.tree().call_deferred(l, skill ? "_on_skill_show" : "_on_show", {text});
}

void BaseMoster::showSkillTv(const std::string& text, const std::string& colour) { label(text, colour, 0, false, true); }

// Shows a number in a given colour. The match is exact and case counts, so a colour outside the
// table, or written in other case, falls to column 0 at normal size.
void BaseMoster::showTv(const std::string& text, const std::string& colour) {
    std::string c;
    int column = 0;
    bool big = false;
    // The column follows the colour the caller chose.
    for (const char* k : {"真伤", "元素", "魔伤", "撕咬", "魔力", "魔力暴击", "暴击"}) {
        std::string kc;
        int col;
        bool b;
        kind_style(k, kc, col, b);
        if (kc == colour) { column = col; big = b; break; }
    }
    label(text, colour, column, big, false);
}

std::string BaseMoster::label_text() const {
    // An agile monster's name carries its grade ("哥布林普通级▪敏捷型"), which the title already shows.
    std::string name = util::str(data, "name");
    const std::string q = util::str(data, "quality");
    // Only the grade is cut, so the example reads "哥布林▪敏捷型". A name that begins with its grade is
    // kept whole, since cutting there would leave nothing before the mark.
    if (!q.empty())
        if (size_t at = name.find(q + "▪"); at != std::string::npos && at > 0) name.erase(at, q.size());
    return title + " " + name;
}

// Shortens from 10000 up, to two decimals: 12340 becomes 12.34K, 2500000 becomes 2.5M and
// 250000000 becomes 2.5亿. Negative values fall under the first test and are written out in full.
std::string BaseMoster::get_hurt_string(double v) {
    auto r2 = [](double x) { return std::floor(x * 100 + 0.5) / 100; };
    if (v < 10000) return util::number_text(v);
    if (v < 1000000) return util::number_text(r2(v / 1000)) + "K";
    if (v < 100000000) return util::number_text(r2(v / 1000000)) + "M";
    return util::number_text(r2(v / 100000000)) + "亿";
}

// Replaces the walk of the base class with a plain fall: this kind gathers 20 of downward velocity
// a tick until floor_y holds it, and neither moves sideways nor starts an attack from here.
void Moster::_physics_process(double dt) {
    velocity.y += 20;
    position.y += velocity.y * dt;
    if (position.y >= floor_y) {
        position.y = floor_y;
        velocity.y = 0;
    }
}

void BaseMoster::_draw() {
    eng::Canvas* c = tree() ? tree()->canvas : nullptr;
    if (!c || moster_status == MosterStatus::DIE) return;
    eng::Vec2 p = global_position();
    const double w = 90, h = 8;
    double y = p.y + title_y;
    eng::Color tc = tint.empty() ? eng::Color{} : NodeLabelItem::parse_colour(tint);
    // The name stays on screen while the monster walks in from past the edge.
    const std::string name = label_text();
    const eng::Vec2 ts = c->text_size(name, kTitleFont);
    const double right = c->screen_size().x - ts.x - 2;
    // The right limit is applied first and the left one last, so a name wider than the screen
    // keeps its beginning visible at x = 2.
    const double x = std::max(2.0, std::min(p.x - ts.x / 2, right));
    c->draw_text_outlined(name, {x, y - kTitleGap}, kTitleFont, tc, eng::Label::edge_for(tc));
    c->draw_rect({{p.x - w / 2, y}, {w, h}}, eng::Color::rgba8(40, 40, 40, 200));
    // Clamped because life can fall below zero on a heavy hit; a maximum of 0 gives an empty bar
    // instead of a division by zero. With 250 of 1000 left, the red part is 22.5 of 90 px wide.
    double k = bar_max > 0 ? std::clamp(bar_value / bar_max, 0.0, 1.0) : 0;
    c->draw_rect({{p.x - w / 2, y}, {w * k, h}}, eng::Color::rgba8(220, 40, 40));
}
