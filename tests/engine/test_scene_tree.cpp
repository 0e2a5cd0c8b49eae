/*
 * Checks that a group call is queued until the next step and reaches those who were members when
 * it was issued, using probe nodes that log each call.
 */
#include <gtest/gtest.h>

#include "engine/SceneTree.h"

using namespace eng;

namespace {
struct Probe : Node {
    explicit Probe(std::string n, std::vector<std::string>* log) : Node(std::move(n)), log(log) {
        // Plain `log` would name the constructor's parameter, which the lambda doesn't capture.
        bind("ping", [this](const Args& a) { this->log->push_back(name() + ":" + arg_str(a, 0)); });
    }
    std::vector<std::string>* log;
};
}  // namespace

TEST(SceneTree, GroupCallsAreDeferredInIssueOrderToMembersTakenAtIssue) {
    SceneTree t;
    std::vector<std::string> log;
    auto* a = t.root()->make_child<Probe>("a", &log);
    auto* b = t.root()->make_child<Probe>("b", &log);
    a->add_to_group("g");
    t.call_group("g", "ping", {std::string("1")});
    b->add_to_group("g");  // joined after the first call: not a recipient of it
    t.call_group("g", "ping", {std::string("2")});
    EXPECT_TRUE(log.empty());
    t.step(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:2", "b:2"}));
}
