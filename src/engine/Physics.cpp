/*
 * Moves bodies against a horizontal floor line and turns rectangle overlaps into enter and exit
 * signals. Bodies join the tree's world when they enter the tree and leave it on exit. Each step
 * of the world tests the live bodies pair by pair, stores the new contact list and emits only what
 * differs from the previous list. Overlap queries read that stored list, so they don't reflect
 * positions changed since.
 */
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneTree.h"

namespace eng {

KinematicBody2D::~KinematicBody2D() = default;

Rect2 KinematicBody2D::global_rect() const {
    Vec2 s = global_scale();
    Vec2 size{shape_size.x * std::abs(s.x), shape_size.y * std::abs(s.y)};
    Vec2 c = global_position() + Vec2{shape_offset.x * s.x, shape_offset.y * s.y};
    return {c - size * 0.5, size};
}

Vec2 KinematicBody2D::move_and_slide(Vec2 v) {
    const double dt = tree() ? tree()->physics_dt() : 0.0;
    // The step length comes from the tree, which sets it before the physics callbacks run. Outside
    // a tree it is 0, so the body is not displaced by v but can still be lifted to the floor.
    Vec2 g = global_position() + v * dt;
    on_floor_ = false;
    if (std::isfinite(floor_y)) {
        Vec2 s = global_scale();
        const double bottom = g.y + (shape_offset.y * s.y) + shape_size.y * std::abs(s.y) / 2;
        // Only a body that is level or falling lands, so an upward velocity can leave the floor.
        // With floor_y 100, a 32-high unscaled shape and g.y 90, bottom is 106 and g.y goes back
        // to 84.
        if (bottom >= floor_y - 1e-9 && v.y >= 0) {
            g.y -= bottom - floor_y;
            v.y = 0;
            on_floor_ = true;
        }
    }
    set_global_position(g);
    return v;
}

void KinematicBody2D::_physics_process(double dt) {
    if (!auto_move) return;
    velocity.y += gravity * dt;
    velocity = move_and_slide(velocity);
}

void KinematicBody2D::_enter_tree() { tree()->physics().add(this); }

void KinematicBody2D::_exit_tree() { tree()->physics().remove(this); }

std::vector<KinematicBody2D*> KinematicBody2D::overlapping_bodies() const {
    if (!tree()) return {};
    return tree()->physics().overlapping(this);
}

void PhysicsWorld::add(KinematicBody2D* b) {
    for (auto& r : bodies_)
        if (r.get() == b) return;
    bodies_.push_back(NodeRef(b));
}

void PhysicsWorld::remove(KinematicBody2D* b) {
    bodies_.erase(std::remove_if(bodies_.begin(), bodies_.end(), [&](const NodeRef& r) { return !r || r.get() == b; }),
                  bodies_.end());
    // A body that leaves ends its contacts; the other side hears body_exited.
    std::vector<KinematicBody2D*> others;
    // The neighbours are collected here and signalled after the erase, so a slot never runs while
    // contacts_ is being compacted and already sees the contact gone.
    contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(),
                                   [&](const std::pair<NodeRef, NodeRef>& c) {
                                       Node* x = c.first.get();
                                       Node* y = c.second.get();
                                       if (x != b && y != b && x && y) return false;
                                       Node* o = x == b ? y : x;
                                       if (o && o != b) others.push_back(static_cast<KinematicBody2D*>(o));
                                       return true;
                                   }),
                    contacts_.end());
    for (auto* o : others) o->body_exited.emit(b);
}

static bool can_touch(const KinematicBody2D* a, const KinematicBody2D* b) {
    // One matching direction is enough, and then both bodies get the signal: layer 1 with mask 0
    // touches layer 2 with mask 1.
    return a->monitoring && b->monitoring && ((a->collision_layer & b->collision_mask) || (b->collision_layer & a->collision_mask));
}

bool PhysicsWorld::touching(const KinematicBody2D* a, const KinematicBody2D* b) const {
    for (auto& c : contacts_)
        if ((c.first.get() == a && c.second.get() == b) || (c.first.get() == b && c.second.get() == a)) return true;
    return false;
}

std::vector<KinematicBody2D*> PhysicsWorld::overlapping(const KinematicBody2D* b) const {
    std::vector<KinematicBody2D*> out;
    for (auto& c : contacts_) {
        if (c.first.get() == b && c.second) out.push_back(c.second.as<KinematicBody2D>());
        else if (c.second.get() == b && c.first) out.push_back(c.first.as<KinematicBody2D>());
    }
    return out;
}

void PhysicsWorld::step() {
    bodies_.erase(std::remove_if(bodies_.begin(), bodies_.end(), [](const NodeRef& r) { return !r; }), bodies_.end());
    std::vector<KinematicBody2D*> live;
    for (auto& r : bodies_) {
        auto* b = r.as<KinematicBody2D>();
        // A body that can't process while paused drops out here, so its contacts end with
        // body_exited and are entered again once it resumes, if the rectangles still overlap.
        if (b && !b->is_queued_for_deletion() && b->can_process()) live.push_back(b);
    }
    std::vector<std::pair<NodeRef, NodeRef>> now;
    // With j above i, a pair is stored once, in entry order. The order of bodies_ is kept when
    // entries are erased, so has() can compare pairs without trying them reversed.
    for (size_t i = 0; i < live.size(); ++i)
        for (size_t j = i + 1; j < live.size(); ++j)
            if (can_touch(live[i], live[j]) && live[i]->global_rect().intersects(live[j]->global_rect()))
                now.push_back({NodeRef(live[i]), NodeRef(live[j])});
    auto has = [](const std::vector<std::pair<NodeRef, NodeRef>>& v, Node* a, Node* b) {
        for (auto& c : v)
            if (c.first.get() == a && c.second.get() == b) return true;
        return false;
    };
    auto old = std::move(contacts_);
    // The new list is in place before any signal, so slots that query overlaps see this step's
    // result. The loops below walk the local copies because a slot that removes a body changes
    // contacts_.
    contacts_ = now;
    // Handles: a slot may free either body.
    for (auto& c : old) {
        if (!c.first || !c.second || has(now, c.first.get(), c.second.get())) continue;
        // A body on its way out hears nothing more; the other side hears the contact end.
        auto* a = c.first.as<KinematicBody2D>();
        auto* b = c.second.as<KinematicBody2D>();
        if (a && b && !a->is_queued_for_deletion()) a->body_exited.emit(b);
        a = c.first.as<KinematicBody2D>();
        b = c.second.as<KinematicBody2D>();
        if (a && b && !b->is_queued_for_deletion()) b->body_exited.emit(a);
    }
    for (auto& c : now) {
        if (has(old, c.first.get(), c.second.get())) continue;
        if (auto* a = c.first.as<KinematicBody2D>()) if (auto* b = c.second.as<KinematicBody2D>()) a->body_entered.emit(b);
        if (auto* b = c.second.as<KinematicBody2D>()) if (auto* a = c.first.as<KinematicBody2D>()) b->body_entered.emit(a);
    }
}

}  // namespace eng
