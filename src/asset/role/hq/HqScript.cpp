/*
 * Runs the artifact cards, their list, the fragment conversion and the reveal popup. A card finds
 * its artifact in the role record by name on each read, so the name is the link between screens
 * and record, and a card falls back to its own copy when nothing of that name is owned. Upgrades
 * change the record at once, while the combat attributes are rebuilt when the list or popup
 * closes. Conversion stores the new artifact first and then opens the popup, whose card therefore
 * follows the stored one.
 */
#include "asset/role/hq/HqScript.h"

#include <cmath>

#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SqLiteDataBase.h"
#include "util/EquUtils.h"
#include "util/Json.h"

using shell::json;

namespace {
// The single key and value of a one-key entry such as {"fire": 30}.
bool one_key(const json& e, std::string& key, double& value) {
    // The empty test must come before begin(), which has no element to read in an empty object.
    // With several keys, the first in iteration order is taken.
    if (!e.is_object() || e.empty()) return false;
    key = e.begin().key();
    value = util::num(e.begin().value());
    return true;
}
}  // namespace

// ---- card ---------------------------------------------------------------------------------------

void HqItem::setData(const json& entry) {
    name_ = util::str(entry, "name");
    copy_ = entry;
    detail_ = false;
}

// The reference points into the role record or into copy_, so fetch it again after a change to
// either instead of keeping it.
const json& HqItem::entry() const {
    const json* owned = shell_.g.role->get_hq_name(name_);
    return owned ? *owned : copy_;
}

std::string HqItem::name() const { return name_; }
std::string HqItem::img() const { return util::str(entry(), "img"); }
std::string HqItem::lv_text() const { return util::number_text(util::num(entry(), "lv")) + "阶"; }

std::vector<HqItem::Element> HqItem::elements() const {
    std::vector<Element> out;
    const json& e = entry();
    // The contains() test has to come first: operator[] on a const json must not be given a
    // missing key.
    if (!e.contains("attr") || !e["attr"].is_array()) return out;
    for (const json& a : e["attr"]) {
        std::string key;
        double v = 0;
        if (!one_key(a, key, v)) continue;
        // A key without an icon still yields an element, with an empty icon path.
        out.push_back({EquUtils::get_ys_attr_img(key).value_or(""), "+" + util::number_text(v)});
    }
    return out;
}

std::vector<std::string> HqItem::base_texts() const {
    std::vector<std::string> out;
    const json& e = entry();
    if (!e.contains("base") || !e["base"].is_array()) return out;
    for (const json& b : e["base"]) {
        std::string key;
        double v = 0;
        if (!one_key(b, key, v)) continue;
        // An unknown key "abc" with value 5 becomes "abc +{attr}" and then "abc +5". The 6 below
        // is the length of the placeholder, and its first occurrence is replaced.
        std::string text = EquUtils::get_other_attr_string(key).value_or(key + " +{attr}");
        const auto at = text.find("{attr}");
        if (at != std::string::npos) text.replace(at, 6, util::number_text(v));
        out.push_back(text);
    }
    return out;
}

void HqItem::press_upgrade() {
    game::Game& g = shell_.g;
    const double lv = util::num(entry(), "lv");
    if (lv >= kMaxLv) {
        g.toast("已达到最大等级");
        return;
    }
    // A card at level 8 costs 8 * 15 = 120 fragments. The fragments are taken before the level
    // changes, so a failed payment leaves the card as it was.
    const double cost = lv * kCostPerLv;
    if (!g.bag->use_from_id(kFragment, static_cast<int64_t>(cost))) {
        g.toast("需要" + util::number_text(cost) + "个碎片才能升级");
        return;
    }
    // A card whose artifact is no longer owned shows its copy raised.
    if (!g.role->upgrade_hq(name_, kLvStep)) RoleDataBase::raise_hq(copy_, kLvStep);
}

// ---- list ---------------------------------------------------------------------------------------

HqScript::HqScript(shell::Shell& s) : eng::Screen("HqScript"), shell_(s) {
    const json& hq = s.g.role->role_hq();
    if (hq.is_object() && hq.contains("hq_array") && hq["hq_array"].is_array())
        for (const json& e : hq["hq_array"])
            if (e.is_object()) items_.push_back(std::make_unique<HqItem>(s, e));
}

void HqScript::press_backdrop() {
    // A second call before the node is deleted does nothing, so the attributes are rebuilt once
    // per closing.
    if (is_queued_for_deletion()) return;
    items_.clear();
    shell_.g.role->refresh();
    queue_free();
}

// ---- conversion ---------------------------------------------------------------------------------

HqConvert::HqConvert(shell::Shell& s) : eng::Screen("HqConvert"), shell_(s) {}

const json& HqConvert::entries() const {
    // The static empty array gives callers a valid reference to loop over when the catalogue is
    // not an array.
    static const json none = json::array();
    const json& data = shell_.g.goods->HqData();
    return data.is_array() ? data : none;
}

void HqConvert::press_item(int index) {
    const json& list = entries();
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
    // The selection is kept as a name, which is also the key for the ownership test and the
    // catalogue lookup.
    selection_ = util::str(list[static_cast<size_t>(index)], "name");
}

void HqConvert::press_convert() {
    game::Game& g = shell_.g;
    if (selection_.empty()) {
        g.toast("请选择一个魂器");
        return;
    }
    if (g.role->get_hq_name(selection_)) {
        g.toast("你已经拥有这个魂器了");
        return;
    }
    // Looked up before the payment, so a missing entry costs no fragments.
    json entry = g.goods->getHq(selection_);
    if (!entry.is_object()) return;  // a name the catalogue no longer holds
    if (!g.bag->use_from_id(HqItem::kFragment, kCost)) {
        g.toast("碎片不足，无法兑换");
        return;
    }
    // The artifact must be in the record before showHq(), because that call rebuilds the
    // attributes and its card looks for the owned artifact.
    g.role->add_hq(entry);
    g.toast("获得魂器【" + selection_ + "】");
    HqShow::showHq(shell_, entry);
    g.sqlite->post();
}

// ---- reveal popup -------------------------------------------------------------------------------

HqShow::HqShow(shell::Shell& s) : eng::Screen("HqShow"), shell_(s) {}

HqShow* HqShow::showHq(shell::Shell& s, const json& entry) {
    game::Game& g = s.g;
    // Falls back from the main scene to the current scene and then to the tree root, so the popup
    // has a parent in each case.
    eng::Node* parent = g.tree.find_node("MainScene");
    if (!parent) parent = s.current_scene();
    if (!parent) parent = g.tree.root();
    auto* popup = static_cast<HqShow*>(parent->add_child(std::make_unique<HqShow>(s)));
    parent->move_child_to_front(popup);
    popup->shown_at_ = g.tree.time();
    popup->card_ = std::make_unique<HqItem>(s, entry);
    g.role->refresh();
    return popup;
}

void HqShow::install(shell::Shell& s) {
    if (!s.g.goods) return;
    // The hook captures the shell by reference, so the shell must outlive every call the goods
    // store makes through it.
    s.g.goods->show_hq = [&s](const json& hq) { showHq(s, hq); };
}

double HqShow::shown_for() const { return shell_.g.tree.time() - shown_at_; }

void HqShow::press_backdrop() {
    if (is_queued_for_deletion()) return;
    // The card goes at once while the node waits for deletion, so card() is null from here on.
    card_.reset();
    shell_.g.role->refresh();
    queue_free();
}
