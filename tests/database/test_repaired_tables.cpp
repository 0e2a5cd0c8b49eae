// A played hero whose tables hold, one at a time, a form the game itself writes or one bad value,
// with no ".bak" or ".tmp" beside them, started headless as a player would start it. A legal form
// loads as it stands and nobody is told anything; a bad value costs only its key or its list entry,
// the player is told once which, the file as it was is kept aside, and the hero plays and fights.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>

#include "Headless.h"
#include "database/CampDataBase.h"
#include "database/SaveTables.h"
#include "game/RunBinary.h"

using namespace damagetest;

namespace {

// Stands in the place of a table name for the settings, which lie in the user data folder itself
// and not in the hero's folder; file_of() tells the two apart.
const char* kSettings = "settings";

// `edit` and `expect` both start from the same stored record, never from each other's result. For
// a legal form they make the same change, since the game must keep what it finds.
struct Case {
    std::string name;
    std::string table;
    std::function<void(json&)> edit;    // the one change made to the stored record
    std::function<void(json&)> expect;  // what the game should make of the record as stored before the edit
    std::string told;                   // the key (or "list 移除 n 项") the notice names; empty: a legal form
};

// For repairs that give back the stored value exactly, such as a number that was written as text.
void same(json&) {}

// Beside the data folder and not in it, so a run's output is neither copied nor searched along
// with the hero's files.
fs::path out_dir_of(const fs::path& dir) { return dir.parent_path() / (dir.filename().string() + "_out"); }

// A scratch folder whose runs' output beside it goes with it.
struct ScratchDir : scratch::ScratchDir {
    explicit ScratchDir(const std::string& tag) : scratch::ScratchDir("dmg_" + tag) {}
    // Runs before the base class's destructor. The error code version is used because an exception
    // thrown while cleaning up would end the program.
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(out_dir_of(path), ec);
    }
};

// A played hero: created and played 90 game seconds by the game itself, then given what a longer
// game gathers (skills, soul artifacts, gems, a camp) in the form the game writes them.
struct Hero {
    // Shared ownership lets Hero be returned and kept by value while the folder stays on disk
    // until the last copy is gone.
    std::shared_ptr<ScratchDir> scratch;
    fs::path dir;
    int64_t id = 0;
    std::string clock;  // the device clock at its last save: starting there pays no offline earnings
};

// For example, id 5 and "bag_table" give v1role_5/batev3bag_table.json under the data folder.
fs::path file_of(const fs::path& dir, int64_t id, const std::string& table) {
    if (table == kSettings) return dir / "batev3Config.json";
    return dir / ("v1role_" + std::to_string(id)) / ("batev3" + table + ".json");
}

// A missing file and text that cannot be parsed both come back as null, so a caller that needs the
// record has to check for null.
json read_json(const fs::path& p) { return util::parse(plat::read_file(p).value_or("")).value_or(json()); }
// A failed ASSERT_TRUE leaves this helper but not the function that called it; the failure is
// recorded and the caller goes on.
void write_json(const fs::path& p, const json& j) { ASSERT_TRUE(plat::write_file_synced(p, util::dump(j))); }

json catalogue(const std::string& name) {
    return read_json(fs::path(buildpaths::fixtures_dir()).parent_path().parent_path() / "res" / "database" / name);
}

// The seed and the clock are fixed, so a run on an edited hero can be compared with the reference
// run on the unedited one.
BinaryRun play(const fs::path& dir, const std::string& clock, double seconds) {
    return run_binary({"--headless", "--seconds", util::number_text(seconds), "--user-data", dir.string(), "--seed", "7",
                       "--clock", clock},
                      out_dir_of(dir));
}

void drop_companions(const fs::path& dir) {
    // The paths are gathered first and removed afterwards, because deleting files while a
    // directory iterator is walking over them may or may not affect the walk.
    std::vector<fs::path> extra;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (n.size() > 4 && (n.ends_with(".bak") || n.ends_with(".tmp"))) extra.push_back(e.path());
    }
    for (const auto& p : extra) fs::remove(p);
}

const Hero& played_hero() {
    // Built once, on first use, and shared by all cases. The cases work on copies, so this folder
    // must stay unchanged after it is set up.
    static Hero h = [] {
        Hero out;
        out.scratch = std::make_shared<ScratchDir>("repair_base");
        out.dir = out.scratch->path;
        const BinaryRun r = play(out.dir, "1798700000", 90);
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        auto folders = hero_folders(out.dir);
        EXPECT_EQ(folders.size(), 1u);
        // The lambda returns a value, so the ASSERT macros cannot be used in it. It leaves the id
        // at 0 instead, and each test checks for that before it goes on.
        if (folders.size() != 1) return out;
        // Drops the 7 characters of "v1role_" and reads the rest as the id.
        out.id = std::stoll(folders[0].substr(7));
        const json id = out.id;
        json skills = json::array();
        for (const auto& s : catalogue("SkillData.json")) {
            if (skills.size() == 3) break;
            json rec = s;
            rec["role_id"] = id;
            // True for the first skill alone, as the list is still empty then. The cases address
            // these three entries by index.
            rec["is_use"] = skills.empty();
            skills.push_back(rec);
        }
        write_json(file_of(out.dir, out.id, "skill_table"), skills);
        json hq = read_json(file_of(out.dir, out.id, "ys_table"));
        const json arts = catalogue("HqDataBase.json");
        for (size_t i = 0; i < 3 && i < arts.size(); ++i) hq["hq_array"].push_back(arts[i]);
        write_json(file_of(out.dir, out.id, "ys_table"), hq);
        json bag = read_json(file_of(out.dir, out.id, "bag_table"));
        // Two stacks, so that removing one still leaves a list in which the other must survive.
        bag["gems"] = json::array({json{{"id", 1}, {"lv", 1}, {"num", 3}}, json{{"id", 2}, {"lv", 2}, {"num", 1}}});
        write_json(file_of(out.dir, out.id, "bag_table"), bag);
        write_json(file_of(out.dir, out.id, "camp_table"), CampDataBase::new_camp(id));
        // Comes after the files are written by hand: companions from the 90 seconds of play would
        // hold the state before these additions.
        drop_companions(out.dir);
        const json role = read_json(file_of(out.dir, out.id, "role_table"));
        // The fallback is the clock of the first run, for a role record without the key.
        out.clock = util::number_text(util::num(role, "last_offline_sync_unix", 1798700000));
        return out;
    }();
    return h;
}

const char* kTables[] = {"role_table", "equ_table", "map_table", "bag_table", "ys_table", "skill_table", "camp_table",
                         kSettings};

// What one second of play (entering the main scene, saving on the way out) changes of the played
// hero as it stands: those keys are not the repair's doing.
struct Reference {
    std::map<std::string, json> before, after;
};
const Reference& reference() {
    // One run serves all cases. It uses the same clock, seed and length as the first run of a
    // case, otherwise its changes would not match theirs.
    static Reference ref = [] {
        Reference r;
        const Hero& h = played_hero();
        const ScratchDir scratch("repair_ref");
        const fs::path& dir = scratch.path;
        fs::copy(h.dir, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        for (const char* t : kTables) r.before[t] = read_json(file_of(dir, h.id, t));
        const BinaryRun run = play(dir, h.clock, 1);
        EXPECT_EQ(run.code, 0) << run.out;
        for (const char* t : kTables) r.after[t] = read_json(file_of(dir, h.id, t));
        return r;
    }();
    return ref;
}

// `actual` is `expected` where one second of play leaves the unedited hero alone.
void expect_record(const std::string& table, const json& expected, const json& actual) {
    const Reference& ref = reference();
    const json& before = ref.before.at(table);
    const json& after = ref.after.at(table);
    // A table that is a plain list, like the skills, has no keys to excuse and must match as a
    // whole.
    if (!expected.is_object()) {
        EXPECT_EQ(actual, expected) << table;
        return;
    }
    ASSERT_TRUE(actual.is_object()) << table << ": " << actual;
    // True for a key that plain play changes by itself; such keys are left out of both loops
    // below. The "<absent>" text keeps a missing key apart from one that holds null, which is a
    // legal value in some places.
    auto played = [&](const std::string& k) {
        return before.value(k, json("<absent>")) != after.value(k, json("<absent>"));
    };
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (played(it.key())) continue;
        EXPECT_EQ(actual.value(it.key(), json("<absent>")), it.value()) << table << "." << it.key();
    }
    // The first loop finds keys that were lost or changed, and this one finds keys that appeared
    // without being expected.
    for (auto it = actual.begin(); it != actual.end(); ++it)
        if (!expected.contains(it.key()) && !played(it.key()))
            ADD_FAILURE() << table << "." << it.key() << " appeared: " << it.value();
}

int count_of(const std::string& hay, const std::string& needle) {
    int n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}

class RepairedTable : public ::testing::TestWithParam<Case> {};

// The order is: copy the hero, damage one value, start the game, compare the record, look for the
// notice and the file kept aside, then play again on the repaired files.
TEST_P(RepairedTable, CostsOnlyTheBadValueAndThePlayerIsTold) {
    const Case& c = GetParam();
    const Hero& h = played_hero();
    ASSERT_NE(h.id, 0);
    const ScratchDir scratch("repair_case");
    const fs::path& dir = scratch.path;
    fs::copy(h.dir, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path file = file_of(dir, h.id, c.table);
    const json stored = read_json(file);
    ASSERT_FALSE(stored.is_null()) << c.table;
    json edited = stored;
    c.edit(edited);
    // Guards against a case that sets a value already there; it would pass without having tested a
    // repair.
    ASSERT_NE(edited, stored) << "the case changes the stored record";
    // The exact text is remembered because the file kept aside is compared with it byte for byte.
    const std::string bytes = util::dump(edited);
    ASSERT_TRUE(plat::write_file_synced(file, bytes));

    const BinaryRun first = play(dir, h.clock, 1);
    ASSERT_EQ(first.code, 0) << first.out << first.err;
    // The same single folder must remain: the game goes on with this hero and does not start a new
    // one.
    EXPECT_EQ(hero_folders(dir), std::vector<std::string>{"v1role_" + std::to_string(h.id)});
    // This wording means a damaged file, and a repair of single values must not be reported that
    // way.
    EXPECT_EQ(count_of(first.out, "已损坏"), 0) << first.out;

    json expected = stored;
    // Applied to the record as it was before the edit, so everything the edit did not touch has to
    // come back unchanged.
    c.expect(expected);
    expect_record(c.table, expected, read_json(file));

    const std::string name = file.filename().string();
    const fs::path aside = file.parent_path() / (name + ".damaged1");
    const std::string notice = c.table == kSettings ? "toast: 设置文件 " + name : "toast: 存档文件 " + name;
    if (c.told.empty()) {
        EXPECT_EQ(count_of(first.out, notice), 0) << "a legal form is no news:\n" << first.out;
        EXPECT_FALSE(fs::exists(aside));
    } else {
        EXPECT_EQ(count_of(first.out, notice), 1) << "told once:\n" << first.out;
        // Cut at the end of the line, so that the key must stand in the notice itself and not
        // somewhere later in the output.
        const auto line = first.out.substr(first.out.find(notice));
        EXPECT_NE(line.substr(0, line.find('\n')).find(c.told), std::string::npos) << "names what was repaired:\n" << line;
        EXPECT_EQ(plat::read_file(aside).value_or("<missing>"), bytes) << "the file as it was is kept aside";
    }

    // And the hero goes on playing: it walks, meets monsters and kills them.
    const BinaryRun second = play(dir, h.clock, 120);
    // Starting from what the first run saved, two game minutes must end normally. The last line of
    // the output is then read for the kill count after this hero's id.
    ASSERT_EQ(second.code, 0) << second.out << second.err;
    std::smatch m;
    const std::string summary = second.last_line();
    ASSERT_TRUE(std::regex_search(summary, m, std::regex("^hero " + std::to_string(h.id) + ": .* kills (\\d+),")))
        << second.out;
    EXPECT_GT(std::stoi(m[1].str()), 0) << summary;
    // No notice this time shows that the repaired values were written back, so the second start
    // finds nothing left to repair.
    EXPECT_EQ(count_of(second.out, notice), 0) << "told only once:\n" << second.out;
}

// ---- the cases --------------------------------------------------------------------------------

json& at(json& j, const std::string& path) {
    // Walks a path such as "equ_array.1.type" one part at a time. A part made of digits is an
    // index only where the current value is a list; in an object it is a key. A missing key is
    // created on the way, which is how set() can add one.
    json* p = &j;
    size_t from = 0;
    while (from <= path.size()) {
        const size_t dot = path.find('.', from);
        const std::string part = path.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
        if (!part.empty() && part.find_first_not_of("0123456789") == std::string::npos && p->is_array())
            p = &(*p)[std::stoul(part)];
        else
            p = &(*p)[part];
        if (dot == std::string::npos) break;
        from = dot + 1;
    }
    return *p;
}

std::function<void(json&)> set(const std::string& path, json v) {
    // Path and value are captured by copy, since the function is kept in the case and runs long
    // after this call has returned.
    return [path, v](json& r) { at(r, path) = v; };
}
// The number at `path` written as the text the game would write for it.
std::function<void(json&)> as_text(const std::string& path) {
    return [path](json& r) { at(r, path) = util::number_text(at(r, path).get<double>()); };
}
std::function<void(json&)> erase_entry(const std::string& list, size_t i) {
    return [list, i](json& r) {
        // An empty name means that the record itself is the list, as it is for the skills.
        json& l = list.empty() ? r : at(r, list);
        l.erase(i);
    };
}
std::function<void(json&)> both(std::function<void(json&)> a, std::function<void(json&)> b) {
    return [a, b](json& r) {
        a(r);
        b(r);
    };
}
std::function<void(json&)> default_of(const std::string& table, const std::string& key) {
    // Asks the game's own table description for the default, so the expectation follows a change
    // made there. A key it does not list gives null.
    const savetables::Field* f = savetables::find(table)->body.find(key);
    return set(key, f ? savetables::new_value(*f) : json());
}

// The cases hold functions instead of finished records because googletest builds this list before
// the first test runs, when the played hero does not exist yet.
std::vector<Case> cases() {
    std::vector<Case> v;
    auto add = [&](std::string name, std::string table, std::function<void(json&)> edit,
                   std::function<void(json&)> expect, std::string told) {
        v.push_back({std::move(name), std::move(table), std::move(edit), std::move(expect), std::move(told)});
    };
    // Role record.
    const auto sealed_high = [](json& r) {
        r["role_lv"] = 1200;
        r["lv_seal_break"] = true;
        r["role_exp"] = -123456;
    };
    // Edit and expectation are the same function: with the seal broken and a level of 1200,
    // negative experience is a legal form. The case with -50 on the hero's own level is the
    // counterpart and is set to 0.
    add("role_negative_experience_above_level_1001", "role_table", sealed_high, sealed_high, "");
    add("role_gold_as_numeric_text", "role_table", as_text("gold"), same, "gold");
    add("role_level_as_numeric_text", "role_table", as_text("role_lv"), same, "role_lv");
    add("role_own_id_as_numeric_text", "role_table", as_text("id"), same, "id");
    // Text that is not a number cannot be converted, so the default takes its place. The numeric
    // texts above keep their value.
    add("role_count_as_other_text", "role_table", set("dims", "很多"), default_of("role_table", "dims"), "dims");
    add("role_sub_record_of_wrong_shape", "role_table", set("field", json::array({1, 2})),
        default_of("role_table", "field"), "field");
    // The loss stays inside the sub-record: only the layer falls back to 1, and the notice gives
    // the full path.
    add("role_nested_count_of_wrong_type", "role_table", set("soul_trial.layer", "第一层"), set("soul_trial.layer", 1),
        "soul_trial.layer");
    // A number outside the range is moved to the nearest legal one, -4 to 1, and not to a default.
    add("role_level_below_range_clamped", "role_table", set("role_lv", -4), set("role_lv", 1), "role_lv");
    add("role_negative_experience_at_low_level", "role_table", set("role_exp", -50), set("role_exp", 0), "role_exp");
    add("role_preset_slot_of_wrong_type", "role_table", set("equ_1.3", "剑"), same, "equ_1");

    // Equipment list.
    add("equ_piece_with_no_slot", "equ_table", set("equ_array.1.type", nullptr), set("equ_array.1.type", nullptr), "");
    add("equ_owner_as_numeric_text", "equ_table", as_text("role_id"), same, "role_id");
    // A piece with a bad id is useless without it, so the whole entry goes and the notice counts
    // it. Two cases below, a bad count costs the count alone and the piece stays.
    add("equ_piece_with_negative_id", "equ_table", set("equ_array.2.id", -5), erase_entry("equ_array", 2),
        "equ_array 移除 1 项");
    add("equ_piece_not_a_record", "equ_table", set("equ_array.1", "剑"), erase_entry("equ_array", 1),
        "equ_array 移除 1 项");
    // In the notice "[]" stands for an entry of the list, without saying which one.
    add("equ_piece_count_of_wrong_type", "equ_table", set("equ_array.0.qh", "很多"), set("equ_array.0.qh", 0),
        "equ_array[].qh");

    // Map progress.
    // The first map cleared, the hero at the start of the second.
    const auto second_map = [](json& r) {
        r["map_lock"][0] = json::array({1, 1, 1});
        r["map_lock"][1] = json::array({0, -1, -1});
        r["local_id"] = 2;
        r["local_lv"] = 1;
        r["local_distance"] = 0;
    };
    add("map_on_the_last_level_opened", "map_table", second_map, second_map, "");
    add("map_owner_as_numeric_text", "map_table", as_text("role_id"), same, "role_id");
    // Map and level are judged together: if either is out of range, the hero is put at the start
    // of the last opened level, and the distance goes back to 0 because it belonged to the old
    // place.
    const auto last_opened = [](json& r) {
        auto [id, lv] = savetables::last_opened_level(r["map_lock"]);
        r["local_id"] = id;
        r["local_lv"] = lv;
        r["local_distance"] = 0;
    };
    // Maps run from 1 to 10 and levels from 1 to 3, so 11, 0 and level 4 lie just outside.
    add("map_beyond_the_last_map", "map_table", set("local_id", 11), last_opened, "local_id");
    add("map_at_map_zero", "map_table", set("local_id", 0), last_opened, "local_id");
    add("map_level_beyond_the_map", "map_table", set("local_lv", 4), last_opened, "local_lv");
    // The unreadable row has to come back as it was stored, while the other rows are not touched.
    add("map_lock_row_of_wrong_type", "map_table", set("map_lock.4", "锁"), same, "map_lock");

    // Bag.
    add("bag_owner_as_numeric_text", "bag_table", as_text("role_id"), same, "role_id");
    add("bag_negative_pair", "bag_table", set("item_array.2.1", -3), erase_entry("item_array", 2),
        "item_array 移除 1 项");
    // Both numbers of the pair are text, yet the pair is converted in place and the list is named
    // once.
    add("bag_pair_as_numeric_text", "bag_table", both(as_text("item_array.1.0"), as_text("item_array.1.1")), same,
        "item_array[]");
    add("bag_gem_stack_of_wrong_shape", "bag_table", set("gems.0", json::array({1, 1})), erase_entry("gems", 0),
        "gems 移除 1 项");
    add("bag_size_of_wrong_type", "bag_table", set("max_size", "大"), default_of("bag_table", "max_size"), "max_size");

    // Soul artifacts.
    add("ys_null_entry", "ys_table", set("hq_array.1", nullptr), set("hq_array.1", nullptr), "");
    add("ys_owner_as_numeric_text", "ys_table", as_text("role_id"), same, "role_id");
    // A name cannot be made from a number, so this artifact is dropped, unlike the one below whose
    // level is readable text.
    add("ys_artifact_with_a_number_for_name", "ys_table", set("hq_array.2.name", 7), erase_entry("hq_array", 2),
        "hq_array 移除 1 项");
    add("ys_artifact_level_as_numeric_text", "ys_table", as_text("hq_array.0.lv"), same, "hq_array[].lv");

    // Skills.
    add("skill_owner_as_numeric_text", "skill_table", as_text("0.role_id"), same, "role_id");
    // Here the record is the list itself, so the notice has no list name before the count.
    add("skill_without_a_name", "skill_table", [](json& r) { r[1].erase("name"); }, erase_entry("", 1), "移除 1 项");
    add("skill_flag_of_wrong_type", "skill_table", set("2.is_use", "是"), set("2.is_use", false), "[].is_use");

    // Camp.
    add("camp_renamed", "camp_table", set("camp_name", "我的营地"), set("camp_name", "我的营地"), "");
    add("camp_owner_as_numeric_text", "camp_table", as_text("role_id"), same, "role_id");
    add("camp_level_as_numeric_text", "camp_table", as_text("lv"), same, "lv");
    add("camp_people_below_zero", "camp_table", set("max_people", -3), default_of("camp_table", "max_people"),
        "max_people");
    add("camp_building_of_wrong_shape", "camp_table", set("build.花园", 5), same, "build.花园");

    // Settings file.
    add("settings_with_a_key_added_on_first_use", kSettings, set("win_off", true), set("win_off", true), "");
    add("settings_flag_of_wrong_type", kSettings, set("mute", "关"), set("mute", false), "mute");
    add("settings_number_as_numeric_text", kSettings, set("mode", "2"), set("mode", 2), "mode");
    return v;
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(EveryTable, RepairedTable, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
