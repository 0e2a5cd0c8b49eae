/*
 * Runs a countdown through the tree's timer service and emits timeout when it expires; id_ is 0
 * while no countdown is held.
 */
#include "engine/Timer.h"

namespace eng {

void Timer::start(double seconds) {
    if (seconds > 0) wait_time = seconds;
    // Comes before the checks, so a restart never leaves two countdowns, and a start that cannot
    // run still ends the old one.
    stop();
    if (!tree() || wait_time <= 0) return;
    // Runs while the tree is paused only when this node processes when paused.
    bool when_paused = false;
    // The nearest node with Process or Stop decides, beginning with this one. It is read once, so
    // a later change of pause_mode counts from the next start.
    for (const Node* n = this; n; n = n->parent()) {
        if (n->pause_mode == PauseMode::Process) { when_paused = true; break; }
        if (n->pause_mode == PauseMode::Stop) break;
    }
    TimerOptions opt;
    opt.repeat = !one_shot;
    opt.process_when_paused = when_paused;
    id_ = tree()->start_timer(run_, wait_time, [this] { fire(); }, opt);
}

void Timer::stop() {
    if (id_ && tree()) tree()->stop_timer(id_);
    run_.drop_owned();
    id_ = 0;
}

bool Timer::is_stopped() const { return !id_ || !tree() || !tree()->timer_active(id_); }

double Timer::time_left() const { return is_stopped() ? 0.0 : tree()->timer_left(id_); }

void Timer::fire() {
    // Cleared before the emit, so a slot that restarts this timer keeps its new id.
    if (one_shot) id_ = 0;
    if (is_queued_for_deletion()) return;
    timeout.emit();
}

void Timer::_ready() {
    if (autostart) start();
}

void Timer::_exit_tree() { stop(); }

}  // namespace eng
