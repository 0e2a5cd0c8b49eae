#pragma once
// A timer that lives in the tree as a node: freed (or removed) with its screen, it never fires again.
#include "engine/Node.h"
#include "engine/SceneTree.h"
#include "engine/Signal.h"

namespace eng {

class Timer : public Node {
public:
    explicit Timer(std::string name = "Timer", double wait_time = 1.0, bool one_shot = false, bool autostart = false)
        : Node(std::move(name)), wait_time(wait_time), one_shot(one_shot), autostart(autostart) {}

    double wait_time;  // seconds
    bool one_shot;
    bool autostart;    // starts when the node enters the tree

    // Starts (or restarts) the countdown; seconds > 0 replaces wait_time. Needs the node in a tree.
    void start(double seconds = -1);
    void stop();
    bool is_stopped() const;
    double time_left() const;

    // Emitted on every expiry (once for a one-shot timer). Slots belong to their owners.
    Signal<> timeout;

    void _ready() override;
    void _exit_tree() override;

private:
    void fire();
    TimerId id_ = 0;
    Owner run_;  // ends the running countdown on stop/restart without touching the node's own slots
};

}  // namespace eng
