// Frame order and the delivery rules of group calls, waits and timers.
#include <gtest/gtest.h>

#include "engine/Physics.h"
#include "engine/SceneTree.h"
#include "engine/Timer.h"

using namespace eng;
using Log = std::vector<std::string>;

namespace {

// Checks the order of work within one step of the scene tree and what happens to calls, waits and
// timers whose nodes or owners go away. Nodes that write to a shared log stand in for game
// objects, and tests compare that log with the exact expected sequence. Group calls are queued
// when issued and delivered during a later step, so tests change groups, arguments or nodes in
// between. Timers are tied to an owner, either a node or a plain object, and advance only when the
// tree is stepped. Step lengths are chosen so that it is clear which countdowns have run out.
struct Phases : KinematicBody2D {
    Phases(std::string n, Log* log) : KinematicBody2D(std::move(n)), log(log) {
        // The constructor parameter hides the member of the same name, and the lambda captures
        // only this, so the member has to be written as this->log.
        bind("ping", [this](const Args& a) { this->log->push_back("call:" + name() + ":" + arg_str(a, 0)); });
    }
    void _physics_process(double) override { log->push_back("physics:" + name()); }
    void _animate(double) override { log->push_back("animate:" + name()); }
    void _process(double) override { log->push_back("process:" + name()); }
    Log* log;
};

// Logs nothing but delivered calls. It overrides no phase, so a test of group calls sees no
// physics, animate or process entries.
struct Probe : Node {
    Probe(std::string n, Log* log) : Node(std::move(n)), log(log) {
        bind("ping", [this](const Args& a) { this->log->push_back(name() + ":" + arg_str(a, 0)); });
    }
    Log* log;
};

}  // namespace

TEST(Frame, PhasesRunInTheFixedOrder) {
    SceneTree t;
    Log log;
    t.on_input = [&] { log.push_back("input"); };
    auto* a = t.root()->make_child<Phases>("a", &log);
    auto* b = t.root()->make_child<Phases>("b", &log);
    a->add_to_group("g");
    a->body_entered.connect(*a, [&](KinematicBody2D* o) { log.push_back("contact:a-" + o->name()); });
    // The bodies start far apart so that the contact begins in the second step. Overlapping from
    // the start would report it in the first step, whose log is thrown away.
    b->position = {1000, 0};
    t.step(1.0 / 60);  // no contact yet
    log.clear();
    b->position = {0, 0};
    t.post_to_main([&] { log.push_back("main-queue"); });
    // 0.01 s is shorter than the 1/60 s step, so the timer is due in the very next step. Its
    // callback issues a call to a and then frees a, so the call is already queued when its only
    // recipient is marked.
    t.wait(*a, 0.01, [&] {
        log.push_back("timer");
        t.call_group("g", "ping", {std::string("x")});
        a->queue_free();
    });
    t.step(1.0 / 60);
    EXPECT_EQ(log, (Log{"main-queue", "input", "physics:a", "physics:b", "contact:a-b", "timer", "animate:b",
                        "process:b"}))
        << "a is queued for freeing by the timer: no animate, process or group call reaches it";
    EXPECT_EQ(t.find_node("a"), nullptr);
}

TEST(Frame, GroupCallsKeepIssueOrderAndTheirMemberSnapshot) {
    SceneTree t;
    Log log;
    auto* a = t.root()->make_child<Probe>("a", &log);
    auto* b = t.root()->make_child<Probe>("b", &log);
    auto* c = t.root()->make_child<Probe>("c", &log);
    for (Node* n : {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(c)}) n->add_to_group("g");
    t.call_group("g", "ping", {std::string("1")});
    b->queue_free();               // freed before delivery: skipped
    c->remove_from_group("g");     // left after the call: still a recipient of the first call
    auto* d = t.root()->make_child<Probe>("d", &log);
    d->add_to_group("g");          // joined after the first call: only the second reaches it
    t.call_group("g", "ping", {std::string("2")});
    t.call_group("nobody", "ping", {std::string("3")});
    t.call_group("g", "missing_method");
    t.step(1.0 / 60);
    // Delivery goes call by call, and within a call in the order the members joined. The calls to
    // an empty group and to an unbound method leave no entry and do not disturb the others.
    EXPECT_EQ(log, (Log{"a:1", "c:1", "a:2", "d:2"}));
}

TEST(Frame, CallsIssuedDuringDeliveryAreDeliveredInTheSamePassAfterThoseWaiting) {
    SceneTree t;
    Log log;
    auto* a = t.root()->make_child<Probe>("a", &log);
    auto* b = t.root()->make_child<Probe>("b", &log);
    a->add_to_group("ga");
    b->add_to_group("gb");
    // The queue holds chain and waiting when this runs. It appends from-a and again behind them,
    // so waiting is delivered before again although both go to the same node.
    a->bind("chain", [&](const Args&) {
        log.push_back("a:chain");
        t.call_group("gb", "ping", {std::string("from-a")});
        b->queue_free();  // freed while its call waits: that call is skipped
        t.call_group("ga", "ping", {std::string("again")});
    });
    t.call_group("ga", "chain");
    t.call_group("ga", "ping", {std::string("waiting")});
    std::vector<std::string> trace;
    // The trace hook sees actual deliveries with group, method, node and first argument. The call
    // to the freed b is therefore missing from the trace as well as from the log.
    t.set_trace([&](const std::string& g, const std::string& m, Node* n, const Args& args) {
        trace.push_back(g + "." + m + "@" + n->name() + (args.empty() ? "" : "(" + to_string(args[0]) + ")"));
    });
    t.step(1.0 / 60);
    EXPECT_EQ(log, (Log{"a:chain", "a:waiting", "a:again"}));
    EXPECT_EQ(trace, (Log{"ga.chain@a", "ga.ping@a(\"waiting\")", "ga.ping@a(\"again\")"}));
    log.clear();
    t.step(1.0 / 60);
    EXPECT_TRUE(log.empty()) << "nothing is left over for the next frame";
}

TEST(Frame, GroupCallArgumentsAreCopiedAtIssue) {
    SceneTree t;
    Log log;
    auto* a = t.root()->make_child<Probe>("a", &log);
    a->add_to_group("g");
    json rec = {{"hp", 10}};
    a->bind("hurt", [&](const Args& args) { log.push_back(arg_json(args, 0).dump()); });
    t.call_group("g", "hurt", {rec});
    // The record changes between issue and delivery. The receiver must still see 10, so a caller
    // may reuse or edit its data right after the call.
    rec["hp"] = 99;
    t.step(1.0 / 60);
    EXPECT_EQ(log, (Log{"{\"hp\":10}"}));
}

TEST(Waits, OwnedWaitsAndTimersAreDroppedWithTheirOwner) {
    SceneTree t;
    Log log;
    auto* screen = t.root()->make_child<Node>("screen");
    auto* child = screen->make_child<Node>("child");
    Owner runtime;  // a battle runtime that is not a node
    t.wait(*screen, 0.05, [&] { log.push_back("screen-wait"); });
    t.wait(*child, 0.05, [&] { log.push_back("child-wait"); });
    // Due at 0.02 s and again at 0.04 s. The first step ends at 0.03 s and the second at 0.04 s,
    // which is where the two expected ticks come from.
    t.start_timer(*child, 0.02, [&] { log.push_back("child-tick"); }, {.repeat = true});
    t.wait(runtime, 0.05, [&] { log.push_back("runtime-wait"); });
    Owner kept;
    t.wait(kept, 0.05, [&] { log.push_back("kept-wait"); });
    t.step(0.03);
    EXPECT_EQ(log, (Log{"child-tick"}));
    // A queued node keeps its timers until the end of the step, while drop_owned cancels at once.
    // At 0.04 s the 0.05 s waits are not yet due, so those of the screen and its child are gone
    // before they could fire.
    screen->queue_free();    // the screen and its child end at the end of this frame
    runtime.drop_owned();    // the runtime is discarded
    t.step(0.01);
    t.step(0.05);
    EXPECT_EQ(log, (Log{"child-tick", "child-tick", "kept-wait"}))
        << "the child's repeating timer still ticked in the frame of queue_free; nothing after";
    // The kept wait has fired and the others were dropped with their owners, so no timer may
    // remain registered.
    EXPECT_EQ(t.active_timer_count(), 0u);
}

TEST(Waits, DueTimersRunInStartOrderAndRepeatingOnesKeepTheirPhase) {
    SceneTree t;
    Log log;
    Owner o;
    t.wait(o, 0.5, [&] { log.push_back("late"); });
    t.wait(o, 0.1, [&] { log.push_back("early"); });
    auto rep = t.start_timer(o, 0.25, [&] { log.push_back("tick@" + std::to_string(int(t.time() * 100 + 0.5))); },
                             {.repeat = true});
    // The 0.25 s timer comes due at 0.25 and 0.5 and fires twice in this step. Both callbacks read
    // the time at the end of the step, 0.6, hence tick@60 twice.
    t.step(0.6);  // a long frame: every due timer in start order, the repeating one catches up
    EXPECT_EQ(log, (Log{"late", "early", "tick@60", "tick@60"}));
    // The next due time stays on the original grid: 0.75 - 0.6 = 0.15. Restarting the countdown
    // from the moment of firing would leave 0.25.
    EXPECT_NEAR(t.timer_left(rep), 0.15, 1e-9);
}

TEST(Waits, PausedTreeHoldsTimersUnlessTheyRunWhenPaused) {
    SceneTree t;
    Log log;
    // The two flags after the wait time are one-shot and autostart.
    auto* normal = t.root()->make_child<Timer>("normal", 0.1, true, true);
    auto* ui = t.root()->make_child<Timer>("ui", 0.1, true, true);
    ui->pause_mode = PauseMode::Process;
    // The timer started itself on entering the tree, before its pause mode was set. Without this
    // second start, the running countdown would keep the old mode and stand still while paused.
    ui->start();  // options are taken when the countdown starts
    normal->timeout.connect(*normal, [&] { log.push_back("normal"); });
    ui->timeout.connect(*ui, [&] { log.push_back("ui"); });
    t.set_paused(true);
    // 12 steps are 0.2 s, twice the wait time, so a held timer is clearly told apart from a slow
    // one. Each timer is one-shot and so appears once in the log.
    for (int i = 0; i < 12; ++i) t.step(1.0 / 60);
    EXPECT_EQ(log, (Log{"ui"}));
    t.set_paused(false);
    for (int i = 0; i < 12; ++i) t.step(1.0 / 60);
    EXPECT_EQ(log, (Log{"ui", "normal"}));
}

TEST(TimerNode, OneShotRepeatRestartStopAndFree) {
    SceneTree t;
    Log log;
    auto* once = t.root()->make_child<Timer>("once", 0.5, true, true);
    auto* rep = t.root()->make_child<Timer>("rep", 0.25, false, false);
    once->timeout.connect(*once, [&] { log.push_back("once@" + std::to_string(t.frame_count())); });
    rep->timeout.connect(*rep, [&] { log.push_back("rep@" + std::to_string(t.frame_count())); });
    EXPECT_FALSE(once->is_stopped());
    EXPECT_TRUE(rep->is_stopped());
    rep->start();
    for (int i = 0; i < 60; ++i) t.step(1.0 / 60);  // frames 0..59
    // Frames count from 0, so 0.25 s or 15 steps ends on frame 14 and 0.5 s on frame 29. Both
    // timers are due on frame 29, and once comes first because it started first.
    EXPECT_EQ(log, (Log{"rep@14", "once@29", "rep@29", "rep@44", "rep@59"}));
    EXPECT_TRUE(once->is_stopped());
    EXPECT_FALSE(rep->is_stopped());
    // The timer has just fired on frame 59, so a full interval lies ahead.
    EXPECT_NEAR(rep->time_left(), 0.25, 1e-6);

    log.clear();
    rep->start(0.5);  // restart with a new wait time drops the running countdown
    // 20 steps are about 0.33 s: past the old 0.25 s countdown but short of the new 0.5 s one. An
    // entry here would mean that the old countdown survived the restart.
    for (int i = 0; i < 20; ++i) t.step(1.0 / 60);
    EXPECT_TRUE(log.empty());
    rep->stop();
    // These 40 steps carry the total to 1 s, well past the 0.5 s at which the stopped countdown
    // would have fired.
    for (int i = 0; i < 40; ++i) t.step(1.0 / 60);
    EXPECT_TRUE(log.empty());

    rep->start();
    // Freed while counting down: the node goes at the end of the first step, long before its timer
    // is due, and must take the timer with it.
    rep->queue_free();
    for (int i = 0; i < 60; ++i) t.step(1.0 / 60);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(t.active_timer_count(), 0u);
}

TEST(TimerNode, RemovedFromTheTreeItStops) {
    SceneTree t;
    int fired = 0;
    auto* timer = t.root()->make_child<Timer>("t", 0.1, false, true);
    timer->timeout.connect(*timer, [&] { ++fired; });
    // remove_child hands over ownership. Keeping the result alive is what makes the later
    // is_stopped call valid; discarding it would destroy the timer here.
    auto held = t.root()->remove_child(timer);
    for (int i = 0; i < 30; ++i) t.step(1.0 / 60);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer->is_stopped());
}

TEST(Frame, NodesDestroyedOrAddedDuringAPhaseAreSkippedSafely) {
    SceneTree t;
    Log log;
    struct Killer : Node {
        Log* log;
        explicit Killer(Log* l) : Node("killer"), log(l) {}
        void _process(double) override {
            log->push_back("process:killer");
            // Destroys a later sibling outright and adds a new node: neither runs in this phase.
            Node* victim = parent()->get_child("victim");
            // Resetting the returned pointer deletes the victim and its child immediately, in the
            // middle of the process phase. A walk over the tree must not touch either of them
            // afterwards, unlike with queue_free, where nodes live until the step ends.
            if (victim) parent()->remove_child(victim).reset();
            parent()->make_child<Phases>("late", log);
        }
    };
    t.root()->make_child<Killer>(&log);
    // Creation order matters: the victim must come after the killer and before the last sibling,
    // so that it is destroyed before its turn and the phase still has to carry on past the gap.
    auto* v = t.root()->make_child<Phases>("victim", &log);
    v->make_child<Phases>("victim_child", &log);
    t.root()->make_child<Phases>("after", &log);
    t.step(1.0 / 60);
    Log process;
    // The victim and its child were alive in the earlier phases and left physics and animate
    // entries, so only the process entries are compared.
    for (auto& l : log)
        if (l.rfind("process:", 0) == 0) process.push_back(l);
    EXPECT_EQ(process, (Log{"process:killer", "process:after"}));
}

TEST(Groups, ACallNoMemberBindsIsReportedWhenIssued) {
    SceneTree tree;
    std::vector<std::string> reports;
    // The hook receives the group and method names of a call that no member of a non-empty group
    // binds.
    tree.set_unbound_call_hook([&](const std::string& g, const std::string& m) { reports.push_back(g + "." + m); });
    Node* a = tree.root()->add_child(std::make_unique<Node>("a"));
    Node* b = tree.root()->add_child(std::make_unique<Node>("b"));
    a->add_to_group("g");
    b->add_to_group("g");
    b->bind("known", [](const Args&) {});
    struct Case {
        const char* group;
        const char* method;
        bool reported;
    };
    const Case cases[] = {
        {"g", "known", false},       // one member of two binds it: delivered to that one
        {"g", "knwon", true},        // misspelt method
        {"nobody", "known", false},  // an empty group: nothing to deliver, nothing misspelt to see
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + "." + c.method);
        reports.clear();
        tree.call_group(c.group, c.method);
        tree.step(1.0 / 60);
        // Both members lack the misspelt method, yet exactly one report is expected: it is made
        // per call, not per member.
        EXPECT_EQ(reports, c.reported ? std::vector<std::string>{std::string(c.group) + "." + c.method}
                                      : std::vector<std::string>{});
    }
}
