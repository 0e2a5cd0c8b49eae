#pragma once
// The compact JSON text of a record, written straight from the record: integers and whole reals
// with std::to_chars ("3", not "3.0"), other reals and every text exactly as util::dump writes them,
// so both give the same bytes. Plain characters of a text are copied in runs.
#include <string>

#include "util/Json.h"

namespace util {

void append_compact(std::string& out, const json& j);
// `reserve`: the expected size (the previous text of the same record, say).
std::string compact_text(const json& j, size_t reserve = 0);

}  // namespace util
