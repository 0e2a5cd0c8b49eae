// A commit cut short by an older build (its commit file's fingerprints are FNV-1a) is completed by
// the next start as one of this build's own is.
#include <gtest/gtest.h>

#include <cstdio>

#include "PlaySession.h"
#include "database/SqLiteDataBase.h"

using namespace testsupport;

namespace {

std::string hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// The table's record as stored, with one value changed, as the game would write it.
std::string changed(const fs::path& file, const char* key, double by) {
    json rec = util::parse(read_raw(file)).value_or(json());
    rec[key] = util::num(rec, key) + by;
    return SqLiteDataBase::to_save_text(rec);
}

}  // namespace

TEST(CommitForms, AnOlderBuildsCommitIsCompletedAtTheNextStart) {
    const Played p = play_a_hero("old_commit");
    const fs::path dir = p.user / ("v1role_" + std::to_string(p.hero));
    const fs::path role = dir / "batev3role_table.json", map = dir / "batev3map_table.json";
    const std::string old_map = read_raw(map);
    const std::string new_role = changed(role, "gold", 7), new_map = changed(map, "local_distance", 1);
    // Cut short after the first of the two renames: the role table new, the map table still in ".tmp".
    write_raw(plat::tmp_path(map), new_map);
    write_raw(role, new_role);
    write_raw(dir / SqLiteDataBase::commit_file,
              "heroidle-commit 1\n" + role.filename().string() + " " + std::to_string(new_role.size()) + " " +
                  hex(plat::fingerprint(new_role)) + "\n" + map.filename().string() + " " +
                  std::to_string(new_map.size()) + " " + hex(plat::fingerprint(new_map)) + "\nend\n");
    {
        game::Game::Options o;
        o.user_data = p.user;
        o.res_root = p.res;
        game::Game g(o);
        EXPECT_EQ(read_raw(role), new_role);
        EXPECT_EQ(read_raw(map), new_map) << "the rename the older build did not reach is done";
        EXPECT_EQ(read_raw(plat::bak_path(map)), old_map);
        EXPECT_FALSE(fs::exists(dir / SqLiteDataBase::commit_file));
        EXPECT_FALSE(fs::exists(plat::tmp_path(map)));
        EXPECT_FALSE(g.sqlite->LoadData("role_table", p.hero).is_null());
    }
}
