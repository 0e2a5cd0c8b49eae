/*
 * Checks how hero ids become folder names and how a saved table reads back.
 */
#include <gtest/gtest.h>

#include "Support.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"

using namespace testsupport;

TEST(SaveStoreBasics, PathsUseWholeNumberIdsOnly) {
    EXPECT_EQ(SqLiteDataBase::hero_folder_name(json(1700000000123LL)).value(), "v1role_1700000000123");
    EXPECT_EQ(SqLiteDataBase::hero_folder_name(json(42.0)).value(), "v1role_42");
    EXPECT_EQ(SqLiteDataBase::hero_folder_name(json("42")).value(), "v1role_42");
    // 42.0 passes above because its value is whole, while 4.5 does not; a slash would add a step
    // to the path.
    for (const json& bad : {json("role1"), json("../x"), json(4.5), json(-3), json(nullptr), json("1/2")})
        EXPECT_FALSE(SqLiteDataBase::hero_folder_name(bad).has_value()) << bad.dump();
}

TEST(SaveStoreBasics, SaveThenLoadRoundTrip) {
    auto dir = fresh_dir("basic");
    auto g = make_game(dir);
    json id = 77;
    ASSERT_TRUE(g->sqlite->make_hero_folder(id));
    json rec = {{"a", 1}, {"b", {1.5, 2.0}}};
    ASSERT_TRUE(g->sqlite->save("bag_table", id, rec));
    // 2.0 is written as 2, yet the loaded record still equals rec, since json compares numbers by
    // value.
    EXPECT_EQ(read_raw(dir / "v1role_77" / "batev3bag_table.json"), R"({"a":1,"b":[1.5,2]})");
    EXPECT_EQ(g->sqlite->LoadData("bag_table", id), rec);
}
