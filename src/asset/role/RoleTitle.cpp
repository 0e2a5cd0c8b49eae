/*
 * Builds the title list from the role record and the goods catalogue, and changes which title is
 * worn. Nothing is cached: rows() reads the stores on every call, and worn_text(), notice() and
 * press_wear() all work from its result. Wearing and taking off write through the role store and
 * end in write_done(), which refreshes the role and requests the save.
 */
#include "asset/role/RoleTitle.h"

#include "database/GoodsDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SqLiteDataBase.h"
#include "util/EquUtils.h"
#include "util/Json.h"

using shell::json;

std::unique_ptr<eng::Node> make_title_screen(shell::Shell& s) { return std::make_unique<RoleTitle>(s); }

namespace {
// Compares by numeric value, so 5 and 5.0 match. Anything that is not a number matches nothing, so
// a null worn title marks no row as worn.
bool same_id(const json& a, const json& b) { return a.is_number() && b.is_number() && util::num(a) == util::num(b); }

// Gives null both for a record that is not an object and for one without title_up; callers test
// only for null. The static keeps the returned reference valid.
const json& worn_id(const json& r) {
    static const json none;
    if (!r.is_object()) return none;
    auto it = r.find("title_up");
    return it == r.end() ? none : *it;
}

std::vector<std::string> attr_lines(const json& attr) {
    std::vector<std::string> out;
    if (!attr.is_object()) return out;
    for (auto it = attr.begin(); it != attr.end(); ++it) {
        if (!it->is_number()) continue;
        const std::string v = util::number_text(it->get<double>());
        // Names are tried in order: a plain attribute word, then a sentence template whose {attr}
        // (6 characters) is replaced by the value, then the raw key, so an attribute with no known
        // name still shows. For example, "{attr}%" with 5 becomes "5%".
        if (auto word = EquUtils::get_attr_string(it.key())) {
            out.push_back(*word + " +" + v);
        } else if (auto tpl = EquUtils::get_other_attr_string(it.key())) {
            std::string t = *tpl;
            if (auto p = t.find("{attr}"); p != std::string::npos) t.replace(p, 6, v);
            out.push_back(t);
        } else {
            out.push_back(it.key() + " +" + v);
        }
    }
    return out;
}
}  // namespace

RoleTitle::RoleTitle(shell::Shell& s) : eng::Screen("RoleTitle"), shell_(s) {}

std::vector<RoleTitle::Row> RoleTitle::rows() const {
    const json& r = shell_.g.role->role_data();
    const json& worn = worn_id(r);
    auto make = [this, &worn](const json& id) {
        Row row;
        row.id = id;
        json goods = id.is_number() && shell_.g.goods ? shell_.g.goods->getGoodsId(util::whole(id)) : json();
        row.known = goods.is_object();
        row.name = row.known ? util::str(goods, "name") : kUnknown;
        if (row.known) {
            row.colour = EquUtils::get_equ_color(util::str(goods, "quality")).value_or("");
            row.attrs = attr_lines(goods.value("attr", json()));
        }
        row.worn = same_id(id, worn);
        return row;
    };
    std::vector<Row> out;
    const json* owned = r.is_object() && r.contains("title") && r["title"].is_array() ? &r["title"] : nullptr;
    // The list is scanned before any row is made, because a worn title missing from it must come
    // first. Owned 3 and 7 with 9 worn gives 9, 3, 7; with 7 worn it gives 3, 7.
    bool worn_listed = false;
    if (owned)
        for (const json& id : *owned) worn_listed |= same_id(id, worn);
    if (!worn.is_null() && !worn_listed) out.push_back(make(worn));
    if (owned)
        for (const json& id : *owned) out.push_back(make(id));
    return out;
}

std::string RoleTitle::worn_text() const {
    for (const Row& row : rows())
        if (row.worn) return "当前称号：" + row.name;
    return "当前称号：无";
}

std::string RoleTitle::notice() const {
    const json& r = shell_.g.role->role_data();
    // A record without a title list counts as having no titles; only a list of the wrong type is
    // reported as damaged.
    if (!r.is_object() || (r.contains("title") && !r["title"].is_array())) return kDamaged;
    return rows().empty() ? kEmpty : "";
}

void RoleTitle::press_wear(int index) {
    // The index refers to a list rebuilt now, which may be shorter than the one on display, hence
    // the range check. Rows are copies, so row.name is still valid after wear_title() changes the
    // record.
    const std::vector<Row> list = rows();
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
    const Row& row = list[static_cast<size_t>(index)];
    game::Game& g = shell_.g;
    if (!row.known) return g.toast(kMissing);
    if (row.worn) return g.toast("已佩戴该称号");
    g.role->wear_title(util::whole(row.id));
    g.toast("已佩戴称号【" + row.name + "】");
    write_done();
}

void RoleTitle::press_take_off() {
    game::Game& g = shell_.g;
    if (worn_id(g.role->role_data()).is_null()) return g.toast("当前未佩戴称号");
    g.role->take_off_title();
    g.toast("已卸下称号");
    write_done();
}

// The pipeline adds the worn title's attributes; the refresh tells every "role_data" screen (the
// hero information screen shows the new title), and the change goes into the next save.
void RoleTitle::write_done() {
    shell_.g.role->refresh();
    shell_.g.sqlite->post();
}
