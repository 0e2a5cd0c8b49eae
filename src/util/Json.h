#pragma once
// JSON helpers shared by every store: whole reals written without a decimal point, lenient reads.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace util {

using json = nlohmann::ordered_json;

// Serialises with whole reals as integers ("3", not "3.0"); indent < 0 is compact.
std::string dump(const json& j, int indent = -1);
// Parses text from outside (files, replies, archives) with the nesting cap of eng::read_json;
// nullopt on any syntax error or a document nested too deep (no exception escapes).
std::optional<json> parse(std::string_view text);

// Numbers read back from files are reals: these read them leniently.
double num(const json& j, double fallback = 0.0);
double num(const json& obj, const char* key, double fallback = 0.0);
// Whole part toward zero.
int64_t whole(const json& j, int64_t fallback = 0);
int64_t whole(const json& obj, const char* key, int64_t fallback = 0);
std::string str(const json& obj, const char* key, const std::string& fallback = "");
// A whole real as "12", otherwise at most twelve significant digits without trailing zeros
// ("12.5"; 0.1 + 0.2 gives "0.3"). For texts and keys of whole identifiers, not for files.
std::string number_text(double v);

// Every key of `defaults` missing from `obj` is copied in (appended, keeping obj's order).
// Returns true when something was added.
bool fill_missing(json& obj, const json& defaults);

}  // namespace util
