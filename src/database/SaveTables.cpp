/*
 * Describes each save table as a tree of Field values and checks JSON records against that tree,
 * either mending them in place or stopping at the first fault. A pass goes through run: nesting
 * and finiteness first, then the outer shape, the hero's id, the walk down the Field tree, and
 * last the table's own `after` rule. What the pass finds gathers in a Ctx, which examine turns
 * into a clean, repaired or damaged verdict and first_fault into one message. The same
 * descriptions give the defaults of new records, so a change to a default alters both what a new
 * game starts with and what a bad value is replaced by. The tables are built once, on first use,
 * and shared read-only.
 */
#include "database/SaveTables.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string_view>

namespace savetables {

// Linear search over the named keys; the pointer leads into `keys` and is lost if that vector
// changes. walk_record relies on the nullptr to tell free keys, which `each` describes, from named
// ones.
const Field* Field::find(const std::string& k) const {
    for (const auto& f : keys)
        if (f.key == k) return &f;
    return nullptr;
}

Field number(const std::string& key, json def, double lo, double hi) {
    Field f;
    f.key = key;
    f.type = Type::number;
    f.def = std::move(def);
    f.lo = lo;
    f.hi = hi;
    return f;
}
// Both ends fit, as walk_number compares inclusively. A fraction within the range passes too,
// because wholeness is not asked for here.
Field count(const std::string& key, json def) { return number(key, std::move(def), 0, kMaxCount); }
// Unlike count it passes no bounds, so those number declares by default apply.
Field tally(const std::string& key, json def) { return number(key, std::move(def)); }
// A fraction counts as out of range for such a field: 1.5 is refused even where 1 and 2 are
// allowed.
Field whole(const std::string& key, json def, double lo, double hi) {
    return number(key, std::move(def), lo, hi).whole_number();
}
Field text(const std::string& key, json def) {
    Field f;
    f.key = key;
    f.type = Type::text;
    f.def = std::move(def);
    return f;
}
Field flag(const std::string& key, bool def) {
    Field f;
    f.key = key;
    f.type = Type::flag;
    f.def = def;
    return f;
}
Field list(const std::string& key, json def) {
    Field f;
    f.key = key;
    f.type = Type::list;
    f.def = std::move(def);
    return f;
}
// The default of a record is put together from the defaults of its keys. Inner records are built
// before outer ones, so each nested default is already complete when it is copied in.
Field record(const std::string& key, std::vector<Field> keys) {
    Field f;
    f.key = key;
    f.type = Type::record;
    f.keys = std::move(keys);
    // Filled from f.keys, since `keys` has been moved from by now. Keys marked `later` are left
    // out, so a new soul_trial has layer 1 but no rebirth_count until play adds it.
    f.def = json::object();
    for (const auto& k : f.keys)
        if (!k.later) f.def[k.key] = new_value(k);
    return f;
}
Field any(const std::string& key, json def) {
    Field f;
    f.key = key;
    f.type = Type::any;
    f.def = std::move(def);
    return f;
}

json new_value(const Field& f) { return f.def; }

json new_record(const Table& t) { return new_value(t.body); }

// Accepts a text only if it is the spelling one of the game's writers would produce, so that a
// name or code that merely resembles a number is not turned into one. Anything else, empty text
// included, gives nullopt.
std::optional<double> numeric_text(const std::string& s) {
    if (s.empty() || s.size() > 40) return std::nullopt;
    const char c0 = s[0];
    // strtod would also take leading blanks, a plus sign, "inf" and "nan"; the first character
    // rules these out early.
    if (!(c0 == '-' || (c0 >= '0' && c0 <= '9'))) return std::nullopt;
    // strtod sets errno on a range error but does not clear it on success, so an older error would
    // otherwise be taken for this call's.
    errno = 0;
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(d)) return std::nullopt;
    // Reads back as the same number: the text the game would write for it.
    if (util::number_text(d) == s || util::dump(json(d)) == s) return d;
    return std::nullopt;
}

// Searches from the last map and last level backwards, so the first cell at or above 0 is the
// furthest one opened. The answer counts from 1: if the second row, [1, 0, -1], is the last with
// such a cell, the result is {2, 2}. Rows that are not lists are skipped, and a lock with nothing
// opened gives {1, 1}.
std::pair<int, int> last_opened_level(const json& lock) {
    if (lock.is_array()) {
        for (int r = std::min<int>(kMaps, static_cast<int>(lock.size())) - 1; r >= 0; --r) {
            const json& row = lock[static_cast<size_t>(r)];
            if (!row.is_array()) continue;
            for (int c = std::min<int>(kLevels, static_cast<int>(row.size())) - 1; c >= 0; --c) {
                const json& cell = row[static_cast<size_t>(c)];
                if (cell.is_number() && cell.get<double>() >= 0) return {r + 1, c + 1};
            }
        }
    }
    return {1, 1};
}

json building(const char* info, std::initializer_list<int> need) {
    json b = json::object();
    b["lv"] = 1;
    b["info"] = info;
    b["need"] = json::array();
    for (int n : need) b["need"].push_back(n);
    return b;
}

namespace {

// ---- the descriptions -------------------------------------------------------------------------

json nulls(int n) {
    json a = json::array();
    for (int i = 0; i < n; ++i) a.push_back(nullptr);
    return a;
}
json zeros(int n) {
    json a = json::array();
    for (int i = 0; i < n; ++i) a.push_back(0);
    return a;
}

// A preset: six slots, each an equipment identifier or empty.
Field preset(const std::string& key, json def) {
    // The null default matters for repair: a bad slot turns into an empty one in place, so the
    // slots after it do not move.
    return list(key, std::move(def)).entries(count("").or_null().with_default(nullptr));
}
// Any finite number: attributes may grow without bound (the fight caps what it does with them).
Field real(const std::string& key, json def) {
    return number(key, std::move(def), -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
}
// A list whose entries sit at fixed places (points by index): a bad entry becomes 0.
Field numbers(const std::string& key, int n) { return list(key, zeros(n)).entries(real("", 0)); }
// Here order carries no fixed meaning, so an entry that is not a text is removed and the later
// ones move up.
Field texts(const std::string& key) { return list(key).entries(text("").aside()); }
// Names outside `keys` are checked as counts as well, through `entries`; a bad one becomes 0
// instead of being dropped.
Field counts_record(const std::string& key, std::vector<Field> keys) {
    Field f = record(key, std::move(keys));
    return f.entries(count("", 0));
}

// A table as the player is told of it (`part`), naming its hero by `owner` ("" for none).
Table table_of(const char* name, const char* part, const char* owner) {
    Table t;
    t.name = name;
    t.part = part;
    t.owner = owner;
    return t;
}

// The record of a table beside the role record: the hero's id first, then `keys`.
Field owned_record(std::vector<Field> keys) {
    // Typed `any` because check_owner judges the id, not the walk. The field is here so that a new
    // record carries the key, with 0 as its value.
    keys.insert(keys.begin(), any("role_id", 0));
    return record("", std::move(keys));
}

// The one table whose owner key is "id" and must be present; role_id is an ordinary text here. The
// keys marked `req` make the whole table damaged when missing, while other absent keys are simply
// left absent.
Table role_table() {
    Table t = table_of("role_table", "角色数据", "id");
    t.owner_required = true;
    json equ_1 = nulls(6);
    equ_1[0] = 1;
    t.body = record("", {
        whole("id", 0, 0, kMaxCount).req(),
        text("role_id"),
        text("role_name"),
        whole("role_job", 0, 0, 7).req(),
        numbers("base_attr", 10),
        numbers("role_attr", 10),
        whole("role_lv", 1, 1, kMaxRoleLevel).req().clamped(),
        number("role_exp", 0),
        tally("strength", 200),
        tally("attr_count", 0),
        count("gold", 10000),
        count("dims", 50),
        tally("skill_num", 3),
        tally("talent_num", 1),
        texts("talent_array"),
        preset("equ_1", equ_1),
        preset("equ_2", nulls(6)),
        preset("equ_3", nulls(6)),
        whole("equ_index", 1, 1, 3),
        record("adv_attr", {count("adv_lv", 1), count("adv_exp", 0), count("adv_grade", 1), real("adv_atk", 10),
                            real("adv_def", 5), real("adv_hp", 100), real("adv_speed", 5)}),
        count("sy", 0),
        whole("mode", 1, 1, 3),
        texts("cdk"),
        texts("lvgif"),
        record("field", {text("type"), list("array")}),
        count("dark_map", 1),
        count("dark_map_max", 1),
        record("book", {count("lv", 0), list("skill")}),
        record("soul_trial", {count("layer", 1), count("max_layer", 1), count("point", 0), numbers("attr", 5),
                              count("rebirth_count", 0).added_later(), count("essence", 0).added_later(),
                              counts_record("bless", {count("edge"), count("barrier"), count("quick"), count("crit"),
                                                      count("echo"), count("pierce"), count("secret"),
                                                      count("immortal")})
                                  .added_later()}),
        flag("new_role_choose", true),
        flag("lv_seal_break", false),
        record("ach", {counts_record("ach_count", {count("kill_count"), count("login_count"), count("ad_count"),
                                                   count("remake_count")}),
                       list("ach_array")}),
        text("ad_daily_date"),
        count("ad_daily_count", 0),
        text("world_boss_daily_date"),
        // The role store replaces these two when they are of the wrong type and asks for a save.
        any("world_boss_daily_count", json::object()),
        any("world_boss_first_clear", json::array()),
        text("tap_cloud_archive_uuid"),
        text("tap_cloud_archive_file_id"),
        text("tap_cloud_archive_name"),
        text("daily_sign_in_date"),
        count("last_offline_sync_unix", 0),
        list("title"),
        // Added during play by the parts that use them.
        preset("equ", nulls(6)).added_later(),
        count("tp", 0).added_later(),
        texts("fb_over").added_later(),
        count("book_prg", 0).added_later(),
        list("trans").added_later(),
        // Set when a clock read far behind the stored time or day key (the offline sync, the
        // daily limits): what was held back.
        count("last_offline_sync_held", 0).added_later(),
        count("daily_sign_in_held", 0).added_later(),
        count("ad_daily_held", 0).added_later(),
        count("world_boss_daily_held", 0).added_later(),
    });
    // Runs after the walk, when the values present already have their right types. It still tests
    // for both keys, because the walk does not add an optional key that is missing.
    t.after = [](json& r, std::vector<std::string>& repairs, bool fixing) {
        // Negative experience is what a level-up above level 1001 may leave; below that it is a slip.
        auto exp = r.find("role_exp");
        auto lv = r.find("role_lv");
        if (exp != r.end() && exp->is_number() && exp->get<double>() < 0 && lv != r.end() && lv->is_number() &&
            lv->get<double>() <= kNegativeExpFromLevel) {
            // Returning false reports the disagreement without touching the record, as a checking
            // pass must.
            if (!fixing) return false;
            *exp = 0;
            repairs.push_back("role_exp");
        }
        return true;
    };
    return t;
}

// A piece without a usable id, or with last_equ or local_equ of the wrong shape, is removed from
// the list as a whole. A bad qh or lock merely goes back to its default, and a bad type becomes
// null. A missing equ_array makes the table damaged, not empty.
Table equ_table() {
    Table t = table_of("equ_table", "装备", "role_id");
    const Field piece = record("", {count("id", 0).req().aside(), record("last_equ", {}).aside(),
                                    record("local_equ", {}).aside(),
                                    // null: the piece's word names no slot
                                    whole("type", nullptr, 0, 5).or_null(), flag("on_body", false),
                                    flag("lock", false), count("qh", 0), count("qh_num", 0).added_later(),
                                    count("dark", 0).added_later()})
                            .aside();
    t.body = owned_record({list("equ_array").req().entries(piece)});
    return t;
}

Table bag_table() {
    Table t = table_of("bag_table", "背包", "role_id");
    Field pair = list("").entries(count("").aside()).aside();
    // For a list the lower bound is its least length, and it also tells walk_list that the places
    // have meaning. So [101] is too short and [101, "x"] is dropped whole, instead of shrinking to
    // [101].
    pair.lo = 2;  // [goods id, count]
    const Field gem = record("", {count("id").req().aside(), count("lv").req().aside(), count("num").req().aside()}).aside();
    t.body = owned_record(
        {list("item_array").req().entries(pair), list("gems").entries(gem).added_later(), count("max_size", 999)});
    return t;
}

// In the lock a cell at or above 0 is open and -1 is closed, so a new game has the first level of
// the first map open. A row that is not a list is replaced by a fully closed one, which keeps the
// later maps at their index.
Table map_table() {
    Table t = table_of("map_table", "地图进度", "role_id");
    json lock = json::array();
    lock.push_back(json::array({0, -1, -1}));
    for (int i = 1; i < kMaps; ++i) lock.push_back(json::array({-1, -1, -1}));
    const Field row = list("", json::array({-1, -1, -1})).entries(whole("", -1, -1, 1));
    t.body = owned_record({number("local_id", 1).req(), number("local_lv", 1).req(), count("local_distance", 0),
                            tally("lucky", 0), list("map_lock", lock).entries(row)});
    // local_id and local_lv are not described as whole numbers, so the test for a fraction happens
    // here along with the range. If either is wrong all three position keys are reset together,
    // because a distance means nothing on another level.
    t.after = [](json& r, std::vector<std::string>& repairs, bool fixing) {
        // A position outside the world would never meet a monster: back to the last level opened.
        auto in_world = [&](const char* k, int n) {
            auto it = r.find(k);
            if (it == r.end() || !it->is_number()) return false;
            const double d = it->get<double>();
            return d == std::trunc(d) && d >= 1 && d <= n;
        };
        if (in_world("local_id", kMaps) && in_world("local_lv", kLevels)) return true;
        if (!fixing) return false;
        // The walk has already mended map_lock by now, so its cells can be trusted to be numbers.
        // An absent lock is passed as null and leads to {1, 1}.
        auto [id, lv] = last_opened_level(r.contains("map_lock") ? r["map_lock"] : json());
        r["local_id"] = id;
        r["local_lv"] = lv;
        r["local_distance"] = 0;
        repairs.push_back("local_id");
        repairs.push_back("local_lv");
        return true;
    };
    return t;
}

// walk looks at null before it looks at the type, which is why a null entry stays although every
// other non-record entry is set aside.
Table ys_table() {
    Table t = table_of("ys_table", "魂器", "role_id");
    // A null entry is a legal gap: its readers skip it.
    const Field artifact =
        record("", {text("name").aside(), count("lv", 0), list("attr").aside(), list("base").aside()}).or_null().aside();
    t.body = owned_record({list("hq_array").req().entries(artifact)});
    return t;
}

// The table is a bare list, so each skill carries its own owner key and run checks them one by
// one. That key is not among the skill's described keys; the walk passes over keys it does not
// know and leaves them in place.
Table skill_table() {
    Table t = table_of("skill_table", "技能", "role_id");
    const Field skill = record("", {text("name").req().aside(), count("lv", 1), flag("is_use", false)}).aside();
    t.body = list("").entries(skill);
    return t;
}

// `count` may be a single number or a list, depending on the building. The camp's description does
// not name it, so its shape is not checked.
json worker_building(const char* info, std::initializer_list<int> need, json count) {
    json b = building(info, need);
    b["human"] = 0;
    b["human_max"] = 2;
    b["speed"] = 0;
    b["count"] = std::move(count);
    return b;
}
// The names are data keys: walk_record looks a broken building up here by the very same text. A
// name changed here would no longer match the one in existing saves, and a broken building of that
// name would be erased instead of replaced.
json new_buildings() {
    json build = json::object();
    build["主城"] = building(
        "主城决定营地所有建筑的等级上限，人口数量，主城还会额外根据冒险者等级额外提供大量经验值，主城等级越高提供的经验越多",
        {300, 500, 700, 1500, 3500, 5500, 8500, 15000, 35000});
    build["主城"]["count"] = 10;
    build["矿洞"] = worker_building("矿洞可以进行晶石，铁矿，金矿等原始材料的开采，等级越高开采的品质越高，容纳的工人越多",
                                    {200, 400, 800, 2200, 4000, 6000, 9000, 17000, 25000}, json::array({0, 0, 0}));
    build["伐木厂"] = worker_building("可以进行木材的开采，等级越高容纳的工人越多",
                                      {200, 900, 2400, 4300, 6200, 8400, 12000, 17000, 26000}, 60);
    build["炼铁厂"] = worker_building(
        "矿洞开采出的原石可以送往炼铁厂进行加工，根据比例将原石加工厂铁块，等级越高加工比例越低，容纳的工人越多",
        {200, 800, 1600, 2800, 4200, 7400, 9900, 15000, 22000}, 100);
    build["炼金厂"] = worker_building(
        "矿洞开采出的原石可以送往炼金厂进行加工，根据比例将原石加工厂金块，等级越高加工比例越低，容纳的工人越多",
        {200, 800, 1600, 2800, 4200, 7400, 9900, 15000, 22000}, 120);
    build["锻造工厂"] = building("可以进行装备加工，在装备面板左下角加工按钮，等级越高每次强化的材料需要越少",
                                 {500, 1200, 2300, 3500, 6000, 12000, 24000, 36000, 50000});
    build["花园"] = building("花园会产出很多很多宝石精华，但同时升级也需要很多宝石精华，等级越高产出的精华也越多",
                             {250, 420, 600, 1000, 1600, 2800, 4000, 8000, 16000});
    return build;
}

// `build` has no named keys, so every building goes through `one`. with_default has to follow
// record(), which sets an empty default when given no keys. Buildings absent from a save are not
// added back.
Table camp_table() {
    Table t = table_of("camp_table", "营地", "role_id");
    const Field one = record("", {count("lv", 1), text("info"), list("need"), count("human", 0).added_later(),
                                  count("human_max", 2).added_later(), count("speed", 0).added_later()})
                          .aside();
    // A building of the wrong shape gets the new camp's building of that name.
    Field build = record("build", {}).entries(one).with_default(new_buildings());
    t.body = owned_record({text("camp_name", "冒险者营地"), count("lv", 1).req(), count("max_people", 10),
                           count("worker", 2), count("worker_now", 2), build});
    return t;
}

Table settings_table() {
    Table t = table_of("settings", "设置", "");
    // Settings are mended key by key however many are wrong; the rule that turns a mostly wrong
    // table into a damaged one does not apply. With no owner, the hero check is skipped too.
    t.most_wrong_is_damage = false;
    t.body = record("", {
        flag("mute", false), flag("speed", true), text("gifs"), flag("is_frist", true), number("mode", 1),
        flag("mode_lock", false), flag("tip", false), flag("is_ad", false), flag("num_show", true),
        flag("is_anit", false), flag("boss_check", false), flag("equ_auto", false), flag("auto_off", false),
        flag("auto_trans", false), text("tap_cloud_archive_uuid"), text("tap_cloud_archive_file_id"),
        text("tap_cloud_archive_name"), flag("goods_off", false), flag("mg", false),
        // Added when the player first uses them.
        flag("policy", false).added_later(), flag("win_off", false).added_later(), flag("bf", false).added_later(),
        list("hp_array").added_later(), list("auto_tz_array").added_later(), list("sq_array").added_later(),
        list("auto_array").added_later(),
    });
    return t;
}

// `saves` points at the members beside it, so a copy of a Registry would point into the object it
// was copied from. The tables must stay declared ahead of `saves`. Settings are left out of that
// list.
struct Registry {
    Table role = role_table(), equ = equ_table(), bag = bag_table(), map = map_table(), ys = ys_table(),
          skill = skill_table(), camp = camp_table(), settings = settings_table();
    std::vector<const Table*> saves{&role, &map, &bag, &ys, &skill, &equ, &camp};
    Registry() {
        // `checked` is `body` without the owner key. check_owner deals with that key by itself,
        // and walking it again could note or count the same value twice.
        for (Table* t : {&role, &equ, &bag, &map, &ys, &skill, &camp, &settings}) {
            t->checked = t->body;
            auto& keys = t->checked.keys;
            keys.erase(std::remove_if(keys.begin(), keys.end(), [&](const Field& f) { return f.key == t->owner; }),
                       keys.end());
        }
    }
};
// Built at the first call and constant afterwards, so table pointers handed out by find and
// save_tables stay valid until the program ends.
const Registry& registry() {
    static const Registry r;
    return r;
}

// ---- checking and repairing ---------------------------------------------------------------------

// What becomes of a value that was checked.
enum class Verdict { keep, erase, reject };

// The state of one pass over one table; run and entry_fault each start with a new one. `fixing`
// decides whether the steps may write to the record.
struct Ctx {
    bool fixing = true;                 // false: change nothing, stop at the first fault
    std::vector<std::string> notes;
    std::map<std::string, int> set_aside;  // list path: entries set aside
    double wrong = 0;                   // values lost to repair (a set-aside entry counts its values)
    std::optional<std::string> fault;   // the first fault (checking only)
    std::optional<std::string> fatal;   // the table is damaged
    int entry_depth = 0;                // inside a list entry
    // A fixing pass halts just for a damaged table, while a checking pass also halts at its first
    // fault. Functions that stop early return keep, so callers must ask stop() and not read that
    // as approval.
    bool stop() const { return fatal.has_value() || (!fixing && fault.has_value()); }
    // When fixing, each lossy call counts but a path is listed once: two bad qh values add 2 to
    // `wrong` and leave a single "equ_array[].qh". When checking, the first fault is kept and
    // later ones are ignored.
    void note(const std::string& path, bool lossy, const std::string& why) {
        if (!fixing) {
            if (!fault) fault = (path.empty() ? std::string("the record") : path) + ": " + why;
            return;
        }
        if (lossy) wrong += 1;
        if (std::find(notes.begin(), notes.end(), path) == notes.end()) notes.push_back(path);
    }
};

// Scalars of a document, and how many of them are numbers written as text.
void tally_values(const json& j, double& scalars, double& texts, int depth = 0) {
    // examine calls this before sane has looked at the record, so the depth limit here is what
    // bounds the recursion.
    if (depth > kMaxDepth) return;
    if (j.is_structured()) {
        for (const auto& e : j) tally_values(e, scalars, texts, depth + 1);
        return;
    }
    scalars += 1;
    if (j.is_string() && numeric_text(j.get_ref<const std::string&>())) texts += 1;
}

// The outer value is at depth 0. A list or record at kMaxDepth is refused even when empty, while a
// plain value may still sit there.
bool sane(const json& j, int depth) {
    if (j.is_number_float()) return std::isfinite(j.get<double>());
    if (!j.is_structured()) return true;
    if (depth >= kMaxDepth) return false;
    for (const auto& e : j)
        if (!sane(e, depth + 1)) return false;
    return true;
}

// Gives whole values an integer type, so the text "12" becomes 12 and not 12.0. Below 9.0e15 in
// size a whole double converts to int64_t exactly; anything larger stays a double.
json as_number(double d) {
    if (d == std::trunc(d) && std::fabs(d) < 9.0e15) return static_cast<int64_t>(d);
    return d;
}

std::string join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

// Where a value sits ("soul_trial.layer", "equ_array[].qh"), spelled out only when it is noted.
struct Path {
    // Links live on the stack of the walk and borrow both their parent and their key text. None
    // may be kept beyond the call it was made for; Ctx stores the spelled-out string instead.
    const Path* up = nullptr;
    std::string_view key;  // a record's key
    bool entry = false;    // an entry of the list above
    std::string str() const {
        std::string s = up ? up->str() : std::string();
        if (entry) return s + "[]";
        if (key.empty()) return s;
        return s.empty() ? std::string(key) : s + "." + std::string(key);
    }
};

// Declared ahead because walk_list and walk_record call back into it for what they hold.
Verdict walk(const Field& f, json& v, const Path& path, Ctx& c);

// A value that does not fit its field at all.
Verdict misfit(const Field& f, json& v, const Path& path, Ctx& c, const char* why) {
    // Rejection is tested first, since the value goes away with its entry and needs no default. A
    // fixing pass writes no note here: walk_list counts the entry when it removes it, and
    // walk_record notes the free key it replaces or erases.
    if (f.fix == Fix::set_aside) {
        if (!c.fixing) c.note(path.str(), true, why);
        return Verdict::reject;
    }
    // A required list or record cannot be replaced without losing the table's substance, so the
    // table is damaged. Inside a list entry the loss is small, and the default is used instead.
    if (f.required && (f.type == Type::list || f.type == Type::record) && c.entry_depth == 0) {
        c.fatal = path.str() + ": " + why;
        return Verdict::keep;
    }
    c.note(path.str(), true, why);
    if (!c.fixing) return Verdict::keep;
    // A new record would not have this key either, so it is removed and play can add it again.
    if (f.later) return Verdict::erase;
    v = new_value(f);
    return Verdict::keep;
}

Verdict walk_number(const Field& f, json& v, const Path& path, Ctx& c) {
    double d = 0;
    bool was_text = false;
    if (v.is_number()) {
        d = v.get<double>();
        if (!std::isfinite(d)) return misfit(f, v, path, c, "not a finite number");
    } else if (v.is_string()) {
        auto n = numeric_text(v.get_ref<const std::string&>());
        if (!n) return misfit(f, v, path, c, "not a number");
        d = *n;
        was_text = true;
    } else {
        return misfit(f, v, path, c, "not a number");
    }
    // Numeric text takes the same test as a number, using the value read from it.
    const bool fits = d >= f.lo && d <= f.hi && (!f.whole || d == std::trunc(d));
    if (!fits) {
        // Only an out-of-range number is clamped: for role_lv, 0 becomes 1 and 3.7 is cut to 3. A
        // value that is no number at all has gone to misfit above and gets the default.
        if (f.fix != Fix::clamp) return misfit(f, v, path, c, "out of range");
        c.note(path.str(), true, "out of range");
        if (!c.fixing) return Verdict::keep;
        v = as_number(std::clamp(f.whole ? std::trunc(d) : d, f.lo, f.hi));
        return Verdict::keep;
    }
    if (was_text) {
        // Counted among the numbers written as text, not as a loss.
        c.note(path.str(), false, "a number written as text");
        if (c.fixing) v = as_number(d);
    }
    return Verdict::keep;
}

Verdict walk_list(const Field& f, json& v, const Path& path, Ctx& c) {
    if (!v.is_array()) return misfit(f, v, path, c, "not a list");
    // Only lists that may be set aside use `lo` this way. Extra entries are no fault, as there is
    // no upper limit.
    if (f.lo > 0 && static_cast<double>(v.size()) < f.lo && f.fix == Fix::set_aside) {
        if (!c.fixing) c.note(path.str(), true, "too short");
        return Verdict::reject;
    }
    // Without a description of its entries, a list may hold anything.
    if (!f.each) return Verdict::keep;
    const Path entry_path{&path, {}, true};
    const bool tuple = f.lo > 0;  // entries at fixed places: one bad entry spoils the whole
    // While this is above 0, a missing required key rejects the entry instead of making the table
    // damaged. It must be lowered again on every way out, or faults after this list would be
    // judged as if inside it.
    ++c.entry_depth;
    // The index moves on only when an entry is kept; after an erase the next entry has slid into
    // the same place.
    for (size_t i = 0; i < v.size() && !c.stop();) {
        const Verdict r = walk(*f.each, v[i], entry_path, c);
        if (r == Verdict::keep) {
            ++i;
            continue;
        }
        if (tuple) {
            --c.entry_depth;
            return Verdict::reject;
        }
        if (!c.fixing) break;
        // Measured before the erase. The entry costs as many losses as it had plain values, at
        // least 1, so dropping a piece with nine values weighs 9 and not 1 in examine's decision.
        double scalars = 0, texts = 0;
        tally_values(v[i], scalars, texts);
        c.wrong += std::max(1.0, scalars);
        ++c.set_aside[path.str()];
        v.erase(i);
    }
    --c.entry_depth;
    return Verdict::keep;
}

Verdict walk_record(const Field& f, json& v, const Path& path, Ctx& c) {
    if (!v.is_object()) return misfit(f, v, path, c, "not a record");
    for (const auto& k : f.keys) {
        if (c.stop()) return Verdict::keep;
        auto it = v.find(k.key);
        // An optional key that is absent stays absent; repair does not fill it in. A missing
        // required key costs the entry when inside a list, such as a piece without id, but damages
        // the table when outside, such as a role without role_lv.
        if (it == v.end()) {
            if (!k.required) continue;
            if (c.entry_depth > 0) {
                if (!c.fixing) c.note(Path{&path, k.key}.str(), true, "missing");
                return Verdict::reject;
            }
            c.fatal = "missing " + Path{&path, k.key}.str();
            return Verdict::keep;
        }
        const Verdict r = walk(k, *it, Path{&path, k.key}, c);
        // One key marked to be set aside takes its whole record with it, and the list above
        // removes the entry.
        if (r == Verdict::reject) return Verdict::reject;
        // Erasing is harmless to the loop, which runs over the description and looks each key up
        // afresh.
        if (r == Verdict::erase && c.fixing) v.erase(it);
    }
    if (f.each) {
        // Names are gathered first and erased after the loop, because erasing from the record
        // while iterating it would upset the iterator.
        std::vector<std::string> erase;
        for (auto it = v.begin(); it != v.end() && !c.stop(); ++it) {
            if (f.find(it.key())) continue;
            const Verdict r = walk(*f.each, it.value(), Path{&path, it.key()}, c);
            if (r == Verdict::keep || !c.fixing) continue;
            // A value of the wrong shape: the default record's value of that name, or none.
            if (f.def.is_object() && f.def.contains(it.key())) {
                it.value() = f.def[it.key()];
                c.note(Path{&path, it.key()}.str(), true, "");
            } else {
                erase.push_back(it.key());
                c.note(Path{&path, it.key()}.str(), true, "");
            }
        }
        for (const auto& k : erase) v.erase(k);
    }
    return Verdict::keep;
}

Verdict walk(const Field& f, json& v, const Path& path, Ctx& c) {
    if (c.stop()) return Verdict::keep;
    // Must come before the switch, since null fits none of the types checked there except `any`.
    if (v.is_null() && f.nullable) return Verdict::keep;
    switch (f.type) {
        case Type::number: return walk_number(f, v, path, c);
        case Type::text: return v.is_string() ? Verdict::keep : misfit(f, v, path, c, "not a text");
        case Type::flag: return v.is_boolean() ? Verdict::keep : misfit(f, v, path, c, "not a flag");
        case Type::list: return walk_list(f, v, path, c);
        case Type::record: return walk_record(f, v, path, c);
        case Type::any: return Verdict::keep;
    }
    return Verdict::keep;
}

// The owner key of a record: the folder's hero, by value whether written as a number or as
// numeric text. Empty text (a store's fallback) and absence are allowed where not required.
void check_owner(const Table& t, json& rec, const std::string& path, int64_t hero, Ctx& c) {
    // A list entry that is not a record is passed over here; the walk deals with its shape.
    if (t.owner.empty() || !rec.is_object()) return;
    const std::string where = join(path, t.owner);
    auto it = rec.find(t.owner);
    if (it == rec.end()) {
        if (t.owner_required) c.fatal = "missing " + where;
        return;
    }
    std::optional<double> id;
    if (it->is_number()) id = it->get<double>();
    else if (it->is_string()) id = numeric_text(it->get_ref<const std::string&>());
    if (id) {
        // For hero 7, both 7 and "7" match, and the text is rewritten as a number; 8 makes the
        // table damaged, because the record belongs to someone else and mending the id would hide
        // that.
        if (*id != static_cast<double>(hero)) {
            c.fatal = where + " names another hero";
            return;
        }
        if (it->is_string()) {
            c.note(where, false, "the hero written as text");
            if (c.fixing) *it = hero;
        }
        return;
    }
    if (it->is_string() && it->get_ref<const std::string&>().empty() && !t.owner_required) return;
    if (t.owner_required) {
        c.fatal = where + " is not the hero's identifier";
        return;
    }
    // Not an identifier at all: it can only be this folder's hero.
    c.note(where, true, "not an identifier");
    if (c.fixing) *it = hero;
}

// The order matters: sane bounds the depth before anything is mended, the owner is settled before
// the walk changes values, and `after` compares keys once their types are right. After a fatal
// fault the record may be partly changed and must not be used.
Ctx run(const Table& t, json& rec, int64_t hero, bool fixing) {
    Ctx c;
    c.fixing = fixing;
    if (!sane(rec, 0)) {
        c.fatal = "nested too deep or holds a number that is not finite";
        return c;
    }
    // A wrong outer shape is fatal here, so the walk's root cannot be swapped for a default, which
    // would silently replace a whole save with a new one.
    if (t.body.type == Type::record && !rec.is_object()) {
        c.fatal = "not a record";
        return c;
    }
    if (t.body.type == Type::list && !rec.is_array()) {
        c.fatal = "not a list";
        return c;
    }
    if (rec.is_object()) {
        check_owner(t, rec, "", hero, c);
    } else {
        // Each entry of a bare list names its hero, and a single foreign one is enough to damage
        // the table.
        for (auto& e : rec) {
            if (c.stop()) break;
            check_owner(t, e, t.body.each ? "[]" : "", hero, c);
        }
    }
    if (c.stop()) return c;
    walk(t.checked, rec, Path{}, c);
    if (c.stop()) return c;
    // `after` appends to the notes directly and so bypasses the loss count; the growth is added
    // here. A reset map position adds 2, one for each key it lists.
    const size_t noted = c.notes.size();
    if (t.after && rec.is_object() && !t.after(rec, c.notes, fixing)) c.note(t.name, true, "keys disagree");
    c.wrong += static_cast<double>(c.notes.size() - noted);
    return c;
}

}  // namespace

// Settings are asked for separately because they are not among the saves. An unknown name gives
// nullptr, which callers must handle.
const Table* find(const std::string& name) {
    const Registry& r = registry();
    if (name == r.settings.name) return &r.settings;
    for (const Table* t : r.saves)
        if (t->name == name) return t;
    return nullptr;
}

const Table& settings() { return registry().settings; }

const std::vector<const Table*>& save_tables() { return registry().saves; }

// Works on its own copy of the record, which is handed back in `record` unless the verdict is
// damaged. A table without a description is passed on unchanged as long as it is not null, not too
// deep and holds finite numbers.
Examined examine(const std::string& table, json record, int64_t hero) {
    Examined out;
    const Table* t = find(table);
    if (!t) {
        if (!sane(record, 0) || record.is_null()) {
            out.verdict = Examined::Verdict::damaged;
            out.reason = record.is_null() ? "empty" : "nested too deep or holds a number that is not finite";
            return out;
        }
        out.record = std::move(record);
        return out;
    }
    // Counted before run, which turns numeric text into numbers and removes entries; afterwards
    // the proportions would be lost.
    double scalars = 0, texts = 0;
    tally_values(record, scalars, texts);
    Ctx c = run(*t, record, hero, true);
    if (c.fatal) {
        out.verdict = Examined::Verdict::damaged;
        out.reason = *c.fatal;
        return out;
    }
    // A table whose values are mostly wrong is not the game's own table with a slip in it.
    const double wrong = c.wrong + texts;
    // Two wrong values at least, and more than half: of 10 values, 5 wrong are still repaired and
    // 6 are damage. A tiny record with one slip is therefore not thrown away.
    if (t->most_wrong_is_damage && wrong >= 2 && wrong * 2 > scalars) {
        out.verdict = Examined::Verdict::damaged;
        out.reason = "most of its values are wrong";
        return out;
    }
    // `after` may list a path that the walk had noted already, so duplicates are dropped here.
    for (auto& n : c.notes)
        if (std::find(out.repairs.begin(), out.repairs.end(), n) == out.repairs.end()) out.repairs.push_back(std::move(n));
    // A list that is the table itself has an empty path and gets a general name in its place.
    for (const auto& [list, n] : c.set_aside)
        out.repairs.push_back((list.empty() ? std::string("列表") : list) + " 移除 " + std::to_string(n) + " 项");
    out.verdict = out.repairs.empty() ? Examined::Verdict::clean : Examined::Verdict::repaired;
    // Numbers written as text are repaired without loss: a record with just "12" turned into 12 is
    // reported as repaired and lossless.
    out.lossless = c.wrong == 0 && c.set_aside.empty();
    out.record = std::move(record);
    return out;
}

// Casts constness away to share run with the repairing pass. This holds as long as every write in
// the walk, the owner check and the `after` rules stays behind the fixing flag, so new code there
// must keep to it.
std::optional<std::string> first_fault(const std::string& table, const json& record, int64_t hero) {
    const Table* t = find(table);
    if (!t) {
        if (record.is_null()) return std::string("empty");
        if (!sane(record, 0)) return std::string("nested too deep or holds a number that is not finite");
        return std::nullopt;
    }
    // Checking changes nothing: the record is only read.
    Ctx c = run(*t, const_cast<json&>(record), hero, false);
    // Damage outranks an ordinary fault, even if the fault was met earlier.
    if (c.fatal) return c.fatal;
    return c.fault;
}

// Judges one entry as walk_list would, without the rest of the record and without the hero check.
// `list` must be a key of the table's record; the skill table, a bare list, has no such key and
// gets the message below.
std::optional<std::string> entry_fault(const std::string& table, const std::string& list, const json& entry) {
    const Table* t = find(table);
    const Field* f = t ? t->body.find(list) : nullptr;
    if (!f || f->type != Type::list || !f->each) return std::string("not a list whose entries are checked one by one");
    // The entry sits two levels down: record, list, entry.
    if (!sane(entry, 2)) return std::string("nested too deep or holds a number that is not finite");
    Ctx c;
    c.fixing = false;
    // Stands in for the list that is not being walked, so a missing required key rejects the
    // entry. With this above 0 the walk sets no fatal fault, and `fault` alone is enough for the
    // answer.
    c.entry_depth = 1;
    const Path root{nullptr, list};
    const Verdict r = walk(*f->each, const_cast<json&>(entry), Path{&root, {}, true}, c);
    // Makes sure a rejected entry does not come back as faultless when no message was recorded.
    if (r != Verdict::keep && !c.fault) c.fault = list + "[]: set aside";
    return c.fault;
}

}  // namespace savetables
