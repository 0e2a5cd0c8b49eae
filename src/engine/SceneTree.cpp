#include "engine/SceneTree.h"

#include <algorithm>

#include "engine/Audio.h"
#include "engine/Physics.h"

namespace eng {

SceneTree::SceneTree()
    : root_(std::make_unique<Node>("root")),
      physics_(std::make_unique<PhysicsWorld>()),
      audio_(std::make_unique<Audio>()) {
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
    if (Node* old = current_.get()) old->queue_free();
    if (!scene) {
        current_ = NodeRef();
        return nullptr;
    }
    Node* n = root_->add_child(std::move(scene));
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
    auto scene = instance_scene(path);
    if (!scene) return false;
    change_scene_to(std::move(scene));
    return true;
}

Node* SceneTree::find_node(const std::string& name) const {
    if (root_->name() == name) return root_.get();
    return root_->find_node(name, true);
}

template <class F>
void SceneTree::each_node(F&& f) {
    // Snapshot by handle: callbacks may add or free nodes.
    std::vector<NodeRef> all;
    std::vector<Node*> stack{root_.get()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        all.push_back(n->ref());
        for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) stack.push_back(it->get());
    }
    for (auto& r : all) {
        Node* n = r.get();
        if (n && n->is_inside_tree() && !n->is_queued_for_deletion() && n->can_process()) f(n);
    }
}

void SceneTree::step(double dt) {
    {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard<std::mutex> lk(main_mu_);
            work.swap(main_queue_);
        }
        for (auto& w : work) w();
    }
    if (on_input) on_input();
    physics_dt_ = dt;
    each_node([&](Node* n) { n->_physics_process(dt); });
    physics_->step();
    time_ += dt;
    run_timers_dt_ = dt;
    run_timers();
    each_node([&](Node* n) { n->_animate(dt); });
    each_node([&](Node* n) { n->_process(dt); });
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
    // One queued call per member keeps the snapshot; the arguments are shared by copy.
    for (Node* m : members) calls_.push_back(Call{group, method, m->ref(), args, {}, nullptr});
}

void SceneTree::call_deferred(Node* target, const std::string& method, Args args) {
    if (!target) return;
    calls_.push_back(Call{"", method, target->ref(), std::move(args), {}, nullptr});
}

void SceneTree::call_deferred(const Owner& owner, std::function<void()> fn) {
    calls_.push_back(Call{"", "", NodeRef(), {}, owner.life(), std::move(fn)});
}

void SceneTree::flush_calls() {
    // Calls issued during delivery are appended and delivered in this same pass.
    while (!calls_.empty()) {
        Call c = std::move(calls_.front());
        calls_.pop_front();
        if (c.closure) {
            if (!c.owner.expired()) c.closure();
            continue;
        }
        Node* n = c.target.get();
        if (!n || n->is_queued_for_deletion() || !n->has_method(c.method)) continue;
        if (trace_) trace_(c.group, c.method, n, c.args);
        n->call(c.method, c.args);
    }
}

void SceneTree::queue_free(Node* n) { frees_.push_back(n->ref()); }

void SceneTree::flush_frees() {
    while (!frees_.empty()) {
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
        if (t.left > 1e-9) continue;
        if (t.opt.repeat && t.interval > 0) {
            // Index access: a callback may start timers and grow the vector.
            for (int guard = 0; guard < 1000; ++guard) {
                timers_[i].left += timers_[i].interval;
                auto fn = timers_[i].fn;
                fn();
                if (!timers_[i].fn || timers_[i].owner.expired() || timers_[i].left > 1e-9) break;
            }
        } else {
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
    std::lock_guard<std::mutex> lk(main_mu_);
    main_queue_.push_back(std::move(fn));
}

}  // namespace eng
