/*
 * Shows one piece of equipment and carries out what the player does with it: wearing, selling,
 * locking, charging, enhancing, rerolling and comparing. open puts the screen in the tree and
 * openEqu keeps just the piece's id; entry() then looks the record up again for each action, and
 * null means it is gone. Changes go through the bag and role stores, after which reload rebuilds
 * the text lines from the stored record. Wearing and selling end in closeEqu, which refreshes the
 * role and saves before the node is freed.
 */
#include "asset/script/equ/EquItem.h"

#include <algorithm>
#include <cmath>

#include "asset/script/equ/Gems.h"
#include "asset/script/equ/Groups.h"
#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/CampDataBase.h"
#include "database/FireFbDataBase.h"
#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/StoreSupport.h"
#include "engine/SceneTree.h"
#include "game/Game.h"
#include "util/EquUtils.h"

namespace equ {

namespace {
// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, because an empty one matches at every position
// and the loop would not end.
std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}
// One {key: value} element of an attribute list.
bool pair_of(const json& el, std::string& key, double& v) {
    // On failure key and v keep their earlier values, so callers must test the result before using
    // them. Just the first key of the object is read.
    if (!el.is_object() || el.empty()) return false;
    key = el.begin().key();
    v = util::num(el.begin().value());
    return true;
}
// Gives for example "【quality】name +5"; the suffix is left out at enhancement 0. The entry must
// have last_equ, since a const json lookup does not create a missing key.
std::string name_line(const json& entry) {
    const json& d = entry["last_equ"];
    std::string s = "【" + util::str(d, "quality") + "】" + util::str(d, "name");
    const int64_t qh = util::whole(entry, "qh");
    if (qh > 0) s += " +" + std::to_string(qh);
    return s;
}
// A socket whose value is null counts as empty, the same as a missing one.
bool has_gem(const json& entry) {
    if (!entry.contains("gems") || !entry["gems"].is_object()) return false;
    for (const char* k : {"gem1", "gem2"})
        if (entry["gems"].contains(k) && !entry["gems"][k].is_null()) return true;
    return false;
}
}  // namespace

// Sums s steps starting at level q, where a step from level k costs 5k + 5 less the discount f.
// For q = 10, s = 3, f = 2 that is 53 + 58 + 63 = 174. A large discount can make the sum negative,
// so the caller clamps it to 0.
int64_t enhance_cost(int64_t q, int64_t s, int64_t f) {
    int64_t c = 0;
    for (int64_t k = q; k < q + s; ++k) c += 5 * k + 5 - f;
    return c;
}

const char* EquWork::text() {
    return "【装备加工】\n"
           "强化：消耗强化石提升强化等级，每级增加装备初始基础属性的1%，最高200级；30级以下装备无法强化。"
           "营地锻造工厂的等级可减少每次强化所需的强化石。\n"
           "洗练：消耗1个磨刀石重新随机附加属性；每保留一条词条额外消耗500红宝石，洗练后可撤销一次。";
}

EquItem::EquItem(game::Game& g, EquUtils* gen) : eng::Screen("EquItem"), g_(g), gen_(gen) {}

// The tree owns the screen and the returned pointer is borrowed. It can already be queued for
// removal, because openEqu drops an entry that has no last_equ object.
EquItem* EquItem::open(game::Game& g, eng::Node* opener, const json* entry, bool is_chat) {
    if (!entry || !entry->is_object()) return nullptr;
    eng::Node* root = g.tree.root();
    eng::Node* main = root->find_node("MainScene");
    auto* v = static_cast<EquItem*>((main ? main : root)->add_child(std::make_unique<EquItem>(g, g.equ.get())));
    v->openEqu(opener, entry, is_chat);
    return v;
}

// Looked up by id on each call instead of keeping a pointer, so a removed piece shows up as null
// and not as a stale address.
const json* EquItem::entry() const { return has_entry_ ? g_.bag->get_equ_id(entry_id_) : nullptr; }
// Returns a copy, or an empty object when the piece is gone, so callers can read fields with
// defaults.
json EquItem::data() const {
    const json* e = entry();
    return e && e->contains("last_equ") ? e->at("last_equ") : json::object();
}

const json* EquItem::slot_set() { return stores::role_record(g_) ? g_.role->worn_preset() : nullptr; }

// Without a camp or a forge the level is 0, which means no discount on enhancing.
int64_t EquItem::forge_level() {
    if (!g_.camp || g_.camp->camp_data().is_null()) return 0;
    const json* b = g_.camp->findName("锻造工厂");
    return b ? util::whole(*b, "lv") : 0;
}

void EquItem::save() { stores::post_save(g_); }
void EquItem::refresh() { stores::refresh_role(g_); }

void EquItem::openEqu(eng::Node* main, const json* e, bool is_chat) {
    if (is_inside_tree() && has_entry_) {  // a second open closes it
        closeEqu();
        return;
    }
    main_ = main;
    if (!e || !e->is_object() || !e->contains("last_equ") || !e->at("last_equ").is_object()) {
        queue_free();
        return;
    }
    // The flag and the id must be set before data() is called, since data() goes through entry(),
    // which returns null without them.
    has_entry_ = true;
    entry_id_ = util::whole(*e, "id");
    is_chat_ = is_chat;
    json d = data();
    // The base for charging and enhancing is local_equ's base_attr. A piece without local_equ uses
    // its present base_attr; if local_equ has no such list the value is null and reload adds no
    // charge lines.
    local_attr_ = e->contains("local_equ") && e->at("local_equ").is_object() ? e->at("local_equ").value("base_attr", json())
                                                                            : d["base_attr"];
    add_to_group(groups::equ_item::group);
    // Lets a broadcast to this group redraw the screen after the piece has been changed elsewhere.
    bind(groups::equ_item::reload, [this](const eng::Args&) { reload(); });
    reload();
    const json& s = g_.settings->setting_data();
    if (s.is_object() && s.contains("equ_auto") && s["equ_auto"] == true) press_compare();
}

// Shared by the piece's own lines and the comparison. A blessing with an empty description adds no
// line.
void EquItem::append_blessing_preview(std::vector<Line>& container, const json& target) {
    if (!target.contains("blessing") || !target["blessing"].is_object()) return;
    const json& b = target["blessing"];
    const json id = b.contains("blessing_id") ? b["blessing_id"] : json("");
    const json lv = b.contains("blessing_level") ? b["blessing_level"] : json(0);
    const std::string desc = g_.role->get_blessing_desc(id, lv);
    if (!desc.empty()) container.push_back({"赐福：" + g_.role->get_blessing_display_name(id, lv) + "\n" + desc, "tomato"});
}

void EquItem::reload() {
    const json* live = entry();
    if (!live) return;  // sold or gone meanwhile
    json e = *live;
    const json& d = e["last_equ"];
    lines_.clear();
    tz_button_ = false;
    lock_text_ = e.value("lock", false) == true ? "解锁" : "加锁";
    // The key's presence decides, not its value: a piece with "dark" at 0 shows the charge panel,
    // one without the key does not.
    charge_shown_ = e.contains("dark");
    const int dark = static_cast<int>(util::whole(e, "dark"));
    if (charge_shown_) {
        charge_lv_ = "充能等级：" + EquUtils::getDarkLv(dark).value_or("");
        charge_cost_ = "需要：暗黑碎片*" + std::to_string(EquUtils::getDarkPrg(dark, util::num(d, "lv")));
    }
    name_ = name_line(e);
    name_colour_ = EquUtils::get_equ_color(util::str(d, "quality")).value_or("");
    equip_text_ = e.value("on_body", false) == true ? "卸下" : "装备";
    lines_.push_back({"等级：" + util::number_text(util::num(d, "lv")), ""});
    lines_.push_back({"类型：" + util::str(d, "type"), ""});
    lines_.push_back({"评分：" + util::number_text(util::num(d, "point")), ""});
    std::string k;
    double v = 0;
    if (d.contains("base_attr") && d["base_attr"].is_array())
        for (const auto& el : d["base_attr"])
            if (pair_of(el, k, v)) lines_.push_back({EquUtils::get_attr_string(k).value_or(k) + " + " + util::number_text(v), ""});
    // The bonus is worked out from local_attr_, not from the base_attr shown above, so it does not
    // build on values that enhancing has changed.
    if (dark > 0 && local_attr_.is_array())
        for (const auto& el : local_attr_)
            if (pair_of(el, k, v)) {
                // The bonus is a percentage with the fraction cut off: 15 percent of 137 is 20.55
                // and shows as 20.
                const double add = std::trunc(double(EquUtils::getDarkLvAttr(dark)) / 100.0 * v);
                lines_.push_back({"充能：" + EquUtils::get_attr_string(k).value_or(k) + " + " + util::number_text(add), "yellowgreen"});
            }
    if (d.contains("other_attr") && d["other_attr"].is_array())
        for (const auto& el : d["other_attr"])
            if (pair_of(el, k, v))
                lines_.push_back({replace_all(EquUtils::get_other_attr_string(k).value_or(k), "{attr}", util::number_text(v)), "blueviolet"});
    const std::string tz = d.contains("tz") && d["tz"].is_string() ? d["tz"].get<std::string>() : "";
    if (!tz.empty() && tz != "远古传奇套" && tz != "天使圣器") lines_.push_back({tz + "\n" + g_.fb->tz_info(tz), "fuchsia"});
    if (d.contains("tz_array") && d["tz_array"].is_array()) {
        const json& names = d["tz_array"];
        // The button needs more than one set, the same condition under which get_tz_info_text
        // returns text.
        tz_button_ = names.size() > 1;
        std::string t = tz + "\n获得以下套装效果：\n";
        for (const auto& n : names) {
            const std::string name = n.is_string() ? n.get<std::string>() : "";
            t += "    " + name + "(" + std::to_string(set_count(name)) + ")\n";
        }
        lines_.push_back({t + "生效仍需要达到指定套装数量", "fuchsia"});
    }
    if (util::str(d, "quality") == "远古") lines_.push_back({"远古六件套：\n    五维属性增加6000点", "fuchsia"});
    append_blessing_preview(lines_, e);
    if (e.contains("gems") && e["gems"].is_object())
        for (const char* s : {"gem1", "gem2"}) {
            const json& gm = e["gems"].contains(s) ? e["gems"][s] : json();
            if (!gm.is_object()) continue;
            const int64_t id = util::whole(gm, "id");
            // Gem lines are the ones that fill the third field, with the socket's key, so that a
            // line can be tied to its socket.
            lines_.push_back({EquUtils::getGemsAttrInfo(id, util::whole(gm, "lv"), GoodsDataBase::getGemsBase(id)).value_or(""), "", s});
        }
}

// A set name occurs in role_tz once per counted piece, so the number of matches is the progress
// towards the set.
int64_t EquItem::set_count(const std::string& name) const {
    return std::count(g_.role->role_tz.begin(), g_.role->role_tz.end(), name);
}

std::string EquItem::get_tz_info_text() {
    if (!entry()) return "";
    const json d = data();
    if (!d.contains("tz_array") || !d["tz_array"].is_array() || d["tz_array"].size() <= 1) return "";
    std::string out;
    bool first = true;
    for (const auto& n : d["tz_array"]) {
        const std::string name = n.is_string() ? n.get<std::string>() : "";
        if (!first) out += "\n";
        first = false;
        out += name + "(" + std::to_string(set_count(name)) + ")\n" + g_.fb->tz_info(name);
    }
    return out;
}

// The text is built at the moment of opening, so the counts are current. An empty text keeps the
// panel hidden.
void EquItem::press_tz_info() {
    if (tz_info_shown_) {
        tz_info_shown_ = false;
        return;
    }
    tz_info_ = get_tz_info_text();
    tz_info_shown_ = !tz_info_.empty();
}

// The closing_ flag makes repeated calls harmless, and the press handlers that test it do nothing
// while the node waits to be freed. The role is refreshed before the save.
void EquItem::closeEqu() {
    if (closing_) return;
    closing_ = true;
    compare_shown_ = false;
    refresh();
    save();
    queue_free();
}

// Swaps the piece in or out of its slot in the active set; the piece's "type" is the index of that
// slot. The on_body flag in the bag and the slot in the preset must change together, as both are
// read to tell what is worn.
void EquItem::press_equip() {
    const json* live = entry();
    if (!live || closing_) return;
    const json* set = slot_set();
    const int64_t t = util::whole(*live, "type");
    if (!set || t < 0 || t >= static_cast<int64_t>(set->size())) return;
    const json& slot = (*set)[static_cast<size_t>(t)];
    if (live->value("on_body", false) != true) {
        if (util::num(data(), "lv") > util::num(g_.role->role_data(), "role_lv")) {
            g_.toast("装备超出人物等级！");
            return;
        }
        // The piece now in the slot loses its flag first, otherwise two pieces of one type would
        // be marked as worn.
        if (slot.is_number()) g_.bag->wear(util::whole(slot), false);
        g_.bag->wear(entry_id_, true);
        g_.role->set_preset_slot(static_cast<size_t>(t), live->at("id"));
    } else {
        g_.bag->wear(entry_id_, false);
        // A null slot means empty; press_compare tests for a number to tell the two apart.
        g_.role->set_preset_slot(static_cast<size_t>(t), nullptr);
    }
    refresh();
    g_.broadcast(groups::equ_bag::equ_update);
    // There is no save above because closeEqu does it.
    closeEqu();
}

void EquItem::press_sell() {
    const json* live = entry();
    if (!live || closing_) return;
    // A worn piece is refused because its id would stay in the preset after the removal, and a
    // piece with gems because they would go with it.
    if (live->value("on_body", false) == true) return g_.toast("穿戴中的装备无法售卖！");
    if (live->value("lock", false) == true) return g_.toast("装备已经锁定");
    if (has_gem(*live)) return g_.toast("请先卸下宝石！");
    g_.bag->remove_equ_id(entry_id_);
    // Makes entry() return null from here on, so later presses find no piece.
    has_entry_ = false;
    g_.role->addGold("绿宝石", 1000);
    g_.broadcast(groups::equ_bag::equ_update);
    closeEqu();
}

void EquItem::press_lock() {
    const json* live = entry();
    if (!live || closing_) return;
    if (live->value("on_body", false) == true) return g_.toast("穿戴中的装备进行锁定操作");
    g_.bag->toggle_lock(entry_id_);
    save();
    reload();
}

void EquItem::press_charge_panel() {
    if (!entry()) return;
    g_.bag->open_dark(entry_id_);
    reload();
}

void EquItem::press_charge_up() {
    const json* live = entry();
    if (!live) return;
    const int d = static_cast<int>(util::whole(*live, "dark"));
    // Level 6 is the top, so a raise starts from 0 to 5. The cost depends on the current charge
    // level and the piece's level, and the charge rises only if the fragments were taken.
    if (d >= 6) return g_.toast("已达到最大等级！");
    const int64_t cost = EquUtils::getDarkPrg(d, util::num(data(), "lv"));
    if (g_.bag->use_from_id(DARK_FRAGMENT_ID, cost)) {
        g_.bag->raise_dark(entry_id_);
        reload();
        g_.toast("等级提升！");
    } else {
        g_.toast("道具不足！");
    }
}

void EquItem::press_work() {
    if (!g_.camp || g_.camp->camp_data().is_null()) return g_.toast("建造营地之后便可使用加工！");
    work_shown_ = !work_shown_;
}

// Prices the next single step and shows the discount apart: at enhancement 10 with forge level 3
// it reads "强化石*55 -3".
std::string EquItem::qh_cost_text() {
    const json* live = entry();
    if (!live) return "";
    const int64_t q = util::whole(*live, "qh");
    const int64_t f = forge_level();
    std::string s = "强化石*" + std::to_string(5 * q + 5);
    if (f > 1) s += " -" + std::to_string(f);
    return s;
}

void EquItem::press_enhance() {
    const json* live = entry();
    if (!live) return;
    if (util::num(data(), "lv") < 30) return g_.toast("30级以下装备无法进行强化");
    const int64_t q = util::whole(*live, "qh");
    if (q >= 200) return g_.toast("最高强化到200级！");
    // The multiple step is cut at the cap: from 195 it makes 5 steps, not 10.
    const int64_t s = qh_x_ ? std::min<int64_t>(10, 200 - q) : 1;
    // At enhancement 0 with forge level 7 one step comes to 5 - 7 = -2, which is clamped to 0.
    const int64_t cost = std::max<int64_t>(0, enhance_cost(q, s, forge_level()));
    // The bag must hold stones even when the forge discount makes the step free.
    if (!g_.bag->find_in_bag(QH_STONE_ID) || (cost > 0 && !g_.bag->use_from_id(QH_STONE_ID, cost)))
        return g_.toast("强化石不足！");
    // Gets the starting attributes held in local_attr_ along with the steps and the stones spent.
    g_.bag->strengthen(entry_id_, s, cost, local_attr_);
    save();
    reload();
}

// Takes one whetstone plus 500 rubies per kept line, so two kept lines need 1000. Both are checked
// before anything is spent.
void EquItem::press_reroll() {
    if (!entry()) return;
    const double n = double(cc_array_.size());
    const json* stones = g_.bag->find_in_bag(WHETSTONE_ID);
    if (!stones || util::num(g_.role->role_data(), "dims") < 500 * n) return g_.toast("磨刀石或红宝石数量不足！");
    // Nothing is paid for a piece whose level has no attribute band to roll from.
    if (!gen_ || !gen_->findAttr(util::num(data(), "lv"))) return;
    g_.bag->use_from_id(WHETSTONE_ID, 1);
    if (n > 0) g_.role->useGold("红宝石", 500 * n);
    if (!entry()) return;
    const json d = data();
    // Kept for one undo; the next reroll overwrites it.
    temp_other_ = d.contains("other_attr") ? d.at("other_attr") : json::array();
    // Holds positions in other_attr, not attribute keys.
    json locked = json::array();
    for (auto i : cc_array_) locked.push_back(i);
    // The generator rolls on a copy; the bag keeps the result.
    json rolled = *entry();
    // Just other_attr is written back; whatever else differs in the copy is discarded.
    if (gen_->change_other_attr(rolled, locked)) g_.bag->set_other_attr(entry_id_, std::move(rolled["last_equ"]["other_attr"]));
    save();
    refresh();
    reload();
}

void EquItem::press_undo_reroll() {
    if (!entry() || temp_other_.is_null()) return;
    g_.bag->set_other_attr(entry_id_, temp_other_);
    // Null means there is nothing to undo, so a reroll can be taken back once. The stone and
    // rubies stay spent.
    temp_other_ = nullptr;
    save();
    refresh();
    reload();
}

// Toggles whether a line is kept in a reroll. The range check keeps positions without a line out
// of cc_array_, whose size also sets the ruby price.
void EquItem::press_mark(int64_t index) {
    if (!entry()) return;
    const json d = data();
    const json o = d.contains("other_attr") ? d.at("other_attr") : json::array();
    if (index < 0 || !o.is_array() || index >= static_cast<int64_t>(o.size())) return g_.toast("当前装备没用这条词条！");
    auto it = std::find(cc_array_.begin(), cc_array_.end(), index);
    if (it != cc_array_.end()) cc_array_.erase(it);
    else cc_array_.push_back(index);
}

void EquItem::press_gems() {
    const json* live = entry();
    if (!live) return;
    make_child<YsEquGems>(g_)->setEqu(live);
}

void EquItem::press_take_out(const std::string& socket) {
    if (entry()) take_out_gem(g_, entry_id_, socket);
}

void EquItem::press_compare_close() {
    compare_shown_ = false;
    compare_lines_.clear();
    compare_diff_.clear();
}

void EquItem::press_compare() {
    if (compare_shown_) return press_compare_close();
    const json* set = slot_set();
    const json* live = entry();
    if (!live || !set) return;
    const int64_t t = util::whole(*live, "type");
    // An empty slot holds null, so there is nothing to compare with and the panel stays closed.
    if (t < 0 || t >= static_cast<int64_t>(set->size()) || !(*set)[static_cast<size_t>(t)].is_number()) return;
    // Set before the worn piece is looked up, so the next press closes the panel even if that
    // piece is not found.
    compare_shown_ = true;
    compare_lines_.clear();
    compare_diff_.clear();
    const json* worn_entry = g_.bag->get_equ_id(util::whole((*set)[static_cast<size_t>(t)]));
    if (!worn_entry) return;
    json worn_copy = *worn_entry;
    const json* worn = &worn_copy;
    if (!worn_copy["last_equ"].is_object()) return;
    const json& w = worn_copy["last_equ"];
    compare_lines_.push_back({name_line(*worn), EquUtils::get_equ_color(util::str(w, "quality")).value_or("")});
    compare_lines_.push_back({"等级：" + util::number_text(util::num(w, "lv")), ""});
    compare_lines_.push_back({"类型：" + util::str(w, "type"), ""});
    compare_lines_.push_back({"售价：" + util::number_text(util::num(w, "sell")), ""});
    compare_lines_.push_back({"评分：" + util::number_text(util::num(w, "point")), ""});
    compare_lines_.push_back({worn->value("on_body", false) == true ? "已穿戴" : "未穿戴", ""});
    std::string k, mk;
    double v = 0, mv = 0;
    const json mine = data().value("base_attr", json());
    if (w.contains("base_attr") && w["base_attr"].is_array())
        for (size_t i = 0; i < w["base_attr"].size(); ++i) {
            if (!pair_of(w["base_attr"][i], k, v)) continue;
            compare_lines_.push_back({EquUtils::get_attr_string(k).value_or(k) + " + " + util::number_text(v), ""});
            // By position in the lists, not by key.
            if (!mine.is_array() || i >= mine.size() || !pair_of(mine[i], mk, mv)) continue;
            // The difference is the worn value minus this piece's: worn 120 against 100 gives an
            // up arrow with 20, meaning the worn piece is better. Equal values take the down
            // branch with 0. Positions without a counterpart add nothing, so this list can be
            // shorter than the attribute lines.
            const double d = v - mv;
            if (d > 0) compare_diff_.push_back({"↑" + util::number_text(d), "#3CB371"});
            else compare_diff_.push_back({"↓" + util::number_text(std::fabs(d)), "#CD5C5C"});
        }
    if (w.contains("other_attr") && w["other_attr"].is_array())
        for (const auto& el : w["other_attr"])
            if (pair_of(el, k, v))
                compare_lines_.push_back({replace_all(EquUtils::get_other_attr_string(k).value_or(k), "{attr}", util::number_text(v)), "blueviolet"});
    append_blessing_preview(compare_lines_, *worn);
}

}  // namespace equ
