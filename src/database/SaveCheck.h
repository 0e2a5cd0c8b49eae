#pragma once
// The loader's questions about a save table, answered from the tables' descriptions
// (database/SaveTables): whether a record needs no repair at all (only such a file may become a
// backup), and how the player names the part of the hero a table holds.
#include <cstdint>
#include <optional>
#include <string>

#include "database/SaveTables.h"
#include "util/Json.h"

namespace savecheck {

using json = util::json;

constexpr int kMaxDepth = savetables::kMaxDepth;
constexpr double kMaxCount = savetables::kMaxCount;
// Larger save or settings files are refused unread (the largest real table is a few MB).
constexpr uintmax_t kMaxFileBytes = 32u << 20;
constexpr double kMaxRoleLevel = savetables::kMaxRoleLevel;

// nullopt when the record of `table` is, as it stands, one the game writes for hero `hero` (no
// key to repair, no entry to set aside); otherwise a short reason. Tables without a description
// are checked for depth and finite numbers only.
std::optional<std::string> check_table(const std::string& table, const json& record, int64_t hero_id);

// The checks check_table makes on one entry of the record's list `list` (the equipment list): an
// entry appended to a record that passed leaves it passing exactly when this returns nullopt.
std::optional<std::string> check_list_entry(const std::string& table, const std::string& list, const json& entry);

// The part of the hero a table holds, as the player is told ("背包" for the bag table).
std::string table_part_name(const std::string& table);

}  // namespace savecheck
