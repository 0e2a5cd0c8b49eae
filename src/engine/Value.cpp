/*
 * Reads loosely typed call arguments back as the type a callee wants, and turns them into text for
 * traces. The accessors check the index first, then try the variant's alternatives, so a short or
 * mistyped argument list yields the fallback instead of throwing. Integer and boolean reads try
 * their exact type before sharing the numeric conversion.
 */
#include "engine/Value.h"

#include "engine/Node.h"

namespace eng {

// A null node leaves an empty weak pointer, which counts as expired, so get() returns null for it
// too.
NodeRef::NodeRef(Node* n) : node_(n), life_(n ? n->life() : std::weak_ptr<char>()) {}

double arg_num(const Args& a, size_t i, double fallback) {
    if (i >= a.size()) return fallback;
    const Value& v = a[i];
    if (auto p = std::get_if<double>(&v)) return *p;
    if (auto p = std::get_if<int64_t>(&v)) return static_cast<double>(*p);
    if (auto p = std::get_if<bool>(&v)) return *p ? 1.0 : 0.0;
    if (auto p = std::get_if<json>(&v); p && p->is_number()) return p->get<double>();
    return fallback;
}

int64_t arg_int(const Args& a, size_t i, int64_t fallback) {
    if (i >= a.size()) return fallback;
    // Returned directly because a detour through double would round values beyond 2^53; a double
    // argument of 2.9 is truncated to 2.
    if (auto p = std::get_if<int64_t>(&a[i])) return *p;
    return static_cast<int64_t>(arg_num(a, i, static_cast<double>(fallback)));
}

bool arg_bool(const Args& a, size_t i, bool fallback) {
    if (i >= a.size()) return fallback;
    if (auto p = std::get_if<bool>(&a[i])) return *p;
    // arg_num accepts only JSON numbers, so a JSON boolean has to be caught here.
    if (auto p = std::get_if<json>(&a[i]); p && p->is_boolean()) return p->get<bool>();
    return arg_num(a, i, fallback ? 1.0 : 0.0) != 0.0;
}

std::string arg_str(const Args& a, size_t i, const std::string& fallback) {
    if (i >= a.size()) return fallback;
    if (auto p = std::get_if<std::string>(&a[i])) return *p;
    if (auto p = std::get_if<json>(&a[i]); p && p->is_string()) return p->get<std::string>();
    return fallback;
}

json arg_json(const Args& a, size_t i) {
    if (i >= a.size()) return json();
    const Value& v = a[i];
    if (auto p = std::get_if<json>(&v)) return *p;
    if (auto p = std::get_if<double>(&v)) return *p;
    if (auto p = std::get_if<int64_t>(&v)) return *p;
    if (auto p = std::get_if<bool>(&v)) return *p;
    if (auto p = std::get_if<std::string>(&v)) return *p;
    return json();
}

Node* arg_node(const Args& a, size_t i) {
    if (i >= a.size()) return nullptr;
    if (auto p = std::get_if<NodeRef>(&a[i])) return p->get();
    return nullptr;
}

std::string to_string(const Value& v) {
    struct V {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int64_t n) const { return std::to_string(n); }
        // Going through JSON keeps the types apart: the double 2.0 prints as 2.0, the integer 2 as
        // 2, and strings come out quoted and escaped.
        std::string operator()(double d) const { return json(d).dump(); }
        std::string operator()(const std::string& s) const { return json(s).dump(); }
        std::string operator()(const json& j) const { return j.dump(); }
        std::string operator()(const NodeRef& r) const {
            Node* n = r.get();
            return n ? "<" + n->name() + ">" : "<freed>";
        }
    };
    return std::visit(V{}, v);
}

}  // namespace eng
