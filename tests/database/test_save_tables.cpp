// The tables' descriptions: what a store creates from them passes them untouched, numeric text is
// read only when it reads back as the same number, and a table whose values are mostly wrong is
// taken for another file rather than repaired into a hero.
#include <gtest/gtest.h>

#include <functional>

#include "Support.h"
#include "database/MapDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SaveTables.h"
#include "database/SettingDataBase.h"

using namespace testsupport;
using savetables::Examined;

namespace {
constexpr int64_t kHero = 1767000000123;

json owned(const savetables::Table& t) {
    json r = savetables::new_record(t);
    if (!t.owner.empty() && r.is_object()) r[t.owner] = kHero;
    return r;
}
}  // namespace

TEST(SaveTables, WhatTheStoresCreatePassesAsItStands) {
    std::vector<std::pair<std::string, json>> made = {
        {"role_table", RoleDataBase::new_role_record(kHero, "dev", "勇者", 3, json::array({5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), 2)},
        {"map_table", MapDataBase::new_map_record(kHero)},
        {"settings", SettingDataBase::default_settings()},
    };
    for (const savetables::Table* t : savetables::save_tables()) made.emplace_back(t->name, owned(*t));
    for (const auto& [table, rec] : made) {
        const Examined ex = savetables::examine(table, rec, kHero);
        EXPECT_EQ(ex.verdict, Examined::Verdict::clean) << table << ": " << ex.reason;
        EXPECT_EQ(ex.record, rec) << table;
        EXPECT_FALSE(savetables::first_fault(table, rec, kHero)) << table;
    }
}

TEST(SaveTables, NumericTextReadsOnlyWhenItWritesTheSameNumber) {
    const std::pair<std::string, std::optional<double>> cases[] = {
        {"12", 12},          {"-3.5", -3.5},      {"0", 0},             {"1767000000123", 1767000000123.0},
        {"01", std::nullopt}, {"1e3", std::nullopt}, {" 12", std::nullopt}, {"12 ", std::nullopt},
        {"+12", std::nullopt}, {"0x10", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
        {"", std::nullopt},   {"12abc", std::nullopt}, {"十二", std::nullopt},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(savetables::numeric_text(text), number) << "\"" << text << "\"";
}

TEST(SaveTables, MostValuesWrongIsAnotherFileNotAHeroWithASlip) {
    const json role = owned(*savetables::find("role_table"));
    // The first `how_many` numbers (the hero's own id apart) written as text.
    auto with_texts = [&](size_t how_many) {
        json r = role;
        size_t done = 0;
        std::function<void(json&)> walk = [&](json& j) {
            for (auto it = j.begin(); it != j.end() && done < how_many; ++it) {
                if (j.is_object() && it.key() == "id") continue;
                if (it.value().is_structured()) {
                    walk(it.value());
                } else if (it.value().is_number()) {
                    it.value() = util::number_text(it.value().get<double>());
                    ++done;
                }
            }
        };
        walk(r);
        return r;
    };
    const Examined one = savetables::examine("role_table", with_texts(1), kHero);
    EXPECT_EQ(one.verdict, Examined::Verdict::repaired);
    EXPECT_EQ(one.record, role) << "the number comes back as it was";
    EXPECT_EQ(one.repairs.size(), 1u);
    const Examined all = savetables::examine("role_table", with_texts(100), kHero);
    EXPECT_EQ(all.verdict, Examined::Verdict::damaged) << "every number as text: " << all.reason;

    // The bag: one bad pair of many costs that pair; all of them bad is no bag of this hero's.
    json bag = owned(*savetables::find("bag_table"));
    for (int i = 1; i <= 6; ++i) bag["item_array"].push_back(json::array({i, i * 2}));
    json one_bad = bag;
    one_bad["item_array"][3][1] = -1;
    const Examined pair = savetables::examine("bag_table", one_bad, kHero);
    ASSERT_EQ(pair.verdict, Examined::Verdict::repaired);
    json expect = bag;
    expect["item_array"].erase(3);
    EXPECT_EQ(pair.record, expect);
    EXPECT_EQ(pair.repairs, std::vector<std::string>{"item_array 移除 1 项"});
    json all_bad = bag;
    for (auto& p : all_bad["item_array"]) p[1] = -1;
    EXPECT_EQ(savetables::examine("bag_table", all_bad, kHero).verdict, Examined::Verdict::damaged);
    // The settings file has no such rule: each of its keys stands alone.
    json settings = SettingDataBase::default_settings();
    for (auto& v : settings) v = 5;
    EXPECT_EQ(savetables::examine("settings", settings, 0).verdict, Examined::Verdict::repaired);
}

TEST(SaveTables, AnOwnerComparesAsANumber) {
    json map = MapDataBase::new_map_record(kHero);
    const std::pair<json, Examined::Verdict> owners[] = {
        {kHero, Examined::Verdict::clean},
        {static_cast<double>(kHero), Examined::Verdict::clean},
        {"", Examined::Verdict::clean},  // a store's fallback before the hero was known
        {std::to_string(kHero), Examined::Verdict::repaired},
        {kHero + 1, Examined::Verdict::damaged},
        {std::to_string(kHero + 1), Examined::Verdict::damaged},
    };
    for (const auto& [owner, verdict] : owners) {
        map["role_id"] = owner;
        const Examined ex = savetables::examine("map_table", map, kHero);
        EXPECT_EQ(ex.verdict, verdict) << owner;
        if (verdict == Examined::Verdict::repaired) {
            EXPECT_EQ(ex.record["role_id"], kHero);
        }
    }
}
