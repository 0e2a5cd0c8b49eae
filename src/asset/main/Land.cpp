/*
 * Carries a fight from spawn to payout, driven by group calls that the constructor binds to member
 * functions. A spawn looks up the record, clears the field, places the monster and hands it to the
 * hero with wait_atk. A kill comes back through win, which turns the record into a list of steps
 * that run_steps plays out over timers, so payment goes on after win has returned. Game state is
 * read and changed through env_, while the battle log and the two buff rows are child nodes kept
 * here.
 */
#include "asset/main/Land.h"

#include <algorithm>
#include <cmath>

#include "asset/eventScene/NodeLabelItem.h"
#include "asset/main/Groups.h"
#include "asset/script/SkillBuffItem.h"
#include "asset/script/moster/BaseMoster.h"
#include "asset/script/moster/ChallengeMoster.h"
#include "asset/script/moster/FbMoster.h"
#include "asset/script/moster/Groups.h"
#include "asset/script/moster/SlimeMoster.h"
#include "database/Groups.h"
#include "engine/SceneTree.h"
#include "platform/Platform.h"
#include "util/Json.h"

using json = nlohmann::ordered_json;

namespace {
// The battle log's line of a kill's amount: its label and colour (default colour where none is set).
std::pair<std::string, std::string> kill_line(reward::Kind k) {
    switch (k) {
        case reward::Kind::exp: return {"EXP +", "#1E90FF"};
        case reward::Kind::gold: return {"绿宝石 +", "#90EE90"};
        case reward::Kind::adv: return {"勋章经验 +", "#DC143C"};
        case reward::Kind::dims: return {"红宝石 +", ""};
        case reward::Kind::skill: return {"技能点 +", ""};
        // win builds the text for goods from the item's own name and does not ask for a label
        // here.
        case reward::Kind::goods: break;
    }
    return {"", ""};
}
}  // namespace

Land::Land(BattleEnv& env) : eng::Node2D("Land"), mosterUtils(env), env_(env) {
    spawn = make_child<eng::Node2D>("spawn");
    spawn->position = {560, 0};  // just past the right edge of the field
    msgbox = make_child<eng::Node2D>("msgbox");
    role_row = make_child<eng::Node2D>("role_buff");
    moster_row = make_child<eng::Node2D>("moster_buff");
    msgbox->position = {20, -560};
    role_row->position = {20, -600};
    moster_row->position = {300, -600};
    // Handlers unpack their arguments by position, so a changed order here must be matched
    // wherever the group method is called.
    bind(groups::land::addMoster, [this](const eng::Args& a) { addMoster(eng::arg_str(a, 0)); });
    bind(groups::land::addCardMoster, [this](const eng::Args& a) { addCardMoster(eng::arg_str(a, 0)); });
    bind(groups::land::clearMoster, [this](const eng::Args&) { clearMoster(); });
    bind(groups::land::showTv, [this](const eng::Args& a) { showTv(eng::arg_str(a, 0), eng::arg_str(a, 1)); });
    bind(groups::land::win, [this](const eng::Args& a) { win(eng::arg_json(a, 0)); });
    bind(groups::land::addRoleBuff, [this](const eng::Args& a) { addRoleBuff(eng::arg_str(a, 0)); });
    bind(groups::land::removeRoleBuff, [this](const eng::Args& a) { removeRoleBuff(eng::arg_str(a, 0)); });
    bind(groups::land::addMosterBuff, [this](const eng::Args& a) { addMosterBuff(eng::arg_str(a, 0)); });
    bind(groups::land::removeMosterBuff, [this](const eng::Args& a) { removeMosterBuff(eng::arg_str(a, 0)); });
    bind(groups::land::removeAllBuff, [this](const eng::Args&) { removeAllBuff(); });
    bind(groups::land::go_fb, [this](const eng::Args&) { go_fb(); });
    bind(groups::land::is_fb_next, [this](const eng::Args&) { is_fb_next(); });
    bind(groups::land::fb_over, [this](const eng::Args&) { fb_over(); });
    bind(groups::land::soul_trial_win, [this](const eng::Args& a) { soul_trial_win(eng::arg_json(a, 0)); });
    bind(groups::land::soul_trial_fail, [this](const eng::Args&) { soul_trial_fail(); });
    bind(groups::land::world_boss_win, [this](const eng::Args& a) { world_boss_win(eng::arg_json(a, 0)); });
    bind(groups::land::world_boss_fail, [this](const eng::Args&) { world_boss_fail(); });
    bind(groups::land::sy_mode, [this](const eng::Args& a) { sy_mode(eng::arg_bool(a, 0)); });
    bind(groups::land::call_slime, [this](const eng::Args&) { call_slime(); });
}

// The handlers were bound in the constructor, so they are in place before group calls can reach
// this node.
void Land::_ready() { add_to_group(groups::land::group); }

void Land::addMoster(const std::string& name) { spawn_moster(name, Builder::Normal); }
void Land::addCardMoster(const std::string& name) { spawn_moster(name, Builder::Card); }

void Land::spawn_moster(const std::string& name, Builder b) {
    std::optional<json> rec = env_.find_moster(name);
    if (!rec) {
        // A name the catalogue lacks would leave the hero idle for good: say so and walk on.
        env_.toast("怪物数据缺失：" + name);
        // Walking resumes only from IDLE with no fight on; during a fight an unknown name gives
        // the toast and changes nothing else.
        if (!env_.hero_is_atk() && env_.walk_status() == WalkStatus::IDLE) {
            env_.set_walk_status(WalkStatus::WALK);
            env_.tree().call_group(groups::role_status::roleStatusUpdate);
        }
        return;
    }
    // This must come before clearMoster, or a refused spawn would still clear away the monster
    // being fought.
    if (env_.hero_is_atk()) {
        env_.toast("正在战斗...");
        return;
    }
    clearMoster();
    json& m = *rec;
    // A card monster uses its own builder even in the dark world; the world matters only for
    // normal spawns.
    if (b == Builder::Card) mosterUtils.createCardMoster(m);
    else if (env_.hero_world() == World::DARK) mosterUtils.createDarkMoster(m);
    else mosterUtils.createMoster(m);
    showTv("遭遇怪物：" + util::str(m, "quality") + "▪" + util::str(m, "name"), "#DA70D6");
    auto node = std::make_unique<BaseMoster>(env_);
    node->setData(m);
    // Position and physics are set before add_child, so the monster enters the tree already in its
    // starting place.
    place(*node);
    BaseMoster* mon = static_cast<BaseMoster*>(add_child(std::move(node)));
    // The status changes before the hero is told, so whatever answers wait_atk already finds
    // WAIT_ATK.
    env_.set_walk_status(WalkStatus::WAIT_ATK);
    env_.tree().call_group(groups::role_status::wait_atk, {mon->ref(), m});
}

void Land::place(BaseMoster& m) {
    m.position = spawn->position;
    m.physics_on = true;
    m.velocity = {0, 0};
    if (eng::Node2D* h = env_.hero()) {
        // With the marker at 560, a hero at 300 leaves the monster there (560 > 520), while a hero
        // at 400 moves it to 720 (560 <= 620).
        if (m.position.x <= h->position.x + 220) m.position.x = h->position.x + 320;
    }
}

// Ends the two challenge modes but not a dungeon run: fb_count stays as it is, and the hero's
// is_in_fb flag is dropped only if a challenge flag was set. The hero's hurt_over step runs in
// either case, so it also happens before an ordinary spawn.
void Land::clearMoster() {
    env_.tree().call_group(groups::moster_hurt::clear);
    // A soul trial or world boss fight whose monster is cleared away (a map choice, a monster
    // that could not be set up) is over: left flagged, it would keep the hero off the road and
    // every mode refused. With is_in_fb off, hurt_over rebuilds the battle attributes.
    if (is_in_soul_trial || is_in_world_boss) {
        is_in_soul_trial = false;
        is_in_world_boss = false;
        env_.set_hero_in_fb(false);
    }
    env_.hero_hurt_over();
}

// The slot comes from the running count, so the ninth line (log_count 8) goes back to the top
// slot. Colour and position are set at once, and the text follows in a deferred call that finds
// both in place.
void Land::showTv(const std::string& text, const std::string& colour) {
    auto* l = msgbox->make_child<NodeLabelItem>();
    if (!colour.empty()) l->colour = colour;
    // Lines stack downwards, a line's height plus a gap apart; the box keeps at most eight in view.
    l->position = {0, (NodeLabelItem::kShowFont + 6) * static_cast<double>((log_count) % 8)};
    ++log_count;
    env_.tree().call_deferred(l, "_on_show", {text});
}

// Runs steps back to back until one has a positive wait, then returns and lets a timer continue.
// With waits 0, 0, 0.35 the first three steps run in one call and the timer resumes at index 3.
// The timer's copy of the shared pointer keeps the list alive after win has returned, and i is
// already advanced, so no step is paid twice.
void Land::run_steps(std::shared_ptr<std::vector<Step>> steps, size_t i) {
    while (i < steps->size()) {
        (*steps)[i].fn();
        double w = (*steps)[i].wait_after;
        ++i;
        if (w > 0) {
            env_.tree().start_timer(*this, w, [this, steps, i] { run_steps(steps, i); });
            return;
        }
    }
}

void Land::win(const json& record) {
    auto& tree = env_.tree();
    // The next fight is requested before the payout begins, so rewards of the last kill may still
    // be arriving while a new monster is on the field.
    if (env_.auto_fight() && env_.hero_world() == World::DARK) tree.call_group(groups::land::addMoster, {std::string("暗影傀儡")});
    if (env_.sy_auto()) tree.call_group(groups::land::sy_mode, {true});

    auto steps = std::make_shared<std::vector<Step>>();
    const json goods = record.contains("goods") && record["goods"].is_object() ? record["goods"] : json::object();
    const auto lines = reward::read(goods, [this](const json& k) { return env_.goods_record(k); }, reward::Amounts::whole);
    for (const reward::Line& line : lines) {
        for (const reward::Grant& gr : line.grants) {
            if (gr.kind == reward::Kind::goods) {
                const std::string text = util::str(gr.goods, "name") + " +" + util::number_text(gr.amount);
                // The grant and its text are captured by value because the step can run after win
                // and its locals are gone. The amount is credited only when the step runs,
                // together with its log line.
                steps->push_back({[this, gr, text] {
                    env_.grant(gr);
                    showTv(text, "#FFFF00");
                }, kPayWait});
                continue;
            }
            const auto [label, colour] = kill_line(gr.kind);
            const std::string text = label + util::number_text(gr.amount);
            // The init-capture copies colour out of the structured binding, which C++17 does not
            // let a lambda capture directly.
            steps->push_back({[this, gr, text, colour = colour] {
                env_.grant(gr);
                showTv(text, colour);
            }, 0});
        }
        // An empty step puts a pause after every reward line. Goods already wait once themselves,
        // so a line with a single item takes 0.35 + 0.35 = 0.7 before the next line, and one with
        // only EXP takes 0.35.
        steps->push_back({[] {}, kPayWait});
    }
    // The random drops come last, after every listed reward. The world is read when this step
    // runs, not when the monster died.
    steps->push_back({[this] {
        auto& rng = env_.random();
        if (rng.randi_mod(100) < 3) {
            env_.append_bag(53, 1);
            showTv("领悟之石 + 1", "#FFFF00");
        }
        if (rng.randi_mod(100) < 3) {
            env_.append_bag(35, 1);
            showTv("宝石精华 + 1", "#FFFF00");
        }
        bool dark = env_.hero_world() == World::DARK;
        if (dark) {
            env_.tree().call_group(groups::role_status::roleStatusUpdate);
            if (rng.randi_mod(100) < 25) {
                // The cast drops the fraction, so the bag and the log show the same whole number;
                // a role without dark_map counts as 1.
                int64_t n = static_cast<int64_t>(MosterUtils::G(0.3, 0.36, util::num(env_.role(), "dark_map", 1)));
                env_.append_bag(54, n);
                showTv("暗黑碎片 + " + std::to_string(n), "#FFFF00");
            }
        }
        env_.tree().call_group(groups::bag_data::bagDataUpdate);
        // Luck adds a third of its value, cut to a whole number: luck 10 gives 5 + 3, so rolls
        // below 8 succeed. The roll stands left of the dark test, so a random number is used up in
        // the dark world too.
        if (rng.randi_mod(100) < 5 + static_cast<int64_t>(env_.luck() / 3) && !dark) set_equ();
        // Saving comes after the drops and any equipment, so the save request follows all the
        // rewards of this kill.
        env_.post_save();
    }, 0});
    run_steps(steps, 0);
}

// Over rolls 0 to 99 the qualities take 49, 30, 15 and 4 values from the commonest to the rarest,
// and rolls 0 and 1 give nothing. A roll of 20, for example, misses 21 and lands on 极品.
void Land::set_equ() {
    int64_t q = env_.random().randi_mod(100);
    std::string quality;
    if (q >= 51) quality = "普通";
    else if (q >= 21) quality = "精良";
    else if (q >= 6) quality = "极品";
    else if (q >= 2) quality = "史诗";
    else return;
    const json& st = env_.settings();
    if (st.is_object() && st.contains("hp_array") && st["hp_array"].is_array()) {
        // A quality listed in hp_array is exchanged for 1000 绿宝石 before any item is created, and
        // this path writes no log line.
        for (const auto& e : st["hp_array"])
            if (e.is_string() && e.get<std::string>() == quality) {
                env_.add_gold("绿宝石", 1000);
                return;
            }
    }
    // If no item comes back, nothing is logged and the equipment bag is not told to update.
    if (auto item = env_.create_equ("野外掉落的", quality)) {
        showTv("拾取 +" + util::str(*item, "name"), "#DC143C");
        env_.tree().call_group(groups::equ_bag::equ_update);
    }
}

// The list holds each path once and decides between a new icon and a higher count on the existing
// one. A new icon's place uses the size before the push, so the first sits at 0 and the third at
// 72.
void Land::add_buff(std::vector<std::string>& list, eng::Node2D* row, const std::string& path) {
    if (std::find(list.begin(), list.end(), path) == list.end()) {
        auto* item = row->make_child<SkillBuffItem>();
        item->position = {36.0 * static_cast<double>(list.size()), 0};
        list.push_back(path);
        item->setData(path);
        return;
    }
    for (const auto& c : row->children()) {
        auto* item = dynamic_cast<SkillBuffItem*>(c.get());
        // An icon waiting for deletion can still be a child with the same texture, so it is
        // skipped and the count goes to the live one.
        if (item && !item->is_queued_for_deletion() && item->texture == path) item->plus(1);
    }
}

// Forgetting the path lets a later add_buff create a fresh icon instead of raising a count. A path
// that is not in the list changes nothing there.
void Land::remove_buff(std::vector<std::string>& list, eng::Node2D* row, const std::string& path) {
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
    for (const auto& c : row->children()) {
        auto* item = dynamic_cast<SkillBuffItem*>(c.get());
        if (item && item->texture == path) item->clear();
    }
}

void Land::removeAllBuff() {
    for (eng::Node2D* row : {role_row, moster_row})
        for (const auto& c : row->children())
            if (auto* item = dynamic_cast<SkillBuffItem*>(c.get())) item->clear();
    // Both lists are emptied along with the icons; a path left behind would make the next add_buff
    // look for an icon to raise instead of creating one.
    role_buff.clear();
    moster_buff.clear();
}
