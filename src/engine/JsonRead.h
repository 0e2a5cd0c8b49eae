#pragma once
// The one JSON reader for text that comes from outside the program (files, replies, archives).
// Nesting is capped: a deeply nested document is refused like any syntax error instead of
// building a tree that every later recursive walk (copy, compare, dump) would overflow the stack on.
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

// Deeper than anything the game writes or ships (its data files nest at most 7 levels).
inline constexpr int kJsonMaxDepth = 64;

// nullopt on a syntax error, trailing garbage, or more than `max_depth` nested arrays/objects.
// Never throws.
std::optional<nlohmann::ordered_json> read_json(std::string_view text, int max_depth = kJsonMaxDepth);

}  // namespace eng
