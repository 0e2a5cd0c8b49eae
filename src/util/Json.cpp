/*
 * Turns JSON values into text and reads numbers and strings out of them without throwing on a
 * wrong type. The keyed readers check for an object and a present key, then hand the member to the
 * same rules as the single-value readers, so a bad shape ends in the caller's fallback. Writing
 * goes through a rebuilt copy, leaving the caller's record untouched.
 */
#include "util/Json.h"

#include "engine/JsonRead.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace util {

static json integralised(const json& j) {
    if (j.is_number_float()) {
        double d = j.get<double>();
        // The bound lies just under 2^53, where whole doubles are still exact: 3.0 becomes 3,
        // while 2.5 and 1e16 stay reals. append_value in JsonWriter.cpp tests the same bound, and
        // both must change together to keep equal bytes.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) return static_cast<int64_t>(d);
        return j;
    }
    if (j.is_object()) {
        json out = json::object();
        for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = integralised(it.value());
        return out;
    }
    if (j.is_array()) {
        json out = json::array();
        for (auto& e : j) out.push_back(integralised(e));
        return out;
    }
    return j;
}

std::string dump(const json& j, int indent) {
    // The replace handler substitutes invalid UTF-8, where the default one would throw.
    return integralised(j).dump(indent, ' ', false, json::error_handler_t::replace);
}

std::optional<json> parse(std::string_view text) { return eng::read_json(text); }

double num(const json& j, double fallback) {
    if (j.is_number()) return j.get<double>();
    if (j.is_boolean()) return j.get<bool>() ? 1.0 : 0.0;
    return fallback;
}

double num(const json& obj, const char* key, double fallback) {
    if (!obj.is_object()) return fallback;
    auto it = obj.find(key);
    return it == obj.end() ? fallback : num(*it, fallback);
}

int64_t whole(const json& j, int64_t fallback) {
    // Integers skip the double path, which would round those above 2^53.
    if (j.is_number_integer()) return j.get<int64_t>();
    if (j.is_number()) {
        double d = j.get<double>();
        if (!std::isfinite(d)) return fallback;
        // Beyond the 64-bit range the conversion is undefined: saturate instead.
        if (d >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
        if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(std::trunc(d));
    }
    // Booleans end here too, unlike in num, where true reads as 1.
    return fallback;
}

int64_t whole(const json& obj, const char* key, int64_t fallback) {
    if (!obj.is_object()) return fallback;
    auto it = obj.find(key);
    return it == obj.end() ? fallback : whole(*it, fallback);
}

std::string str(const json& obj, const char* key, const std::string& fallback) {
    if (!obj.is_object()) return fallback;
    auto it = obj.find(key);
    return (it == obj.end() || !it->is_string()) ? fallback : it->get<std::string>();
}

std::string number_text(double v) {
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e15) return std::to_string(static_cast<int64_t>(v));
    if (!std::isfinite(v) || std::fabs(v) >= 1e15) return json(v).dump();
    // Twelve significant digits: sums of reals such as 0.1 + 0.2 carry binary noise in the last
    // digits of their exact form, which a player must not see ("237.14999999999998").
    const double a = std::fabs(v);
    // 237.14999999999998 has 3 integer digits, so 9 decimals are printed: "237.150000000", trimmed
    // below to "237.15".
    const int int_digits = a < 1 ? 1 : static_cast<int>(std::floor(std::log10(a))) + 1;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::max(0, 12 - int_digits), v);
    std::string s = buf;
    // Without a point the zeros are significant: "100" must not shrink to "1".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A tiny negative such as -1e-13 rounds to "-0.00000000000" and trims to "-0".
    if (s == "-0") s = "0";
    return s;
}

bool fill_missing(json& obj, const json& defaults) {
    if (!obj.is_object() || !defaults.is_object()) return false;
    bool added = false;
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        // A key holding null counts as present, and nested objects are not merged.
        if (!obj.contains(it.key())) {
            obj[it.key()] = it.value();
            added = true;
        }
    }
    return added;
}

}  // namespace util
