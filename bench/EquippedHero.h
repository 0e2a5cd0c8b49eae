#pragma once
// The fully equipped hero both refresh benchmarks time: six pieces with sets, gems, a charge level,
// talents, field talents and a title, from the equipment test fixtures, worn by hero 42 of `g`.
#include <filesystem>

#include "database/BagDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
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

}  // namespace bench_hero
