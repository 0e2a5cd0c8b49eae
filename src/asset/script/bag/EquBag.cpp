/*
 * Shows the equipment that is not worn, one slot type at a time, filtered by set name and sorted
 * by score. Data flows from the bag's list through refresh(), which rebuilds the filter names
 * first and the grid second. While the panel is hidden an update only sets stale_, and the next
 * reader or press catches up through fresh(). The filter has two stages: ticks_ holds the choice
 * being edited, selected_ the one in force, and only applying copies the first into the second.
 */
#include "asset/script/bag/EquBag.h"

#include <algorithm>

#include "asset/script/equ/EquItem.h"
#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/Groups.h"
#include "game/Game.h"
#include "util/EquUtils.h"

namespace bag {

namespace {
bool contains(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }
// A piece on the list that the panel may show: a stored entry with a body, not worn.
bool free_piece(const json& e) {
    return e.is_object() && e.value("on_body", false) != true && e.contains("last_equ") && e["last_equ"].is_object();
}
}  // namespace

// Cutting at "-" cannot split a Chinese character, because that byte never occurs inside a
// multi-byte UTF-8 sequence. "a-b-c" gives "b".
std::string tz_short_name(const std::string& name) {
    const size_t a = name.find('-');
    if (a == std::string::npos) return name;
    const size_t b = name.find('-', a + 1);
    return name.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
}

const std::vector<std::string>& EquBag::sale_qualities() {
    static const std::vector<std::string> q = {"普通", "精良", "极品", "史诗", "传说", "神器", "远古"};
    return q;
}

EquBag::EquBag(game::Game& g) : eng::Node("EquBag"), g_(g) {}

void EquBag::_ready() {
    add_to_group(groups::equ_bag::group);
    bind(groups::equ_bag::equ_update, [this](const eng::Args&) { equ_update(); });
    // Recorded before the first _process(), so a bag that starts visible is not filled twice.
    was_visible_ = is_visible_in_tree();
    // A bag made hidden (the main scene's) fills when it is first shown or read.
    if (was_visible_) {
        refresh_tz_filter_options();
        load_equ(0);
    } else {
        stale_ = true;
    }
}

void EquBag::_process(double) {
    // The panel refreshes itself each time it comes into view.
    const bool v = is_visible_in_tree();
    if (v && !was_visible_) refresh();
    was_visible_ = v;
}

void EquBag::equ_update() {
    if (is_visible_in_tree()) refresh();
    else stale_ = true;
}

// The order matters: rebuilding the options can drop names from selected_, and load_equ() filters
// by what remains.
void EquBag::refresh() {
    stale_ = false;
    refresh_tz_filter_options();
    load_equ(temp_index_);
}

std::vector<std::string> EquBag::get_equ_tz_names(const json& body) { return EquUtils::get_equ_tz_names(body); }

// One shared name is enough for a match, and an empty selection lets every piece through.
bool EquBag::is_equ_match_tz_filter(const json& body) const {
    if (selected_.empty()) return true;
    for (const auto& n : get_equ_tz_names(body))
        if (contains(selected_, n)) return true;
    return false;
}

json EquBag::get_filtered_equ_array(int type) const {
    json out = json::array();
    const json* list = g_.bag->equ_list();
    if (!list) return out;
    for (const json& e : *list)
        if (free_piece(e) && util::whole(e, "type", -1) == type && is_equ_match_tz_filter(e["last_equ"])) out.push_back(e);
    // Best score first; pieces of equal score keep the list's order.
    std::stable_sort(out.begin(), out.end(), [](const json& a, const json& b) {
        return util::num(a["last_equ"], "point") > util::num(b["last_equ"], "point");
    });
    return out;
}

void EquBag::load_equ(int type) {
    // The filtered list is kept in the bag database, not in this node, so each load replaces what
    // other readers of equ_temp_array see.
    g_.bag->equ_temp_array = get_filtered_equ_array(type);
    const json& shown = g_.bag->equ_temp_array;
    // 12 pieces give 42 tiles, the last 30 of them empty.
    tiles_.assign(shown.size() + kExtraTiles, Item{});
    for (size_t i = 0; i < shown.size(); ++i) {
        tiles_[i].setItemData(g_.goods.get(), shown[i]["last_equ"]);
        // The tile shows the body but also keeps the whole stored entry. press_tile() needs its id
        // and tells a piece from a spare tile by it.
        tiles_[i].set_sql(shown[i]);
    }
    for (size_t i = shown.size(); i < tiles_.size(); ++i) tiles_[i].setItemData(g_.goods.get(), nullptr);
}

// Collects each set name once, in the order the free pieces bring them, over all slots and not
// just the current tab. A selected name survives only while some free piece still has it: with A
// and B selected and the last B gone, A stays. Ticks that were not applied are replaced by the
// result.
void EquBag::refresh_tz_filter_options() {
    const std::vector<std::string> remembered = selected_;
    tz_filter_list_.clear();
    if (const json* list = g_.bag->equ_list())
        for (const json& e : *list) {
            if (!free_piece(e)) continue;
            for (const auto& n : get_equ_tz_names(e["last_equ"]))
                if (!contains(tz_filter_list_, n)) tz_filter_list_.push_back(n);
        }
    selected_.clear();
    for (const auto& n : remembered)
        if (contains(tz_filter_list_, n)) selected_.push_back(n);
    ticks_ = selected_;
    update_tz_filter_button();
}

void EquBag::update_tz_filter_button() {
    if (selected_.empty()) filter_text_ = "套装:全部";
    else if (selected_.size() == 1) filter_text_ = "套装:" + tz_short_name(selected_[0]);
    else filter_text_ = "套装:" + std::to_string(selected_.size()) + "项";
}

void EquBag::apply_tz_filter_selection() {
    fresh();
    // The ticked names in the order the panel offers them.
    selected_.clear();
    for (const auto& n : tz_filter_list_)
        if (contains(ticks_, n)) selected_.push_back(n);
    update_tz_filter_button();
    // Reloads the current tab with the new selection; the options themselves do not change.
    load_equ(temp_index_);
    filter_shown_ = false;
    if (selected_.empty()) g_.toast("套装筛选：全部");
    else if (selected_.size() == 1) g_.toast("套装筛选：" + selected_[0]);
    else g_.toast("套装筛选：已选" + std::to_string(selected_.size()) + "项");
}

bool EquBag::ticked(const std::string& name) const {
    fresh();
    return contains(ticks_, name);
}

void EquBag::press_tz_filter() {
    fresh();
    if (!filter_button_enabled()) return;
    filter_shown_ = !filter_shown_;
    // Opening starts from the filter in force, so ticks left from a panel closed without applying
    // are forgotten.
    if (filter_shown_) ticks_ = selected_;
}

void EquBag::press_tz_tick(const std::string& name, bool on) {
    fresh();
    // Names that are not on offer are ignored, and the search below keeps a name from being ticked
    // twice.
    if (!contains(tz_filter_list_, name)) return;
    auto it = std::find(ticks_.begin(), ticks_.end(), name);
    if (on && it == ticks_.end()) ticks_.push_back(name);
    if (!on && it != ticks_.end()) ticks_.erase(it);
}

void EquBag::press_tz_reset() {
    fresh();
    // Clears the ticks only; the grid keeps its filter until the choice is applied.
    ticks_.clear();
}

void EquBag::press_tab(int index) {
    fresh();
    if (index < 0 || index >= kTabs) return;
    temp_index_ = index;
    load_equ(index);
}

void EquBag::press_tile(int index) {
    fresh();
    if (index < 0 || index >= max_size()) return;
    const Item& t = tiles_[static_cast<size_t>(index)];
    // Spare tiles have no stored entry and do nothing.
    if (!t.has_sql()) return;
    equ::EquItem::open(g_, this, g_.bag->get_equ_id(t.sql_id()), false);
}

void EquBag::press_sell(const std::string& quality) {
    g_.bag->remove_equ_type(quality);
    // Rebuilds directly, so the names and tiles of the sold pieces go without relying on an update
    // message.
    refresh();
}

}  // namespace bag
