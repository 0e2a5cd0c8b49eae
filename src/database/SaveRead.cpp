#include "database/SaveRead.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/JsonRead.h"

namespace saveread {

namespace {

using json = util::json;

class Reader {
public:
    explicit Reader(std::string_view text)
        : p_(text.data()), end_(text.data() + text.size()), members_(eng::kJsonMaxDepth) {}

    bool document(json& out) {
        // A byte order mark is the general reader's to skip.
        if (p_ != end_ && static_cast<unsigned char>(*p_) == 0xEF) return false;
        skip_ws();
        if (!value(out)) return false;
        skip_ws();
        return p_ == end_;
    }

    bool index(ListIndex& out, std::string_view list_key, const std::array<std::string_view, 2>& fields) {
        if (p_ != end_ && static_cast<unsigned char>(*p_) == 0xEF) return false;
        const char* const start = p_;
        skip_ws();
        if (p_ == end_ || *p_ != '{') return false;
        ++p_;
        depth_ = 1;  // inside the record, for the nesting cap of the values read
        json::object_t rec;
        bool found = false;
        skip_ws();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
        } else {
            for (;;) {
                std::string key;
                if (!member_key(key)) return false;
                json v;
                if (key == list_key && !found) {
                    found = true;
                    out.at = static_cast<size_t>(p_ - start);
                    if (!entries(out, start, fields)) return false;
                    out.len = static_cast<size_t>(p_ - start) - out.at;
                    v = json::array();
                } else if (!value(v)) {
                    return false;
                }
                for (auto& [k, _] : rec)
                    if (k == key) return false;  // a repeated key: the whole reader's
                rec.emplace_back(std::move(key), std::move(v));
                const Next next = after_item('}');
                if (next == Next::fault) return false;
                if (next == Next::more) continue;
                break;
            }
        }
        skip_ws();
        if (!found || p_ != end_) return false;
        out.record = json(std::move(rec));
        return true;
    }

private:
    // The list's entries, each a record whose text is passed over but for the values asked for.
    bool entries(ListIndex& out, const char* start, const std::array<std::string_view, 2>& fields) {
        if (p_ == end_ || *p_ != '[') return false;
        ++p_;
        skip_ws();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        std::string_view key;
        for (;;) {
            if (p_ == end_ || *p_ != '{') return false;
            ListIndex::Entry e;
            e.at = static_cast<size_t>(p_ - start);
            for (auto& f : e.fields) f = json(json::value_t::discarded);
            ++p_;
            skip_ws();
            if (p_ != end_ && *p_ == '}') {
                ++p_;
            } else {
                for (;;) {
                    if (!plain_key(key) || !colon()) return false;
                    size_t f = 0;
                    while (f < fields.size() && (fields[f].empty() || key != fields[f])) ++f;
                    if (f < fields.size()) {
                        json& v = e.fields[f];
                        if (!v.is_discarded()) return false;  // a repeated key
                        if (p_ == end_ || *p_ == '"' || *p_ == '{' || *p_ == '[' || !value(v)) return false;
                    } else if (!pass_value()) {
                        return false;
                    }
                    const Next next = after_item('}');
                    if (next == Next::fault) return false;
                    if (next == Next::more) continue;
                    break;
                }
            }
            e.len = static_cast<size_t>(p_ - start) - e.at;
            out.entries.push_back(std::move(e));
            const Next next = after_item(']');
            if (next == Next::fault) return false;
            if (next == Next::more) continue;
            return true;
        }
    }

    // A key spelt without escapes, as the game writes every key; false for any other.
    bool plain_key(std::string_view& key) {
        if (p_ == end_ || *p_ != '"') return false;
        const char* const open = ++p_;
        while (p_ != end_ && *p_ != '"') {
            if (*p_ == '\\' || static_cast<unsigned char>(*p_) < 0x20) return false;
            ++p_;
        }
        if (p_ == end_) return false;
        key = std::string_view(open, static_cast<size_t>(p_ - open));
        ++p_;
        return true;
    }

    // Past the closing quote of a string whose text starts at `p`; nullptr when it has none. Eight
    // bytes at a time: most of a list's text is in strings.
    static const char* past_string(const char* p, const char* end) {
        constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
        for (;;) {
            if constexpr (std::endian::native == std::endian::little) {
                while (end - p >= 8) {
                    uint64_t w;
                    std::memcpy(&w, p, 8);
                    const uint64_t q = w ^ (ones * '"'), b = w ^ (ones * '\\');
                    // The lowest byte flagged is the first quote or backslash (higher flags may be false).
                    const uint64_t m = ((q - ones) & ~q & highs) | ((b - ones) & ~b & highs);
                    if (m) {
                        p += std::countr_zero(m) / 8;
                        break;
                    }
                    p += 8;
                }
            }
            while (p != end && *p != '"' && *p != '\\') ++p;
            if (p == end) return nullptr;
            if (*p == '"') return p + 1;
            if (end - p < 2) return nullptr;
            p += 2;  // an escaped character
        }
    }

    // Past one value, reading only its brackets and quotes (the text is known to read whole).
    bool pass_value() {
        const char* p = p_;
        const char* const end = end_;
        int depth = 0;
        while (p != end) {
            const char c = *p;
            if (c == '"') {
                p = past_string(p + 1, end);
                if (!p) return false;
                if (depth == 0) break;
                continue;
            }
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (depth == 0) break;  // the end of the record holding a plain value
                if (--depth == 0) {
                    ++p;
                    break;
                }
            } else if (c == ',' && depth == 0) {
                break;
            }
            ++p;
        }
        if (p == end && depth != 0) return false;
        p_ = p;
        return true;
    }

    // A member's key and the colon after it, up to its value.
    bool member_key(std::string& key) { return p_ != end_ && *p_ == '"' && string(key) && colon(); }

    // The colon between a member's key and its value.
    bool colon() {
        skip_ws();
        if (p_ == end_ || *p_ != ':') return false;
        ++p_;
        skip_ws();
        return true;
    }

    // After a member or an item: past the comma to the next (more), or past the closing bracket.
    enum class Next { more, done, fault };
    Next after_item(char close) {
        skip_ws();
        if (p_ == end_) return Next::fault;
        if (*p_ == ',') {
            ++p_;
            skip_ws();
            return Next::more;
        }
        if (*p_ != close) return Next::fault;
        ++p_;
        return Next::done;
    }

    void skip_ws() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool literal(const char* word, size_t n) {
        if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }

    bool value(json& out) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{': return object(out);
            case '[': return array(out);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = json(std::move(s));
                return true;
            }
            case 't':
                if (!literal("true", 4)) return false;
                out = true;
                return true;
            case 'f':
                if (!literal("false", 5)) return false;
                out = false;
                return true;
            case 'n':
                if (!literal("null", 4)) return false;
                out = nullptr;
                return true;
            default: return number(out);
        }
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // The general reader's grammar and types: a whole number without sign is unsigned, with a sign
    // signed; a fraction or exponent makes a real. Out of range is left to it.
    bool number(json& out) {
        const char* start = p_;
        bool negative = false, real = false;
        if (*p_ == '-') {
            negative = true;
            ++p_;
        }
        if (p_ == end_ || !digit(*p_)) return false;
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        if (p_ != end_ && *p_ == '.') {
            real = true;
            ++p_;
            if (p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            real = true;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        if (real) {
            double d = 0;
            auto r = std::from_chars(start, p_, d, std::chars_format::general);
            if (r.ec != std::errc() || r.ptr != p_) return false;
            out = d;
        } else if (negative) {
            int64_t v = 0;
            auto r = std::from_chars(start, p_, v);
            if (r.ec != std::errc() || r.ptr != p_) return false;
            out = v;
        } else {
            uint64_t v = 0;
            auto r = std::from_chars(start, p_, v);
            if (r.ec != std::errc() || r.ptr != p_) return false;
            out = v;
        }
        return true;
    }

    static bool cont(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

    // A well-formed UTF-8 sequence starting at p_ (a lead byte at or above 0x80), as the general
    // reader accepts them; advances past it.
    bool utf8() {
        const auto* u = reinterpret_cast<const unsigned char*>(p_);
        const size_t left = static_cast<size_t>(end_ - p_);
        const unsigned char c = u[0];
        size_t n = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 2;
            if (left < 2 || !cont(u[1])) return false;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            if (left < 3) return false;
            const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
            if (u[1] < lo || u[1] > hi || !cont(u[2])) return false;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            if (left < 4) return false;
            const unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
            if (u[1] < lo || u[1] > hi || !cont(u[2]) || !cont(u[3])) return false;
        } else {
            return false;
        }
        p_ += n;
        return true;
    }

    bool string(std::string& out) {
        ++p_;  // the opening quote
        const char* run = p_;
        for (;;) {
            if (p_ == end_) return false;
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(run, static_cast<size_t>(p_ - run));
                ++p_;
                return true;
            }
            if (c < 0x20) return false;
            if (c < 0x80 && c != '\\') {
                ++p_;
                continue;
            }
            if (c >= 0x80) {
                if (!utf8()) return false;
                continue;
            }
            out.append(run, static_cast<size_t>(p_ - run));
            if (++p_ == end_) return false;
            switch (*p_) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                default: return false;  // \u and anything else: the general reader's
            }
            run = ++p_;
        }
    }

    bool enter() { return ++depth_ <= eng::kJsonMaxDepth; }

    bool array(json& out) {
        if (!enter()) return false;
        ++p_;
        json::array_t items;
        skip_ws();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
        } else {
            for (;;) {
                items.emplace_back();
                if (!value(items.back())) return false;
                const Next next = after_item(']');
                if (next == Next::fault) return false;
                if (next == Next::more) continue;
                break;
            }
        }
        out = json(std::move(items));
        --depth_;
        return true;
    }

    bool object(json& out) {
        if (!enter()) return false;
        ++p_;
        // Members gather in a buffer kept per depth, so that the record is made at its final size.
        auto& m = members_[depth_ - 1];
        m.clear();
        // Where each member's record or list stood in the text: a later member spelt the same
        // byte for byte is the same tree, copied instead of read again (a piece's current and
        // reference bodies are mostly alike).
        struct Span {
            const char* at;
            size_t len;
            size_t member;
        };
        Span spans[4];
        size_t n_spans = 0;
        skip_ws();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
        } else {
            for (;;) {
                m.emplace_back();
                if (!member_key(m.back().first)) return false;
                const char* at = p_;
                bool copied = false;
                if (p_ != end_ && (*p_ == '{' || *p_ == '[')) {
                    const size_t left = static_cast<size_t>(end_ - p_);
                    for (size_t k = 0; k < n_spans && !copied; ++k) {
                        if (spans[k].len <= left && std::memcmp(p_, spans[k].at, spans[k].len) == 0) {
                            m.back().second = m[spans[k].member].second;
                            p_ += spans[k].len;
                            copied = true;
                        }
                    }
                }
                if (!copied) {
                    if (!value(m.back().second)) return false;
                    const size_t len = static_cast<size_t>(p_ - at);
                    if (len >= 64 && (*at == '{' || *at == '[') && n_spans < 4) spans[n_spans++] = {at, len, m.size() - 1};
                }
                const Next next = after_item('}');
                if (next == Next::fault) return false;
                if (next == Next::more) continue;
                break;
            }
        }
        // A repeated key: the general reader keeps its first place and last value.
        for (size_t i = 1; i < m.size(); ++i)
            for (size_t k = 0; k < i; ++k)
                if (m[i].first.size() == m[k].first.size() && m[i].first == m[k].first) return false;
        json::object_t obj;
        obj.reserve(m.size());
        for (auto& [k, v] : m) obj.emplace_back(std::move(k), std::move(v));
        m.clear();
        out = json(std::move(obj));
        --depth_;
        return true;
    }

    const char* p_;
    const char* end_;
    int depth_ = 0;
    std::vector<std::vector<std::pair<std::string, json>>> members_;  // one per depth, never resized
};

}  // namespace

std::optional<json> parse_plain(std::string_view text) {
    try {
        json out;
        Reader r(text);
        if (!r.document(out)) return std::nullopt;
        return out;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<ListIndex> index_list(std::string_view text, std::string_view list_key,
                                    std::array<std::string_view, 2> fields) {
    try {
        ListIndex out;
        Reader r(text);
        if (!r.index(out, list_key, fields)) return std::nullopt;
        return out;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<json> parse(std::string_view text) {
    if (auto j = parse_plain(text)) return j;
    return util::parse(text);
}

}  // namespace saveread
