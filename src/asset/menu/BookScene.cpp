/*
 * Raises the legend book and teaches its skills, reading level and progress from the role record
 * on each call so that the texts follow every change. BookScene builds one BookSkillItem for each
 * table entry of the hero's job in _ready(), then handles opening, closing and upgrades. Both
 * upgrading and learning check the level first, take the goods next and change the role last.
 * Closing runs through a timer, while _process() catches a menu hidden from elsewhere; both ways
 * end in a refresh of the role.
 */
#include "asset/menu/BookScene.h"

#include <cmath>

#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SkillDataBase.h"
#include "database/SqLiteDataBase.h"
#include "util/EquUtils.h"
#include "util/Json.h"

using shell::json;

namespace {
const json& role(game::Game& g) { return g.role->role_data(); }

// Returns a shared empty object when the role has no valid book, so callers can read fields with
// their defaults. Otherwise the reference points into `r` and lives no longer than that record.
const json& book_of(const json& r) {
    static const json none = json::object();
    return r.is_object() && r.contains("book") && r["book"].is_object() ? r["book"] : none;
}

bool has_skill(const json& r, const std::string& name) {
    const json& b = book_of(r);
    if (!b.contains("skill") || !b["skill"].is_array()) return false;
    for (const json& s : b["skill"])
        if (s.is_string() && s.get_ref<const std::string&>() == name) return true;
    return false;
}
}  // namespace

// ---- book skill ---------------------------------------------------------------------------------

std::string BookSkillItem::name() const { return util::str(entry_, "name"); }
std::string BookSkillItem::info() const { return util::str(entry_, "info"); }
std::string BookSkillItem::img() const { return util::str(entry_, "img"); }

// Each goods entry is a pair of id and count; shorter entries are skipped. Level 50 with [[53,
// 25]] gives the book level followed by the stone's name and *25. An id without a goods record is
// shown as its number.
std::string BookSkillItem::need_text() const {
    std::string text = "传奇之书Lv." + util::number_text(util::num(entry_, "lv"));
    if (entry_.contains("goods") && entry_["goods"].is_array())
        for (const json& p : entry_["goods"]) {
            if (!p.is_array() || p.size() < 2) continue;
            const json goods = shell_.g.goods->getGoodsId(util::whole(p[0]));
            const std::string name = goods.is_object() ? util::str(goods, "name") : util::number_text(util::num(p[0]));
            text += " " + name + "*" + util::number_text(util::num(p[1]));
        }
    return text;
}

bool BookSkillItem::held() const { return has_skill(role(shell_.g), name()); }

// The goods are taken only after the held and level checks, so a refusal by either costs nothing.
void BookSkillItem::press_learn() {
    game::Game& g = shell_.g;
    const json& r = role(g);
    if (!r.is_object()) return;
    if (held()) {
        g.toast("已领悟该技能");
        return;
    }
    if (util::num(book_of(r), "lv") < util::num(entry_, "lv")) {
        g.toast("传奇之书等级不足");
        return;
    }
    // A missing or malformed goods list counts as no cost, and the skill is then learned for its
    // level alone.
    const json cost = entry_.contains("goods") && entry_["goods"].is_array() ? entry_["goods"] : json::array();
    if (!cost.empty() && !g.bag->use_from_array(cost)) {
        g.toast("道具不足！");
        return;
    }
    g.role->learn_book_skill(name());
    g.toast("已领悟：" + name());
    g.sqlite->post();
}

// ---- book menu ----------------------------------------------------------------------------------

int64_t BookScene::attr_bonus(double lv) { return static_cast<int64_t>(EquUtils::getDarkNumber(0.5, 2.22, lv)); }

// The curve value is cut to a whole number before 5 is added: 7.9 gives 12.
int64_t BookScene::stones_needed(double lv) {
    return static_cast<int64_t>(EquUtils::getDarkNumber(0.75, 1.21, lv)) + 5;
}

// Percent, rounded to two decimals and never below 0.5: a curve value of 37.456 gives 62.54, and
// 99.8 gives 0.5 instead of 0.2.
double BookScene::success_chance(double lv) {
    const double c = std::round((100 - EquUtils::getDarkNumber(0.52, 0.82, lv)) * 100) / 100;
    return c < 0.5 ? 0.5 : c;
}

BookScene::BookScene(shell::Shell& s, std::function<void()> hide_menus)
    : eng::Screen("BookScene"), shell_(s), hide_menus_(std::move(hide_menus)) {
    visible = false;  // opened from the menu bar
    bind("_on_show", [this](const eng::Args&) { _on_show(); });
}

const json& BookScene::book() { return shell_.g.role->ensure_book(); }

void BookScene::_ready() {
    // Taken over at the start so that the first frame does not mistake the initial state for a
    // change.
    seen_visible_ = visible;
    const json& r = role(shell_.g);
    if (!r.is_object()) return;
    shell_.g.role->ensure_book_progress();
    const json& all = shell_.g.skills->all_book();
    const int64_t job = util::whole(r, "role_job");
    // The table is an object keyed by the job number as text, so job 2 reads key "2"; a job
    // outside its size leaves the skill list empty.
    if (!all.is_object() || job < 0 || static_cast<size_t>(job) >= all.size()) return;
    const std::string key = std::to_string(job);
    if (!all.contains(key) || !all[key].is_array()) return;
    for (const json& e : all[key])
        if (e.is_object()) items_.push_back(std::make_unique<BookSkillItem>(shell_, e));
}

void BookScene::_process(double) {
    // Whoever hides the menu (its backdrop, the menu bar, another panel), the attributes follow.
    if (visible == seen_visible_) return;
    seen_visible_ = visible;
    if (visible) {
        shown_at_ = shell_.g.tree.time();
    } else {
        // If the menu is hidden during its closing animation, the pending timer must go, or it
        // would later close a menu that has been opened again.
        if (close_timer_) shell_.g.tree.stop_timer(close_timer_);
        close_timer_ = 0;
        shell_.g.role->refresh();
    }
}

double BookScene::shown_for() const { return shell_.g.tree.time() - shown_at_; }

void BookScene::_on_show() {
    if (!visible) {
        // Runs before `visible` is set, since hiding the menu panels afterwards could hide this
        // one as well.
        if (hide_menus_) hide_menus_();
        visible = true;
        return;
    }
    press_backdrop();
}

// The menu stays visible until the timer fires, which leaves time to draw the fade; a press while
// it is closing is ignored, so there is one timer at most.
void BookScene::press_backdrop() {
    if (!visible || closing()) return;
    close_timer_ = shell_.g.tree.wait(*this, kAnimSeconds, [this] {
        close_timer_ = 0;
        close_now();
    });
}

void BookScene::close_now() {
    visible = false;
    // Marks the change as seen, so _process() does not refresh the role a second time.
    seen_visible_ = false;
    shell_.g.role->refresh();
}

double BookScene::book_lv() const { return util::num(book_of(role(shell_.g)), "lv"); }
double BookScene::book_prg() const { return util::num(role(shell_.g), "book_prg"); }

std::string BookScene::level_text() const { return "传奇之书等级：Lv." + util::number_text(book_lv()); }

std::string BookScene::attempt_text() const {
    const double lv = book_lv();
    return "领悟之石 * " + util::number_text(static_cast<double>(stones_needed(lv))) + "\n成功率：" +
           util::number_text(success_chance(lv)) + "% + 额外：" + util::number_text(book_prg()) + "%";
}

std::string BookScene::attr_text() const { return util::number_text(static_cast<double>(attr_bonus(book_lv()))); }

void BookScene::press_upgrade() {
    game::Game& g = shell_.g;
    if (!role(g).is_object()) return;
    const json& b = book();
    // Read once before the roll, so the cost, the chance and the failure step all use the same
    // level.
    const double lv = util::num(b, "lv");
    if (lv >= kMaxLv) {
        g.toast("当前传奇之书等级已达上限");
        return;
    }
    // The stones are spent before the draw and are not returned on failure.
    if (!g.bag->use_from_id(kStone, stones_needed(lv))) {
        g.toast("道具不足！");
        return;
    }
    const double draw = g.platform.random.randf_range(0, 100);
    // With a chance of 62.54 and an extra 0.3, a draw below 62.84 succeeds.
    if (draw < success_chance(lv) + book_prg()) {
        g.role->raise_book_level();
    } else {
        g.toast("升级失败！");
        // Kept to one decimal so that twenty failures read 2, not 2.0000000000000004.
        if (lv >= kPrgFrom) g.role->set_book_progress(std::round((book_prg() + kPrgStep) * 10) / 10);
    }
}
