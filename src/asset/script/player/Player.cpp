/*
 * Runs the hero through one battle after another in answer to group messages. wait_atk builds
 * fresh scripts and applies the start bonuses to the battle copy in env, attack_mode marks
 * contact, and from then on sprite frames drive the attack script while hurt takes the monster's
 * hits. hurt_over drops the scripts and resets the battle state; call_death plays the death
 * sequence and reaches hurt_over later. Delayed callbacks may wake in another battle, so those
 * that touch battle state compare a saved token, serial or epoch first.
 */
#include "asset/script/player/Player.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "asset/YsAsset/Groups.h"
#include "asset/main/Groups.h"
#include "asset/script/moster/Groups.h"
#include "asset/script/player/AtkHeal.h"
#include "asset/script/player/Groups.h"
#include "asset/script/player/HeroFormulas.h"
#include "asset/script/player/Names.h"
#include "asset/script/player/RoleTalentSkill.h"
#include "asset/script/player/TalentBuff.h"
#include "asset/script/player/Blademaster/BlademasterScript.h"
#include "asset/script/player/blackHero/BlackHeroScript.h"
#include "asset/script/player/BloodKing/BloodKingScript.h"
#include "asset/script/player/SalamanderWitch/SalamanderWitch.h"
#include "asset/script/player/SwordMaster/SwordMaster.h"
#include "asset/script/player/brave/BraveScript.h"
#include "asset/script/player/redhood/RedHood.h"
#include "asset/script/player/darksword/DarkSword.h"
#include "database/Groups.h"
#include "engine/AnimatedSprite.h"
#include "engine/AnimationPlayer.h"
#include "engine/SceneTree.h"
#include "engine/Timer.h"
#include "game/Game.h"
#include "platform/Platform.h"
#include "util/Json.h"

namespace hero {

using attrs::SetId;

namespace {

// The job number is the index, so the order of rows must match create_base_script. A last value of
// 0 means that _ready leaves the sprite's scale alone.
const JobRow kJobs[8] = {
    {"brave/BraveAnimation", "hero_0", {0, -10}, false, 0},
    {"blackHero/BlackHeroAnimation", "hero_1", {0, -9}, false, 0},
    {"redhood/RedHood", "hero_2", {0, -55}, true, 0},
    {"Blademaster/Blademaster", "hero_3", {0, -20}, false, 0},
    {"BloodKing/BloodKing", "hero_4", {110, -15}, false, 4},
    {"SwordMaster/SwordMaster", "hero_5", {50, -5}, false, 3.5},
    {"SalamanderWitch/SalamanderWitch", "hero_6", {0, -5}, false, 2},
    {"darksword/dark_sword", "hero_7", {0, -34}, false, 3.5},
};

std::string lower(const std::string& s) {
    std::string o = s;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // the bytes of non-ASCII names can have.
    for (auto& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return o;
}

// Frames of the hero when its set cannot be read: enough for every strike and end frame.
eng::SpriteFrames fallback_frames(const std::string& set) {
    eng::SpriteFrames f = eng::SpriteFrames::from_json(
        set, R"({"size":[96,96],"anims":{"run":{"frames":8,"fps":10,"loop":true},
        "idle":{"frames":4,"fps":6,"loop":true},"atk":{"frames":8,"fps":6,"loop":true},
        "die":{"frames":6,"fps":8,"loop":false},"skill_1":{"frames":12,"fps":6,"loop":true},
        "skill_2":{"frames":9,"fps":6,"loop":true},"skill_3":{"frames":7,"fps":6,"loop":true},
        "skill_4":{"frames":8,"fps":6,"loop":true}}})");
    return f;
}

// Accepts the flag as a boolean or as a number, where anything but 0 counts as on. A null pointer,
// a non-object or a missing flag counts as off, so callers can pass a failed search straight in.
bool skill_enabled(const json* s) {
    if (!s || !s->is_object()) return false;
    auto u = s->find("is_use");
    return u != s->end() && ((u->is_boolean() && u->get<bool>()) || (u->is_number() && u->get<double>() != 0));
}

double skill_x(const json* s) {
    if (!s) return 0;
    auto ja = s->find("json_array");
    // The value sits at index 1, so an array with fewer than two entries, or with a non-number
    // there, reads as 0.
    if (ja == s->end() || !ja->is_array() || ja->size() < 2 || !(*ja)[1].is_number()) return 0;
    return (*ja)[1].get<double>();
}

}  // namespace

// A job outside 0 to 7 gets row 0, which agrees with the default branch of create_base_script, so
// looks and script stay those of the same class.
const JobRow& job_row(int job) { return kJobs[job >= 0 && job < 8 ? job : 0]; }

std::unique_ptr<BaseAtkScript> create_base_script(HeroEnv& env, int job) {
    switch (job) {
    case 1: return std::make_unique<BlackHeroScript>(env);
    case 2: return std::make_unique<RedHood>(env);
    case 3: return std::make_unique<BlademasterScript>(env);
    case 4: return std::make_unique<BloodKingScript>(env);
    case 5: return std::make_unique<SwordMaster>(env);
    case 6: return std::make_unique<SalamanderWitch>(env);
    case 7: return std::make_unique<DarkSword>(env);
    default: return std::make_unique<BraveScript>(env);
    }
}

// ---------------------------------------------------------------------------------------------

Player::Player(HeroEnv& e) : eng::Node2D("Player"), env(e) {
    sprite = make_child<eng::AnimatedSprite>("player");
    progress = make_child<ShieldBar>("progress");
    progress->visible = false;
    // The text boxes hang over the hero's head (the node stands on the ground line), clear of the
    // card row below it.
    number_box = make_child<eng::Node2D>("NumberBox");
    number_box->position = {-number_box_size.x / 2, -170};
    skill_box = make_child<eng::Node2D>("SkillBox");
    skill_box->position = {-skill_box_size.x / 2, -260};
    effect = make_child<eng::AnimatedSprite>("effect");
    effect->visible = false;
    alert = make_child<eng::Node2D>("alert");
    alert->visible = false;
    alert->position = {0, -128};  // over the hero's head
    alert_label = alert->make_child<eng::Label>("Label");
    alert_label->align = eng::Align::Center;
    alert_label->outline = eng::Label::edge_for(alert_label->color);
    lvup_mark = make_child<eng::Node2D>("lvup");
    lvup_mark->visible = false;
    anim_player = make_child<eng::AnimationPlayer>("AnimationPlayer");
    anim_player->add_animation("alert_show", eng::Animation::fade(1.2, 1.0, 1.0));
    anim_player->add_animation("lvup", eng::Animation::scale(1.0, {0.6, 0.6}, {1.0, 1.0}));
    array = make_child<eng::Node2D>("array");
    talent_timer = make_child<eng::Timer>("TalentTimer", talent_period, false, false);
    buff_timer = make_child<eng::Timer>("BuffTimer", 1.0, false, false);
    audio = make_child<SoundPlayer>("audio");
    skill_audio = make_child<SoundPlayer>("skill_audio");
    bind_methods();
}

// The delegated constructor binds env to the object before the pointer moves into owned_env_.
// Moving a unique_ptr leaves its object where it is, so the reference stays valid.
Player::Player(std::unique_ptr<HeroEnv> e) : Player(*e) { owned_env_ = std::move(e); }

Player::~Player() = default;


void Player::bind_methods() {
    using eng::Args;
    bind("set_in_things", [this](const Args& a) { is_in_things = eng::arg_bool(a, 0); });
    bind(groups::role_status::wait_atk, [this](const Args& a) { wait_atk(eng::arg_node(a, 0), eng::arg_json(a, 1)); });
    bind(groups::role_status::roleStatusUpdate, [this](const Args&) { roleStatusUpdate(); });
    bind(groups::role_status::roleLVup, [this](const Args&) { roleLVup(); });
    bind(groups::role_status::eventTrigger, [this](const Args& a) { eventTrigger(eng::arg_str(a, 0)); });
    bind(groups::player_hurt::attack_mode, [this](const Args&) { attack_mode(); });
    bind(groups::player_hurt::hurt, [this](const Args& a) { hurt(eng::arg_num(a, 0), eng::arg_str(a, 1)); });
    bind(groups::player_hurt::hurt_over, [this](const Args&) { hurt_over(); });
    bind(groups::player_hurt::call_death, [this](const Args&) { call_death(); });
    bind(groups::player_hurt::add_shield, [this](const Args& a) { add_shield(eng::arg_num(a, 0)); });
    bind(groups::player_hurt::add_shield_one, [this](const Args& a) { add_shield_one(eng::arg_num(a, 0)); });
    // The default of 1 makes a call without an argument restore the normal rate at which damage
    // wears the shield.
    bind(groups::player_hurt::set_shield_ep, [this](const Args& a) { set_shield_ep(eng::arg_num(a, 0, 1)); });
    bind(groups::player_hurt::showTv, [this](const Args& a) { showTv(eng::arg_str(a, 0), eng::arg_str(a, 1)); });
    bind(groups::player_hurt::showSkillTv, [this](const Args& a) { showSkillTv(eng::arg_str(a, 0), eng::arg_str(a, 1)); });
    bind(groups::player_hurt::showEffect, [this](const Args& a) { showEffect(eng::arg_str(a, 0)); });
    bind(groups::player_hurt::addBuff, [this](const Args& a) { addBuff(eng::arg_str(a, 0), eng::arg_str(a, 1)); });
    bind(groups::player_hurt::doTalentSkill, [this](const Args& a) { doTalentSkill(eng::arg_str(a, 0)); });
    bind(groups::player_hurt::speed_update, [this](const Args& a) { speed_update(eng::arg_num(a, 0)); });
}

void Player::_ready() {
    env.set_player(this);
    const int job = env.job();
    const JobRow& row = job_row(job);
    base_script = create_base_script(env, job);
    sprite->offset = {0, 0};
    sprite->flip_h = false;
    sprite->offset = row.offset;
    sprite->flip_h = row.mirrored;
    if (row.scale > 0) sprite->scale = {row.scale, row.scale};
    // base_script serves as the template that fresh() copies from. This first copy lets calls such
    // as roleLVup find a script before any battle has begun.
    roleAtkScript = base_script->fresh();
    // Frames already on the sprite are kept; otherwise the job's set is loaded, and built-in
    // frames step in when loading yields no animations.
    if (sprite->frames.anims().empty()) {
        sprite->frames = eng::SpriteFrames::load(env.game.platform.paths.res_root(), row.anim_set);
        if (sprite->frames.anims().empty()) sprite->frames = fallback_frames(row.anim_set);
    }
    sprite->frame_changed.connect(*this, [this](int f) { on_frame_changed(f); });
    sprite->animation_finished.connect(*this, [this] { on_animation_finished(); });
    effect->animation_finished.connect(*this, [this] {
        effect->set_frame(0);
        effect->stop();
        effect->visible = false;
    });
    anim_player->animation_finished.connect(*this, [this](const std::string& n) {
        if (n == "lvup") lvup_mark->visible = false;
        if (n == "alert_show") alert->visible = false;
    });
    talent_timer->wait_time = talent_period;
    talent_timer->timeout.connect(*this, [this] {
        if (env.walk_status() == ATK && talent_skill)
            talent_skill->doAtkBuff(has_moster_record ? &atk_moster : nullptr, atk_rand_time);
    });
    talent_timer->start(talent_period);
    // The groups are joined after the scripts and signals are set up, so a message cannot reach a
    // half-built hero.
    add_to_group(groups::role_status::group);
    add_to_group(groups::player_hurt::group);
    roleStatusUpdate();
}

void Player::_physics_process(double dt) {
    // The small tolerance keeps rounding from counting a hero on the ground as airborne.
    const bool on_floor = position.y >= floor_y - 1e-9;
    if (!on_floor) {
        velocity.y += GRAVITY;
    } else {
        // The first spot where the hero stands on the floor is remembered once as its home, and
        // hurt_over puts it back there after a charge.
        if (!on_floor_seen_) {
            on_floor_seen_ = true;
            local_position = position;
        }
        if (velocity.y > 0) velocity.y = 0;
    }
    eng::Vec2 next = position + velocity * dt;
    if (next.y > floor_y) next.y = floor_y;
    // A charge presses the hero against the monster without passing it.
    if (velocity.x > 0)
        if (auto* m = dynamic_cast<eng::Node2D*>(moster.get())) {
            // The monster's global x is turned into the hero's local x by taking off the parent's
            // offset. With the monster at 500, a gap of 60 and an offset of 100 the hero stops at
            // 340. The max below keeps a hero already past that point from being pulled back.
            const double stop = m->global_position().x - contact_gap - (global_position().x - position.x);
            if (next.x > stop) next.x = std::max(position.x, stop);
        }
    position = next;
}

// ---------------------------------------------------------------------------------------------
// Walk status

void Player::set_walk(int status) { env.set_walk_status(status); }

void Player::roleStatusUpdate() {
    switch (env.walk_status()) {
    case ATK: sprite->play("atk"); break;
    case IDLE: sprite->play("idle"); break;
    case WALK: sprite->play("run"); break;
    case DIE: sprite->play("die"); break;
    // WAIT_ATK and FB have no animation of their own, so whatever plays goes on.
    default: break;
    }
}

void Player::roleLVup() {
    // The script hears of the new level even when the mark is skipped below because another
    // animation is running.
    if (roleAtkScript) roleAtkScript->level_changed();
    if (anim_player->is_playing()) return;
    lvup_mark->visible = true;
    anim_player->play("lvup");
}

void Player::eventTrigger(const std::string& text) {
    // One player runs both: a level-up cut short still hides its mark.
    if (anim_player->is_playing() && anim_player->current_animation() == "lvup") lvup_mark->visible = false;
    alert_label->text = text;
    alert->visible = true;
    anim_player->play("alert_show");
}

void Player::set_world_mode(int mode) {
    world_mode = mode;
    env.set_last_mode(mode);
}

void Player::apply_attack_rate() {
    // Called after the start bonuses because those change speed. The rate goes to "atk" and to
    // every animation with "skill" in its name, in any letter case, so strikes and skills keep the
    // same pace.
    const double fps = role_atk_speed(env.attr().speed, env.job());
    std::vector<std::string> names_;
    for (const auto& a : sprite->frames.anims())
        if (a.name == "atk" || lower(a.name).find("skill") != std::string::npos) names_.push_back(a.name);
    for (const auto& n : names_) sprite->frames.set_fps(n, fps);
}

void Player::speed_update(double fps) { sprite->frames.set_fps("atk", fps); }

// ---------------------------------------------------------------------------------------------
// Battle start

void Player::end_runtime() {
    if (roleAtkScript) {
        // After quit the pointer is moved away, so roleAtkScript is null until the next wait_atk.
        // Code that continues after a call that may end the battle has to test it again, as hurt
        // does.
        roleAtkScript->quit();
        retired_scripts_.push_back(std::move(roleAtkScript));
    }
    if (talent_skill) talent_skill->quit();
    if (role_talent_Buff) role_talent_Buff->quit();
    talent_skill.reset();
    role_talent_Buff.reset();
    // The copy may be the caller further up the stack: it goes at the end of the frame.
    if (!retired_scripts_.empty() && tree())
        tree()->call_deferred(*this, [this] { retired_scripts_.clear(); });
}

void Player::wait_atk(eng::Node* moster_node, const json& record) {
    is_atk = true;
    if (!moster_node || !record.is_object()) {
        // An encounter without its monster ends at once, so the battlefield can spawn again.
        hurt_over();
        return;
    }
    // The script from _ready exists before any battle, so roleAtkScript is no sign of a running
    // one; these two pointers are set by wait_atk and cleared by end_runtime.
    if (talent_skill || role_talent_Buff) end_runtime();  // a battle still running is replaced
    // call_death saves this number, so its delayed ending can tell whether a new battle has
    // started meanwhile.
    ++battle_serial_;
    moster = moster_node->ref();
    atk_moster = record;
    has_moster_record = true;

    roleAtkScript = base_script->fresh();
    role_talent_Buff = std::make_unique<TalentBuff>(*this);
    roleAtkScript->setPlayer(sprite, tree(), audio, skill_audio, this);
    // The script receives the address of the member copy, which outlives this call, and not that
    // of the record passed in.
    roleAtkScript->setMoster(&atk_moster);
    talent_skill = std::make_unique<RoleTalentSkill>(env, *tree());
    // Has to be set before doTzSkill, whose timers capture it. hurt_over sets it to 0, and a new
    // battle replaces it, which makes older timers give up.
    angel_battle_token = env.ticks_ms() + env.random().randi_mod(100000);

    // The order matters because later steps multiply what earlier ones added: 1000 defence with
    // 500 from a job skill and a set factor of 1.15 becomes 1725. The attack rate comes last so
    // that it sees the final speed.
    apply_job_effects();
    doTzSkill();
    doBookSkill();
    apply_attack_rate();

    const int job = env.job();
    // These jobs were already put into ATK with their own animation by apply_job_effects, and the
    // idle stance would undo that.
    const bool ranged = job == 2 || job == 6 || (job == 1 && env.hit().books.has(names().book_ranged));
    if (!ranged) {
        set_walk(IDLE);
        roleStatusUpdate();
    }
    // The charge runs at the monster: it overrides the stance.
    const json& skills = env.skills_in_atk();
    const json* charge = nullptr;
    if (skills.is_array())
        for (const auto& s : skills)
            if (s.is_object() && util::str(s, "name") == "冲锋") {
                // The search ends at the first entry with this name, so a disabled first entry
                // means no charge even if another one follows.
                charge = &s;
                break;
            }
    if (skill_enabled(charge)) {
        velocity.x = CHARGE_SPEED;
        set_walk(WALK);
        roleStatusUpdate();
    }
    tree()->call_group(groups::role_data::top_bar_reload);
}

void Player::apply_job_effects() {
    const int job = env.job();
    auto& A = env.attr();
    const json& skills = env.skills_in_atk();
    auto find = [&](const char* name) -> const json* {
        if (!skills.is_array()) return nullptr;
        for (const auto& s : skills)
            if (s.is_object() && util::str(s, "name") == name) return &s;
        return nullptr;
    };
    switch (job) {
    case 1:
        if (const json* s = find("魔能护甲"); skill_enabled(s)) {
            const double n = skill_x(s) / 100 * A.mtk;
            A.def += n;
            showSkillTv("魔能护甲：护甲+" + util::number_text(n), "#00CED1");
        }
        if (env.hit().books.has(names().book_ranged)) {
            // ATK is set before the animation starts because on_frame_changed ignores frames in
            // any other status.
            set_walk(ATK);
            sprite->play("skill_4");
        }
        break;
    case 2:
        set_walk(ATK);
        sprite->play("skill_4");
        break;
    case 3:
        // The shield only grows in number here; its bar appears at contact, when attack_mode sets
        // the scale.
        if (const json* s = find("强力护盾"); skill_enabled(s)) role_shield += 500 + skill_x(s) * env.role_attr(1);
        if (const json* s = find("血之力"); skill_enabled(s)) {
            const double f = env.hit().books.has(attrs::name_id("强化血之力")) ? 0.2 : 0.1;
            // With 150000 hit points and a factor of 0.1 this gives 10 to both buffs, and the book
            // doubles it to 20.
            const double n = A.hp / 1500 * f;
            env.buff().hurt_buff += n;
            env.buff().skill_buff += n;
        }
        break;
    case 4: BloodKingScript::battle_start(*this); break;
    case 5: SwordMaster::battle_start(*this); break;
    case 6:
        set_walk(ATK);
        sprite->play("atk");
        SalamanderWitch::battle_start(*this);
        break;
    case 7: DarkSword::battle_start(*this); break;
    default:
        if (job == 0 || job < 0 || job > 7) {
            const json* s = find("勇者护体");
            if (skill_enabled(s)) {
                const double n = skill_x(s) * env.role_attr(0);
                A.def += n;
                showSkillTv("勇者护体：护甲+" + util::number_text(n), "#00CED1");
            }
        }
        break;
    }
}

void Player::doTzSkill() {
    auto& A = env.attr();
    auto& B = env.buff();
    const auto& sets = env.hit().sets;
    auto boost = [&](double f, bool hp) {
        A.atk *= f;
        A.def *= f;
        A.mtk *= f;
        // Attack, defence and magic are raised on every call, but hit points only while
        // is_load_skill is still false, and then hp is filled to the new maximum. Several sets
        // multiply: 1.15 and 1.25 together give 1.4375.
        if (hp && !is_load_skill) {
            A.max_hp *= f;
            A.hp = A.max_hp;
        }
    };
    if (sets.has(SetId::SwDestroyer, 2)) boost(1.15, true);
    if (sets.has(SetId::SwDestroyer, 4)) A.speed *= 1.5;
    if (sets.has(SetId::FgFireCrown, 4)) boost(1.25, true);
    if (sets.has(SetId::FgFireCrown, 6)) is_fire_tz_hg = true;
    if (sets.has(SetId::FgPontiff, 2)) is_fire_tz_fh = true;
    if (sets.has(SetId::FgGodless, 6)) B.hurt_exempt += 35;
    if (sets.has(SetId::FgGodless, 4)) dodge_burst();
    if (sets.has(SetId::FgHeatwave, 2) && has_moster_record) {
        const json& a = atk_moster.contains("attr") ? atk_moster["attr"] : json();
        A.speed += util::num(a, "speed") * 0.15;
    }
    if (sets.has(SetId::FgFlameDivinity, 2)) boost(1.15, true);
    // Reads attack after the boosts above, so moving this line up would give less magic. An attack
    // of 1000 at this point adds 750.
    if (sets.has(SetId::FgFlameDivinity, 4)) A.mtk += A.atk * 0.75;
    if (sets.has(SetId::AngelBlazingHymn, 4)) {
        B.skill_buff += 350;
        B.atk_mtk += 350;
        // The token is captured by value, so the 350 is taken back only when the same battle is
        // still running after 3 seconds.
        const int64_t token = angel_battle_token;
        tree()->wait(*this, 3, [this, token] {
            if (angel_battle_token != token) return;
            env.buff().skill_buff -= 350;
            env.buff().atk_mtk -= 350;
        });
    }
    if (sets.has(SetId::AngelBlazingHymn, 6)) {
        angel_hymn_hit_count = 5;
        hymn_burst();
    }
    if (sets.has(SetId::AngelRevelationEye, 2))
        if (json* rec = env.moster_record(moster.get())) {
            if (rec->is_object() && rec->contains("attr") && (*rec)["attr"].is_object()) {
                json& a = (*rec)["attr"];
                for (const char* k : {"atk", "def", "speed"})
                    if (a.contains(k) && a[k].is_number()) a[k] = a[k].get<double>() * 0.82;
            }
            env.moster_skill_tv(moster.get(), "启示之眼", "#9f13af");
        }
    if (sets.has(SetId::AngelRevelationEye, 6)) revelation_loop(angel_battle_token);
    if (sets.has(SetId::AngelSanctuary, 6)) {
        angel_sanctuary_battle_id = angel_battle_token;
        sanctuary_cycle(angel_sanctuary_battle_id);
    }
    if (sets.has(SetId::AngelCalmWall, 2)) role_shield += A.max_hp * 0.55;
    // doBookSkill runs next and needs to know whether this was the first load, so the answer is
    // saved before the flag is set.
    first_load_ = !is_load_skill;
    is_load_skill = true;
}

// Dodge burst of the godless set: 90 for 3 seconds, then the value from before the burst. A burst
// renewed while one runs keeps the first remembered value instead of remembering the 90.
void Player::dodge_burst() {
    auto& B = env.buff();
    if (!dodge_saved_) dodge_saved_ = B.dodge;
    B.dodge = 90;
    // Only the latest burst's timer still finds its own serial, so the timer of an earlier burst
    // cannot cut a renewed one short.
    const uint64_t serial = ++dodge_serial_;
    tree()->wait(*this, 3, [this, serial] {
        if (serial != dodge_serial_ || !dodge_saved_) return;
        env.buff().dodge = *dodge_saved_;
        dodge_saved_.reset();
    });
}

void Player::hymn_burst() {
    if (!has_moster_record || !roleAtkScript) return;
    const auto& A = env.attr();
    // Works on a copy of the script's hit record, so the changed number and type do not leak into
    // later strikes. Attack 1000 and magic 500 give 2700 true damage.
    HitRecord r = roleAtkScript->hurt_bean;
    r.hurt_num = A.atk * 1.8 + A.mtk * 1.8;
    r.hurt_type = "真伤";
    tree()->call_group(groups::moster_hurt::hurt, {r.to_json()});
    showSkillTv("炽羽爆发", "#FFD700");
}

void Player::revelation_loop(int64_t token) {
    if (token != angel_battle_token || !is_atk) return;
    if (!moster) return;
    env.moster_revelation(moster.get(), 2);
    // The loop renews a 2 second mark every 2 seconds and has no handle to cancel: it ends when
    // the token changes, is_atk falls or the monster is gone.
    tree()->wait(*this, 2, [this, token] { revelation_loop(token); });
}

void Player::sanctuary_cycle(int64_t id) {
    if (id != angel_sanctuary_battle_id || !is_atk) return;
    angel_sanctuary_active = true;
    showSkillTv("圣域展开", "#00CED1");
    // Protection lasts 1.5 seconds and rests for 2.5, so a cycle takes 4 seconds. hurt reads the
    // flag, and the id test keeps a timer of an ended battle from clearing the flag of a new one.
    tree()->wait(*this, 1.5, [this, id] {
        if (id != angel_sanctuary_battle_id) return;
        angel_sanctuary_active = false;
        tree()->wait(*this, 2.5, [this, id] { sanctuary_cycle(id); });
    });
}

void Player::doBookSkill() {
    auto& A = env.attr();
    auto& B = env.buff();
    const auto& books = env.hit().books;
    const auto& N = names();
    // Saved before the first book raises attack, because the lord and pope bonuses build on the
    // original value. With 1000 attack and all three books the result is 1200 + 1100 + 1200 =
    // 3500.
    const double atk0 = A.atk;
    if (books.has(N.book_brave)) {
        A.atk *= 1.2;
        A.def *= 1.2;
        // Its hit-point boost goes with the sets' one: first battle after start or a dungeon run.
        if (first_load_) {
            A.max_hp *= 1.2;
            A.hp = A.max_hp;
        }
    }
    // The shield uses magic before the 1.3 factor further down, so swapping these steps would make
    // it larger.
    if (books.has(N.book_strong_shield)) role_shield += A.mtk * 2;
    else if (books.has(N.book_shield)) role_shield += A.mtk * 0.5;
    if (books.has(N.book_lord)) A.atk += atk0 * 1.1;
    if (books.has(N.book_pope)) A.atk += atk0 * 1.2;
    if (books.has(N.book_archer_soul)) {
        // A role attribute of 1000 gives trunc(200 + 15) = 215.
        const double n = std::trunc(200 + env.role_attr(2) / 100 * 1.5);
        B.crit_hrut += n;
        showSkillTv("射手之魂：爆伤+" + util::number_text(n), "#00CED1");
    }
    if (books.has(N.book_magic_end)) {
        A.mtk *= 1.3;
        A.speed *= 1.55;
        B.atk_mtk += 100;
    }
}

// ---------------------------------------------------------------------------------------------
// Contact

void Player::attack_mode() {
    if (!moster) return;
    if (roleAtkScript) roleAtkScript->attack_mode();
    // The charge speed is assigned as this exact constant in wait_atk, so an equality test is
    // enough to tell a charge from a walk-up.
    if (velocity.x == CHARGE_SPEED && talent_skill) talent_skill->call_xy();
    set_walk(ATK);
    roleStatusUpdate();
    atk_rand_time = env.system_ms() + env.random().randi_mod(10000);
    // Runs before the bar is scaled, since it may add shield that the maximum has to include.
    contact_effects();
    if (role_shield > 0) {
        progress->max_value = role_shield;
        progress->visible = true;
    }
    reload_role_shield();
    // The helpers are collected before any is called, so a call that changes the array's children
    // cannot disturb the loop over them.
    std::vector<eng::Node*> summons;
    for (const auto& c : array->children())
        if (lower(c->name()).find("musher") != std::string::npos) summons.push_back(c.get());
    for (auto* s : summons) s->call("atk");
}

void Player::contact_effects() {
    auto& A = env.attr();
    auto& B = env.buff();
    const auto& H = env.hit();
    if (H.talents.has(names().talent_mage_sword)) {
        showSkillTv("天赋▪魔剑士", "#6495ED");
        A.atk *= 0.5;
        B.atk_mtk += 100;
    }
    if (H.sets.has(SetId::LavaFel, 4)) {
        // The six-piece bonus comes on top of the four-piece one: 1000 magic gives 2500 + 6000 =
        // 8500 shield.
        role_shield += A.mtk * 2.5;
        if (H.sets.has(SetId::LavaFel, 6)) role_shield += A.mtk * 6;
    }
}

void Player::check_atk() {
    // hurt calls this for each hit, so a hit that lands before contact starts the contact itself;
    // once the hero is fighting it changes nothing.
    if (is_atk && env.walk_status() == ATK) return;
    set_walk(ATK);
    is_atk = true;
    if (moster && has_moster_record) attack_mode();
    else roleStatusUpdate();
}

// ---------------------------------------------------------------------------------------------
// The attack hook

void Player::on_frame_changed(int) {
    // Switching animation from inside the hook shows a new frame: that one is not a frame of its own.
    if (in_frame_hook_) return;
    if (env.walk_status() != ATK || is_Death) return;
    in_frame_hook_ = true;
    if (roleAtkScript && has_moster_record) {
        roleAtkScript->doAttack(&atk_moster);
    } else {
        // A frame in ATK without a script or monster record means there is nothing to fight, so
        // the field is told to clear and the battle ends instead of looping.
        tree()->call_group(groups::land::clearMoster);
        hurt_over();
    }
    in_frame_hook_ = false;
}

void Player::on_animation_finished() {
    // A ranged black hero throws a bolt at every end of its stance cycle; the monster carries it.
    if (sprite->animation() != "skill_4" || !env.hit().books.has(names().book_ranged) || !tree()) return;
    auto* bolt = make_child<BlackHeroBolt>();
    bolt->start(role_atk_speed(env.attr().speed, env.job()));
    tree()->call_group(groups::moster_hurt::add_vfx, {bolt->ref()});
}

// ---------------------------------------------------------------------------------------------
// End of a battle

void Player::hurt_over() {
    velocity.x = 0;
    // No landing was recorded if the hero has not yet touched the floor, and then it stays where
    // it is.
    if (local_position) position = *local_position;
    // Stops the scripts before the shield and tokens are reset, so nothing of this battle acts on
    // the cleared state.
    end_runtime();
    for (const auto& c : array->children()) c->queue_free();
    if (tree()) tree()->call_group(groups::land::removeAllBuff);
    progress->visible = false;
    role_shield = 0;
    angel_hymn_hit_count = 0;
    angel_sanctuary_active = false;
    angel_sanctuary_battle_id = 0;
    angel_battle_token = 0;
    is_atk = false;
    buff_timer->stop();
    const bool lord = has_moster_record && util::str(atk_moster, "quality") == "领主级";
    // Dying to a monster of this quality sends killReBack and leaves the walk status as it is;
    // every other ending goes back to walking.
    if (is_Death && lord) {
        if (tree()) tree()->call_group(groups::walk_event::killReBack);
    } else {
        set_walk(WALK);
    }
    // In a dungeon the battle copy, with its lost hit points, carries over to the next fight.
    // Elsewhere it is rebuilt, which works only because the status has left ATK by now. The raised
    // epoch tells delayed undos that their copy is gone.
    if (!is_in_fb) {
        env.reload_atk_attr();
        ++copy_epoch_;
    }
    roleStatusUpdate();
}

// ---------------------------------------------------------------------------------------------
// Floating texts and effects

void Player::float_text(eng::Node2D* box, eng::Vec2 size, bool skill_text, const std::string& text,
                        const std::string& colour) {
    // The lower limit of 1 keeps the random modulo from being 0 when a box has no size.
    const int64_t w = std::max<int64_t>(1, static_cast<int64_t>(size.x));
    const int64_t h = std::max<int64_t>(1, static_cast<int64_t>(size.y));
    const int64_t x = env.random().randi_mod(w);
    // With a height of 80 the random part is 0 to 19, so numbers land at 40 to 59 and skill texts
    // at 80 to 99.
    const int64_t y = env.random().randi_mod(h) / 4 + (skill_text ? h : h / 2);
    const bool special = skill_text && text.find("奥义") != std::string::npos;
    auto* l = static_cast<FloatLabel*>(box->add_child(std::make_unique<FloatLabel>(text, colour, special)));
    l->position = {static_cast<double>(x), static_cast<double>(y)};
    if (on_float) on_float(text, colour, skill_text);
}

void Player::showTv(const std::string& text, const std::string& colour) {
    // With number display off the on_float callback is skipped as well, so it cannot serve to
    // count events.
    if (!env.num_show()) return;
    float_text(number_box, number_box_size, false, text, colour);
}

void Player::showSkillTv(const std::string& text, const std::string& colour) {
    if (!env.num_show()) return;
    float_text(skill_box, skill_box_size, true, text, colour);
}

void Player::showEffect(const std::string& name) {
    // An unknown name leaves a running effect untouched, where play would have nothing to show.
    if (!effect->frames.has(name)) return;
    effect->visible = true;
    effect->play(name);
}

// ---------------------------------------------------------------------------------------------
// Talent buffs

void Player::addBuff(const std::string& name, const std::string& img) {
    if (!roleAtkScript || !role_talent_Buff) return;
    // A buff whose name is still cooling is dropped silently, so repeated triggers neither stack
    // it nor repeat the text.
    if (roleAtkScript->cooling_has(name)) return;
    showSkillTv("天赋▪" + name, "#6495ED");
    roleAtkScript->cooling_add(name);
    tree()->call_group(groups::land::addRoleBuff, {img});
    role_talent_Buff->addBuff(*tree(), name, img);
}

void Player::doTalentSkill(const std::string& name) {
    if (name != "撕咬" || !roleAtkScript || !has_moster_record) return;
    // The name is noted in the script's once-only list, so this bite happens once per battle;
    // wait_atk's fresh script starts with a new list. It takes a tenth of the monster's maximum:
    // 50000 gives 5000.
    if (roleAtkScript->only_has("撕咬")) return;
    showSkillTv("天赋▪撕咬", "#6495ED");
    roleAtkScript->only_add("撕咬");
    const json& a = atk_moster.contains("attr") ? atk_moster["attr"] : json();
    const double n = util::num(a, "max_hp") * 0.1;
    roleAtkScript->send_plain(n, "撕咬");
    xx(env, n, 100);
}

double Player::get_angel_hymn_extra_attack() {
    if (angel_hymn_hit_count <= 0) return 0;
    // Each call uses up one of the 5 charges given at battle start, so a caller must ask only when
    // it really strikes.
    --angel_hymn_hit_count;
    const auto& A = env.attr();
    return (A.atk + A.mtk) * 5;
}

// ---------------------------------------------------------------------------------------------
// Shields

void Player::add_shield(double points) {
    progress->visible = true;
    role_shield += points;
    // The bar is rescaled to the new total and therefore shows full, while add_shield_one keeps
    // the old scale.
    progress->max_value = role_shield;
    reload_role_shield();
}

void Player::add_shield_one(double points) {
    role_shield += points;
    reload_role_shield();
}

void Player::reload_role_shield() {
    if (role_shield > 0) {
        progress->visible = true;
        progress->value = role_shield;
    } else {
        progress->visible = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Damage taken

void Player::hurt(double a, const std::string& kind) {
    if (is_Death || !roleAtkScript) return;
    BaseAtkScript* S = roleAtkScript.get();
    auto& A = env.attr();
    auto& B = env.buff();
    const auto& H = env.hit();
    // The class script sees the raw amount first, so its share is taken before dodge, exemption
    // and shield.
    a = S->_hurt(a, kind);
    if (H.books.has(names().book_brave)) A.atk += 70;
    // This can start the contact and with it a chain that ends the battle, so the script pointer
    // is tested and fetched again before further use.
    check_atk();
    if (!roleAtkScript) return;  // the battle ended meanwhile
    S = roleAtkScript.get();
    if (a < 0) a = 1;
    // Rolled once and kept, because the dodge decides two separate blocks below. A dodged hit
    // still reaches the threshold checks and hasHurtSkill at the end.
    const bool dodged = env.random().randf_range(0, 100) < B.dodge;
    if (!dodged) {
        if (S->cooling_has("招架")) {
            showSkillTv("招架", "#00CED1");
            a *= 0.3;
        }
        // Follows the parry, so both together turn 1000 into 300 and then 150. The hit sent back
        // is made from the halved amount.
        if (S->cooling_has("荆棘")) {
            showSkillTv("荆棘吸收", "#00CED1");
            a *= 0.5;
            HitRecord r = S->hurt_bean;
            r.hurt_type = "撕咬";
            r.hurt_num = static_cast<double>(S->D(a));
            tree()->call_group(groups::moster_hurt::hurt, {r.to_json()});
        }
    }
    if (dodged) {
        showSkillTv("闪避", "#00CED1");
    } else {
        // Remembered before the reductions so that the same answer picks the shield or the hit
        // point path later.
        const bool shield_stood = role_shield > 0;
        if (H.sets.has(SetId::AngelCalmWall, 4) && shield_stood) a *= 0.75;
        if (H.sets.has(SetId::AngelSanctuary, 6) && angel_sanctuary_active) {
            S->send_plain(a * 0.25, "真伤");
            a *= 0.2;
        }
        if (B.hurt_exempt > 0) {
            // The exemption stops at 70, so a hit of 1000 still costs at least 300 here.
            if (B.hurt_exempt > 70) B.hurt_exempt = 70;
            a -= std::trunc(a * B.hurt_exempt / 100);
        }
        // With both tests true 9000 comes off, and the floor below leaves a hit of 5000 costing 1.
        if (H.sets.has(SetId::LavaBraveWard, 2)) a -= 2000;
        if (H.sets.has(SetId::LavaBraveWard, 4)) a -= 7000;
        if (a <= 0) a = 1;
        if (shield_stood) {
            if (is_fire_tz_hg) {
                // A tenth goes past the shield straight to hit points and the shield faces the
                // other nine tenths: 1000 splits into 100 and 900.
                const double h = a * 0.1;
                if (h > 0) lose_hp(h);
                a *= 0.9;
            }
            a *= role_shield_ep;
            // A shield of 300 against 500 breaks and passes 200 on. A shield exactly equal to the
            // hit absorbs all of it and ends at 0.
            if (role_shield - a >= 0) {
                role_shield -= a;
                reload_role_shield();
            } else {
                // lose_hp is called while role_shield is still above 0, so its limits for an
                // unshielded hero do not apply to this overflow. Clearing the shield first would
                // change the damage.
                lose_hp(a - role_shield);
                role_shield = 0;
                progress->max_value = 0;
                reload_role_shield();
                tree()->call_group(groups::role_data::top_bar_reload);
                if (H.sets.has(SetId::AngelCalmWall, 6)) wall_break();
            }
        } else {
            lose_hp(a);
        }
        // The number shown is the hit after all reductions, including what the shield took, so it
        // can exceed the hit points lost.
        showTv("-" + util::number_text(a), kind == "元素" ? "#DDA0DD" : "#ff4242");
    }
    // 11. Last stand.
    if (H.talents.has(names().talent_last_stand) && !S->only_has("背水一战") && A.hp < A.max_hp * 0.3) {
        tree()->call_group(groups::land::addRoleBuff, {std::string("textrue/tf/48x48/skill_icons34.png")});
        showSkillTv("背水一战", "#00CED1");
        // Marked in the once-only list, since hit points may stay below 30 percent for many hits
        // and the bonuses would otherwise stack with each one.
        S->only_add("背水一战");
        A.def += std::trunc(A.def * 0.3);
        A.atk += std::trunc(A.atk * 0.15);
        B.hurt_exempt += 15;
    }
    // 12-13. Final edict.
    if (H.sets.has(SetId::AngelFinalEdict, 4) && A.hp < A.max_hp * 0.5 && !S->only_has("天使套-终章号令4")) {
        S->only_add("天使套-终章号令4");
        B.hurt_exempt += 25;
    }
    // Has its own mark apart from the four-piece effect, so with six pieces both can fire on the
    // same hit.
    if (H.sets.has(SetId::AngelFinalEdict, 6) && !S->only_has("天使套-终章号令") && A.hp < A.max_hp * 0.5) {
        S->only_add("天使套-终章号令");
        showSkillTv("终章号令", "#FFD700");
        B.hurt_buff += 250;
        B.skill_buff += 250;
    }
    // 14. Immortal soul.
    const int v = env.immortal_level();
    // Needs hit points above 0, so it cannot undo a killing blow; it acts only on a hit that
    // leaves the hero alive below 20 percent.
    if (v > 0 && !S->only_has("灵魂不灭") && A.hp > 0 && A.hp < A.max_hp * 0.2) immortal_effect(v);
    // 15. Death.
    if (A.hp <= 0) {
        // The script gets the first say on death: a true result from onDead or a running dead_time
        // ends the handling, and call_death is not reached.
        if (S->onDead()) return;
        if (S->dead_time > 0) return;
        call_death();
        return;
    }
    // 16.
    S->hasHurtSkill();
}

void Player::lose_hp(double h) {
    auto& A = env.attr();
    const auto& sets = env.hit().sets;
    if (is_fire_tz_fh && A.mp > 0) {
        // While mana remains it pays in place of hit points, at a thousandth: a loss of 5000 costs
        // 5 mana. The early return also skips the limits below.
        A.mp -= h / 1000;
        return;
    }
    if (role_shield <= 0) {
        if (sets.has(SetId::AngelSanctuary, 4)) {
            const double L = A.max_hp * 0.12;
            // Only the part above 12 percent of the maximum is softened. With 10000 maximum and a
            // loss of 3200, 1200 counts in full and 2000 counts as 800, so 2000 is lost.
            if (h > L) h = L + (h - L) * 0.4;
        }
        // The tests run from most pieces to fewest so that the tightest limit wins, and they act
        // on the amount already softened above.
        if (sets.has(SetId::LavaUndying, 6)) h = std::min(h, A.max_hp * 0.41);
        else if (sets.has(SetId::LavaUndying, 4)) h = std::min(h, A.max_hp * 0.56);
        else if (sets.has(SetId::LavaUndying, 2)) h = std::min(h, A.max_hp * 0.75);
    }
    A.hp -= h;
    tree()->call_group(groups::role_data::top_bar_reload);
}

void Player::immortal_effect(int v) {
    auto& A = env.attr();
    auto& B = env.buff();
    roleAtkScript->only_add("灵魂不灭");
    // At level 5 this heals 30 percent and adds 50 exemption for 3.75 seconds; the maximum
    // blessing makes it 50 percent, 70 and 5.75 seconds.
    double rate = 0.15 + 0.03 * v, red = 30 + 4.0 * v, dur = 2.5 + 0.25 * v;
    if (env.immortal_max()) {
        rate += 0.2;
        red += 20;
        dur += 2.0;
    }
    const double heal = std::trunc(A.max_hp * rate);
    A.hp = std::min(A.hp + heal, A.max_hp);
    B.hurt_exempt += red;
    showSkillTv("灵魂不灭", "#00CED1");
    showTv("+" + util::number_text(heal), "#00FF7F");
    tree()->call_group(groups::role_data::top_bar_reload);
    // The undo belongs to the battle copy it raised: a copy rebuilt meanwhile never had the bonus.
    const uint64_t epoch = copy_epoch_;
    tree()->wait(*this, dur, [this, red, epoch] {
        if (is_queued_for_deletion() || epoch != copy_epoch_) return;
        auto& b = env.buff();
        // hurt may have cut the exemption to 70 meanwhile, so subtracting a larger bonus could go
        // below 0 without this floor.
        b.hurt_exempt = std::max(0.0, b.hurt_exempt - red);
    });
}

void Player::wall_break() {
    auto& A = env.attr();
    const double heal = std::trunc(A.max_hp * 0.1);
    A.hp = std::min(A.hp + heal, A.max_hp);
    showSkillTv("静海圣墙", "#00CED1");
    showTv("+" + util::number_text(heal), "#00FF7F");
    tree()->call_group(groups::role_data::top_bar_reload);
    json* rec = env.moster_record(moster.get());
    if (!rec || !rec->is_object() || !rec->contains("attr") || !(*rec)["attr"].is_object()) return;
    json& a = (*rec)["attr"];
    const double atk0 = util::num(a, "atk"), speed0 = util::num(a, "speed");
    a["atk"] = atk0 * 0.8;
    // The speed does not fall below 200: a speed of 280 would become 182 and is set to 200.
    a["speed"] = std::max(200.0, speed0 * 0.65);
    const int64_t token = ++angel_wall_break_token;
    // A node reference is kept in place of a raw pointer, because the monster may be gone when the
    // timer fires and the reference then tests false.
    eng::NodeRef ref = moster;
    tree()->wait(*this, 4, [this, token, ref, atk0, speed0] {
        if (token != angel_wall_break_token || !ref) return;
        json* r = env.moster_record(ref.get());
        if (!r || !r->is_object() || !r->contains("attr") || !(*r)["attr"].is_object()) return;
        (*r)["attr"]["atk"] = atk0;
        (*r)["attr"]["speed"] = speed0;
    });
}

// ---------------------------------------------------------------------------------------------
// Death

void Player::call_death() {
    if (is_Death) return;
    // Set before any message goes out, so that hits and frames arriving during the sequence are
    // ignored and a second death cannot start.
    is_Death = true;
    for (const auto& c : array->children()) c->queue_free();
    if (env.sound_on()) audio->play("asset/audio/damaged1.wav");
    set_walk(DIE);
    roleStatusUpdate();
    eng::Node* owner = parent() ? parent() : (tree() ? tree()->root() : nullptr);
    if (owner) {
        auto* d = static_cast<DeathScreen*>(owner->add_child(std::make_unique<DeathScreen>()));
        d->_show_death();
    }
    tree()->call_group(groups::moster_hurt::player_death);
    const uint64_t serial = battle_serial_;
    tree()->wait(*this, 3, [this, serial] {
        // The dungeon flag is cleared before hurt_over so that the battle copy is rebuilt and the
        // hero comes back with full hit points.
        if (is_in_fb) {
            is_in_fb = false;
            tree()->call_group(groups::fb_broad::quit);
        }
        // A battle begun during the sequence is not ended by it.
        if (serial == battle_serial_) hurt_over();
        // Cleared after hurt_over, which still needs it to recognise a death to a lord.
        is_Death = false;
        // A battle that began meanwhile keeps its own status, and this call brings the sprite in
        // line with it.
        if (serial != battle_serial_) roleStatusUpdate();
    });
}

}  // namespace hero
