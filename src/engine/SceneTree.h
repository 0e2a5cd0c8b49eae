#pragma once
// The scene tree and its frame: input, physics, due timers, animation, process, group calls, frees.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace eng {

class Canvas;
class Audio;
class PhysicsWorld;
class UiInput;

using TimerId = uint64_t;

struct TimerOptions {
    bool repeat = false;
    bool process_when_paused = false;
};

class SceneTree {
public:
    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Node* root() { return root_.get(); }
    // First node of that name anywhere in the tree (depth-first).
    Node* find_node(const std::string& name) const;

    // One frame of dt seconds of virtual time.
    void step(double dt);
    double time() const { return time_; }         // virtual seconds since the tree began
    uint64_t frame_count() const { return frames_; }

    bool paused() const { return paused_; }
    void set_paused(bool p) { paused_ = p; }

    // Deferred call by method name to every member, delivered at the end of the frame in issue order.
    // Members are taken now; members freed (or queued for freeing) meanwhile are skipped.
    void call_group(const std::string& group, const std::string& method, Args args = {});
    void call_group(GroupMethod method, Args args = {}) { call_group(method.group.name, method.name, std::move(args)); }
    // Deferred call to one node, delivered in the same queue.
    void call_deferred(Node* target, const std::string& method, Args args = {});
    // Deferred closure, delivered in the same queue.
    void call_deferred(const Owner& owner, std::function<void()> fn);
    std::vector<Node*> nodes_in_group(const std::string& group) const;
    std::vector<Node*> nodes_in_group(Group group) const { return nodes_in_group(std::string(group.name)); }
    Node* first_in_group(const std::string& group) const;
    size_t group_size(const std::string& group) const;

    // Every delivered call: group (empty for a direct deferred call), method, target, arguments.
    using TraceHook = std::function<void(const std::string& group, const std::string& method, Node* target,
                                         const Args& args)>;
    void set_trace(TraceHook hook) { trace_ = std::move(hook); }
    // A group call that members of the group receive but none of them binds: a misspelt method does
    // nothing, so it is reported when issued. Debug builds log it to stderr; a hook (tests set one)
    // takes the report instead.
    using UnboundHook = std::function<void(const std::string& group, const std::string& method)>;
    void set_unbound_call_hook(UnboundHook hook) { unbound_ = std::move(hook); }

    // Timers and waits: run fn after `seconds` of tree time unless the owner ended first.
    // Due timers run in the order they were started. A repeating timer keeps its phase.
    TimerId start_timer(const Owner& owner, double seconds, std::function<void()> fn, TimerOptions opt = {});
    TimerId wait(const Owner& owner, double seconds, std::function<void()> fn) {
        return start_timer(owner, seconds, std::move(fn));
    }
    void stop_timer(TimerId id);
    bool timer_active(TimerId id) const;
    double timer_left(TimerId id) const;  // 0 when not active
    size_t active_timer_count() const;

    // Work posted from other threads; drained on the main thread at the start of each frame.
    void post_to_main(std::function<void()> fn);

    // Physics bodies of this tree; stepped after the physics callbacks of each frame.
    PhysicsWorld& physics() { return *physics_; }
    double physics_dt() const { return physics_dt_; }  // the step of the frame being run

    // Music and sound effects. Silent (but switchable) until the window opens a device.
    Audio& audio() { return *audio_; }

    // Taps through ImGui's input and the widgets of the last UI frame (see engine/UiInput.h).
    UiInput& ui_input() { return *ui_input_; }

    // Drawing surface of the window; null headless, where nothing is drawn.
    Canvas* canvas = nullptr;

    // The layer above every screen: a child of the root that outlives scene changes and is drawn
    // (and given its ImGui pass) after everything else. Toasts and the fade overlay live here.
    Node* overlay() const { return overlay_.get(); }

    // The current screen: a child of the root, replaced by change_scene.
    Node* current_scene() const { return current_.get(); }
    // Makes `scene` the current screen at once; the old one is freed at the end of the frame.
    Node* change_scene_to(std::unique_ptr<Node> scene);
    // Screens by path ("asset/login/Login"): registered factories, built on change_scene(path).
    using SceneFactory = std::function<std::unique_ptr<Node>()>;
    void register_scene(const std::string& path, SceneFactory factory);
    bool has_scene(const std::string& path) const { return scenes_.count(path) != 0; }
    std::unique_ptr<Node> instance_scene(const std::string& path) const;  // null for an unknown path
    // False (and nothing changes) for an unknown path.
    bool change_scene(const std::string& path);
    // Every change of screen, with the new screen (App prints them headless).
    std::function<void(Node*)> on_scene_changed;

    // Leaving the game. The window's close button calls on_quit_request when set (the game saves,
    // then calls quit), else quits at once. The app loop ends after the frame in which quit was called.
    std::function<void()> on_quit_request;
    void quit(int code = 0) { quit_code_ = code; quitting_ = true; }
    bool quitting() const { return quitting_; }
    int quit_code() const { return quit_code_; }
    // PNG files to write from the next frame the window draws (test flags); headless: dropped.
    std::vector<std::string> screenshot_requests;
    // The window lost (false) or regained (true) the focus; a phone build's pause is the same event.
    std::function<void(bool)> on_focus_changed;

    // Input hook run first in each frame (the window routes SDL events here).
    std::function<void()> on_input;

    // Called for every node that enters or leaves the tree (UI host, physics use it).
    std::function<void(Node*)> on_node_entered;
    std::function<void(Node*)> on_node_exiting;

private:
    friend class Node;
    void register_group(Node* n, const std::string& group);
    void unregister_group(Node* n, const std::string& group);
    void queue_free(Node* n);
    void run_timers();
    void flush_calls();
    void flush_frees();
    template <class F>
    void each_in_phase(int phase, F&& f);
    void rebuild_phases();

    // One issued call, shared by the queued deliveries to each member.
    struct CallHead {
        std::string group;
        std::string method;
        Args args;
    };
    struct Call {
        std::shared_ptr<const CallHead> head;  // null for closures
        NodeRef target;
        std::weak_ptr<char> owner;       // for closures
        std::function<void()> closure;
    };
    struct Timer {
        TimerId id;
        std::weak_ptr<char> owner;
        double left;      // seconds until due
        double interval;
        TimerOptions opt;
        std::function<void()> fn;
    };

    std::unique_ptr<Node> root_;
    NodeRef overlay_;
    NodeRef current_;
    std::map<std::string, SceneFactory> scenes_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<UiInput> ui_input_;
    double physics_dt_ = 0;
    bool quitting_ = false;
    int quit_code_ = 0;
    std::map<std::string, std::vector<Node*>> groups_;
    // Per phase, the nodes with work in it in depth-first order, rebuilt when the tree changed; and
    // the nodes that left the tree during a walk (a node is always taken out of the tree before it
    // can be destroyed).
    std::vector<Node*> phase_nodes_[3];
    bool phases_dirty_ = true;
    std::vector<Node*> walk_exited_;
    std::vector<Node*> walk_stack_;
    bool walking_ = false;
    std::deque<Call> calls_;
    std::vector<NodeRef> frees_;
    std::vector<Timer> timers_;  // kept in start order
    TimerId next_timer_ = 1;
    TraceHook trace_;
    UnboundHook unbound_;
    double time_ = 0;
    uint64_t frames_ = 0;
    double run_timers_dt_ = 0;
    bool paused_ = false;
    std::mutex main_mu_;
    std::vector<std::function<void()>> main_queue_;
};

}  // namespace eng
