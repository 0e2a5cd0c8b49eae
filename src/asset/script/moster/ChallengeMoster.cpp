/*
 * Three encounter bosses built on BaseMoster, differing in how a blow is worked out and how the
 * fight's end is announced. Animation cycles lead to atk_cycle, which sends damage to the hero
 * through the hurt group, while deaths and defeats go to the battlefield as group calls. The world
 * boss adds a clock that starts at its first attack and drives _process through enrage to
 * time-out; its is_timeout_failed flag then silences the later hit and result paths.
 */
#include "asset/script/moster/ChallengeMoster.h"

#include <algorithm>
#include <cmath>

#include "asset/main/Groups.h"
#include "asset/script/player/Groups.h"
#include "engine/SceneTree.h"
#include "platform/Platform.h"
#include "util/Json.h"

using json = nlohmann::ordered_json;

// ---- soul trial ---------------------------------------------------------------------------------

void SoulTrialMoster::atk_cycle() {
    // Uses the raw atk value, without the hero defence that the world boss passes to
    // get_moster_hurt.
    double amount = attr_num("atk");
    if (!has_status("干扰")) amount = boss_skill(amount);
    env_.tree().call_group(groups::player_hurt::hurt, {amount, std::string("物理")});
}

void SoulTrialMoster::m_death() {
    moster_status = MosterStatus::DIE;
    count_kill();
    auto& tree = env_.tree();
    tree.call_group(groups::land::soul_trial_win, {data});
    stop_anim();
    play("die");
    tree.call_group(groups::player_hurt::hurt_over);
    tree.call_group(groups::land::removeAllBuff);
}

void SoulTrialMoster::player_death() {
    env_.tree().call_group(groups::land::soul_trial_fail);
    BaseMoster::player_death();
}

// ---- world boss ---------------------------------------------------------------------------------

void WorldBossMoster::refresh_atk_rate() {
    double s = attr_num("speed");
    // Once enraged, a whole speed is divided as integers: 2500 gives 2 and 18 fps, where the calm
    // boss gets 2.5 and 21 fps.
    double f = is_enraged && s == std::trunc(s) ? std::trunc(s / 1000) : s / 1000;
    atk_fps = std::round(6 * (1 + f) * 10) / 10;
    if (sprite->frames.has("atk")) sprite->frames.set_fps("atk", atk_fps);
}

void WorldBossMoster::attack() {
    // Starts the clock once, at the first attack, so the run-in does not use up challenge time.
    if (!world_boss_timer_started) {
        world_boss_timer_started = true;
        world_boss_elapsed = 0.0;
        showSkillTv("世界BOSS挑战计时开始：30秒内击杀", "#DDA0DD");
    }
    BaseMoster::attack();
}

void WorldBossMoster::atk_cycle() {
    if (is_timeout_failed) return;
    double amount = get_moster_hurt(data, env_.battle_attr().def);
    if (!has_status("干扰")) amount = boss_skill(amount);
    env_.tree().call_group(groups::player_hurt::hurt, {amount, std::string("物理")});
}

void WorldBossMoster::_process(double dt) {
    if (!world_boss_timer_started || moster_status == MosterStatus::DIE || is_queued_for_deletion()) return;
    world_boss_elapsed += dt;
    // Enrage is tested first, so one long step that crosses both limits enrages the boss and then
    // fails the challenge.
    if (!is_enraged && world_boss_elapsed >= ENRAGE_TIME) enrage();
    if (!is_timeout_failed && world_boss_elapsed >= FAIL_TIME) time_out();
}

void WorldBossMoster::enrage() {
    // Must be set before refresh_atk_rate, which chooses its division by this flag.
    is_enraged = true;
    set_attr("atk", std::trunc(attr_num("atk") * ENRAGE_ATK_MULTIPLIER));
    set_attr("speed", std::trunc(attr_num("speed") * ENRAGE_SPEED_MULTIPLIER));
    if (!data.contains("other_attr") || !data["other_attr"].is_object()) data["other_attr"] = json::object();
    json& o = data["other_attr"];
    // The larger value wins, so a boss whose record already exceeds the enraged level keeps its
    // own.
    o["hurt_exempt"] = std::max(std::trunc(util::num(o, "hurt_exempt")), ENRAGE_HURT_EXEMPT);
    o["atk_def"] = std::max(std::trunc(util::num(o, "atk_def")), ENRAGE_ATK_DEF);
    refresh_atk_rate();
    env_.toast("世界BOSS进入狂暴状态！");
}

void WorldBossMoster::time_out() {
    // From here m_death and player_death return early, so a timed-out fight cannot also report a
    // win or a second failure.
    is_timeout_failed = true;
    moster_status = MosterStatus::DIE;
    auto& tree = env_.tree();
    tree.call_group(groups::land::world_boss_fail);
    tree.call_group(groups::player_hurt::hurt_over);
    tree.call_group(groups::land::removeAllBuff);
    showSkillTv("挑战超时，世界BOSS挑战失败", "#FF6347");
    queue_free();
}

void WorldBossMoster::m_death() {
    if (is_timeout_failed) return;
    moster_status = MosterStatus::DIE;
    count_kill();
    auto& tree = env_.tree();
    tree.call_group(groups::land::world_boss_win, {data});
    stop_anim();
    play("die");
    tree.call_group(groups::player_hurt::hurt_over);
    tree.call_group(groups::land::removeAllBuff);
}

void WorldBossMoster::player_death() {
    if (is_timeout_failed) return;
    env_.tree().call_group(groups::land::world_boss_fail);
    BaseMoster::player_death();
}

// ---- abyss lord ---------------------------------------------------------------------------------

std::string SyMoster::draw_box() {
    auto& rng = env_.random();
    // Rolls of 201 and above give the common box; 200 and below go to a second, even draw between
    // the other two.
    if (rng.randi_mod(1000) > 200) return "水晶宝箱";
    return rng.randi_mod(2) == 1 ? "圣物宝箱" : "恶魔宝箱";
}

void SyMoster::m_death() {
    moster_status = MosterStatus::DIE;
    env_.count_abyss_layer();
    env_.toast("挑战成功！深渊层数+1");
    auto& tree = env_.tree();
    tree.call_group(groups::land::win, {data});
    tree.call_group(groups::player_hurt::hurt_over);
    tree.call_group(groups::land::removeAllBuff);
    tree.call_group(groups::sy_scnce::reload);
    json box = env_.goods_by_name(draw_box());
    // Without a goods record the reward is skipped, but the win stands and the node is still
    // freed.
    if (box.is_object()) {
        box["num"] = 1;
        env_.append_bag(util::whole(box, "id"), 1);
        env_.show_goods(json::array({box}));
    }
    queue_free();
}
