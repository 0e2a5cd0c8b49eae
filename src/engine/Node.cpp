/*
 * Keeps a tree of owned nodes in step with the SceneTree it hangs in, and works out positions and
 * scales down the 2D part of it. A parent owns its children through children_, while parent_ and
 * tree_ are plain back pointers. Adding a child under a node with a tree sends enter_tree() down
 * the whole branch, and removing it sends exit_tree() down the same way. Group names stay in the
 * node, so they are registered again on each entry.
 */
#include "engine/Node.h"

#include <algorithm>

#include "engine/SceneTree.h"

namespace eng {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Children go first so that they still see their parent while leaving.
    while (!children_.empty()) children_.pop_back();
    // exit_tree() clears tree_, so this runs only for a node destroyed while still in the tree,
    // whose pointer must leave the groups.
    if (tree_) {
        for (auto& g : groups_) tree_->unregister_group(this, g);
    }
}

Node* Node::add_child(std::unique_ptr<Node> child) {
    Node* c = child.get();
    c->parent_ = this;
    children_.push_back(std::move(child));
    // Entering comes last, so the hooks already find the parent set and the child in children_.
    if (tree_) c->enter_tree(tree_);
    return c;
}

// Hands ownership back to the caller, or null when `child` is not a direct child. During
// exit_tree() the node still has its parent_, though children_ no longer holds it.
std::unique_ptr<Node> Node::remove_child(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& p) { return p.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> out = std::move(*it);
    children_.erase(it);
    if (out->tree_) out->exit_tree();
    out->parent_ = nullptr;
    return out;
}

void Node::move_child_to_front(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& p) { return p.get() == child; });
    if (it == children_.end()) return;
    std::unique_ptr<Node> keep = std::move(*it);
    children_.erase(it);
    children_.push_back(std::move(keep));
    if (tree_) tree_->phases_dirty_ = true;  // the walks go in drawing order
}

Node* Node::get_child(const std::string& name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Depth first: a match deep under the first child wins over a second child of that name. The node
// itself is not tested.
Node* Node::find_node(const std::string& name, bool recursive) const {
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (recursive) {
            if (Node* f = c->find_node(name, true)) return f;
        }
    }
    return nullptr;
}

void Node::queue_free() {
    if (queued_free_) return;
    queued_free_ = true;
    // Outside a tree only the flag is set; enter_tree() passes the request on later.
    if (tree_) {
        tree_->queue_free(this);
    }
}

void Node::add_to_group(const std::string& group) {
    // One entry per name, so the single erase in remove_from_group() is enough.
    if (is_in_group(group)) return;
    groups_.push_back(group);
    if (tree_) tree_->register_group(this, group);
}

void Node::remove_from_group(const std::string& group) {
    auto it = std::find(groups_.begin(), groups_.end(), group);
    if (it == groups_.end()) return;
    groups_.erase(it);
    if (tree_) tree_->unregister_group(this, group);
}

bool Node::is_in_group(const std::string& group) const {
    return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

void Node::bind(const std::string& method, std::function<void(const Args&)> fn) { methods_[method] = std::move(fn); }

bool Node::has_method(const std::string& method) const { return methods_.count(method) != 0; }

bool Node::call(const std::string& method, const Args& args) {
    auto it = methods_.find(method);
    if (it == methods_.end()) return false;
    auto fn = it->second;  // the method may rebind itself
    fn(args);
    return true;
}

bool Node::can_process() const {
    if (!tree_ || !tree_->paused()) return true;
    // The nearest node set to Process or Stop decides, starting with this one. With neither set
    // here, a Process parent under a Stop grandparent gives true.
    for (const Node* n = this; n; n = n->parent_) {
        if (n->pause_mode == PauseMode::Process) return true;
        if (n->pause_mode == PauseMode::Stop) return false;
    }
    return false;
}

bool Node::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible) return false;
    return true;
}

void Node::no_work_in(int phase) {
    // Phase 2 sets the bit worth 4; the cast drops phases above 7.
    idle_phases_ |= uint8_t(1u << phase);
    if (tree_) tree_->phases_dirty_ = true;
}

void Node::enter_tree(SceneTree* tree) {
    tree_ = tree;
    tree->phases_dirty_ = true;
    for (auto& g : groups_) tree->register_group(this, g);
    if (queued_free_) tree->queue_free(this);
    _enter_tree();
    if (tree->on_node_entered) tree->on_node_entered(this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->enter_tree(tree);
    // Children are ready before their parent, and a node that leaves and enters again does not get
    // a second _ready().
    if (!ready_done_) {
        ready_done_ = true;
        _ready();
    }
}

// Children leave first, and tree_ is cleared last because the hooks and the group removal still
// need it.
void Node::exit_tree() {
    for (auto& c : children_) c->exit_tree();
    _exit_tree();
    if (tree_->on_node_exiting) tree_->on_node_exiting(this);
    if (tree_->walking_) tree_->walk_exited_.push_back(this);
    tree_->phases_dirty_ = true;
    for (auto& g : groups_) tree_->unregister_group(this, g);
    tree_ = nullptr;
}

const Node2D* Node2D::parent_2d() const {
    // Plain nodes in between are skipped, so they neither move nor scale what is below them.
    for (const Node* p = parent(); p; p = p->parent())
        if (p->is_2d_) return static_cast<const Node2D*>(p);
    return nullptr;
}

void Node2D::global_transform(Vec2* scale_out, Vec2* position_out) const {
    // The chain from this node up, then the same products and sums as a parent-first recursion
    // would make, top down (so the figures are the same to the last bit).
    constexpr int kMax = 64;
    const Node2D* chain[kMax];
    int n = 0;
    for (const Node2D* q = this; q && n < kMax; q = q->parent_2d()) chain[n++] = q;
    Vec2 s{1, 1}, p;
    int top = n - 1;
    // The array is full and ancestors remain: their combined transform comes from a recursive
    // call, and the topmost stored node is applied to it here.
    if (n == kMax && chain[top]->parent_2d()) {
        chain[top]->parent_2d()->global_transform(&s, &p);  // deeper than any real scene
        Vec2 ps = s;
        s = {ps.x * chain[top]->scale.x, ps.y * chain[top]->scale.y};
        p = p + Vec2{chain[top]->position.x * ps.x, chain[top]->position.y * ps.y};
    } else {
        s = {s.x * chain[top]->scale.x, s.y * chain[top]->scale.y};
        p = chain[top]->position;
    }
    for (int i = top - 1; i >= 0; --i) {
        const Node2D* c = chain[i];
        // Position uses the scale from above, before this node's own is multiplied in. Under a
        // parent at x 10 with scale 2, a child at x 5 with scale 3 lands at 20 with scale 6.
        p = p + Vec2{c->position.x * s.x, c->position.y * s.y};
        s = {s.x * c->scale.x, s.y * c->scale.y};
    }
    if (scale_out) *scale_out = s;
    if (position_out) *position_out = p;
}

Vec2 Node2D::global_scale() const {
    Vec2 s;
    global_transform(&s, nullptr);
    return s;
}

Vec2 Node2D::global_position() const {
    Vec2 p;
    global_transform(nullptr, &p);
    return p;
}

void Node2D::set_global_position(const Vec2& g) {
    const Node2D* p = parent_2d();
    if (!p) {
        position = g;
        return;
    }
    Vec2 s, o;
    p->global_transform(&s, &o);
    // Undoes the parent's transform: with the parent at x 10 and scale 2, a target of 20 gives a
    // local 5. A zero scale divides by 1 instead.
    position = {(g.x - o.x) / (s.x ? s.x : 1), (g.y - o.y) / (s.y ? s.y : 1)};
}

}  // namespace eng
