/*
 * Prepares the texts, colours and button states of the soul trial screen and passes each press to
 * the role store or the battlefield. A refresh reads the trial record, fills the main panel, then
 * the blessing panel, then the buttons; presses that change the record end in such a refresh.
 * Automatic mode is a single flag: the frame poll and the role data broadcast both lead to
 * auto_attempt, which starts a fight, waits or switches the flag off.
 */
#include "asset/main/SoulTrialScene.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "asset/main/Groups.h"
#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "engine/SceneTree.h"
#include "util/Json.h"

using util::json;

// Slot i of a page shows the i-th id. Each id is also a key of bless_texts, of the short names and
// of the store's blessing table; one lacking in bless_texts gets an empty effect text and "无" for
// the other two.
const std::array<const char*, SoulTrialScene::kSlots> SoulTrialScene::BLESS_PAGE_1 = {
    "edge", "barrier", "quick", "crit", "echo", "pierce", "secret", "immortal"};
const std::array<const char*, SoulTrialScene::kSlots> SoulTrialScene::BLESS_PAGE_2 = {
    "dominion", "sanctuary", "overdrive", "focus", "burst", "truth", "tide", "throne"};
const std::array<const char*, SoulTrialScene::kSlots> SoulTrialScene::TREE_SLOTS = {
    "edge", "barrier", "quick", "crit", "echo", "pierce", "secret", "immortal"};

const std::vector<int64_t>& SoulTrialScene::step_values() {
    // press_add replaces -1 by the current point balance at the moment of the press.
    static const std::vector<int64_t> v = {1, 10, 100, -1};
    return v;
}

namespace {
// One decimal, with halves rounded away from zero: 2.75 is shown as 2.8.
double r1(double x) { return std::round(x * 10) / 10; }
double cut(double x) { return std::trunc(x); }

// "%s" placeholders filled in order; "%%" is a percent sign.
std::string fill(const std::string& pattern, const std::vector<std::string>& values) {
    // Unlike a plain replace, this reads the pattern once, so a percent sign inside a value is
    // never taken for a placeholder. "+%s%%" with "15" gives "+15%". A "%s" with no value left
    // vanishes, and a "%" before any other character or at the end is copied.
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (pattern[i + 1] == 's') {
                if (next < values.size()) out += values[next++];
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

// effect is a pattern for fill, so its percent signs are doubled, and values must return one
// number per "%s" in the same order. per_level and max_bonus are shown as they stand, with single
// percent signs.
struct BlessText {
    const char* effect;
    std::vector<double> (*values)(double L);
    const char* per_level;
    const char* max_bonus;
};

// For example "immortal" at level 4 yields 15 + 12 = 27, 2.5 + 1 = 3.5 and 30 + 16 = 46, which
// fill the second, third and fourth figures of its text; the leading 20%% is fixed.
const std::map<std::string, BlessText>& bless_texts() {
    static const std::map<std::string, BlessText> t = {
        {"edge", {"最终伤害 +%s%%", [](double L) { return std::vector<double>{r1(5 * L)}; }, "每级提高5%最终伤害",
                  "额外提高120%最终伤害和180%暴击伤害"}},
        {"barrier", {"伤害免疫 +%s%%", [](double L) { return std::vector<double>{r1(2.5 * L)}; },
                     "每级提高2.5%伤害免疫", "额外提高15%伤害免疫和20%生命加成"}},
        {"quick", {"速度 +%s", [](double L) { return std::vector<double>{cut(400 * L)}; }, "每级提高400速度",
                   "额外提高5000速度和10闪避"}},
        {"crit", {"暴击 +%s，暴击伤害 +%s%%", [](double L) { return std::vector<double>{cut(12 * L), cut(10 * L)}; },
                  "每级提高12暴击和10%暴击伤害", "额外提高500暴击和300%暴击伤害"}},
        {"echo", {"技能伤害 +%s%%", [](double L) { return std::vector<double>{cut(10 * L)}; }, "每级提高10%技能伤害",
                  "额外提高150%技能伤害和50%魔力加成"}},
        {"pierce", {"攻击破甲 +%s%%", [](double L) { return std::vector<double>{cut(4 * L)}; }, "每级提高4%攻击破甲",
                    "额外提高20%破甲和20000真实伤害"}},
        {"secret", {"攻击附带魔力 +%s%%", [](double L) { return std::vector<double>{cut(30 * L)}; },
                    "每级提高30%攻击附带魔力", "额外提高200%攻击附带魔力和60%魔力加成"}},
        {"immortal", {"低于20%%生命时恢复%s%%生命，并获得%s秒%s%%减伤",
                      [](double L) { return std::vector<double>{15 + 3 * L, r1(2.5 + 0.25 * L), 30 + 4 * L}; },
                      "每级提高3%回复、4%减伤、0.25秒持续时间", "触发时额外提高20%回复、20%减伤和2秒持续时间"}},
        {"dominion", {"最终伤害 +%s%%", [](double L) { return std::vector<double>{r1(8 * L)}; }, "每级提高8%最终伤害",
                      "额外提高220%最终伤害和60%双攻加成"}},
        {"sanctuary", {"生命加成 +%s%%，护甲加成 +%s%%",
                       [](double L) { return std::vector<double>{cut(5 * L), cut(5 * L)}; }, "每级提高5%生命和护甲加成",
                       "额外提高30%生命、30%护甲和10%伤害免疫"}},
        {"overdrive", {"速度 +%s，技能伤害 +%s%%",
                       [](double L) { return std::vector<double>{cut(600 * L), cut(8 * L)}; },
                       "每级提高600速度和8%技能伤害", "额外提高8000速度和120%技能伤害"}},
        {"focus", {"暴击 +%s，抗暴 +%s", [](double L) { return std::vector<double>{cut(20 * L), cut(20 * L)}; },
                   "每级提高20暴击和20抗暴", "额外提高1000暴击、1000抗暴和200%暴击伤害"}},
        {"burst", {"攻击加成 +%s%%，魔力加成 +%s%%", [](double L) { return std::vector<double>{cut(8 * L), cut(8 * L)}; },
                   "每级提高8%攻击和魔力加成", "额外提高100%双攻加成和100%普攻伤害"}},
        {"truth", {"真实伤害 +%s", [](double L) { return std::vector<double>{cut(5000 * L)}; }, "每级提高5000真实伤害",
                   "额外提高100000真实伤害和15%破甲"}},
        {"tide", {"攻击回血 +%s，攻击回蓝 +%s", [](double L) { return std::vector<double>{cut(200 * L), cut(40 * L)}; },
                  "每级提高200攻击回血和40攻击回蓝", "额外提高1500回血、300回蓝和15%吸血"}},
        {"throne", {"最终伤害 +%s%%，技能伤害 +%s%%，伤害免疫 +%s%%",
                    [](double L) { return std::vector<double>{cut(15 * L), cut(15 * L), r1(3 * L)}; },
                    "每级提高15%最终伤害、15%技能伤害和3%伤害免疫", "额外提高300%最终伤害、300%技能伤害和20%伤害免疫"}},
    };
    return t;
}

// The result points into the store's table and is not owned by the caller; null means the id has
// no entry.
const json* bless_def(const std::string& id) {
    const json& defs = RoleDataBase::get_soul_trial_bless_defs();
    auto it = defs.find(id);
    return it == defs.end() ? nullptr : &*it;
}
}  // namespace

std::string SoulTrialScene::fmt(double v) {
    // Infinity and NaN would otherwise reach the integer cast, which is undefined for them.
    if (!std::isfinite(v)) return "0";
    // Below 9e15 a double still holds whole numbers exactly and the cast fits into 64 bits.
    if (v == std::trunc(v) && std::fabs(v) < 9e15) return std::to_string(static_cast<int64_t>(v));
    char buf[64];
    // 3.5 is printed as "3.500000" and trimmed to "3.5". The point stops the trimming, so zeros of
    // the whole part survive.
    std::snprintf(buf, sizeof buf, "%.6f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative value such as -0.0000001 prints as "-0.000000" and is trimmed down to "-0".
    if (s == "-0") s = "0";
    return s;
}

SoulTrialScene::Colour SoulTrialScene::QUALITY_COLOR(const std::string& quality) {
    // Splits 0xRRGGBB into channels from 0 to 1: 0x66CCFF becomes 0.4, 0.8, 1.0, with full alpha.
    auto hex = [](unsigned rgb) {
        return Colour{((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1.0f};
    };
    if (quality == "稀有") return hex(0x66CCFF);
    if (quality == "史诗") return hex(0xBF73FF);
    if (quality == "传说") return hex(0xFFD166);
    return Colour{};
}

std::string SoulTrialScene::bless_short_name(const std::string& id) {
    static const std::map<std::string, std::string> names = {
        {"edge", "锋芒"},     {"barrier", "护壁"},   {"quick", "迅脉"},     {"crit", "暴鸣"},
        {"echo", "回响"},     {"pierce", "贯穿"},    {"secret", "秘涌"},    {"immortal", "不灭"},
        {"dominion", "王权"}, {"sanctuary", "圣域"}, {"overdrive", "超频"}, {"focus", "专注"},
        {"burst", "破限"},    {"truth", "真解"},     {"tide", "潮汐"},      {"throne", "神座"}};
    auto it = names.find(id);
    if (it != names.end()) return it->second;
    // An id without a short name falls back to the name in the store's table, and to an empty
    // string if it is missing there too.
    const json* d = bless_def(id);
    return d ? util::str(*d, "name") : std::string();
}

std::string SoulTrialScene::bless_effect_text(const std::string& id, int64_t lv) {
    auto it = bless_texts().find(id);
    if (it == bless_texts().end()) return "";
    // The formula for "immortal" has a base part, so level 0 would read as 15% healing, 2.5
    // seconds and 30% reduction. The other blessings simply show zeros at level 0.
    if (id == "immortal" && lv == 0) return "未激活";
    std::vector<std::string> vals;
    for (double v : it->second.values(static_cast<double>(lv))) vals.push_back(fmt(v));
    return fill(it->second.effect, vals);
}

std::string SoulTrialScene::bless_level_text(const std::string& id) {
    auto it = bless_texts().find(id);
    return it == bless_texts().end() ? "无" : it->second.per_level;
}

std::string SoulTrialScene::bless_max_text(const std::string& id) {
    auto it = bless_texts().find(id);
    return it == bless_texts().end() ? "无" : it->second.max_bonus;
}

// ---- lifecycle ---------------------------------------------------------------------------------

SoulTrialScene::SoulTrialScene(shell::Shell& s)
    : eng::Screen("SoulTrialScene"), field(default_challenge_field(s.g)), shell_(s) {
    // The deferred attempt checks the flag again when it runs, because automatic mode may have
    // been stopped in between.
    bind(groups::role_data::roleDataUpdate, [this](const eng::Args&) {
        refresh();
        // After the broadcasts already queued this frame (the hero's hurt_over among them).
        if (is_auto_challenge && tree()) tree()->call_deferred(*this, [this] { auto_attempt(); });
    });
    bind(groups::soul_trial_ui::soul_trial_auto_stop, [this](const eng::Args&) { soul_trial_auto_stop(); });
}

void SoulTrialScene::_ready() {
    add_to_group(groups::role_data::group);
    add_to_group(groups::soul_trial_ui::group);
    bless_visible_ = false;
    notice_visible_ = false;
    refresh();
    // Only press_notice_close reports the notice as seen; closing the screen with the notice open
    // does not.
    if (shell_.g.role->should_show_soul_trial_fix_notice()) notice_visible_ = true;
}

void SoulTrialScene::_process(double dt) {
    // The button states depend on the hero's flags and the battlefield as well as on the record,
    // so they are worked out every frame and not just on a refresh.
    refresh_buttons();
    if (!is_auto_challenge) return;
    auto_challenge_wait -= dt;
    if (auto_challenge_wait <= 0) {
        // The wait is set anew and not reduced by the overshoot, so one long frame leads to one
        // attempt, not several.
        auto_challenge_wait = kAutoPoll;
        auto_attempt();
    }
}

// With the flag down, auto_attempt returns at once if it is still called after the screen has left
// the tree.
void SoulTrialScene::_exit_tree() { is_auto_challenge = false; }

void SoulTrialScene::press_close() {
    is_auto_challenge = false;
    queue_free();
}

void SoulTrialScene::press_notice_close() {
    notice_visible_ = false;
    shell_.g.role->mark_soul_trial_fix_notice_seen();
}

// ---- main panel --------------------------------------------------------------------------------

bool SoulTrialScene::in_trial() {
    // The finder itself may be empty and may also find no battlefield; both count as not being in
    // a trial.
    ChallengeField* f = field ? field() : nullptr;
    return f && f->ensure_soul_trial_state();
}

void SoulTrialScene::refresh() {
    RoleDataBase& role = *shell_.g.role;
    const json* st = role.get_soul_trial_data();
    // Without a record everything keeps its previous text, the blessing panel and the buttons
    // included.
    if (!st || !st->is_object()) return;
    const int64_t layer = util::whole(*st, "layer", 1);
    // The record holds the layer to be fought next, so layer 13 means 12 cleared; the clamp keeps
    // a layer of 0 from showing -1.
    const int64_t cleared = layer - 1 < 0 ? 0 : layer - 1;
    const int64_t need = role.get_soul_trial_rebirth_need_layer();
    // Rounded to two decimals before formatting, as fmt alone would show up to six.
    const double mult = std::round(role.get_soul_trial_difficulty_multiplier() * 100) / 100;
    info_ = fill(
        "当前层数：%s\n转生次数：%s\n本轮转生需求：%s层\n当前战力：%s\n当前难度倍率：x%s\n\n"
        "挑战成功可获得灵魂点与灵魂精华，转生可额外增加每次获得的灵魂点数量。灵魂点永久分配到五维，灵魂赐福则提供更强的机制成长。",
        {fmt(static_cast<double>(cleared)), fmt(static_cast<double>(role.get_soul_trial_rebirth_count())),
         fmt(static_cast<double>(need)), fmt(static_cast<double>(role.role_pwoer)), fmt(mult)});
    if (role.can_rebirth_soul_trial()) {
        const json rw = RoleDataBase::get_soul_trial_rebirth_rewards();
        info_ += fill("\n\n已达到本轮%s层上限，可进行灵魂转生：灵魂点+%s，灵魂精华+%s",
                      {fmt(static_cast<double>(need)), fmt(static_cast<double>(util::whole(rw, "point"))),
                       fmt(static_cast<double>(util::whole(rw, "essence")))});
    }
    points_label_ = fill("可用灵魂点：%s", {fmt(static_cast<double>(util::whole(*st, "point")))});
    // The conditional yields a temporary copy, which the const reference keeps alive until the end
    // of the function.
    const json& attr = st->contains("attr") ? (*st)["attr"] : json();
    for (size_t i = 0; i < attr_labels_.size(); ++i)
        attr_labels_[i] = attr.is_array() && i < attr.size() ? fmt(util::num(attr[i])) : "0";
    reset_label_ = "重置灵魂点";
    // Runs even while the blessing panel is hidden, so its texts follow the record; it also
    // corrects the selected blessing.
    refresh_bless();
    refresh_buttons();
}

void SoulTrialScene::refresh_buttons() {
    const bool trial = in_trial();
    const bool busy = hero_flags(shell_.g).busy();
    const bool full = shell_.g.role->can_rebirth_soul_trial();
    challenge_.disabled = trial || busy || full;
    challenge_.text = trial ? "挑战中" : full ? "已满层" : "挑战一次";
    // A running trial leaves this button usable although the hero is busy then, so that automatic
    // mode can be stopped during a fight. Reaching the layer limit disables it in any case.
    auto_.disabled = full || (busy && !trial);
    auto_.text = is_auto_challenge ? "停止自动" : "自动挑战";
    rebirth_.disabled = trial || busy || !full;
    rebirth_.text = "灵魂转生";
    // The order decides which reason wins: a running trial hides the busy reason, and that hides
    // the full tower. The last branch explains the rebirth button, which stays grey until the
    // layers are full.
    if (trial) buttons_note_ = "灵魂试炼进行中，本层结束后可再挑战";
    else if (busy) buttons_note_ = hero_busy_reason(shell_.g) + "，结束后可挑战";
    else if (full) buttons_note_ = "本轮已满层，灵魂转生后可继续挑战";
    else
        buttons_note_ = fill("通关本轮%s层后可灵魂转生",
                             {fmt(static_cast<double>(shell_.g.role->get_soul_trial_rebirth_need_layer()))});
}

void SoulTrialScene::stop_auto() {
    is_auto_challenge = false;
    refresh_buttons();
}

void SoulTrialScene::press_challenge() {
    // A single challenge ends automatic mode even when the battlefield then refuses the entry.
    is_auto_challenge = false;
    ChallengeField* f = field ? field() : nullptr;
    if (f && f->go_soul_trial()) {
        refresh_buttons();
        return;
    }
    shell_.g.toast(kCannotEnter);
}

void SoulTrialScene::press_auto() {
    is_auto_challenge = !is_auto_challenge;
    // Updated before the attempt, which may end automatic mode again within the same press;
    // stop_auto then restores the caption.
    refresh_buttons();
    if (is_auto_challenge) auto_attempt();
}

// Conditions that pass by themselves, a trial under way or a busy hero, just return and leave the
// next poll to try again. A missing battlefield, a full tower or a refused entry ends automatic
// mode.
void SoulTrialScene::auto_attempt() {
    if (!is_auto_challenge) return;
    ChallengeField* f = field ? field() : nullptr;
    if (!f) return stop_auto();
    // Tested before the layer limit, so a fight under way is left alone and the limit ends
    // automatic mode only after it.
    if (f->is_in_soul_trial()) return;
    if (shell_.g.role->can_rebirth_soul_trial()) return stop_auto();
    if (hero_flags(shell_.g).busy()) return;
    if (f->go_soul_trial())
        refresh_buttons();
    else
        stop_auto();
}

void SoulTrialScene::soul_trial_auto_stop() { stop_auto(); }

void SoulTrialScene::press_add(int index) {
    const json* st = shell_.g.role->get_soul_trial_data();
    if (!st || !st->is_object()) return;
    // With 37 points left, step -1 asks for 37 and step 10 for 10. A step above the balance is not
    // cut down here; if the store refuses it, the same message appears as for no points.
    const int64_t count = add_num == -1 ? util::whole(*st, "point") : add_num;
    if (count <= 0) {
        shell_.g.toast(kNoPoints);
        return;
    }
    if (shell_.g.role->add_soul_trial_attr(index, count))
        refresh();
    else
        shell_.g.toast(kNoPoints);
}

void SoulTrialScene::press_reset() {
    const json r = shell_.g.role->reset_soul_trial_attr();
    // A reply without "ok" counts as a refusal, and the store's own message is shown.
    if (r.value("ok", false)) {
        shell_.g.toast("重置成功，消耗100灵魂精华");
        refresh();
    } else {
        shell_.g.toast(util::str(r, "msg"));
    }
}

void SoulTrialScene::press_rebirth() {
    // Cleared before the store is asked, so automatic mode stays off even if the rebirth is
    // refused.
    is_auto_challenge = false;
    const json r = shell_.g.role->rebirth_soul_trial();
    if (!r.value("ok", false)) {
        shell_.g.toast(util::str(r, "msg"));
        return;
    }
    game::Game& g = shell_.g;
    g.toast("灵魂转生成功");
    // The amounts come from the store's reply to this rebirth, not from the reward preview used in
    // the info text.
    g.toast("灵魂点 +" + fmt(static_cast<double>(util::whole(r, "point"))));
    g.toast("灵魂精华 +" + fmt(static_cast<double>(util::whole(r, "essence"))));
    if (r.value("title_reward", false)) g.toast("获得称号【灵魂战士】");
    refresh();
}

// ---- blessing panel ----------------------------------------------------------------------------

void SoulTrialScene::press_bless_open() {
    bless_visible_ = true;
    refresh_bless();
}

void SoulTrialScene::refresh_bless() {
    const json* st = shell_.g.role->get_soul_trial_data();
    if (!st || !st->is_object()) return;
    essence_label_ = fill("灵魂精华：%s", {fmt(static_cast<double>(util::whole(*st, "essence")))});
    bool on_page = false;
    for (const char* id : page_ids()) on_page = on_page || current_bless_id == id;
    // A selection on the shown page survives a refresh; otherwise the first slot is taken. This
    // must precede the two calls below, as both read current_bless_id.
    if (!on_page) current_bless_id = page_ids()[0];
    update_tree();
    show_detail();
}

void SoulTrialScene::press_page(int page) {
    // Any number other than 2 means page 1, so page_ids has a page for every input.
    current_page = page == 2 ? 2 : 1;
    current_bless_id = page_ids()[0];
    refresh_bless();
}

void SoulTrialScene::press_slot(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    current_bless_id = page_ids()[static_cast<size_t>(slot)];
    show_detail();
    // The tree is updated as well because the enlarged slot marks the selection.
    update_tree();
}

void SoulTrialScene::update_tree() {
    RoleDataBase& role = *shell_.g.role;
    for (int i = 0; i < kSlots; ++i) {
        const std::string id = page_ids()[static_cast<size_t>(i)];
        const json* d = bless_def(id);
        if (!d) continue;  // a slot whose blessing is not in the table keeps what it showed
        Slot& s = slots_[static_cast<size_t>(i)];
        s.id = id;
        s.text = bless_short_name(id);
        s.lv_label = "Lv." + fmt(static_cast<double>(role.get_soul_trial_bless_level(id)));
        s.icon_visible = false;
        s.quality_bar = QUALITY_COLOR(util::str(*d, "quality"));
        // A locked blessing greys only the tint; the quality bar keeps its colour. The slot also
        // stays enabled, so its unlock requirement can be read in the detail panel.
        s.tint = role.is_soul_trial_bless_unlocked(id) ? s.quality_bar : locked_tint();
        s.enabled = true;
        s.scale = id == current_bless_id ? 1.08 : 1.0;
    }
}

void SoulTrialScene::show_detail() {
    const json* d = bless_def(current_bless_id);
    // An id missing from the store's table leaves the detail of the blessing shown before.
    if (!d) return;
    RoleDataBase& role = *shell_.g.role;
    const std::string& id = current_bless_id;
    const int64_t lv = role.get_soul_trial_bless_level(id);
    const int64_t max = util::whole(*d, "max_lv");
    const bool unlocked = role.is_soul_trial_bless_unlocked(id);
    const std::string quality = util::str(*d, "quality");
    quality_label_ = "当前品质：" + quality;
    quality_colour_ = QUALITY_COLOR(quality);
    bless_info_ = "赐福说明：\n" + bless_level_text(id) + "\n\n当前效果：\n" + bless_effect_text(id, lv) +
                  "\n\n满级追加：\n" + bless_max_text(id);
    if (unlocked) {
        // At level 3 of 10 this shows the effect of level 4; at the top there is no next level to
        // work out.
        const std::string next = lv >= max ? std::string("已满级") : bless_effect_text(id, lv + 1);
        bless_tip_ = "下一级效果：\n" + next + "\n\n升级消耗：" +
                     fmt(static_cast<double>(role.get_soul_trial_bless_cost(id))) + "灵魂精华";
    } else {
        bless_tip_ = role.get_soul_trial_bless_require_text(id) + "\n\n未满足前置条件时，赐福节点会保持灰色。";
    }
    upgrade_.disabled = !unlocked || lv >= max;
    // The maximum is tested first, so a blessing at its top level reads "已满级" whatever its unlock
    // state.
    upgrade_.text = lv >= max ? "已满级" : !unlocked ? "未解锁" : "升级赐福";
}

void SoulTrialScene::press_upgrade() {
    const json r = shell_.g.role->upgrade_soul_trial_bless(current_bless_id);
    if (!r.value("ok", false)) {
        shell_.g.toast(util::str(r, "msg"));
        return;
    }
    shell_.g.toast(util::str(r, "name") + " 提升到 Lv." + fmt(static_cast<double>(util::whole(r, "lv"))));
    // A full refresh is needed because essence, slot level, detail text and the upgrade button all
    // depend on the changed record.
    refresh();
}
