/*
 * Runs the frame and holds the work that waits for a point in it: posted functions, timers, queued
 * calls and frees. Callbacks for physics, animation and process walk cached per-phase node lists,
 * while queued calls and frees wait until those walks are over. Queues hold nodes by handle and
 * owners by weak reference, so an entry whose target has died is dropped. The phase lists and the
 * group table hold raw pointers instead, and rely on a node being taken out before it is
 * destroyed.
 */
#include "engine/SceneTree.h"

#include <algorithm>
#include <cstdio>

#include "engine/Audio.h"
#include "engine/UiInput.h"
#include "engine/Physics.h"

namespace eng {

SceneTree::SceneTree()
    : root_(std::make_unique<Node>("root")),
      physics_(std::make_unique<PhysicsWorld>()),
      audio_(std::make_unique<Audio>()),
      ui_input_(std::make_unique<UiInput>()) {
    root_->enter_tree(this);
    auto ov = std::make_unique<Node>("OverlayLayer");
    ov->pause_mode = PauseMode::Process;
    overlay_ = NodeRef(root_->add_child(std::move(ov)));
}

SceneTree::~SceneTree() {
    // Destroy the tree before the group table it unregisters from; no contact events while leaving.
    physics_->clear();
    root_->exit_tree();
    root_.reset();
}

Node* SceneTree::change_scene_to(std::unique_ptr<Node> scene) {
    // The old screen is only queued, so code running inside it can finish after asking for the
    // change; until the frees run, both screens are children of the root.
    if (Node* old = current_.get()) old->queue_free();
    if (!scene) {
        current_ = NodeRef();
        return nullptr;
    }
    Node* n = root_->add_child(std::move(scene));
    // Set after add_child returns, so current_scene() still gives the previous screen while the
    // new one runs _ready.
    current_ = NodeRef(n);
    if (on_scene_changed) on_scene_changed(n);
    return n;
}

void SceneTree::register_scene(const std::string& path, SceneFactory factory) { scenes_[path] = std::move(factory); }

std::unique_ptr<Node> SceneTree::instance_scene(const std::string& path) const {
    auto it = scenes_.find(path);
    if (it == scenes_.end() || !it->second) return nullptr;
    return it->second();
}

bool SceneTree::change_scene(const std::string& path) {
    // The scene is built before anything is touched, so an unknown path or a factory that returns
    // null leaves the current screen in place.
    auto scene = instance_scene(path);
    if (!scene) return false;
    change_scene_to(std::move(scene));
    return true;
}

Node* SceneTree::find_node(const std::string& name) const {
    if (root_->name() == name) return root_.get();
    return root_->find_node(name, true);
}

void SceneTree::rebuild_phases() {
    for (auto& v : phase_nodes_) v.clear();
    walk_stack_.clear();
    walk_stack_.push_back(root_.get());
    while (!walk_stack_.empty()) {
        Node* n = walk_stack_.back();
        walk_stack_.pop_back();
        for (int p = 0; p < 3; ++p)
            if (!(n->idle_phases_ & (1u << p))) phase_nodes_[p].push_back(n);
        const auto& ch = n->children();
        // Children are pushed last to first so that the first is popped first. A root with
        // children A and B, where A has a child A1, is listed as root, A, A1, B.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) walk_stack_.push_back(it->get());
    }
    phases_dirty_ = false;
}

template <class F>
void SceneTree::each_in_phase(int phase, F&& f) {
    // The list is taken as it stands when the phase begins: callbacks may add, move or free nodes.
    // Nodes added meanwhile wait for the next phase; nodes that leave the tree meanwhile are skipped
    // (they may be gone by then).
    if (phases_dirty_) rebuild_phases();
    std::vector<Node*> all;
    all.swap(phase_nodes_[phase]);
    walking_ = true;
    walk_exited_.clear();
    for (Node* n : all) {
        // Compares addresses only and must come before the first use of n, which may already point
        // to a destroyed node.
        if (!walk_exited_.empty() && std::find(walk_exited_.begin(), walk_exited_.end(), n) != walk_exited_.end())
            continue;
        if (n->is_queued_for_deletion() || (paused_ && !n->can_process())) continue;
        f(n);
    }
    walking_ = false;
    walk_exited_.clear();
    // Kept for the next frame unless the tree changed meanwhile (then rebuilt from the tree anyway).
    phase_nodes_[phase].swap(all);
}

void SceneTree::step(double dt) {
    {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard<std::mutex> lk(main_mu_);
            // Swapped out under the lock and run without it, so a posted function can itself call
            // post_to_main without deadlocking; what it posts waits for the next frame.
            work.swap(main_queue_);
        }
        for (auto& w : work) w();
    }
    if (on_input) on_input();
    physics_dt_ = dt;
    each_in_phase(Node::kPhysicsPhase, [&](Node* n) { n->_physics_process(dt); });
    physics_->step();
    // Advanced before the timers run, so a timer callback reads a time() that includes this frame.
    time_ += dt;
    run_timers_dt_ = dt;
    run_timers();
    each_in_phase(Node::kAnimatePhase, [&](Node* n) { n->_animate(dt); });
    each_in_phase(Node::kProcessPhase, [&](Node* n) { n->_process(dt); });
    // Calls go before frees, so a node that a delivered call queues for freeing goes in the same
    // frame. Calls issued while nodes are being freed wait for the next one.
    flush_calls();
    flush_frees();
    ++frames_;
}

void SceneTree::register_group(Node* n, const std::string& group) {
    auto& v = groups_[group];
    if (std::find(v.begin(), v.end(), n) == v.end()) v.push_back(n);
}

void SceneTree::unregister_group(Node* n, const std::string& group) {
    auto it = groups_.find(group);
    if (it == groups_.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), n), v.end());
}

std::vector<Node*> SceneTree::nodes_in_group(const std::string& group) const {
    std::vector<Node*> out;
    auto it = groups_.find(group);
    if (it == groups_.end()) return out;
    for (Node* n : it->second)
        if (!n->is_queued_for_deletion()) out.push_back(n);
    return out;
}

Node* SceneTree::first_in_group(const std::string& group) const {
    auto v = nodes_in_group(group);
    return v.empty() ? nullptr : v.front();
}

size_t SceneTree::group_size(const std::string& group) const { return nodes_in_group(group).size(); }

void SceneTree::call_group(const std::string& group, const std::string& method, Args args) {
    auto members = nodes_in_group(group);
    if (members.empty()) {
        return;
    }
#ifdef NDEBUG
    // With NDEBUG defined, the members are scanned only when a hook is there to take the report.
    const bool check = static_cast<bool>(unbound_);
#else
    const bool check = true;
#endif
    if (check && std::none_of(members.begin(), members.end(), [&](Node* m) { return m->has_method(method); })) {
        if (unbound_) unbound_(group, method);
        else std::fprintf(stderr, "heroidle: call %s.%s: no member of the group binds it\n", group.c_str(), method.c_str());
    }
    // One queued delivery per member keeps the snapshot; they share one copy of the arguments.
    auto head = std::make_shared<const CallHead>(CallHead{group, method, std::move(args)});
    for (Node* m : members) calls_.push_back(Call{head, m->ref(), {}, nullptr});
}

void SceneTree::call_deferred(Node* target, const std::string& method, Args args) {
    if (!target) return;
    calls_.push_back(Call{std::make_shared<const CallHead>(CallHead{"", method, std::move(args)}), target->ref(), {}, nullptr});
}

void SceneTree::call_deferred(const Owner& owner, std::function<void()> fn) {
    calls_.push_back(Call{nullptr, NodeRef(), owner.life(), std::move(fn)});
}

void SceneTree::flush_calls() {
    // Calls issued during delivery are appended and delivered in this same pass.
    while (!calls_.empty()) {
        // Taken off the queue before it runs, since delivery may append more calls. The loop ends
        // only when the queue is empty, so a method must not re-issue itself unconditionally.
        Call c = std::move(calls_.front());
        calls_.pop_front();
        if (c.closure) {
            if (!c.owner.expired()) c.closure();
            continue;
        }
        Node* n = c.target.get();
        if (!c.head || !n || n->is_queued_for_deletion() || !n->has_method(c.head->method)) continue;
        if (trace_) trace_(c.head->group, c.head->method, n, c.head->args);
        n->call(c.head->method, c.head->args);
    }
}

void SceneTree::queue_free(Node* n) { frees_.push_back(n->ref()); }

void SceneTree::flush_frees() {
    while (!frees_.empty()) {
        // Destroying a node may queue more frees, which form the next batch. If a parent and its
        // child are both queued, parent first, the child dies with the parent and its handle then
        // reads null.
        auto batch = std::move(frees_);
        frees_.clear();
        for (auto& r : batch) {
            Node* n = r.get();
            if (!n || !n->parent()) continue;
            n->parent()->remove_child(n);  // the returned owner deletes it here
        }
    }
}

TimerId SceneTree::start_timer(const Owner& owner, double seconds, std::function<void()> fn, TimerOptions opt) {
    TimerId id = next_timer_++;
    timers_.push_back(Timer{id, owner.life(), seconds, seconds, opt, std::move(fn)});
    return id;
}

void SceneTree::stop_timer(TimerId id) {
    // Only the function is cleared, because run_timers may be walking the vector by index; it
    // erases the entry at the end of its pass.
    for (auto& t : timers_)
        if (t.id == id) t.fn = nullptr;
}

bool SceneTree::timer_active(TimerId id) const {
    for (auto& t : timers_)
        if (t.id == id) return t.fn && !t.owner.expired();
    return false;
}

double SceneTree::timer_left(TimerId id) const {
    for (auto& t : timers_)
        if (t.id == id && t.fn && !t.owner.expired()) return std::max(0.0, t.left);
    return 0;
}

size_t SceneTree::active_timer_count() const {
    size_t n = 0;
    for (auto& t : timers_)
        if (t.fn && !t.owner.expired()) ++n;
    return n;
}

void SceneTree::run_timers() {
    const double dt = run_timers_dt_;
    // Timers started while running wait for the next frame.
    const size_t count = timers_.size();
    for (size_t i = 0; i < count && i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        if (!t.fn || t.owner.expired()) continue;
        if (paused_ && !t.opt.process_when_paused) continue;
        t.left -= dt;
        // The tolerance absorbs rounding: ten steps of 0.1 taken from 1.0 leave about 1.4e-16,
        // which has to count as due.
        if (t.left > 1e-9) continue;
        if (t.opt.repeat && t.interval > 0) {
            // Index access: a callback may start timers and grow the vector.
            for (int guard = 0; guard < 1000; ++guard) {
                timers_[i].left += timers_[i].interval;
                // Copied so that the function being run survives if the callback stops this timer
                // or makes the vector reallocate.
                auto fn = timers_[i].fn;
                fn();
                if (!timers_[i].fn || timers_[i].owner.expired() || timers_[i].left > 1e-9) break;
            }
        } else {
            // Moved out and cleared first, so the timer already counts as inactive inside its own
            // callback. A repeating timer with interval 0 also comes here and runs once.
            auto fn = std::move(t.fn);
            t.fn = nullptr;
            fn();
        }
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const Timer& t) { return !t.fn || t.owner.expired(); }),
                  timers_.end());
}

void SceneTree::post_to_main(std::function<void()> fn) {
    // Guards the queue against the swap in step; functions run in the order they were posted.
    std::lock_guard<std::mutex> lk(main_mu_);
    main_queue_.push_back(std::move(fn));
}

}  // namespace eng
