// Each save table of a played hero, and the settings file, damaged one way at a time (with and
// without a good ".bak"), then the game started headless on it as a player would start it. The
// game never crashes or hangs on it, never makes a hero the player did not ask for; with a good
// copy the progress comes back from it (one save older), without one the damaged bytes are still
// in the folder and the player was told.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "Headless.h"
#include "asset/role/RoleCreate.h"
#include "database/CampDataBase.h"
#include "database/MapDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/StoreTestAccess.h"

using namespace damagetest;

namespace {

constexpr int64_t kHero = 1767000000123;
const char* kSettings = "settings";

enum class Kind { truncated, empty, random_bytes, list, text, null, empty_record, ids_only, numbers_as_text, huge_values,
                  negative_values, deep_nesting, fifty_mb };

const std::pair<Kind, const char*> kKinds[] = {
    {Kind::truncated, "truncated"},       {Kind::empty, "empty"},
    {Kind::random_bytes, "random_bytes"}, {Kind::list, "list"},
    {Kind::text, "text"},                 {Kind::null, "null"},
    {Kind::empty_record, "empty_record"}, {Kind::ids_only, "ids_only"},
    {Kind::numbers_as_text, "numbers_as_text"}, {Kind::huge_values, "huge_values"},
    {Kind::negative_values, "negative_values"}, {Kind::deep_nesting, "deep_nesting"},
    {Kind::fifty_mb, "fifty_mb"}};

const char* kTargets[] = {"role_table", "equ_table", "map_table", "bag_table", "ys_table", "skill_table", "camp_table",
                          kSettings};

struct Case {
    std::string target;
    Kind kind;
    bool good_bak;
};

std::string kind_name(Kind k) {
    for (auto& [kind, name] : kKinds)
        if (kind == k) return name;
    return "?";
}

// Version `mark` of every table of the hero; a later mark is a later save.
json record(const std::string& table, int mark) {
    json r;
    if (table == "role_table") {
        r = RoleDataBase::new_role_record(kHero, "dev", "勇者", 0, json::array({5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), 1);
    } else if (table == "equ_table") {
        json body = shell::starter_weapon(1);
        json entry = {{"id", 1}, {"last_equ", body}, {"local_equ", body}, {"type", shell::equipment_slot(body)},
                      {"on_body", true}, {"lock", false}, {"qh", 0}};
        r = json{{"role_id", kHero}, {"equ_array", json::array({entry})}};
    } else if (table == "map_table") {
        r = MapDataBase::new_map_record(kHero);
    } else if (table == "bag_table") {
        r = json{{"role_id", kHero}, {"item_array", json::array({json::array({5, 3})})}, {"max_size", 999}};
    } else if (table == "ys_table") {
        r = json{{"role_id", kHero}, {"hq_array", json::array()}};
    } else if (table == "skill_table") {
        return json::array({json{{"name", "测试技能"}, {"lv", 1}, {"is_use", false}, {"role_id", kHero}, {"mark", mark}}});
    } else if (table == "camp_table") {
        r = CampDataBase::new_camp(kHero);
    }
    r["mark"] = mark;
    return r;
}

const json& body_of(const json& rec) { return rec.is_array() && !rec.empty() ? rec[0] : rec; }

json map_numbers(const json& j, const std::function<json(double)>& f) {
    if (j.is_number()) return f(j.get<double>());
    if (j.is_object()) {
        json out = json::object();
        for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = map_numbers(it.value(), f);
        return out;
    }
    if (j.is_array()) {
        json out = json::array();
        for (const auto& e : j) out.push_back(map_numbers(e, f));
        return out;
    }
    return j;
}

std::string damaged_bytes(Kind kind, const std::string& good, bool list_table) {
    switch (kind) {
        case Kind::truncated: return good.substr(0, good.size() / 2);
        case Kind::empty: return "";
        case Kind::random_bytes: {
            std::mt19937 rng(20261231);
            std::string s(256, '\0');
            for (auto& c : s) c = static_cast<char>(rng() & 0xff);
            s[0] = '\x9c';
            return s;
        }
        case Kind::list: return "[]";
        case Kind::text: return "\"x\"";
        case Kind::null: return "null";
        case Kind::empty_record: return "{}";
        case Kind::ids_only:
            return list_table ? util::dump(json::array({json{{"role_id", kHero}}}))
                              : util::dump(json{{"id", kHero}, {"role_id", kHero}});
        case Kind::numbers_as_text:
            return util::dump(map_numbers(json::parse(good), [](double v) { return json(util::number_text(v)); }));
        case Kind::huge_values: return util::dump(map_numbers(json::parse(good), [](double) { return json(1e308); }));
        case Kind::negative_values:
            return util::dump(map_numbers(json::parse(good), [](double v) { return json(-std::fabs(v) - 1); }));
        case Kind::deep_nesting: return std::string(100000, '[') + std::string(100000, ']');
        case Kind::fifty_mb: {
            std::string s = "[";
            s.reserve(50u << 20);
            while (s.size() < (50u << 20)) s += "0,";
            s += "0]";
            return s;
        }
    }
    return "";
}

// Damage that is no damage for that file: an empty skill list is a hero without skills, and a
// settings record of the wrong values costs only those keys.
bool accepted(const std::string& target, Kind kind) {
    if (target == "skill_table") return kind == Kind::list;
    if (target == kSettings)
        return kind == Kind::empty_record || kind == Kind::ids_only || kind == Kind::numbers_as_text ||
               kind == Kind::huge_values || kind == Kind::negative_values;
    return false;
}

class DamagedFile : public ::testing::TestWithParam<Case> {
protected:
    fs::path dir = fresh_dir("case");
    fs::path hero_dir = dir / ("v1role_" + std::to_string(kHero));
    void TearDown() override { fs::remove_all(dir); }

    // A played hero: created, then saved twice (the main files hold mark 2, the backups mark 1).
    void play_hero() {
        auto g = make_game(dir);
        std::vector<std::pair<std::string, json>> first;
        for (const char* t : {"role_table", "equ_table", "map_table", "bag_table", "ys_table"}) first.push_back({t, record(t, 0)});
        ASSERT_TRUE(g->sqlite->create_hero(kHero, first));
        for (int mark : {1, 2}) {
            for (const char* t : kTargets) {
                if (std::string(t) == kSettings) continue;
                ASSERT_TRUE(g->sqlite->save(t, kHero, record(t, mark))) << t;
            }
            StoreTestAccess::settings(*g->settings)["tip"] = true;
            StoreTestAccess::settings(*g->settings)["mark"] = mark;
            ASSERT_TRUE(g->settings->save());
        }
    }
    fs::path file_of(const std::string& target) const {
        return target == kSettings ? dir / "batev3Config.json" : hero_dir / ("batev3" + target + ".json");
    }
    // The mark that the stored table (or settings record) holds now, as the game reads it.
    int64_t stored_mark(const std::string& target) {
        auto g = make_game(dir);
        if (target == kSettings) return util::whole(g->settings->setting_data(), "mark", -1);
        return util::whole(body_of(g->sqlite->LoadData(target, kHero)), "mark", -1);
    }
};

TEST_P(DamagedFile, StartsHeadlessWithoutLoss) {
    const Case c = GetParam();
    play_hero();
    const fs::path file = file_of(c.target);
    const std::string good = plat::read_file(file).value_or("");
    ASSERT_FALSE(good.empty());
    const std::string bytes = damaged_bytes(c.kind, good, c.target == "skill_table");
    ASSERT_TRUE(plat::write_file_synced(file, bytes));
    if (!c.good_bak) fs::remove(plat::bak_path(file));

    const GameRun run = run_game(dir, 2);
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.hung) << run.output;
    EXPECT_FALSE(run.signalled) << "crashed:\n" << run.output;
    EXPECT_EQ(hero_folders(dir), std::vector<std::string>{hero_dir.filename().string()})
        << "no hero is made in place of the stored one";
    const std::string name = file.filename().string();
    const fs::path folder = c.target == kSettings ? dir : hero_dir;

    if (accepted(c.target, c.kind)) {
        EXPECT_EQ(run.code, 0) << run.output;
        EXPECT_EQ(stored_mark("role_table"), 2) << "the hero is as it was";
        return;
    }
    // The damaged bytes are kept, whatever happened next.
    EXPECT_TRUE(some_file_holds(folder, bytes)) << "the damaged file is gone";
    if (c.good_bak) {
        EXPECT_EQ(run.code, 0) << run.output;
        EXPECT_EQ(stored_mark(c.target), 1) << "progress comes back from the backup, one save older";
        if (c.target != "role_table") { EXPECT_EQ(stored_mark("role_table"), 2); }
        return;
    }
    EXPECT_NE(run.output.find(name), std::string::npos) << "the player is told which file:\n" << run.output;
    if (c.target == "role_table" || c.target == "equ_table") {
        // The hero cannot be played without it: it is left exactly as it was.
        EXPECT_EQ(plat::read_file(file).value_or("<missing>"), bytes) << "the damaged file is untouched";
        return;
    }
    // Any other part starts from its defaults and play goes on.
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(stored_mark("role_table"), 2) << "the rest of the hero is as it was";
}

std::vector<Case> all_cases() {
    std::vector<Case> out;
    for (const char* t : kTargets)
        for (auto& [kind, name] : kKinds)
            for (bool bak : {true, false}) out.push_back({t, kind, bak});
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryFileEveryDamage, DamagedFile, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return info.param.target + "_" + kind_name(info.param.kind) +
                                    (info.param.good_bak ? "_with_good_bak" : "_without_bak");
                         });

}  // namespace
