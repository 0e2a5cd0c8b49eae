#pragma once
// Arguments of calls by method name (group calls, bound methods). Copied when a call is issued.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

using json = nlohmann::ordered_json;

class Node;

// Lifetime token shared by everything that may outlive an owner (timers, waits, signal slots, handles).
class Owner {
public:
    Owner() : life_(std::make_shared<char>(0)) {}
    Owner(const Owner&) : life_(std::make_shared<char>(0)) {}
    Owner& operator=(const Owner&) { return *this; }
    virtual ~Owner() = default;
    std::weak_ptr<char> life() const { return life_; }
    // Drops every wait, timer and slot held for this owner without running them.
    void drop_owned() { life_ = std::make_shared<char>(0); }

private:
    std::shared_ptr<char> life_;
};

// A checked handle to a node: empty once the node is destroyed.
class NodeRef {
public:
    NodeRef() = default;
    explicit NodeRef(Node* n);
    Node* get() const { return life_.expired() ? nullptr : node_; }
    template <class T> T* as() const { return dynamic_cast<T*>(get()); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const NodeRef& o) const { return get() == o.get(); }

private:
    Node* node_ = nullptr;
    std::weak_ptr<char> life_;
};

using Value = std::variant<std::monostate, bool, int64_t, double, std::string, json, NodeRef>;
using Args = std::vector<Value>;

// Lenient accessors: a missing or differently typed argument gives the fallback.
double arg_num(const Args& a, size_t i, double fallback = 0.0);
int64_t arg_int(const Args& a, size_t i, int64_t fallback = 0);
bool arg_bool(const Args& a, size_t i, bool fallback = false);
std::string arg_str(const Args& a, size_t i, const std::string& fallback = "");
json arg_json(const Args& a, size_t i);
Node* arg_node(const Args& a, size_t i);

// Text form for traces and logs.
std::string to_string(const Value& v);

}  // namespace eng
