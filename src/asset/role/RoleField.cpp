/*
 * Lets the hero pick one field and learn its talents, with the role record as the only store of
 * both. The shown tab and the pending question are kept here; the chosen field and learned names
 * are looked up in the record on each call. Choosing goes through press_choose and then
 * press_confirm, learning through press_learn. Both writing paths refuse a damaged record, repeat
 * their checks at the moment of writing, and end in write_done.
 */
#include "asset/role/RoleField.h"

#include <cmath>

#include "asset/other/BugDialog.h"
#include "asset/role/RoleAchievement.h"
#include "database/RoleDataBase.h"
#include "database/SkillDataBase.h"
#include "database/SqLiteDataBase.h"
#include "util/Json.h"

using shell::json;

std::unique_ptr<eng::Node> make_field_screen(shell::Shell& s, int which) {
    switch (which) {
        case 1: return std::make_unique<RoleField>(s);
        case 2: return std::make_unique<RoleAchievement>(s.g);
        case 3: return std::make_unique<BugDialog>(s.g);
        default: return nullptr;
    }
}

namespace {
const json kNoFields = json::array();

// Null means the record has no field yet, which damaged treats as fresh. The pointer leads into
// the caller's record, so it must not be kept across a change of that record.
const json* field_record(const json& r) {
    if (!r.is_object()) return nullptr;
    auto it = r.find("field");
    return it == r.end() ? nullptr : &*it;
}

// The empty list is static because a reference is returned; a missing or malformed talents entry
// thus reads as no talents.
const json& talents_of(const json& field) {
    static const json none = json::array();
    if (!field.is_object()) return none;
    auto it = field.find("talents");
    return it != field.end() && it->is_array() ? *it : none;
}

// Truncates for display only: 80.9 is shown as 80, while the level and price tests use the full
// number.
std::string amount(double v) { return util::number_text(std::trunc(v)); }
}  // namespace

RoleField::RoleField(shell::Shell& s) : eng::Screen("RoleField"), shell_(s) {
    // Opens on the chosen field; with none chosen, or a damaged record, the first tab stays.
    if (chosen() >= 0) shown_ = chosen();
}

const json& RoleField::fields() const {
    const json& all = shell_.g.skills ? shell_.g.skills->all_field() : kNoFields;
    return all.is_array() ? all : kNoFields;
}

void RoleField::press_tab(int i) {
    if (i >= 0 && static_cast<size_t>(i) < fields().size()) shown_ = i;
    // A pending question is dropped on a tab press, since press_confirm takes whatever field is
    // shown and would otherwise choose one the player was not asked about.
    confirm_ = false;
}

// A record without `field` is fresh (writing adds it); a `field` that is not a dictionary, whose
// list is not a list, or whose kind is not text or names no field of the catalogue is kept as it
// is and not written over.
bool RoleField::damaged() const {
    const json& r = shell_.g.role->role_data();
    if (!r.is_object()) return true;
    const json* f = field_record(r);
    if (!f) return false;
    if (!f->is_object()) return true;
    if (f->contains("array") && !(*f)["array"].is_array()) return true;
    if (!f->contains("type")) return false;
    const json& type = (*f)["type"];
    if (!type.is_string()) return true;
    // Empty text counts as not chosen yet, not as damage.
    if (type.get_ref<const std::string&>().empty()) return false;
    for (const json& fd : fields())
        if (util::str(fd, "name") == type.get_ref<const std::string&>()) return false;
    // A name that matches nothing ends here. An empty catalogue matches nothing either, so a hero
    // with a chosen field then counts as damaged and nothing is written.
    return true;
}

// Finds the index by name, as the record stores the name and not the position; reordering the
// catalogue therefore keeps the hero's choice.
int RoleField::chosen() const {
    if (damaged()) return -1;
    const json* f = field_record(shell_.g.role->role_data());
    const std::string type = f ? util::str(*f, "type") : "";
    if (type.empty()) return -1;
    for (size_t i = 0; i < fields().size(); ++i)
        if (util::str(fields()[i], "name") == type) return static_cast<int>(i);
    return -1;
}

bool RoleField::learned(const std::string& name) const {
    const json* f = field_record(shell_.g.role->role_data());
    if (!f || !f->is_object() || !f->contains("array") || !(*f)["array"].is_array()) return false;
    for (const json& n : (*f)["array"])
        if (n.is_string() && n.get_ref<const std::string&>() == name) return true;
    return false;
}

std::string RoleField::chosen_text() const {
    if (damaged()) return "当前领域：数据异常";
    const int c = chosen();
    return "当前领域：" + (c >= 0 ? util::str(fields()[static_cast<size_t>(c)], "name") : std::string("未选择"));
}

std::string RoleField::field_text() const {
    if (static_cast<size_t>(shown_) >= fields().size()) return "";
    const json& f = fields()[static_cast<size_t>(shown_)];
    return util::str(f, "info") + "\n核心属性：" + util::str(f, "base") + "\n选择等级：" +
           amount(util::num(f, "lv")) + "级";
}

// Counts the shown field's own talents that are learned, so names in the record that belong to
// another field do not raise the number.
std::string RoleField::count_text() const {
    if (static_cast<size_t>(shown_) >= fields().size()) return "";
    const json& list = talents_of(fields()[static_cast<size_t>(shown_)]);
    size_t n = 0;
    for (const json& t : list)
        if (learned(util::str(t, "name"))) ++n;
    return "已学习：" + std::to_string(n) + "/" + std::to_string(list.size());
}

bool RoleField::choose_visible() const {
    return !damaged() && chosen() < 0 && static_cast<size_t>(shown_) < fields().size();
}

// The level is tested before the question is asked, and nothing is written until press_confirm.
void RoleField::press_choose() {
    if (!choose_visible()) return;
    const json& f = fields()[static_cast<size_t>(shown_)];
    if (util::num(shell_.g.role->role_data(), "role_lv") < util::num(f, "lv")) {
        shell_.g.toast("需要" + amount(util::num(f, "lv")) + "级才可以选择领域");
        return;
    }
    confirm_ = true;
}

std::string RoleField::confirm_text() const {
    if (static_cast<size_t>(shown_) >= fields().size()) return "";
    return "领域一经选择无法更改，确定选择【" + util::str(fields()[static_cast<size_t>(shown_)], "name") + "】吗？";
}

void RoleField::press_confirm() {
    if (!confirm_) return;
    // Cleared before the checks, so one question allows one attempt, whether it succeeds or is
    // refused.
    confirm_ = false;
    game::Game& g = shell_.g;
    if (damaged()) return g.toast(kDamaged);
    // The record may have changed while the question was open, so the choice and the level are
    // tested again before this permanent write.
    if (!choose_visible()) return;
    const json& f = fields()[static_cast<size_t>(shown_)];
    if (util::num(g.role->role_data(), "role_lv") < util::num(f, "lv"))
        return g.toast("需要" + amount(util::num(f, "lv")) + "级才可以选择领域");
    g.role->choose_field(util::str(f, "name"));
    g.toast("已选择领域：" + util::str(f, "name"));
    write_done();
}

std::vector<RoleField::Row> RoleField::rows() const {
    std::vector<Row> out;
    if (static_cast<size_t>(shown_) >= fields().size()) return out;
    // Talents are learnable only on the tab of the chosen field; other tabs list them for reading.
    const bool mine = !damaged() && chosen() == shown_;
    for (const json& t : talents_of(fields()[static_cast<size_t>(shown_)])) {
        Row row;
        row.name = util::str(t, "name");
        row.info = util::str(t, "info");
        row.need_text = "需要：Lv." + amount(util::num(t, "lv"));
        if (t.contains("need") && t["need"].is_array())
            for (const json& n : t["need"])
                if (n.is_string()) row.need_text += " 【" + n.get<std::string>() + "】";
        const json cost = t.value("lean_array", json::object());
        row.cost_text = "花费：绿宝石 " + amount(util::num(cost, "gold")) + "  红宝石 " + amount(util::num(cost, "dims"));
        row.learned = learned(row.name);
        // Level, required talents and price do not affect this flag. press_learn tests them and
        // answers with the reason.
        row.learnable = mine && !row.learned;
        out.push_back(std::move(row));
    }
    return out;
}

// Repeats the rules behind the row flags instead of relying on them, then checks level, required
// talents and price. Every refusal returns before the first deduction, so a failed press costs
// nothing.
void RoleField::press_learn(int index) {
    game::Game& g = shell_.g;
    if (static_cast<size_t>(shown_) >= fields().size()) return;
    const json& list = talents_of(fields()[static_cast<size_t>(shown_)]);
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
    const json& t = list[static_cast<size_t>(index)];
    const std::string name = util::str(t, "name");
    if (damaged()) return g.toast(kDamaged);
    if (chosen() < 0) return g.toast(kNotChosen);
    if (chosen() != shown_) return g.toast(kOtherField);
    if (learned(name)) return g.toast(kLearned);
    const json& r = g.role->role_data();
    if (util::num(r, "role_lv") < util::num(t, "lv")) return g.toast("需要" + amount(util::num(t, "lv")) + "级才可以学习");
    // All required talents must be learned; the toast names the first one missing, in catalogue
    // order.
    if (t.contains("need") && t["need"].is_array())
        for (const json& n : t["need"])
            if (n.is_string() && !learned(n.get<std::string>())) return g.toast("需要先学习【" + n.get<std::string>() + "】");
    // Without lean_array the cost is an empty object.
    const json cost = t.value("lean_array", json::object());
    const double gold = util::num(cost, "gold"), dims = util::num(cost, "dims");
    // Both balances are tested before either is charged. At a price of 300000 and 80, a hero with
    // enough gold but 50 dims gets kNoDims and keeps the gold.
    if (util::num(r, "gold") < gold) return g.toast(kNoGold);
    if (util::num(r, "dims") < dims) return g.toast(kNoDims);
    g.role->useGold("绿宝石", gold);
    g.role->useGold("红宝石", dims);
    // The name is recorded after payment, and learned finds it from then on, so a repeated press
    // is refused before it can charge again.
    g.role->learn_field_talent(name);
    g.toast("已学习领域天赋：" + name);
    write_done();
}

// The pipeline reads the new talents (the refresh also tells every "role_data" screen), and the
// change goes into the next save.
void RoleField::write_done() {
    shell_.g.role->refresh();
    shell_.g.sqlite->post();
}
