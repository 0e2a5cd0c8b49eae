// The battlefield's special fights: the dungeon run, the soul trial, the world boss, the abyss
// chain and the training slime. Each starts from its activity screen and ends on its monster's report.
#include <cmath>

#include "asset/main/Land.h"
#include "asset/YsAsset/Groups.h"
#include "asset/main/Groups.h"
#include "asset/script/moster/ChallengeMoster.h"
#include "asset/script/moster/FbMoster.h"
#include "asset/script/moster/Groups.h"
#include "asset/script/moster/SlimeMoster.h"
#include "database/Groups.h"
#include "engine/SceneTree.h"
#include "util/Json.h"

using json = nlohmann::ordered_json;

namespace {
const std::string kSoulColour = "#DDA0DD";
const std::string kGold = "#FFD700";
const std::string kFail = "#FF6347";
// Shared by three refusals: no attempts left on entry, a won fight whose attempt cannot be taken,
// and a quick challenge that takes none.
constexpr const char* kNoChallenge = "该世界BOSS今日挑战次数已用完";

// Matches the word anywhere in the text, so a dungeon's name may carry more text around the word
// by which create_fb_moster picks the monster class. An empty name matches none of them.
bool has_text(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }
}  // namespace

// ---- dungeon run ----------------------------------------------------------------------------------

void Land::go_fb() {
    const json& fb = env_.now_fb();
    const std::string name = util::str(fb, "name");
    if (has_text(name, "神")) env_.toast("神级副本！神级掉落增加60点");
    fb_count = kFbMonsters;
    // The call is made even for a record without "debuff", with an empty object in its place. A
    // record that is no object takes the same path instead of failing on the lookup.
    env_.reload_atk_attr_with_debuff(fb.is_object() && fb.contains("debuff") ? fb["debuff"] : json::object());
    env_.set_hero_in_fb(true);
    env_.open_fb_broad();
    is_fb_next();
}

void Land::is_fb_next() {
    if (!fb_count) return;  // no run was ever started
    const json& fb = env_.now_fb();
    const std::string name = util::str(fb, "name");
    // fb_count holds the monsters still to spawn, and create_fb_moster takes one off as it spawns.
    // A count of 3 gives an ordinary monster at 3 and at 2 and the boss at 1; the call that finds
    // 0 falls through to the ending below.
    if (*fb_count == 1) {
        json boss = mosterUtils.create_fb_Moster(fb, true);
        for (int i = 0; i < 3; ++i) env_.toast("最终BOSS来袭！！！");
        create_fb_moster(boss, name);
        return;
    }
    if (*fb_count > 1) {
        create_fb_moster(mosterUtils.create_fb_Moster(fb, false), name);
        return;
    }
    env_.set_hero_in_fb(false);
    env_.clear_hero_load_skill();
    env_.mark_fb_over(name);
    env_.post_save();
    env_.set_walk_status(WalkStatus::WALK);
    // The boss's hurt_over came while the run still held the hero, so it kept the run's copy
    // (debuffs, caps, wounds); ending the fight again now that the run is over rebuilds it, as
    // a run given up does.
    env_.hero_hurt_over();
    env_.tree().call_group(groups::role_status::roleStatusUpdate);
    env_.tree().call_group(groups::fb_broad::win_quit);
    fb_count = -1;
}

void Land::create_fb_moster(const json& record, const std::string& fb_name) {
    if (env_.hero_is_atk()) return;  // the board's countdown ends the waiting run
    // Counted only past the busy check, so a refused spawn leaves the count as it was. The new
    // value leaves out the monster about to appear, and the fb_count broadcast at the end sends it
    // on.
    fb_count = fb_count.value_or(0) - 1;
    clearMoster();
    showTv("遭遇怪物：" + util::str(record, "quality") + "▪" + util::str(record, "name"), "#DA70D6");
    std::unique_ptr<BaseMoster> node;
    if (has_text(fb_name, "熔岩副本")) node = std::make_unique<FbMoster>(env_);
    else if (has_text(fb_name, "剑王副本")) node = std::make_unique<SkMoster>(env_);
    else if (has_text(fb_name, "火神副本")) node = std::make_unique<FkMoster>(env_);
    else if (has_text(fb_name, "传奇副本")) node = std::make_unique<LegMoster>(env_);
    else if (has_text(fb_name, "天使之怒")) node = std::make_unique<AngelMoster>(env_);
    if (!node) {
        fb_count = -1;
        env_.toast("副本错误！");
        return;
    }
    // The record and the position are set while this function still owns the node. add_child then
    // takes ownership and leaves node empty, so the broadcasts must use the pointer it returns.
    // The other modes keep the same order.
    node->setData(record);
    place(*node);
    BaseMoster* mon = static_cast<BaseMoster*>(add_child(std::move(node)));
    env_.set_walk_status(WalkStatus::WAIT_ATK);
    auto& tree = env_.tree();
    tree.call_group(groups::role_status::roleStatusUpdate);
    tree.call_group(groups::role_status::wait_atk, {mon->ref(), record});
    tree.call_group(groups::fb_broad::fb_count, {*fb_count});
}

// Ends a run without the clear: unlike the ending in is_fb_next, it neither marks the dungeon as
// over nor asks for a save. The in-run flag drops before hero_hurt_over for the reason given
// there.
void Land::fb_over() {
    clearMoster();
    env_.set_hero_in_fb(false);
    env_.hero_hurt_over();
}

// ---- soul trial -----------------------------------------------------------------------------------

bool Land::ensure_soul_trial_state() {
    // A trial flag with no trial monster left in the tree is stale. The hero's in-dungeon flag has
    // to drop with it, because go_soul_trial turns away a hero who still carries that flag.
    if (is_in_soul_trial && env_.tree().nodes_in_group(groups::soul_trial_moster::group).empty()) {
        is_in_soul_trial = false;
        env_.set_hero_in_fb(false);
    }
    return is_in_soul_trial;
}

bool Land::go_soul_trial() {
    ensure_soul_trial_state();
    if (!env_.hero() || env_.hero_is_atk() || env_.hero_in_fb()) {
        env_.toast("当前无法进入灵魂试炼");
        return false;
    }
    const json* st = env_.soul_trial_data();
    if (!st || !st->is_object()) {
        env_.toast("灵魂试炼数据错误");
        return false;
    }
    if (env_.can_rebirth_soul_trial()) {
        env_.toast("已达到当前轮次上限，请先灵魂转生");
        return false;
    }
    // A stored 3.7 counts as layer 3, and a record without "layer" starts at 1.
    const double layer = std::trunc(util::num(*st, "layer", 1));
    json rec = mosterUtils.create_soul_trial_moster(layer);
    if (!rec.is_object()) {
        env_.toast("灵魂试炼怪物创建失败");
        return false;
    }
    // The field is cleared only once the monster's record exists, so the refusals above leave the
    // present monsters and buffs alone.
    clearMoster();
    removeAllBuff();
    is_in_soul_trial = true;
    env_.set_hero_in_fb(true);
    showTv("进入灵魂试炼 第" + util::number_text(layer) + "层", kSoulColour);
    auto node = std::make_unique<SoulTrialMoster>(env_);
    node->setData(rec);
    place(*node);
    BaseMoster* mon = static_cast<BaseMoster*>(add_child(std::move(node)));
    env_.set_walk_status(WalkStatus::WAIT_ATK);
    env_.tree().call_group(groups::role_status::roleStatusUpdate);
    env_.tree().call_group(groups::role_status::wait_atk, {mon->ref(), rec});
    return true;
}

// Common ending of the soul trial and the world boss. The win and fail reports test their flag
// first and then call this, which clears both flags, so a second report of the same fight returns
// at once and cannot pay twice.
void Land::end_challenge() {
    is_in_soul_trial = false;
    is_in_world_boss = false;
    env_.set_hero_in_fb(false);
    env_.set_walk_status(WalkStatus::WALK);
    env_.tree().call_group(groups::role_status::roleStatusUpdate);
}

void Land::soul_trial_win(const json&) {
    if (!is_in_soul_trial) return;
    end_challenge();
    // The layer and points shown come from the grant's answer, not from the monster's record,
    // which is why the parameter has no name. An answer that is not "ok" shows its "msg" instead.
    json r = env_.grant_soul_trial_reward();
    if (r.is_object() && r.value("ok", false)) {
        showTv("灵魂试炼通过：第" + util::number_text(util::num(r, "layer")) + "层", kSoulColour);
        showTv("灵魂点 +" + util::number_text(util::num(r, "reward")), kGold);
    } else {
        showTv(util::str(r, "msg"), kFail);
    }
}

void Land::soul_trial_fail() {
    if (!is_in_soul_trial) return;
    end_challenge();
    env_.tree().call_group(groups::soul_trial_ui::soul_trial_auto_stop);
    showTv("灵魂试炼失败", kFail);
}

// ---- world boss -----------------------------------------------------------------------------------

json Land::boss_key(const json& record) {
    if (!record.is_object()) return "";
    // The id wins, and the name stands in when the id is missing or null. A record with neither
    // gives an empty string, and a name that is itself null comes back as null, so world_boss_win
    // tests for both.
    if (record.contains("id") && !record["id"].is_null()) return record["id"];
    return record.contains("name") ? record["name"] : json("");
}

bool Land::go_world_boss(const json& record) {
    if (!record.is_object() || !env_.hero() || env_.hero_is_atk() || env_.hero_in_fb()) return false;
    // Entry only looks at the remaining attempts. One is taken in world_boss_win, so a lost fight
    // uses none up.
    if (env_.world_boss_today_remaining(boss_key(record)) <= 0) {
        env_.toast(kNoChallenge);
        return false;
    }
    clearMoster();
    removeAllBuff();
    is_in_world_boss = true;
    env_.set_hero_in_fb(true);
    showTv("挑战世界BOSS：" + util::str(record, "name"), kSoulColour);
    auto node = std::make_unique<WorldBossMoster>(env_);
    node->setData(record);
    place(*node);
    BaseMoster* mon = static_cast<BaseMoster*>(add_child(std::move(node)));
    env_.set_walk_status(WalkStatus::WAIT_ATK);
    env_.tree().call_group(groups::role_status::roleStatusUpdate);
    env_.tree().call_group(groups::role_status::wait_atk, {mon->ref(), record});
    return true;
}

void Land::grant_world_boss(const json& record, double times) {
    const json key = boss_key(record);
    // This mark is what quick_world_boss asks for, so a boss must be beaten in a real fight before
    // it can be settled without one.
    env_.mark_world_boss_first_clear(key);
    const int64_t k = static_cast<int64_t>(std::trunc(times));
    if (record.contains("reward_goods") && record["reward_goods"].is_array()) {
        for (const auto& e : record["reward_goods"]) {
            if (!e.is_array() || e.size() < 2) continue;
            const int64_t id = util::whole(e[0]);
            // Entries are [item id, amount], and the amount is per win: [7, 2] with times 3 adds 6
            // of item 7. Shorter entries are skipped. An item without a name still goes into the
            // bag but gets no line on the field.
            const int64_t n = util::whole(e[1]) * k;
            env_.append_bag(id, n);
            const std::string name = env_.goods_name(id);
            if (!name.empty()) showTv(name + " + " + std::to_string(n), kGold);
        }
    }
    env_.tree().call_group(groups::bag_data::bagDataUpdate);
    env_.post_save();
}

void Land::world_boss_win(const json& record) {
    if (!is_in_world_boss) return;
    end_challenge();
    const json key = boss_key(record);
    const bool empty = key.is_null() || (key.is_string() && key.get<std::string>().empty());
    // The attempt is taken before the reward. If it cannot be, or the record has no usable key,
    // the won fight pays nothing.
    if (empty || !env_.consume_world_boss_challenge(key)) {
        env_.toast(kNoChallenge);
        return;
    }
    grant_world_boss(record, 1);
    env_.toast("世界BOSS挑战成功");
}

void Land::world_boss_fail() {
    if (!is_in_world_boss) return;
    end_challenge();
    env_.toast("世界BOSS挑战失败");
}

bool Land::quick_world_boss(const json& record) {
    if (!record.is_object() || !env_.hero() || env_.hero_is_atk() || env_.hero_in_fb()) return false;
    const json key = boss_key(record);
    if (!env_.has_world_boss_first_clear(key)) {
        env_.toast("请先首通该世界BOSS");
        return false;
    }
    // Asks for the whole remainder but pays for n, the number really taken, so rewards and used
    // attempts agree.
    const int64_t n = env_.consume_world_boss_challenges(key, static_cast<double>(env_.world_boss_today_remaining(key)));
    if (n <= 0) {
        env_.toast(kNoChallenge);
        return false;
    }
    grant_world_boss(record, static_cast<double>(n));
    env_.toast("世界BOSS一键挑战成功，共挑战" + std::to_string(n) + "次");
    return true;
}

// ---- abyss lord and slime -------------------------------------------------------------------------

void Land::sy_mode(bool auto_mode) {
    std::optional<json> rec = env_.find_moster("深渊领主");
    if (!rec || env_.hero_is_atk()) return;
    clearMoster();
    json& m = *rec;
    // m refers to the json held in rec, so what create_sy_Moster writes into it reaches the
    // message, the node and the broadcast alike.
    mosterUtils.create_sy_Moster(m);
    showTv("遭遇怪物：" + util::str(m, "quality") + "▪" + util::str(m, "name"), "#DA70D6");
    // This fight sets neither a challenge flag nor the hero's in-dungeon flag, so end_challenge
    // plays no part in it.
    auto node = std::make_unique<SyMoster>(env_, auto_mode);
    node->setData(m);
    place(*node);
    BaseMoster* mon = static_cast<BaseMoster*>(add_child(std::move(node)));
    env_.set_walk_status(WalkStatus::WAIT_ATK);
    env_.tree().call_group(groups::role_status::wait_atk, {mon->ref(), m});
}

void Land::call_slime() {
    std::optional<json> rec = env_.find_moster("史莱姆");
    // No clearMoster follows, so monsters already on the field stay beside the slime.
    if (!rec || env_.hero_is_atk()) return;
    json& m = *rec;
    mosterUtils.createMoster(m);
    showTv("来了一个不会攻击人的史莱姆", "");
    auto node = std::make_unique<SlimeMoster>(env_);
    node->setShared(m);
    place(*node);
    BaseMoster* mon = static_cast<BaseMoster*>(add_child(std::move(node)));
    env_.set_walk_status(WalkStatus::WAIT_ATK);
    env_.tree().call_group(groups::role_status::wait_atk, {mon->ref(), m});
}
