#pragma once
// What a save table must look like before a store may use it: the top-level type, the keys the
// stores rely on with their types, the hero identifier of the folder, and numbers in range
// (currencies and counts finite, >= 0 and within the 64-bit whole range; levels within their caps;
// every other number finite). A table that fails is handled exactly like one that does not parse.
#include <cstdint>
#include <optional>
#include <string>

#include "util/Json.h"

namespace savecheck {

using json = util::json;

// Deepest nesting a save table may hold (records are a few levels deep).
constexpr int kMaxDepth = 32;
// The 64-bit whole range that stored counts must fit in.
constexpr double kMaxCount = 9.2e18;
// Larger save or settings files are refused unread (the largest real table is a few MB).
constexpr uintmax_t kMaxFileBytes = 32u << 20;
// The hero level cap with the level seal broken.
constexpr double kMaxRoleLevel = 1500;

// nullopt when the record of `table` may be used for hero `hero_id`; otherwise a short reason.
// Tables this store does not know are checked for depth and finite numbers only.
std::optional<std::string> check_table(const std::string& table, const json& record, int64_t hero_id);

// The checks check_table makes on one entry of the record's list `list`, for a table whose record
// passes when its other members do and each entry of that list does (the equipment list). An entry
// appended to a record that passed leaves it passing exactly when this returns nullopt.
std::optional<std::string> check_list_entry(const std::string& table, const std::string& list, const json& entry);

// The part of the hero a table holds, as the player is told ("背包" for the bag table).
std::string table_part_name(const std::string& table);

}  // namespace savecheck
