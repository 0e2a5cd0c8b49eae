/*
 * Checks the basics of the save store without the saver's queue: how role identifiers and table
 * names become paths, what one saved table looks like on disk, and how values become text. The
 * first two tests work in fresh folders of their own; the last needs no game at all.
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
    // A fraction, a minus sign, null or text that is not all digits gives no folder name, so an
    // identifier cannot carry a path separator into the path.
    for (const json& bad : {json("role1"), json("../x"), json(4.5), json(-3), json(nullptr), json("1/2")})
        EXPECT_FALSE(SqLiteDataBase::hero_folder_name(bad).has_value()) << bad.dump();
    auto g = make_game(fresh_dir("paths"));
    EXPECT_EQ(g->sqlite->get_save_file_path("bag_table", 5)->filename(), "batev3bag_table.json");
    for (const char* bad : {"", "../bag", "a/b", "bag.table", "x y"})
        EXPECT_FALSE(g->sqlite->get_save_file_path(bad, 5).has_value()) << bad;
}

TEST(SaveStoreBasics, SaveThenLoadRoundTrip) {
    auto dir = fresh_dir("basic");
    auto g = make_game(dir);
    json id = 77;
    ASSERT_TRUE(g->sqlite->make_hero_folder(id));
    json rec = {{"role_id", 77}, {"item_array", {{5, 2.0}}}, {"b", {1.5, 2.0}}};
    ASSERT_TRUE(g->sqlite->save("bag_table", id, rec));
    EXPECT_EQ(read_raw(dir / "v1role_77" / "batev3bag_table.json"), R"({"role_id":77,"item_array":[[5,2]],"b":[1.5,2]})");
    // 2.0 was written as 2 and comes back a whole number; the records still compare equal because
    // json compares numbers by value.
    EXPECT_EQ(g->sqlite->LoadData("bag_table", id), rec);
}

TEST(SaveStoreBasics, SaveTextMatchesTheSharedWriter) {
    // The samples aim at places where two writers could drift apart: negative zero, the largest
    // unsigned 64-bit number, control characters, broken UTF-8 and whole doubles at and just below
    // 9e15.
    std::vector<json> docs = {
        json::parse(R"({"a":3.0,"b":-0.0,"c":2.5,"d":1e20,"e":-7,"f":18446744073709551615,"g":[true,false,null]})"),
        json{{"名字", "勇者▪\"引号\"\\\n\t\b\f\r\x01\x1f\x7f"}, {"空", json::object()}, {"arr", json::array()}},
        json{{"bad", std::string("a\xff\xfe b\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80")}},
        json{{"ok4", "\xf0\x9f\x98\x80"}, {"x", 0.1}, {"y", 1.0 / 3}, {"z", 9.0e15}, {"w", 8999999999999999.0}},
        json(nullptr), json(12.0), json("text"),
    };
    for (const auto& d : docs) EXPECT_EQ(SqLiteDataBase::to_save_text(d), util::dump(d)) << util::dump(d);
}
