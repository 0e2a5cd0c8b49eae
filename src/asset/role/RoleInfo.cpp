/*
 * Keeps display texts copied out of the role, bag and goods stores, and turns button presses into
 * calls on those stores. A role update only sets stale_; the next getter that calls fresh() runs
 * refill(), which rereads the record and rebuilds the texts, slots and seal panel. Attribute
 * points are edited in a private copy, pending_ with pool_, and reach the record on save, while a
 * reset goes to the store at once. Closing the screen or the attribute panel runs on a timer, and
 * a non-zero timer id is what marks the closing state.
 */
#include "asset/role/RoleInfo.h"

#include <cmath>

#include "asset/role/RoleTitle.h"
#include "asset/role/hq/HqScript.h"
#include "asset/script/adventurer/AdventurerLV.h"
#include "asset/script/equ/EquItem.h"
#include "asset/script/player/AttrBuff.h"
#include "asset/script/player/StoreHeroEnv.h"
#include "asset/script/skill/Skill.h"
#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "database/SqLiteDataBase.h"
#include "util/EquUtils.h"
#include "util/Json.h"
#include "util/Utils.h"

using shell::json;

namespace {
// Looked up in the bag for the seal text only: it decides the held or not held line, while the
// role store is asked whether the seal can be broken.
constexpr int64_t kSealKey = 74;  // 破封之钥

// Cuts the fraction instead of rounding, so 99.9 is shown as 99.
std::string whole_text(double v) { return util::number_text(std::trunc(v)); }
}  // namespace

RoleInfo::RoleInfo(shell::Shell& s)
    : eng::Screen("RoleInfo"), shell_(s), hero_env_(std::make_unique<hero::StoreHeroEnv>(s.g)) {
    bind(groups::role_data::roleDataUpdate, [this](const eng::Args&) { reload(); });
    bind("_show", [this](const eng::Args&) { _show(); });
    bind("_on_re_attr_pressed", [this](const eng::Args&) { _on_re_attr_pressed(); });
}

// hero_env_ is a member, so it is destroyed before the eng::Screen base that holds the children.
// attr_buff_ is still null if _ready() never ran.
RoleInfo::~RoleInfo() {
    // The buff list reads the environment this screen owns: let it go first.
    if (attr_buff_) remove_child(attr_buff_);
}

const json& RoleInfo::record() const { return shell_.g.role->role_data(); }

void RoleInfo::_ready() {
    attr_buff_ = make_child<hero::AttrBuff>(*hero_env_);
    attr_buff_->modulate_alpha = 0;  // its lines are drawn inside this screen's window
    adv_ = make_child<AdventurerLV>(shell_);
    reload();
    add_to_group(groups::role_data::group);
    visible = false;
}

void RoleInfo::_show() {
    // Showing again during the closing animation must cancel its timer, or the screen would hide
    // itself up to 0.25 seconds later.
    if (close_timer_) {
        shell_.g.tree.stop_timer(close_timer_);
        close_timer_ = 0;
    }
    visible = true;
    shown_at_ = shell_.g.tree.time();
}

double RoleInfo::shown_for() const { return shell_.g.tree.time() - shown_at_; }

void RoleInfo::press_close() {
    if (!visible || closing()) return;
    // The attribute panel goes at once, without its own animation, and unsaved points are dropped.
    // Its timer is stopped so that it cannot fire later on a panel opened again.
    if (attr_open_) {
        if (attr_close_timer_) shell_.g.tree.stop_timer(attr_close_timer_);
        attr_close_timer_ = 0;
        attr_open_ = false;
        drop_pending();
    }
    close_timer_ = shell_.g.tree.wait(*this, kAnimSeconds, [this] {
        close_timer_ = 0;
        visible = false;
    });
}

void RoleInfo::refill() {
    game::Game& g = shell_.g;
    const json& r = record();
    // Cleared before the record check: while the record is not an object the getters keep the
    // previous texts, and the stores are not read again until the next reload().
    stale_ = false;
    if (!r.is_object()) return;
    name_ = util::str(r, "role_name");
    if (r.contains("title_up") && !r["title_up"].is_null()) {
        json goods = g.goods->getGoodsId(util::whole(r["title_up"]));
        if (goods.is_object()) {
            title_ = util::str(goods, "name");
            title_colour_ = EquUtils::get_equ_color(util::str(goods, "quality")).value_or("");
        }
    }
    fill_slots();
    level_ = "Lv." + util::number_text(util::num(r, "role_lv"));
    // Without computed combat attributes all eight values show as zero. The order of the list
    // below is the one combat_values() promises to its readers.
    const attrs::CombatAttr a = g.role->role_atk_attr.value_or(attrs::CombatAttr{});
    const double values[8] = {a.atk, a.hp, a.mtk, a.mp, a.def, a.crit, a.uncrit, a.speed};
    for (size_t i = 0; i < combat_.size(); ++i) combat_[i] = whole_text(values[i]);
    for (size_t i = 0; i < base_.size(); ++i)
        base_[i] = whole_text(i < g.role->role_attr.size() ? g.role->role_attr[i] : 0.0);
    const double rank = r.contains("adv_attr") ? util::num(r["adv_attr"], "adv_lv", 1) : 1;
    adv_img_ = Utils::get_adv_img(rank);
    adv_name_ = Utils::get_adv_name(rank);
    fill_seal();
    for (size_t i = 0; i < ys_.size(); ++i) ys_[i] = util::number_text(g.role->role_ys_attr[i]);
}

void RoleInfo::fill_slots() {
    game::Game& g = shell_.g;
    const json& r = record();
    // Every slot is reset first, so a piece that left the set, or a switch to a set with fewer
    // pieces, leaves no old icon or level behind.
    for (int i = 0; i < 6; ++i) slots_[i] = Slot{"", Utils::get_equ_bg(i), "", "", ""};
    const int64_t index = util::whole(r, "equ_index", 1);
    const std::string key = "equ_" + std::to_string(index);
    const json ids = r.contains(key) ? r[key] : json::array();
    for (const json& e : g.bag->find_equ_array_id(ids)) {
        if (!e.contains("last_equ") || !e["last_equ"].is_object()) continue;
        // The piece's own type picks the slot, not its place in the list. A missing type reads as
        // -1 and is skipped by the range check, which also guards the array index below.
        const int64_t t = util::whole(e, "type", -1);
        if (t < 0 || t > 5) continue;
        const json& body = e["last_equ"];
        Slot& s = slots_[static_cast<size_t>(t)];
        s.quality = util::str(body, "quality");
        s.frame = EquUtils::get_equ_box(s.quality).value_or("");
        s.icon = util::str(body, "img");
        s.level = "Lv." + util::number_text(util::num(body, "lv"));
        const int64_t qh = util::whole(e, "qh");
        s.qh = qh > 0 ? "+" + std::to_string(qh) : "";
    }
    power_ = "综合评分:" + std::to_string(g.role->role_pwoer);
    set_ = "套装 " + std::to_string(index);
}

void RoleInfo::press_slot(int i) {
    if (i < 0 || i > 5) return;
    game::Game& g = shell_.g;
    const json& r = record();
    const std::string key = "equ_" + std::to_string(util::whole(r, "equ_index", 1));
    // Slot i reads position i of the active set's identifier list, so a shorter list, or a
    // position that holds no number, opens nothing.
    if (!r.contains(key) || !r[key].is_array() || static_cast<size_t>(i) >= r[key].size()) return;
    const json& id = r[key][static_cast<size_t>(i)];
    if (!id.is_number()) return;
    const json* entry = g.bag->get_equ_id(util::whole(id));
    if (!entry) return;  // an identifier the equipment list does not hold
    auto* popup = make_child<equ::EquItem>(g, g.equ.get());
    popup->openEqu(this, entry, false);
}

void RoleInfo::press_set() {
    const json& r = record();
    if (!r.is_object()) return;
    const int64_t index = util::whole(r, "equ_index", 1);
    // Sets run 1, 2, 3 and back to 1; a stored index outside that range also goes to 1.
    shell_.g.role->set_equ_index(index >= 3 || index < 1 ? 1 : index + 1);
    shell_.g.role->refresh();
    fill_slots();
}

void RoleInfo::press_buff() {
    if (attr_buff_) attr_buff_->showAttr();
}

void RoleInfo::press_adv() {
    if (adv_) adv_->_show();
}
void RoleInfo::press_skill() { Skill::showSkill(shell_.g, this); }
// Each press creates a new child and moves it to the front, unlike the buff list and the rank
// screen, which are made once in _ready() and reused.
void RoleInfo::press_hq() { move_child_to_front(make_child<HqScript>(shell_)); }
void RoleInfo::press_title() { add_child(make_title_screen(shell_)); }

// ---- attribute points -------------------------------------------------------------------------

namespace {
// The saved allocation: the record's role_attr, or base_attr on a record that has none.
const json& saved_attr(const json& r) {
    // Static because the function returns a reference, which must outlive the call.
    static const json none = json::array();
    if (r.contains("role_attr") && r["role_attr"].is_array() && r["role_attr"].size() >= 5) return r["role_attr"];
    if (r.contains("base_attr") && r["base_attr"].is_array()) return r["base_attr"];
    return none;
}
// Reads 0 for a null list and for an index outside it; a negative index becomes a huge size_t and
// fails the same test.
double at(const json& list, int i) {
    return list.is_array() && static_cast<size_t>(i) < list.size() ? util::num(list[static_cast<size_t>(i)]) : 0.0;
}
}  // namespace

double RoleInfo::pending(int i) const { return at(pending_, i); }

void RoleInfo::drop_pending() {
    pending_ = nullptr;
    pool_ = open_pool_ = 0;
}

void RoleInfo::_on_re_attr_pressed() {
    const json& r = record();
    if (!r.is_object()) return;
    // Reopening during the closing animation stops the timer, which would otherwise close the new
    // panel and drop its points.
    if (attr_close_timer_) {
        shell_.g.tree.stop_timer(attr_close_timer_);
        attr_close_timer_ = 0;
    }
    // A copy, so plus and minus leave the record alone until the save. It is padded to five
    // entries because the buttons index it directly with 0 to 4.
    pending_ = saved_attr(r);
    while (pending_.size() < 5) pending_.push_back(0);
    pool_ = open_pool_ = util::num(r, "attr_count");
    attr_open_ = true;
}

void RoleInfo::press_attr_plus(int i) {
    if (!attr_open_ || attr_panel_closing() || i < 0 || i > 4) return;
    // Step -1 spends all whole points: a pool of 7 gives n = 7. A fixed step is never cut down to
    // fit, so step 10 with 7 points left is refused.
    const double n = step_ == -1 ? std::trunc(pool_) : static_cast<double>(step_);
    if (n <= 0 || pool_ <= 0 || pool_ < n) {
        shell_.g.toast("属性点不足");
        return;
    }
    pending_[static_cast<size_t>(i)] = pending(i) + n;
    pool_ -= n;
}

void RoleInfo::press_attr_minus(int i) {
    if (!attr_open_ || attr_panel_closing() || i < 0 || i > 4) return;
    const json& r = record();
    const double saved = at(saved_attr(r), i);
    const double count = util::num(r, "attr_count");
    const double value = pending(i);
    // Step -1 takes back everything added to this attribute since the last save. With 20 saved, 26
    // pending and 4 of 10 points left, n is 6, giving 20 pending and a pool of 10.
    const double n = step_ == -1 ? value - saved : static_cast<double>(step_);
    // The pool may not grow past the record's unspent points: with 4 of 10 left, step 10 would
    // make 14 and is refused.
    if (n <= 0 || pool_ + n > count) {
        shell_.g.toast("属性点不足");
        return;
    }
    // Saved points are a floor that only a reset can lower. With 20 saved and 26 pending, a step
    // of 10 would reach 16 and is refused here if the pool check let it through.
    if (value - n < saved || pool_ == count || value == saved) {
        shell_.g.toast("无法回退已经加点的属性");
        return;
    }
    pending_[static_cast<size_t>(i)] = value - n;
    pool_ += n;
}

void RoleInfo::press_attr_save() {
    // Only the difference is passed on: a panel opened with 10 points and left with 4 spends 6.
    // The closing check keeps a second press during the animation from spending them again.
    if (!attr_open_ || attr_panel_closing()) return;
    // The hero fights on while the panel is open: points of a level gained meanwhile stay unspent.
    shell_.g.role->spend_attr_points(open_pool_ - pool_, pending_);
    shell_.g.role->refresh();
    shell_.g.sqlite->post();
    press_attr_close();
}

void RoleInfo::press_attr_reset() {
    if (!attr_open_ || attr_panel_closing()) return;
    game::Game& g = shell_.g;
    g.role->reset_attr_points();
    // Read after the reset, so the copy and both pool values start from the new record and a later
    // save counts only points placed since. The reset itself does not wait for a save.
    const json& r = record();
    pending_ = saved_attr(r);
    while (pending_.size() < 5) pending_.push_back(0);
    pool_ = open_pool_ = util::num(r, "attr_count");
    g.role->refresh();
    g.sqlite->post();
    g.toast("属性已重置");
}

void RoleInfo::press_attr_close() {
    if (!attr_open_ || attr_panel_closing()) return;
    // The pending values are kept until the timer fires, so the panel still shows them while it
    // closes; the plus, minus, save and reset buttons ignore presses meanwhile.
    attr_close_timer_ = shell_.g.tree.wait(*this, kAnimSeconds, [this] {
        attr_close_timer_ = 0;
        attr_open_ = false;
        drop_pending();
    });
}

// ---- level seal -------------------------------------------------------------------------------

void RoleInfo::fill_seal() {
    game::Game& g = shell_.g;
    const bool broken = g.role->is_lv_seal_break();
    seal_button_ = broken ? "封印已解除" : "等级封印";
    if (broken) {
        seal_title_ = "等级封印已解除";
        seal_text_ = "1000级封印已经解除\n当前等级上限提升至1500级";
        seal_break_ = "已解除";
        seal_break_enabled_ = false;
        return;
    }
    const json& r = record();
    const bool key_held = g.bag->find_in_bag(kSealKey) != nullptr;
    seal_title_ = "1000级封印";
    // The limits and the 15 in this text are literals. Whether the button works comes from
    // can_break_lv_seal() alone, so the two have to be kept in step by hand.
    seal_text_ = std::string("破除1000级封印后，等级上限将开放至1500级\n\n") +
                 "转职：" + (r.contains("trans") ? "已完成" : "未完成") + "\n" +
                 "累计重生：" + util::number_text(g.role->get_remake_count()) + "/15\n" +
                 "破封之钥：" + (key_held ? "已持有" : "未持有") + "\n\n" +
                 "破封之钥可通过击杀上神级传奇副本Boss概率获得";
    seal_break_ = "解除封印";
    seal_break_enabled_ = g.role->can_break_lv_seal();
}

void RoleInfo::press_seal() {
    // Filled on each opening, whatever stale_ says, so the key and rebirth lines match the stores
    // at the moment of the press.
    fill_seal();
    seal_open_ = true;
}

void RoleInfo::press_seal_break() {
    if (!seal_open_ || !seal_break_enabled_) return;
    game::Game& g = shell_.g;
    // An empty message means success. Otherwise the message is the reason for the refusal, and the
    // panel stays open with its text read again.
    const std::string msg = g.role->break_lv_seal();
    if (!msg.empty()) {
        g.toast(msg);
        fill_seal();
        return;
    }
    g.toast("封印解除成功，等级上限提升至1500级");
    seal_open_ = false;
    reload();
}
