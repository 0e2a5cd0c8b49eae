#pragma once
// The save loader's JSON reader. A long equipment list is most of the time spent entering play,
// and the general reader spends it mostly on bookkeeping for its error messages: this one reads the
// game's own compact text into the same tree several times faster. Whatever it does not plainly
// understand (a \u escape, a repeated key, a number at the edge of its type, any fault) it leaves
// to util::parse, so that every text gives exactly the tree, or the refusal, util::parse gives.
#include <optional>
#include <string_view>

#include "util/Json.h"

namespace saveread {

std::optional<util::json> parse(std::string_view text);

// The fast path alone: nullopt where it leaves the text to util::parse (tests compare the two).
std::optional<util::json> parse_plain(std::string_view text);

}  // namespace saveread
