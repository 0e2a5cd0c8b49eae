#include "util/JsonWriter.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace util {

namespace {

// The text being written: a string grown ahead of need and written through a cursor, so that each
// piece costs one capacity check instead of one per character; trimmed to its length at the end.
class Out {
public:
    explicit Out(std::string& s) : s_(s), n_(s.size()) {
        if (s_.size() < s_.capacity()) s_.resize(s_.capacity());
    }
    ~Out() { s_.resize(n_); }
    // Room for k more characters at the cursor.
    char* room(size_t k) {
        if (n_ + k > s_.size()) s_.resize(std::max(s_.size() * 2, n_ + k + 256));
        return s_.data() + n_;
    }
    void advance(size_t k) { n_ += k; }
    void put(char c) {
        *room(1) = c;
        ++n_;
    }
    void put(const char* p, size_t k) {
        std::memcpy(room(k), p, k);
        n_ += k;
    }
    size_t size() const { return n_; }
    void truncate(size_t n) { n_ = n; }

private:
    std::string& s_;
    size_t n_;
};

template <class T>
void append_int(Out& out, T v) {
    char* p = out.room(24);
    auto r = std::to_chars(p, p + 24, v);
    out.advance(static_cast<size_t>(r.ptr - p));
}

// A real that is not whole: the library's shortest-digit form, so that the bytes are those util::dump
// writes (std::to_chars is shorter for a few values, which would change the files' bytes).
void append_real(Out& out, double d) {
    char* p = out.room(64);
    char* end = nlohmann::detail::to_chars(p, p + 64, d);
    out.advance(static_cast<size_t>(end - p));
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

// Eight characters at once: true when none is a control character, a quote, a backslash or the
// start of a multi-byte sequence (then they are copied as they are).
bool plain8(const unsigned char* p) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    const uint64_t below_space = (x - ones * 0x20) & ~x;
    const uint64_t q = x ^ (ones * '"'), b = x ^ (ones * '\\');
    const uint64_t quote = (q - ones) & ~q, backslash = (b - ones) & ~b;
    return ((below_space | quote | backslash | x) & highs) == 0;
}

void append_string(Out& out, const std::string& s) {
    const size_t mark = out.size();
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    // Worst case: every character escaped as \u00XX, plus the quotes.
    char* o = out.room(6 * n + 2);
    char* const o0 = o;
    *o++ = '"';
    size_t i = 0;
    while (i < n) {
        if (i + 8 <= n && plain8(p + i)) {
            std::memcpy(o, p + i, 8);
            o += 8;
            i += 8;
            continue;
        }
        const unsigned char c = p[i];
        if (c >= 0x80) {
            size_t len = utf8_length(p + i, n - i);
            if (len == 0) {
                // Invalid UTF-8: the library's replacement, as util::dump writes it.
                out.truncate(mark);
                const std::string r = json(s).dump(-1, ' ', false, json::error_handler_t::replace);
                out.put(r.data(), r.size());
                return;
            }
            std::memcpy(o, p + i, len);
            o += len;
            i += len;
            continue;
        }
        ++i;
        if (c >= 0x20 && c != '"' && c != '\\') {
            *o++ = static_cast<char>(c);
            continue;
        }
        *o++ = '\\';
        switch (c) {
            case '"': *o++ = '"'; break;
            case '\\': *o++ = '\\'; break;
            case '\b': *o++ = 'b'; break;
            case '\f': *o++ = 'f'; break;
            case '\n': *o++ = 'n'; break;
            case '\r': *o++ = 'r'; break;
            case '\t': *o++ = 't'; break;
            default: {
                static const char* hex = "0123456789abcdef";
                const char u[5] = {'u', '0', '0', hex[c >> 4], hex[c & 15]};
                std::memcpy(o, u, 5);
                o += 5;
            }
        }
    }
    *o++ = '"';
    out.advance(static_cast<size_t>(o - o0));
}

void append_value(Out& out, const json& j) {
    using V = json::value_t;
    switch (j.type()) {
        case V::object: {
            out.put('{');
            bool first = true;
            for (const auto& [key, value] : j.get_ref<const json::object_t&>()) {
                if (!first) out.put(',');
                first = false;
                append_string(out, key);
                out.put(':');
                append_value(out, value);
            }
            out.put('}');
            break;
        }
        case V::array: {
            out.put('[');
            bool first = true;
            for (const auto& e : j.get_ref<const json::array_t&>()) {
                if (!first) out.put(',');
                first = false;
                append_value(out, e);
            }
            out.put(']');
            break;
        }
        case V::string: append_string(out, j.get_ref<const std::string&>()); break;
        case V::boolean: j.get<bool>() ? out.put("true", 4) : out.put("false", 5); break;
        case V::number_integer: append_int(out, j.get<int64_t>()); break;
        case V::number_unsigned: append_int(out, j.get<uint64_t>()); break;
        case V::number_float: {
            const double d = j.get<double>();
            if (!std::isfinite(d)) out.put("null", 4);
            else if (d == std::trunc(d) && std::fabs(d) < 9.0e15) append_int(out, static_cast<int64_t>(d));
            else append_real(out, d);
            break;
        }
        case V::binary: {
            const std::string b = j.dump(-1, ' ', false, json::error_handler_t::replace);
            out.put(b.data(), b.size());
            break;
        }
        case V::null:
        case V::discarded:
        default: out.put("null", 4); break;
    }
}

}  // namespace

void append_compact(std::string& out, const json& j) {
    Out o(out);
    append_value(o, j);
}

std::string compact_text(const json& j, size_t reserve) {
    std::string out;
    out.reserve(reserve ? reserve + reserve / 8 + 16 : 256);
    append_compact(out, j);
    return out;
}

namespace {

// A long list written in pieces of kChunk entries (each entry is independent text), taken one at a
// time by this thread and a few helpers, whichever is free, then joined in order: the same bytes
// as written on one thread. A helper that starts late, or shares its core, takes fewer pieces
// instead of holding the others up.
constexpr size_t kSplitAt = 512;
constexpr size_t kChunk = 64;
constexpr unsigned kHelpers = 3;

// Entries [b, e) of a list, each after its separating comma but the first of the list; false when
// `entry_ok` (if any) refused one. Each is checked just after it is written, while its nodes are
// still in this core's cache.
bool append_entries(Out& o, const json::array_t& a, size_t b, size_t e, const EntryCheck& entry_ok) {
    bool ok = true;
    for (size_t i = b; i < e; ++i) {
        if (i > 0) o.put(',');
        append_value(o, a[i]);
        if (entry_ok && !entry_ok(a[i])) ok = false;
    }
    return ok;
}

// Returns false when `entry_ok` (if any) refused an entry.
bool append_list(Out& out, const json& list, size_t reserve, const EntryCheck& entry_ok) {
    const auto& a = list.get_ref<const json::array_t&>();
    const size_t n = a.size();
    const unsigned hw = std::thread::hardware_concurrency();
    const unsigned helpers = n < kSplitAt || hw < 2 ? 0 : std::min(kHelpers, hw - 1);
    if (helpers == 0) {
        out.put('[');
        const bool ok = append_entries(out, a, 0, n, entry_ok);
        out.put(']');
        return ok;
    }
    const size_t chunks = (n + kChunk - 1) / kChunk;
    // Each piece sized from the list's last text, when known, so that it is written without growing.
    const size_t per_chunk = reserve / chunks + reserve / chunks / 8 + 64;
    std::vector<std::string> texts(chunks);
    std::vector<std::exception_ptr> errors(chunks);
    std::atomic<size_t> next{0};
    std::atomic<bool> all_ok{true};
    auto work = [&] {
        for (size_t c; (c = next.fetch_add(1, std::memory_order_relaxed)) < chunks;) {
            try {
                texts[c].reserve(per_chunk);
                Out o(texts[c]);
                if (!append_entries(o, a, c * kChunk, std::min(n, (c + 1) * kChunk), entry_ok))
                    all_ok.store(false, std::memory_order_relaxed);
            } catch (...) {
                errors[c] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> workers;
    try {
        for (unsigned h = 0; h < helpers; ++h) workers.emplace_back(work);
    } catch (const std::system_error&) {
        // No thread to be had: fewer helpers, or none.
    }
    work();
    for (auto& w : workers) w.join();
    for (auto& e : errors)
        if (e) std::rethrow_exception(e);
    size_t total = 2;
    for (const auto& t : texts) total += t.size();
    char* o = out.room(total);
    *o++ = '[';
    for (const auto& t : texts) {
        std::memcpy(o, t.data(), t.size());
        o += t.size();
    }
    *o = ']';
    out.advance(total);
    return all_ok.load();
}

}  // namespace

std::string compact_text_noting_list(const json& j, const std::string& key, size_t& list_close, size_t reserve,
                                     const EntryCheck& entry_ok, bool* entries_ok) {
    list_close = std::string::npos;
    if (entries_ok) *entries_ok = true;
    if (!j.is_object()) return compact_text(j, reserve);
    std::string text;
    text.reserve(reserve ? reserve + reserve / 8 + 16 : 256);
    {
        Out out(text);
        out.put('{');
        bool first = true;
        for (const auto& [k, value] : j.get_ref<const json::object_t&>()) {
            if (!first) out.put(',');
            first = false;
            append_string(out, k);
            out.put(':');
            if (k == key && value.is_array()) {
                const bool ok = append_list(out, value, reserve, entry_ok);
                if (entries_ok) *entries_ok = ok;
                list_close = out.size() - 1;
            } else {
                append_value(out, value);
            }
        }
        out.put('}');
    }
    return text;
}

}  // namespace util
