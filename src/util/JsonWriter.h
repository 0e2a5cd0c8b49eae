#pragma once
// The compact JSON text of a record, written straight from the record: integers and whole reals
// with std::to_chars ("3", not "3.0"), other reals and every text exactly as util::dump writes them,
// so both give the same bytes. Plain characters of a text are copied in runs.
#include <functional>
#include <string>

#include "util/Json.h"

namespace util {

void append_compact(std::string& out, const json& j);
// `reserve`: the expected size (the previous text of the same record, say).
std::string compact_text(const json& j, size_t reserve = 0);

// The same text of an object record, and in `list_close` the offset of the closing bracket of its
// member `key` when that member is a list (std::string::npos otherwise): entries appended to that
// list later can be written into the text there. A long list is written in parts on a few threads.
// `entry_ok`, when given, is asked about each entry of that list right after the entry is written
// (on whichever thread wrote it, so it must be safe to call at once from several); `entries_ok`
// tells whether it accepted every one (true when the member is no list).
using EntryCheck = std::function<bool(const json&)>;
std::string compact_text_noting_list(const json& j, const std::string& key, size_t& list_close, size_t reserve = 0,
                                     const EntryCheck& entry_ok = {}, bool* entries_ok = nullptr);

}  // namespace util
