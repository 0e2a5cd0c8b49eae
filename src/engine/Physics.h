#pragma once
// Kinematic bodies in 2D: gravity, an optional floor line, move_and_slide, and a contact event between
// two bodies whose rectangles overlap. Contacts are found after the physics callbacks of each frame.
#include <limits>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Signal.h"

namespace eng {

class KinematicBody2D : public Node2D {
public:
    explicit KinematicBody2D(std::string name = "KinematicBody2D") : Node2D(std::move(name)) {}
    ~KinematicBody2D() override;

    // Collision rectangle relative to the body's global position (centred on it by default).
    Vec2 shape_size{32, 32};
    Vec2 shape_offset{0, 0};
    Rect2 global_rect() const;

    // Bodies touch when (a.layer & b.mask) or (b.layer & a.mask) is not zero.
    uint32_t collision_layer = 1;
    uint32_t collision_mask = 1;
    bool monitoring = true;  // takes part in contact events

    Vec2 velocity;
    double gravity = 0;  // pixels per second squared, downward (+y)
    // Global y of a floor line that the bottom of the shape stands on; infinity means no floor.
    double floor_y = std::numeric_limits<double>::infinity();

    // Moves by v over this frame's physics step, stops on the floor, and returns the velocity left
    // (its vertical part zeroed on landing).
    Vec2 move_and_slide(Vec2 v);
    // velocity.y += gravity * dt, then velocity = move_and_slide(velocity). Off unless auto_move.
    bool auto_move = false;
    bool is_on_floor() const { return on_floor_; }

    // Contact with another body: entered once when the rectangles begin to overlap, exited when they stop.
    Signal<KinematicBody2D*> body_entered;
    Signal<KinematicBody2D*> body_exited;
    std::vector<KinematicBody2D*> overlapping_bodies() const;

    void _enter_tree() override;
    void _exit_tree() override;
    void _physics_process(double dt) override;

private:
    friend class PhysicsWorld;
    bool on_floor_ = false;
};

// Registry of the bodies in one tree; the tree steps it after the physics callbacks.
class PhysicsWorld {
public:
    void add(KinematicBody2D* b);
    void remove(KinematicBody2D* b);
    void step();  // emits body_entered / body_exited for changed overlaps, in body order
    bool touching(const KinematicBody2D* a, const KinematicBody2D* b) const;
    std::vector<KinematicBody2D*> overlapping(const KinematicBody2D* b) const;
    size_t size() const { return bodies_.size(); }
    void clear() { bodies_.clear(); contacts_.clear(); }

private:
    std::vector<NodeRef> bodies_;   // in entry order
    std::vector<std::pair<NodeRef, NodeRef>> contacts_;
};

}  // namespace eng
