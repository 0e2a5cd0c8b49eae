// The frame walks only the nodes with work in each phase, yet in depth-first tree order as the tree
// stands when the phase begins, and positions follow the 2D parent chain through plain nodes.
#include <gtest/gtest.h>

#include "engine/SceneTree.h"

using namespace eng;
using Log = std::vector<std::string>;

namespace {

// Works in the phases named by `which` ("p" physics, "a" animate, "r" process); in the others it
// does what a node without that callback does.
struct Worker : Node2D {
    Worker(std::string n, Log* log, std::string which) : Node2D(std::move(n)), log(log), which(std::move(which)) {}
    void _physics_process(double dt) override {
        if (which.find('p') != std::string::npos) log->push_back("p:" + name());
        else Node2D::_physics_process(dt);
    }
    void _animate(double dt) override {
        if (which.find('a') != std::string::npos) log->push_back("a:" + name());
        else Node2D::_animate(dt);
    }
    void _process(double dt) override {
        if (which.find('r') != std::string::npos) log->push_back("r:" + name());
        else Node2D::_process(dt);
    }
    Log* log;
    const std::string which;
};

Log frame(SceneTree& t, Log& log) {
    log.clear();
    t.step(1.0 / 60);
    return log;
}

}  // namespace

TEST(PhaseLists, EachPhaseCallsItsWorkersInTreeOrderAsTheTreeChangesBetweenFrames) {
    SceneTree t;
    Log log;
    Node* holder = t.root()->make_child<Node>("holder");  // plain node: no work anywhere
    auto* a = holder->make_child<Worker>("a", &log, "pr");
    auto* b = holder->make_child<Worker>("b", &log, "a");
    auto* c = a->make_child<Worker>("c", &log, "par");
    EXPECT_EQ(frame(t, log), (Log{"p:a", "p:c", "a:c", "a:b", "r:a", "r:c"}));
    EXPECT_EQ(frame(t, log), (Log{"p:a", "p:c", "a:c", "a:b", "r:a", "r:c"})) << "the same on the next frame";

    holder->move_child_to_front(a);  // a and its child now come after b
    EXPECT_EQ(frame(t, log), (Log{"p:a", "p:c", "a:b", "a:c", "r:a", "r:c"}));

    auto moved = a->remove_child(c);  // c moves under b
    b->add_child(std::move(moved));
    holder->make_child<Worker>("d", &log, "r");
    EXPECT_EQ(frame(t, log), (Log{"p:c", "p:a", "a:b", "a:c", "r:c", "r:a", "r:d"}));
    EXPECT_EQ(c->parent(), b);

}

TEST(PhaseLists, APausedTreeWalksOnlyTheSubtreesThatProcessWhenPaused) {
    SceneTree t;
    Log log;
    auto* menu = t.root()->make_child<Worker>("menu", &log, "r");
    menu->pause_mode = PauseMode::Process;
    menu->make_child<Worker>("menu_child", &log, "r");
    auto* stop = menu->make_child<Worker>("stopped", &log, "r");
    stop->pause_mode = PauseMode::Stop;
    t.root()->make_child<Worker>("world", &log, "r");
    EXPECT_EQ(frame(t, log), (Log{"r:menu", "r:menu_child", "r:stopped", "r:world"}));
    t.set_paused(true);
    EXPECT_EQ(frame(t, log), (Log{"r:menu", "r:menu_child"}));
    t.set_paused(false);
    EXPECT_EQ(frame(t, log), (Log{"r:menu", "r:menu_child", "r:stopped", "r:world"}));
}

TEST(Node2DChain, GlobalTransformThroughPlainNodesMatchesTheParentFirstFormulaAndFollowsReparenting) {
    SceneTree t;
    auto* top = t.root()->make_child<Node2D>("top");
    top->position = {10.1, -3.3};
    top->scale = {1.5, 0.7};
    Node* plain = top->make_child<Node>("plain");
    auto* mid = plain->make_child<Node2D>("mid");
    mid->position = {0.3, 7.9};
    mid->scale = {-2.25, 1.1};
    auto* leaf = mid->make_child<Node2D>("leaf");
    leaf->position = {4.7, 0.01};
    leaf->scale = {0.9, 3.0};
    // Parent first, as the recursion would compute it.
    const Vec2 top_s{1 * 1.5, 1 * 0.7};
    const Vec2 mid_s{top_s.x * -2.25, top_s.y * 1.1};
    const Vec2 mid_p = top->position + Vec2{0.3 * top_s.x, 7.9 * top_s.y};
    const Vec2 leaf_p = mid_p + Vec2{4.7 * mid_s.x, 0.01 * mid_s.y};
    EXPECT_EQ(leaf->global_position(), leaf_p) << "the same figures to the last bit";
    EXPECT_EQ(leaf->global_scale(), (Vec2{mid_s.x * 0.9, mid_s.y * 3.0}));
    leaf->set_global_position({1, 2});
    EXPECT_NEAR(leaf->global_position().x, 1, 1e-12);
    EXPECT_NEAR(leaf->global_position().y, 2, 1e-12);

    // Moved elsewhere, then changed: nothing of the old chain is kept.
    auto held = mid->remove_child(leaf);
    Node2D* other = t.root()->make_child<Node2D>("other");
    other->position = {100, 200};
    other->add_child(std::move(held));
    leaf->position = {1, 1};
    EXPECT_EQ(leaf->global_position(), (Vec2{101, 201}));
    other->scale = {2, 2};
    EXPECT_EQ(leaf->global_position(), (Vec2{102, 202}));
    EXPECT_EQ(leaf->global_scale(), (Vec2{2 * 0.9, 2 * 3.0}));
}
