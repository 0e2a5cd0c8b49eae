/*
 * Holds the hero's goods, gems and equipment as two JSON records and registers each with the save
 * database as a getter plus a change mark. Loading fills the records, const lookups find entries
 * in them, and most changes go through accessors that move the mark before they hand out something
 * to change. A long equipment list can stay as unparsed text with an index until the whole list is
 * needed; read_list then puts the parsed list into the record. The parts feed each other: gems
 * move between the gem stacks and the sockets of pieces, and selling pieces puts enhancement
 * stones back among the goods.
 */
#include "database/BagDataBase.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "database/GoodsDataBase.h"
#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreSupport.h"
#include "game/Game.h"

using stores::same_id;
using json = util::json;

// The registered callbacks capture this object, so it must stay at the same address for as long as
// the save database can call them. game_.sqlite has to exist before this constructor runs.
BagDataBase::BagDataBase(game::Game& g) : game_(g) {
    game_.sqlite->register_table(SqLiteDataBase::bag_table, [this]() -> const json* { return &bag_data_; }, [this] { return bag_mark_; });
    // A list that never loaded is not the hero's: writing it would replace stored equipment. Once
    // loaded, the list is saved as it stands, empty too (the player sold or used every piece).
    game_.sqlite->register_table(
        SqLiteDataBase::equ_table,
        [this]() -> const json* {
            // A save needs the whole list, so pending text is parsed first. The order matters:
            // read_list clears equ_loaded_ when parsing fails, and the next line must see that.
            read_list();
            return equ_loaded_ ? &equ_ : nullptr;
        },
        [this] { return equ_mark_; },
        SqLiteDataBase::Appends{"equ_array", [this] { return equ_appends_since_; }});
}

void BagDataBase::put_bag(json record) { bag_rec() = std::move(record); }
void BagDataBase::put_equ(json record) {
    // Pending text belongs to the old record. Left in place, it would replace the new list at the
    // next read_list.
    unread_.reset();
    equ_rec() = std::move(record);
}

// Does nothing unless text is pending. The pending state is moved out and cleared before parsing,
// so later calls return at once and a failed parse is tried and reported only once. No change mark
// moves, as the content is the same.
void BagDataBase::read_list() const {
    if (!unread_) return;
    Unread u = std::move(*unread_);
    unread_.reset();
    // The index gives the byte range of the array inside the loaded text. The view copies nothing,
    // and u keeps the shared text alive while it is parsed.
    auto list = saveread::parse(std::string_view(*u.text).substr(u.index.at, u.index.len));
    auto it = equ_.is_object() ? equ_.find("equ_array") : equ_.end();
    if (list && list->is_array() && it != equ_.end()) {
        *it = std::move(*list);
        return;
    }
    // Bytes known to read whole did not: the stored list is kept as it is, never written over.
    equ_loaded_ = false;
    game_.toast("装备列表读取失败，本次游戏不保存装备；存档文件未作改动");
}

json* BagDataBase::equ_data() {
    const json* list = equ_list();
    if (!list) return nullptr;
    // The mark moves whether or not the caller then changes something, so take this pointer only
    // in order to change the list. The cast is allowed because equ_ itself is not a const object.
    equ_touched();  // a live list: counted as changed
    return const_cast<json*>(list);
}

// The pointer leads into equ_ and stays good only until the record is replaced. Pointers to single
// pieces are shorter lived: adding or erasing a piece can move the others.
const json* BagDataBase::equ_list() const {
    read_list();
    if (!equ_.is_object()) return nullptr;
    auto it = equ_.find("equ_array");
    if (it == equ_.end() || !it->is_array()) return nullptr;
    return &*it;
}

// ---- goods ----------------------------------------------------------------------------------

void BagDataBase::getBag() {
    json data = stores::load_table(game_, "bag_table");
    // Without a stored record the hero starts with an empty bag.
    if (!data.is_object()) {
        data = json{{"item_array", json::array()}, {"gems", json::array()}, {"max_size", 999}, {"role_id", ""}};
    }
    // Other methods push into item_array and gems without checking their type, so both are made
    // arrays here, also in a record that loaded without them.
    if (!data.contains("item_array") || !data["item_array"].is_array()) data["item_array"] = json::array();
    if (!data.contains("gems") || !data["gems"].is_array()) data["gems"] = json::array();
    bag_rec() = std::move(data);
    game_.broadcast(groups::bag_data::bagDataUpdate);
}

// Searches from the front and skips malformed pairs and stacks with no count left. A caller
// therefore sees an empty stack as no stack, and append_bag then adds a new pair.
const json* BagDataBase::find_in_bag(int64_t id) const {
    if (!bag_data_.is_object()) return nullptr;
    auto items = bag_data_.find("item_array");
    if (items == bag_data_.end() || !items->is_array()) return nullptr;
    for (auto& pair : *items) {
        if (pair.is_array() && pair.size() >= 2 && same_id(pair[0], double(id)) && util::num(pair[1]) > 0) return &pair;
    }
    return nullptr;
}

int64_t BagDataBase::held(int64_t id) const {
    const json* p = find_in_bag(id);
    return p ? util::whole((*p)[1]) : 0;
}

json* BagDataBase::stack_of(int64_t id) {
    const json* p = find_in_bag(id);
    if (!p) return nullptr;
    // The mark moves only when a stack was found, since a miss gives the caller nothing to change.
    ++bag_mark_;
    return const_cast<json*>(p);
}

void BagDataBase::append_bag(int64_t id, int64_t count) {
    // A negative count would take goods away through the door that adds them.
    if (count <= 0) return;
    // Before getBag has run the record is null, and the goods are not added.
    if (!bag_rec().is_object()) return;
    if (json* pair = stack_of(id)) {
        // When the sum does not fit into 64 bits the stack keeps its old count and nothing is
        // added.
        int64_t sum = 0;
        if (__builtin_add_overflow(util::whole((*pair)[1]), count, &sum)) return;
        (*pair)[1] = sum;
        return;
    }
    bag_rec()["item_array"].push_back(json::array({id, count}));
}

// Each pair stands for itself: malformed ones are skipped and the rest are still added. Counts of
// zero or less are dropped by append_bag.
void BagDataBase::append_array(const json& pairs) {
    if (!pairs.is_array()) return;
    for (auto& p : pairs) {
        if (p.is_array() && p.size() >= 2) append_bag(util::whole(p[0]), util::whole(p[1]));
    }
}

// Pays from the first single stack that covers the count; stacks are not added together. With
// stacks of 2 and 4 of the same goods, spending 3 passes over the first and leaves 1 in the
// second. A negative count is treated as 0.
bool BagDataBase::use_from_id(int64_t id, int64_t count) {
    if (count < 0) count = 0;
    if (!bag_rec().is_object()) return false;
    json& items = bag_rec()["item_array"];
    for (size_t i = 0; i < items.size(); ++i) {
        json& pair = items[i];
        if (!pair.is_array() || pair.size() < 2 || !same_id(pair[0], double(id))) continue;
        double held = util::num(pair[1]);
        if (held < double(count)) continue;
        // The rest is stored as a floating-point number, which is why counts are read through
        // util::num or util::whole and not as plain integers.
        double left = held - double(count);
        // A used-up stack is removed, not kept at 0. The index shift does no harm because the loop
        // ends here.
        if (left == 0) items.erase(i);
        else pair[1] = left;
        game_.broadcast(groups::bag_data::bagDataUpdate);
        return true;
    }
    return false;
}

// Works in passes: add up the need, check every stack, and only then pay, so a refusal leaves the
// counts as they were. A list with nothing to pay succeeds.
bool BagDataBase::use_from_array(const json& pairs) {
    if (!bag_rec().is_object() || !pairs.is_array()) return false;
    // Sum the need per goods first so that two lines of the same goods are checked together.
    std::vector<std::pair<int64_t, int64_t>> need;
    for (auto& p : pairs) {
        if (!p.is_array() || p.size() < 2) continue;
        // A count that is no number at all cannot be paid: the whole spend is refused.
        if (p[1].is_number_float() && !std::isfinite(p[1].get<double>())) return false;
        int64_t id = util::whole(p[0]);
        int64_t n = util::whole(p[1]);
        if (n <= 0) continue;
        // With 3 pieces held, the lines [5, 2] and [5, 2] become one need of 4 and are refused,
        // although each line alone would pass. A total that overflows is refused as well.
        auto it = std::find_if(need.begin(), need.end(), [&](auto& e) { return e.first == id; });
        if (it == need.end()) need.emplace_back(id, n);
        else if (__builtin_add_overflow(it->second, n, &it->second)) return false;
    }
    for (auto& [id, n] : need) {
        const json* pair = find_in_bag(id);
        if (!pair || util::num((*pair)[1]) < double(n)) return false;
    }
    for (auto& [id, n] : need) {
        // No null check is needed: the loop above found a stack for each id, and nothing has been
        // removed since. Each id stands in need once, so no stack is paid from twice.
        json* pair = stack_of(id);
        (*pair)[1] = util::num((*pair)[1]) - double(n);
    }
    // Rebuilds the list without the stacks that reached 0. Entries that are not [id, count] pairs
    // are carried over untouched.
    json kept = json::array();
    for (auto& pair : bag_rec()["item_array"]) {
        if (pair.is_array() && pair.size() >= 2 && util::num(pair[1]) <= 0) continue;
        kept.push_back(pair);
    }
    bag_rec()["item_array"] = std::move(kept);
    game_.broadcast(groups::bag_data::bagDataUpdate);
    return true;
}

// Removes the first stack of these goods that has a count and returns how many it held, 0 when
// there was none.
int64_t BagDataBase::remove_bag_id(int64_t id) {
    if (!bag_rec().is_object()) return 0;
    json& items = bag_rec()["item_array"];
    for (size_t i = 0; i < items.size(); ++i) {
        json& pair = items[i];
        if (pair.is_array() && pair.size() >= 2 && same_id(pair[0], double(id)) && util::num(pair[1]) > 0) {
            // The count is read before the erase, because pair refers into the list and is no
            // longer valid afterwards.
            int64_t n = util::whole(pair[1]);
            items.erase(i);
            game_.broadcast(groups::bag_data::bagDataUpdate);
            return n;
        }
    }
    return 0;
}

json BagDataBase::find_in_type(const std::vector<std::string>& types) {
    json out = json::array();
    if (!bag_data_.is_object() || !game_.goods) return out;
    auto items = bag_data_.find("item_array");
    if (items == bag_data_.end() || !items->is_array()) return out;
    // The result is grouped in the order of types, and in bag order within a type. A type listed
    // twice gives its goods twice.
    for (auto& type : types) {
        for (auto& pair : *items) {
            if (!pair.is_array() || pair.size() < 2) continue;
            json goods = game_.goods->getGoodsId(util::whole(pair[0]));
            if (!goods.is_object() || util::str(goods, "type") != type) continue;
            // Written into the local copy, so the count of this bag does not reach the goods
            // table.
            goods["num"] = util::whole(pair[1]);
            out.push_back(std::move(goods));
        }
    }
    return out;
}

// ---- gems -----------------------------------------------------------------------------------

const json* BagDataBase::find_in_gems_bag(int64_t id, int64_t lv) const {
    if (!bag_data_.is_object()) return nullptr;
    auto gems = bag_data_.find("gems");
    if (gems == bag_data_.end() || !gems->is_array()) return nullptr;
    // A gem stack is identified by id and level together. Unlike find_in_bag, this does not look
    // at the count; remove_in_gems_bag checks it.
    for (auto& g : *gems) {
        if (g.is_object() && same_id(g.value("id", json()), double(id)) && same_id(g.value("lv", json()), double(lv)))
            return &g;
    }
    return nullptr;
}

json* BagDataBase::gems_stack_of(int64_t id, int64_t lv) {
    const json* g = find_in_gems_bag(id, lv);
    if (!g) return nullptr;
    ++bag_mark_;
    return const_cast<json*>(g);
}

// Adds to the stack of the same id and level or opens a new one. A count of zero or less is
// ignored without a broadcast, and so is a sum that overflows.
void BagDataBase::append_bag_gems(int64_t id, int64_t lv, int64_t count) {
    if (count <= 0 || !bag_rec().is_object()) return;
    if (json* g = gems_stack_of(id, lv)) {
        int64_t sum = 0;
        if (__builtin_add_overflow(util::whole(*g, "num"), count, &sum)) return;
        (*g)["num"] = sum;
    } else {
        bag_rec()["gems"].push_back(json{{"id", id}, {"lv", lv}, {"num", count}});
    }
    game_.broadcast(groups::gems_bag_data::bagDataUpdate);
}

bool BagDataBase::remove_in_gems_bag(int64_t id, int64_t lv, int64_t count) {
    if (count < 0) return false;
    json* g = gems_stack_of(id, lv);
    if (!g) return false;
    double held = util::num(*g, "num");
    // Too few gems is a refusal: the stack keeps its count and no broadcast goes out.
    if (held < double(count)) return false;
    double left = held - double(count);
    if (left <= 0) {
        json& gems = bag_rec()["gems"];
        for (size_t i = 0; i < gems.size(); ++i) {
            // The erase needs an index while only the pointer is known, so the entry is found by
            // its address. That works because nothing was added or removed since gems_stack_of
            // returned it.
            if (&gems[i] == g) { gems.erase(i); break; }
        }
    } else {
        (*g)["num"] = left;
    }
    game_.broadcast(groups::gems_bag_data::bagDataUpdate);
    return true;
}

// ---- equipment ------------------------------------------------------------------------------

int64_t BagDataBase::slot_index(const std::string& slot_name) {
    // addEqu stores the position in this list as the type of a piece. Reordering the names would
    // give pieces already saved another slot.
    static const char* kSlots[] = {"武器", "副手", "头盔", "护甲", "鞋子", "饰品"};
    for (int i = 0; i < 6; ++i) {
        if (slot_name == kSlots[i]) return i;
    }
    return -1;
}

// Loads the equipment list, either whole or as text plus an index of each entry's id and on_body,
// then takes off worn pieces that no preset holds. as_read stays true only while the record equals
// what was stored.
void BagDataBase::get_equdata() {
    SqLiteDataBase::Deferral unread{"equ_array", {"id", "on_body"}, std::nullopt, nullptr};
    json data = game_.sqlite ? game_.sqlite->LoadData(SqLiteDataBase::equ_table, stores::current_role_id(game_), &unread)
                             : json();
    bool as_read = data.is_object();
    if (!data.is_object()) data = json{{"equ_array", json::array()}, {"role_id", stores::current_role_id(game_)}};
    if (auto it = data.find("equ_array"); it == data.end() || !it->is_array()) {
        data["equ_array"] = json::array();
        as_read = false;
    }
    // The old pending text is dropped before the new record comes in, and the new index is set
    // after it, so unread_ describes the record now in equ_.
    unread_.reset();
    equ_rec() = std::move(data);
    if (unread.index) unread_ = Unread{std::move(unread.text), std::move(*unread.index)};
    // Has to be set before the check of worn pieces below: read_list may run there, and its
    // failure must be able to clear the flag again.
    equ_loaded_ = true;

    // A piece marked as worn that no preset holds would be lost to the player: give it back.
    const json* role = stores::role_record(game_);
    // Compares ids as numbers with the three preset lists of the role record. That record must be
    // loaded by now, since without it no piece counts as held by a preset.
    auto in_presets = [&](const json& id) {
        if (!role || !role->is_object()) return false;
        for (const char* key : {"equ_1", "equ_2", "equ_3"}) {
            auto it = role->find(key);
            if (it == role->end() || !it->is_array()) continue;
            for (auto& v : *it) {
                if (v.is_number() && id.is_number() && v.get<double>() == id.get<double>()) return true;
            }
        }
        return false;
    };
    // Of a list not read yet, only pieces marked as worn are looked at; one that no preset holds (or
    // an unusual mark) has the list read, and then looked at as always.
    if (unread_) {
        for (const auto& e : unread_->index.entries) {
            // The fields keep the order named in the Deferral above: 0 is id, 1 is on_body.
            const json& worn = e.fields[1];
            if (worn.is_discarded() || (worn.is_boolean() && !worn.get<bool>())) continue;
            if (!worn.is_boolean() || !in_presets(e.fields[0].is_discarded() ? json() : e.fields[0])) {
                read_list();
                break;
            }
        }
    }
    for (auto& entry : equ_rec()["equ_array"]) {
        if (!entry.is_object() || !entry.value("on_body", false)) continue;
        if (!in_presets(entry.value("id", json()))) {
            entry["on_body"] = false;
            // The record now differs from the stored one, so it must not be reported as unchanged
            // below.
            as_read = false;
            game_.toast("检测玩家穿戴装备丢失，已恢复至背包！");
        }
    }
    // Unchanged since it was read: the first save need not write the long list again.
    if (as_read) game_.sqlite->loaded_unchanged(SqLiteDataBase::equ_table);
    game_.broadcast(groups::equ_bag::equ_update);
}

// Goes through equ_list, so looking up one piece reads a pending list whole. Returns the first
// match.
const json* BagDataBase::find_equ(int64_t id) const {
    const json* list = equ_list();
    if (!list) return nullptr;
    for (auto& e : *list) {
        if (e.is_object() && same_id(e.value("id", json()), double(id))) return &e;
    }
    return nullptr;
}

const json* BagDataBase::get_equ_id(int64_t id) const { return find_equ(id); }

// Handing out a piece counts as a change other than an append, so the next save can no longer just
// extend the last text. Use find_equ when only looking.
json* BagDataBase::piece(int64_t id) {
    const json* e = find_equ(id);
    if (!e) return nullptr;
    equ_touched();
    return const_cast<json*>(e);
}

json BagDataBase::empty_blessing() {
    return json{{"state", "empty"}, {"stone_level", 0}, {"blessing_id", ""}, {"blessing_level", 0}, {"extra", json::object()}};
}

// Sets only the mark on the piece. The presets in the role record are not touched, and the next
// load clears a mark that no preset backs.
bool BagDataBase::wear(int64_t id, bool on) {
    json* e = piece(id);
    if (!e) return false;
    (*e)["on_body"] = on;
    return true;
}

bool BagDataBase::toggle_lock(int64_t id) {
    json* e = piece(id);
    if (!e) return false;
    (*e)["lock"] = !(e->value("lock", false) == true);
    return true;
}

bool BagDataBase::open_dark(int64_t id) {
    // Looks with find_equ first, so a piece that already has a dark level returns true without
    // moving the change mark.
    const json* e = find_equ(id);
    if (!e) return false;
    if (!e->contains("dark")) (*piece(id))["dark"] = 0;
    return true;
}

bool BagDataBase::raise_dark(int64_t id) {
    json* e = piece(id);
    if (!e) return false;
    (*e)["dark"] = static_cast<int>(util::whole(*e, "dark")) + 1;
    return true;
}

namespace {
// One {key: value} element of an attribute list.
bool attr_pair(const util::json& el, std::string& key, double& v) {
    // Only the first key of the element is used. An empty object or another type makes strengthen
    // leave that position as it is.
    if (!el.is_object() || el.empty()) return false;
    key = el.begin().key();
    v = util::num(el.begin().value());
    return true;
}
}  // namespace

// The stones add up in qh_num over all purchases, and selling the piece refunds from that total.
// The level count is kept apart, in qh.
bool BagDataBase::strengthen(int64_t id, int64_t levels, int64_t stones, const json& reference) {
    json* e = piece(id);
    if (!e) return false;
    const int64_t q = util::whole(*e, "qh");
    (*e)["qh_num"] = util::num(*e, "qh_num") + double(stones);
    (*e)["qh"] = q + levels;
    // The gain follows the levels actually gained.
    json& base = (*e)["last_equ"]["base_attr"];
    if (base.is_array() && reference.is_array())
        for (size_t i = 0; i < base.size() && i < reference.size(); ++i) {
            std::string k, rk;
            double v = 0, rv = 0;
            if (!attr_pair(base[i], k, v) || !attr_pair(reference[i], rk, rv)) continue;
            // With a reference value of 250 and 3 levels, the gain is trunc(7.5) = 7. The cut is
            // made once per call, so three calls with one level each would add 2 every time, 6 in
            // all.
            base[i][k] = v + std::trunc(rv * 0.01 * double(levels));
        }
    return true;
}

bool BagDataBase::set_other_attr(int64_t id, json other_attr) {
    json* e = piece(id);
    if (!e) return false;
    (*e)["last_equ"]["other_attr"] = std::move(other_attr);
    return true;
}

BagDataBase::Inlay BagDataBase::inlay_gem(int64_t id, int64_t gem_id, int64_t lv) {
    json* e = piece(id);
    if (!e) return Inlay::NoPiece;
    // A piece without a socket object gets two empty sockets. They stay on the piece even when no
    // gem can be paid afterwards.
    if (!e->contains("gems") || !(*e)["gems"].is_object()) (*e)["gems"] = {{"gem1", nullptr}, {"gem2", nullptr}};
    for (const char* s : {"gem1", "gem2"}) {
        // Paying the gem changes the bag record only: `gems` stays valid.
        json& gems = (*e)["gems"];
        if (gems.contains(s) && !gems[s].is_null()) continue;
        // The gem is paid only once an empty socket is known, so a full piece costs nothing, and
        // the socket is filled only after the payment succeeded.
        if (!remove_in_gems_bag(gem_id, lv, 1)) return Inlay::NoGem;
        gems[s] = {{"id", gem_id}, {"lv", lv}};
        return Inlay::Set;
    }
    return Inlay::Full;
}

bool BagDataBase::take_out_gem(int64_t id, const std::string& socket) {
    // All checks use the read-only entry, so a refused call does not move the equipment mark.
    const json* entry = find_equ(id);
    if (!entry || !entry->contains("gems") || !entry->at("gems").is_object() || !entry->at("gems").contains(socket)) return false;
    // A copy, so the gem's id and level do not depend on the socket that is cleared below.
    const json gm = entry->at("gems").at(socket);
    if (!gm.is_object()) return false;
    append_bag_gems(util::whole(gm, "id"), util::whole(gm, "lv"), 1);
    (*piece(id))["gems"][socket] = nullptr;
    return true;
}

bool BagDataBase::bless(int64_t id, const std::string& blessing_id, int64_t level) {
    json* e = piece(id);
    if (!e) return false;
    if (!e->contains("blessing") || !(*e)["blessing"].is_object()) (*e)["blessing"] = empty_blessing();
    json& st = (*e)["blessing"];
    st["state"] = "active";
    // A new stone at level 0 rises to 1, while a stone at level 3 stays at 3.
    st["stone_level"] = std::max<int64_t>(1, util::whole(st, "stone_level"));
    st["blessing_id"] = blessing_id;
    st["blessing_level"] = level;
    if (!st.contains("extra") || !st["extra"].is_object()) st["extra"] = json::object();
    return true;
}

// While the list is pending, finds the ids in the index and parses only the matching entries;
// otherwise walks the parsed list. Both ways compare ids as numbers, and an id given twice returns
// its piece twice.
json BagDataBase::find_equ_array_id(const json& ids) const {
    json out = json::array();
    if (!ids.is_array()) return out;
    // The wanted ids once, not once per piece of a long list.
    std::vector<double> wanted;
    for (auto& want : ids)
        if (want.is_number()) wanted.push_back(double(util::whole(want)));
    if (wanted.empty()) return out;
    if (unread_) {
        // Only the entries wanted are read.
        bool read = true;
        for (const auto& e : unread_->index.entries) {
            const json& id = e.fields[0];
            if (!id.is_number()) continue;
            const double eid = id.get<double>();
            for (double want : wanted) {
                if (want != eid) continue;
                auto entry = saveread::parse(std::string_view(*unread_->text).substr(e.at, e.len));
                // One entry that cannot be parsed gives up the short way, and the whole list is
                // tried below.
                if (!entry) read = false;
                else out.push_back(std::move(*entry));
            }
            if (!read) break;
        }
        if (read) return out;
        // Entries already collected are dropped, or the walk over the whole list would add them a
        // second time.
        out = json::array();
    }
    const json* list = equ_list();
    if (!list) return out;
    for (auto& e : *list) {
        if (!e.is_object()) continue;
        auto it = e.find("id");
        if (it == e.end() || !it->is_number()) continue;
        const double eid = it->get<double>();
        for (double want : wanted)
            if (want == eid) out.push_back(e);
    }
    return out;
}

bool BagDataBase::can_add_equ() const {
    // The index already knows the number of entries, so asking for room does not parse a pending
    // list.
    if (unread_) return int64_t(unread_->index.entries.size()) < EQU_MAX_SIZE;
    const json* list = equ_list();
    return !list || int64_t(list->size()) < EQU_MAX_SIZE;
}

void BagDataBase::show_equ_bag_full_toast() {
    char buf[128];
    std::snprintf(buf, sizeof buf, "装备背包已满，最多可存放%lld件装备", static_cast<long long>(EQU_MAX_SIZE));
    game_.toast(buf);
}

bool BagDataBase::equ_id_taken(int64_t id) const { return find_equ(id) != nullptr; }

// Random offsets reach almost ten seconds ahead, so a draw can meet an id made a few seconds
// earlier. It is repeated until no piece has the id.
int64_t BagDataBase::unique_equ_id() {
    int64_t id;
    do {
        id = game_.platform.clock.system_ms() + game_.platform.random.randi_mod(10000);
    } while (equ_id_taken(id));
    return id;
}

bool BagDataBase::addEqu(json body) {
    if (!body.is_object()) return false;
    // Must come before the append. A list still pending would later replace the array and the new
    // piece with it.
    read_list();
    if (!can_add_equ()) {
        show_equ_bag_full_toast();
        return false;
    }
    if (!equ_.is_object()) equ_rec() = json{{"equ_array", json::array()}, {"role_id", stores::current_role_id(game_)}};
    if (!equ_.contains("equ_array")) equ_rec()["equ_array"] = json::array();
    // Two pieces drawn in the same millisecond may share an identifier: redraw until unique,
    // since every lookup (presets, selling, inlay) goes by it.
    int64_t id = util::whole(body.value("id", json()));
    if (!body.value("id", json()).is_number() || equ_id_taken(id)) {
        id = unique_equ_id();
        body["id"] = id;
    }
    json entry = json::object();
    entry["id"] = body["id"];
    // Copied only after the id is settled, so the entry and both bodies carry the same one.
    // strengthen and set_other_attr change last_equ and leave local_equ alone.
    entry["last_equ"] = body;
    entry["local_equ"] = body;  // a separate deep copy: the reference body for enhancement
    entry["type"] = slot_index(util::str(body, "type"));
    entry["on_body"] = false;
    entry["lock"] = false;
    entry["qh"] = 0;
    entry["blessing"] = empty_blessing();
    // Only appended: the next save extends the list's last text with this piece.
    equ_["equ_array"].push_back(std::move(entry));
    // Moves the mark without equ_touched, so equ_appends_since_ stays behind. With both at 7, an
    // added piece gives 8 and 7, which tells the save that the list only grew at its end.
    ++equ_mark_;
    stores::post_save(game_);
    return true;
}

void BagDataBase::refund_qh_stones(double spent) {
    // Cut to whole stones: 37 spent give 29 back, and a single stone gives 0, which append_bag
    // ignores.
    int64_t refund = static_cast<int64_t>(std::trunc(spent * 0.8));
    append_bag(QH_STONE_ID, refund);
    game_.broadcast(groups::gems_bag_data::bagDataUpdate);
    // The stones are goods: open bag views list them too.
    game_.broadcast(groups::bag_data::bagDataUpdate);
}

// Does not look at on_body or lock, which is left to the caller, and does not post a save.
void BagDataBase::remove_equ_id(int64_t id) {
    if (json* list = equ_data()) {
        for (size_t i = 0; i < list->size(); ++i) {
            json& e = (*list)[i];
            if (!e.is_object() || !same_id(e.value("id", json()), double(id))) continue;
            // The refund comes before the erase, since e refers to the entry being removed.
            if (e.contains("qh_num")) refund_qh_stones(util::num(e["qh_num"]));
            list->erase(i);
            break;
        }
    }
    game_.broadcast(groups::equ_data::equ_update);
}

void BagDataBase::remove_equ_type(const std::string& quality) {
    int64_t n = 0;
    double q = 0;
    if (json* list = equ_data()) {
        json kept = json::array();
        for (auto& e : *list) {
            // Worn and locked pieces are kept whatever their quality.
            bool sell = e.is_object() && !e.value("on_body", false) && !e.value("lock", false) &&
                        e.contains("last_equ") && util::str(e["last_equ"], "quality") == quality;
            if (sell) {
                ++n;
                q += util::num(e, "qh_num");
            } else {
                kept.push_back(std::move(e));
            }
        }
        *list = std::move(kept);
    }
    // One refund on the sum, so fractions are not lost per piece: three pieces with 1 stone each
    // give trunc(2.4) = 2.
    if (q > 0) refund_qh_stones(q);
    if (game_.role) game_.role->addGold("绿宝石", double(n * 1000));
    game_.toast("获得绿宝石 " + std::to_string(n * 1000));
    stores::post_save(game_);
}
