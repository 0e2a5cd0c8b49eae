#pragma once
// The save loader's JSON reader. A long equipment list is most of the time spent entering play,
// and the general reader spends it mostly on bookkeeping for its error messages: this one reads the
// game's own compact text into the same tree several times faster. Whatever it does not plainly
// understand (a \u escape, a repeated key, a number at the edge of its type, any fault) it leaves
// to util::parse, so that every text gives exactly the tree, or the refusal, util::parse gives.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "util/Json.h"

namespace saveread {

std::optional<util::json> parse(std::string_view text);

// The fast path alone: nullopt where it leaves the text to util::parse (tests compare the two).
std::optional<util::json> parse_plain(std::string_view text);

// A record {..., list_key: [{...}, ...], ...} read without reading its list's entries: where each
// entry stands in the text, and the entry's own values of up to two keys. For a text already known
// to read whole (a main file 'save.known' vouches for), so that a long list is read when first
// needed: each entry's text then parses (with parse) to the entry a whole read gives.
struct ListIndex {
    struct Entry {
        size_t at = 0, len = 0;
        // The entry's value of each key asked for; discarded when it has none.
        std::array<util::json, 2> fields;
    };
    util::json record;  // the record with the list empty
    size_t at = 0, len = 0;  // the list's text, brackets included
    std::vector<Entry> entries;
};
// nullopt unless the text is such a record, every entry of the list is a record and each value
// asked for is a number, true, false or null; then the whole text is left to parse.
std::optional<ListIndex> index_list(std::string_view text, std::string_view list_key,
                                    std::array<std::string_view, 2> fields);

}  // namespace saveread
