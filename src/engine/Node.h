#pragma once
// Scene-tree node: parent and children, names, groups, methods callable by name, per-frame callbacks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Group.h"
#include "engine/Value.h"

namespace eng {

class SceneTree;

struct Vec2 {
    double x = 0, y = 0;
    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(double k) const { return {x * k, y * k}; }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
};

enum class PauseMode { Inherit, Stop, Process };

class Node : public Owner {
public:
    explicit Node(std::string name = "");
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }

    Node* parent() const { return parent_; }
    SceneTree* tree() const { return tree_; }
    bool is_inside_tree() const { return tree_ != nullptr; }
    NodeRef ref() { return NodeRef(this); }

    // Takes ownership; enters the tree (and runs _ready once) when the parent is inside one.
    Node* add_child(std::unique_ptr<Node> child);
    template <class T, class... A>
    T* make_child(A&&... args) {
        return static_cast<T*>(add_child(std::make_unique<T>(std::forward<A>(args)...)));
    }
    // Detaches a child and hands it back (it leaves the tree).
    std::unique_ptr<Node> remove_child(Node* child);
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    size_t child_count() const { return children_.size(); }
    void move_child_to_front(Node* child);  // drawn last, over its siblings

    Node* get_child(const std::string& name) const;                   // direct child by name
    Node* find_node(const std::string& name, bool recursive = true) const;  // depth-first
    template <class T>
    T* find(const std::string& name) const { return dynamic_cast<T*>(find_node(name)); }

    // Freed at the end of the frame; groups stop delivering to it at once.
    void queue_free();
    bool is_queued_for_deletion() const { return queued_free_; }

    void add_to_group(const std::string& group);
    void add_to_group(Group group) { add_to_group(std::string(group.name)); }
    void remove_from_group(const std::string& group);
    void remove_from_group(Group group) { remove_from_group(std::string(group.name)); }
    bool is_in_group(const std::string& group) const;
    const std::vector<std::string>& groups() const { return groups_; }

    // Methods callable by name (group calls, deferred calls).
    void bind(const std::string& method, std::function<void(const Args&)> fn);
    void bind(GroupMethod method, std::function<void(const Args&)> fn) { bind(std::string(method.name), std::move(fn)); }
    bool has_method(const std::string& method) const;
    // Calls a bound method now; false when the node has no such method.
    bool call(const std::string& method, const Args& args = {});

    PauseMode pause_mode = PauseMode::Inherit;
    bool can_process() const;  // false while the tree is paused, unless this node processes when paused
    bool visible = true;
    bool is_visible_in_tree() const;

    // Frame callbacks, in frame order: physics, animation, process. The defaults do nothing and tell
    // the tree so, which then leaves the node out of that phase's walk: an override never calls them.
    virtual void _ready() {}
    virtual void _enter_tree() {}
    virtual void _exit_tree() {}
    virtual void _physics_process(double) { no_work_in(kPhysicsPhase); }
    virtual void _animate(double) { no_work_in(kAnimatePhase); }
    virtual void _process(double) { no_work_in(kProcessPhase); }
    // Drawing (window only). The default draws nothing; children are drawn after their parent.
    virtual void _draw() {}
    // ImGui pass for screens (window only).
    virtual void _gui() {}

    static constexpr int kPhysicsPhase = 0, kAnimatePhase = 1, kProcessPhase = 2;

protected:
    // Set by Node2D, so that the parent chain is walked without a cast per ancestor.
    bool is_2d_ = false;

private:
    friend class SceneTree;
    friend class Node2D;
    void enter_tree(SceneTree* tree);
    void exit_tree();
    void no_work_in(int phase);

    std::string name_;
    Node* parent_ = nullptr;
    SceneTree* tree_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::string> groups_;
    std::unordered_map<std::string, std::function<void(const Args&)>> methods_;
    bool queued_free_ = false;
    bool ready_done_ = false;
    uint8_t idle_phases_ = 0;  // bit per phase whose callback is the default
};

// A node with a place on screen: position relative to its parent's, scale, tint, z order.
class Node2D : public Node {
public:
    explicit Node2D(std::string name = "") : Node(std::move(name)) { is_2d_ = true; }
    Vec2 position;
    Vec2 scale{1, 1};
    double rotation = 0;  // radians
    double modulate_alpha = 1.0;
    int z_index = 0;
    Vec2 global_scale() const;
    Vec2 global_position() const;
    void set_global_position(const Vec2& p);

private:
    const Node2D* parent_2d() const;
    // The global scale and position, computed from the top of the 2D chain down.
    void global_transform(Vec2* scale_out, Vec2* position_out) const;
};

}  // namespace eng
