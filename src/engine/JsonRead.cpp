#include "engine/JsonRead.h"

#include <exception>

namespace eng {

namespace {

using Json = nlohmann::ordered_json;

// Builds the tree through nlohmann's own DOM builder and stops the parse at the first container
// that would go past the limit (returning false from a SAX event ends the parse as a failure).
class DepthLimitedSax {
  public:
    DepthLimitedSax(Json& root, int max_depth) : dom_(root, false), max_depth_(max_depth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
    bool string(Json::string_t& v) { return dom_.string(v); }
    bool binary(Json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return enter() && dom_.start_object(n); }
    bool key(Json::string_t& k) { return dom_.key(k); }
    bool end_object() { --depth_; return dom_.end_object(); }
    bool start_array(std::size_t n) { return enter() && dom_.start_array(n); }
    bool end_array() { --depth_; return dom_.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t pos, const std::string& tok, const Exception& ex) {
        return dom_.parse_error(pos, tok, ex);
    }

    bool failed() const { return too_deep_ || dom_.is_errored(); }

  private:
    bool enter() {
        if (++depth_ > max_depth_) {
            too_deep_ = true;
            return false;
        }
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int max_depth_;
    int depth_ = 0;
    bool too_deep_ = false;
};

}  // namespace

std::optional<Json> read_json(std::string_view text, int max_depth) {
    try {
        Json root;
        DepthLimitedSax sax(root, max_depth);
        const bool ok = Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json, true);
        if (!ok || sax.failed()) return std::nullopt;
        return root;
    } catch (const std::exception&) {
        return std::nullopt;  // e.g. out of memory on an absurd document
    }
}

}  // namespace eng
