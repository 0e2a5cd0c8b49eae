#pragma once
// One description per save table and for the settings file: every key the game relies on with its
// type, default, range and repair, and whether the table can live without it. The stores create
// new records from it, the loader checks and repairs what it reads against it, and the tests make
// their cases from it.
//
// Repair costs only the smallest bad unit: a key of the wrong type or out of range gets its default
// (or is clamped where that keeps its meaning), numeric text that reads back as the same number is
// read as that number, and a bad entry of a list is set aside alone. A table counts as damaged only
// when its top-level shape is wrong (not a record or list, a key it cannot live without missing),
// it belongs to another hero, it is nested too deep, or most of its values are wrong (then it is
// not the game's own table with a slip in it).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/Json.h"

namespace savetables {

using json = util::json;

// Deepest nesting a save table may hold (records are a few levels deep).
constexpr int kMaxDepth = 32;
// The 64-bit whole range that stored counts must fit in.
constexpr double kMaxCount = 9.2e18;
// The hero level cap with the level seal broken.
constexpr double kMaxRoleLevel = 1500;
// Above this level a level-up may add negative experience (the offline formula gives it).
constexpr double kNegativeExpFromLevel = 1001;
// The world: ten maps of three levels each.
constexpr int kMaps = 10;
constexpr int kLevels = 3;

enum class Type { number, text, flag, list, record, any };

// What happens to a value that does not fit its description.
enum class Fix {
    to_default,  // its default (or the key is removed when it is one added on first use)
    clamp,       // a number out of range is clamped into it (a level); any other misfit: the default
    set_aside,   // the list entry holding it is set aside
};

struct Field {
    std::string key;
    Type type = Type::any;
    json def;                  // the default, which a new record holds
    bool later = false;        // absent from a new record: added by the part that first uses it
    bool required = false;     // the table cannot live without it: missing means damaged
    bool nullable = false;     // null is a legal value
    bool whole = false;        // a whole number
    double lo = -kMaxCount, hi = kMaxCount;
    Fix fix = Fix::to_default;
    std::vector<Field> keys;            // a record's keys, in the order a new record holds them
    std::shared_ptr<const Field> each;  // a list's entries, or every value of a record

    // Modifiers, for declarations that read as one line.
    Field req() const { Field f = *this; f.required = true; return f; }
    Field or_null() const { Field f = *this; f.nullable = true; return f; }
    Field clamped() const { Field f = *this; f.fix = Fix::clamp; return f; }
    Field aside() const { Field f = *this; f.fix = Fix::set_aside; return f; }
    Field added_later() const { Field f = *this; f.later = true; return f; }
    Field in(double l, double h) const { Field f = *this; f.lo = l; f.hi = h; return f; }
    Field whole_number() const { Field f = *this; f.whole = true; return f; }
    Field entries(const Field& e) const { Field f = *this; f.each = std::make_shared<const Field>(e); return f; }
    Field with_default(json d) const { Field f = *this; f.def = std::move(d); return f; }

    const Field* find(const std::string& k) const;
};

// Builders. A count is a whole-or-real number from 0 to kMaxCount; a tally may go below zero.
Field number(const std::string& key, json def, double lo = -kMaxCount, double hi = kMaxCount);
Field count(const std::string& key, json def = 0);
Field tally(const std::string& key, json def = 0);
Field whole(const std::string& key, json def, double lo, double hi);
Field text(const std::string& key, json def = "");
Field flag(const std::string& key, bool def);
Field list(const std::string& key, json def = json::array());
Field record(const std::string& key, std::vector<Field> keys);
Field any(const std::string& key, json def = nullptr);

struct Table {
    std::string name;   // "role_table"
    std::string part;   // the part of the hero it holds, as the player is told ("背包")
    Field body;         // the top-level record or list
    // The key naming the hero the table belongs to ("id" of the role record, "role_id" of the
    // others; of every entry for a list table).
    std::string owner;
    bool owner_required = false;
    // Rules across keys, run after the keys were checked: (record, repairs noted, fixing).
    std::function<bool(json&, std::vector<std::string>&, bool)> after;
    // Most values wrong means another file than this game's table (not for the settings file,
    // whose every key stands alone).
    bool most_wrong_is_damage = true;
    // The body as checked: without the owner key, which is checked on its own.
    Field checked;
};

// The description of a save table ("role_table"...), or of the settings file ("settings").
const Table* find(const std::string& name);
const Table& settings();
// Every save table, in the order of a full save.
const std::vector<const Table*>& save_tables();

// The record a new table holds: every key not added later, with its default, in declared order.
json new_record(const Table& t);
// A camp building at level 1: its text and the cost of each upgrade.
json building(const char* info, std::initializer_list<int> need);
json new_value(const Field& f);

struct Examined {
    enum class Verdict { clean, repaired, damaged };
    Verdict verdict = Verdict::clean;
    json record;                       // the record as repaired (null when damaged)
    std::vector<std::string> repairs;  // what was repaired: "gold", "equ_array: 1 项"...
    std::string reason;                // why it is damaged
    // Repaired without losing a value (numbers written as text, read as those numbers).
    bool lossless = false;
};

// Checks `record` of `table` for hero `hero` and repairs it. Tables without a description are
// checked for depth and finite numbers only. The settings file has no owner (hero is ignored).
Examined examine(const std::string& table, json record, int64_t hero);
// nullopt when the record needs no repair at all (what a table the game wrote always is);
// otherwise the first fault found.
std::optional<std::string> first_fault(const std::string& table, const json& record, int64_t hero);
// The same for one entry of a list member of the table's record (the equipment list's pieces): a
// clean record with such an entry appended stays clean exactly when this returns nullopt.
std::optional<std::string> entry_fault(const std::string& table, const std::string& list, const json& entry);

// Numeric text that reads back as the same number ("12", "-3.5"); nullopt otherwise.
std::optional<double> numeric_text(const std::string& s);

// A position outside the world moves to the last level the map record has opened, or 1-1.
std::pair<int, int> last_opened_level(const json& map_lock);

}  // namespace savetables
