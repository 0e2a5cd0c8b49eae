// Kinematic bodies: gravity, the floor, move_and_slide and contact events.
#include <gtest/gtest.h>

#include "engine/Physics.h"
#include "engine/SceneTree.h"

using namespace eng;
using Log = std::vector<std::string>;

TEST(Physics, GravityPullsABodyDownOntoTheFloorWhereItStays) {
    SceneTree t;
    auto* b = t.root()->make_child<KinematicBody2D>("hero");
    b->shape_size = {20, 40};
    b->position = {0, 0};
    b->gravity = 600;
    b->floor_y = 100;
    b->auto_move = true;
    int frames = 0;
    // The limit of 600 frames, ten seconds, ends the loop if the body never lands; the ASSERT
    // after it then fails.
    while (!b->is_on_floor() && frames < 600) {
        t.step(1.0 / 60);
        ++frames;
    }
    ASSERT_TRUE(b->is_on_floor());
    EXPECT_NEAR(b->position.y, 80, 1e-9);  // bottom of the 40-high shape on y = 100
    EXPECT_EQ(b->velocity.y, 0);
    // Falling 80 units at 600 per second squared takes about 0.52 s, or 31 frames. More than 20
    // shows that the body fell and wasn't simply placed on the floor.
    EXPECT_GT(frames, 20);
    for (int i = 0; i < 60; ++i) t.step(1.0 / 60);
    EXPECT_NEAR(b->position.y, 80, 1e-9);
    // Horizontal motion slides along the floor.
    b->velocity = {120, 0};
    // 30 frames are half a second, so 120 per second gives 60 units.
    for (int i = 0; i < 30; ++i) t.step(1.0 / 60);
    EXPECT_NEAR(b->position.x, 60, 1e-6);
    EXPECT_TRUE(b->is_on_floor());
}

TEST(Physics, MoveAndSlideInsideAScaledParentUsesGlobalCoordinates) {
    SceneTree t;
    auto* world = t.root()->make_child<Node2D>("world");
    world->position = {100, 0};
    world->scale = {2, 2};
    auto* b = world->make_child<KinematicBody2D>("b");
    b->shape_size = {10, 10};  // 20 x 20 on screen
    // The floor is in global units: the shape is 20 high on screen, so its centre rests at 50 - 10
    // = 40, which is 20 in the parent's doubled scale.
    b->floor_y = 50;
    struct Mover : Node {
        KinematicBody2D* b;
        Vec2 left;
        explicit Mover(KinematicBody2D* b) : Node("mover"), b(b) {}
        // move_and_slide returns the velocity left over, whose y is 0 once the floor has stopped
        // the fall.
        void _physics_process(double) override { left = b->move_and_slide({0, 600}); }
    };
    auto* m = t.root()->make_child<Mover>(b);
    // 600 per second is 10 units a frame, so ten frames could cover 100 and the floor is reached
    // well before the end.
    for (int i = 0; i < 10; ++i) t.step(1.0 / 60);
    EXPECT_NEAR(b->global_position().y, 40, 1e-9);
    EXPECT_NEAR(b->position.y, 20, 1e-9);
    EXPECT_EQ(m->left.y, 0);
}

TEST(Physics, ContactEventsFireOnceOnOverlapAndOnSeparationOnBothSides) {
    SceneTree t;
    Log log;
    auto* hero = t.root()->make_child<KinematicBody2D>("hero");
    auto* mon = t.root()->make_child<KinematicBody2D>("mon");
    auto* ghost = t.root()->make_child<KinematicBody2D>("ghost");
    ghost->collision_layer = 2;
    ghost->collision_mask = 2;  // never meets layer 1
    mon->position = {100, 0};
    // Right in the hero's path, so only its layer and mask keep it out of the log.
    ghost->position = {60, 0};
    for (auto* b : {hero, mon, ghost}) {
        // The body pointer is captured by value, as the loop variable is gone when the event
        // fires.
        b->body_entered.connect(*b, [&log, b](KinematicBody2D* o) { log.push_back(b->name() + "+" + o->name()); });
        b->body_exited.connect(*b, [&log, b](KinematicBody2D* o) { log.push_back(b->name() + "-" + o->name()); });
    }
    hero->velocity = {600, 0};
    hero->auto_move = true;
    for (int i = 0; i < 8; ++i) t.step(1.0 / 60);  // hero at 80 (64..96): overlaps mon (84..116)
    EXPECT_EQ(log, (Log{"hero+mon", "mon+hero"}));
    EXPECT_EQ(hero->overlapping_bodies(), (std::vector<KinematicBody2D*>{mon}));
    for (int i = 0; i < 10; ++i) t.step(1.0 / 60);  // hero at 180: past mon
    EXPECT_EQ(log, (Log{"hero+mon", "mon+hero", "hero-mon", "mon-hero"}));
    hero->position = {100, 0};
    hero->auto_move = false;
    // Puts the hero back in contact with mon first; clearing the log then leaves just the
    // separation to be seen.
    t.step(1.0 / 60);
    log.clear();
    mon->queue_free();  // the survivor hears the contact end when the other leaves
    t.step(1.0 / 60);
    EXPECT_EQ(log, (Log{"hero-mon"}));
    // The freed body must not linger in the list as a dangling pointer.
    EXPECT_TRUE(hero->overlapping_bodies().empty());
}
