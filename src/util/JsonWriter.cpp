#include "util/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace util {

namespace {

template <class T>
void append_int(std::string& out, T v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// A real that is not whole: the library's shortest-digit form, so that the bytes are those util::dump
// writes (std::to_chars is shorter for a few values, which would change the files' bytes).
void append_real(std::string& out, double d) {
    char buf[64];
    char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, end);
}

// Length of the well-formed UTF-8 sequence at p (no overlongs, no surrogates, at most U+10FFFF);
// 0 when it is not one.
size_t utf8_length(const unsigned char* p, size_t left) {
    const unsigned char c = p[0];
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (len > left) return 0;
    if (p[1] < lo || p[1] > hi) return 0;
    for (size_t i = 2; i < len; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    return len;
}

void append_string(std::string& out, const std::string& s) {
    const size_t mark = out.size();
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t run = 0;  // start of the plain characters not yet copied
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c >= 0x80) {
            size_t len = utf8_length(p + i, n - i);
            if (len == 0) {
                // Invalid UTF-8: the library's replacement, as util::dump writes it.
                out.resize(mark);
                out += json(s).dump(-1, ' ', false, json::error_handler_t::replace);
                return;
            }
            i += len;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        out.append(s, run, i - run);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                static const char* hex = "0123456789abcdef";
                char buf[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                out.append(buf, 6);
            }
        }
        run = ++i;
    }
    out.append(s, run, n - run);
    out += '"';
}

}  // namespace

void append_compact(std::string& out, const json& j) {
    using V = json::value_t;
    switch (j.type()) {
        case V::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, value] : j.get_ref<const json::object_t&>()) {
                if (!first) out += ',';
                first = false;
                append_string(out, key);
                out += ':';
                append_compact(out, value);
            }
            out += '}';
            break;
        }
        case V::array: {
            out += '[';
            bool first = true;
            for (const auto& e : j.get_ref<const json::array_t&>()) {
                if (!first) out += ',';
                first = false;
                append_compact(out, e);
            }
            out += ']';
            break;
        }
        case V::string: append_string(out, j.get_ref<const std::string&>()); break;
        case V::boolean: out += j.get<bool>() ? "true" : "false"; break;
        case V::number_integer: append_int(out, j.get<int64_t>()); break;
        case V::number_unsigned: append_int(out, j.get<uint64_t>()); break;
        case V::number_float: {
            const double d = j.get<double>();
            if (!std::isfinite(d)) out += "null";
            else if (d == std::trunc(d) && std::fabs(d) < 9.0e15) append_int(out, static_cast<int64_t>(d));
            else append_real(out, d);
            break;
        }
        case V::binary: out += j.dump(-1, ' ', false, json::error_handler_t::replace); break;
        case V::null:
        case V::discarded:
        default: out += "null"; break;
    }
}

std::string compact_text(const json& j, size_t reserve) {
    std::string out;
    out.reserve(reserve ? reserve + reserve / 8 + 16 : 256);
    append_compact(out, j);
    return out;
}

}  // namespace util
