#pragma once
// The fully equipped hero both refresh benchmarks time: six pieces with sets, gems, a charge level,
// talents, field talents and a title, from the equipment test fixtures, worn by hero 42 of `g`;
// and the big hero of the save and load benchmarks: a played hero's equipment list filled up.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "database/BagDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreTestAccess.h"
#include "game/Game.h"
#include "platform/BuildPaths.h"
#include "platform/Files.h"
#include "util/Json.h"

namespace bench_hero {

inline std::filesystem::path fixtures() {
    return std::filesystem::path(buildpaths::source_dir()) / "tests/fixtures/equip";
}

inline util::json read(const std::filesystem::path& p) {
    return util::parse(plat::read_file(p).value_or("")).value_or(util::json());
}

// A Game on the fixtures' data, with the hero worn and ready to refresh.
inline void equip(game::Game& g) {
    g.settings->set_role(42);
    util::json fixture = read(fixtures() / "hero.json");
    util::json rec = fixture["role"];
    rec["id"] = 42;
    rec["equ_index"] = 1;
    rec["equ_1"] = {11, 12, 13, 14, 15, 16};
    RoleDataBase::migrate(rec);
    rec["role_attr"] = fixture["role"]["role_attr"];
    StoreTestAccess::role(*g.role) = rec;
    g.bag->put_equ({{"equ_array", fixture["equ"]}, {"role_id", 42}});
}

// The first hero folder ("v1role_<n>") of a user data folder; empty when there is none.
inline std::filesystem::path hero_dir(const std::filesystem::path& user_data) {
    for (auto& e : std::filesystem::directory_iterator(user_data))
        if (e.is_directory() && e.path().filename().string().rfind("v1role_", 0) == 0) return e.path();
    return {};
}

// The played hero's equipment list filled up to `count` pieces with copies of its unworn pieces.
inline size_t fill_equipment(const std::filesystem::path& user_data, size_t count) {
    const std::filesystem::path file = hero_dir(user_data) / "batev3equ_table.json";
    util::json equ = read(file);
    util::json& list = equ["equ_array"];
    std::vector<util::json> spare;
    int64_t next = 0;
    for (auto& e : list) {
        next = std::max(next, util::whole(e, "id"));
        if (!e.value("on_body", false)) spare.push_back(e);
    }
    if (spare.empty() && !list.empty()) spare.push_back(list.back());
    for (size_t i = 0; list.size() < count && !spare.empty(); ++i) {
        util::json e = spare[i % spare.size()];
        e["id"] = ++next;
        e["on_body"] = false;
        e["lock"] = false;
        list.push_back(e);
    }
    plat::write_atomic(file, SqLiteDataBase::to_save_text(equ));
    std::filesystem::remove(plat::bak_path(file));
    return list.size();
}

}  // namespace bench_hero
