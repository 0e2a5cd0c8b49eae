#pragma once
// Named open/close animations of a Node2D (scale, fade, move), played forward or backward.
#include <map>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Signal.h"

namespace eng {

enum class Track { Scale, Alpha, Position };

struct Key {
    double time;  // seconds from the start
    Vec2 value;   // Alpha uses value.x
};

struct Animation {
    double length = 0.3;
    struct TrackKeys {
        Track track;
        std::vector<Key> keys;  // sorted by time
    };
    std::vector<TrackKeys> tracks;

    Animation& add(Track t, std::vector<Key> keys);
    // Two-key shortcuts over the whole length.
    static Animation fade(double length, double from, double to);
    static Animation scale(double length, Vec2 from, Vec2 to);
    static Animation move(double length, Vec2 from, Vec2 to);
    // Value of a track at time t (clamped); false when the animation has no such track.
    bool sample(Track t, double time, Vec2* out) const;
};

class AnimationPlayer : public Node {
public:
    // Animates `target`, or the parent when no target is set.
    explicit AnimationPlayer(std::string name = "AnimationPlayer") : Node(std::move(name)) {}
    void set_target(Node2D* t) { target_ = NodeRef(t); }
    Node2D* target() const;

    void add_animation(const std::string& name, Animation a) { anims_[name] = std::move(a); }
    bool has_animation(const std::string& name) const { return anims_.count(name) != 0; }
    const Animation* animation(const std::string& name) const;

    // Starts from the beginning (from the end backwards) and applies the first key at once.
    // An unknown name does nothing and returns false.
    bool play(const std::string& name, bool backwards = false);
    bool play_backwards(const std::string& name) { return play(name, true); }
    void stop();  // leaves the target as it is, emits nothing
    bool is_playing() const { return playing_; }
    const std::string& current_animation() const { return current_; }
    double position() const { return pos_; }
    double speed_scale = 1.0;

    // Emitted with the animation's name when it reaches its end (its start when played backwards).
    Signal<std::string> animation_finished;

    void _animate(double dt) override;

private:
    void apply();
    NodeRef target_;
    std::map<std::string, Animation> anims_;
    std::string current_;
    double pos_ = 0;
    bool playing_ = false;
    bool backwards_ = false;
};

}  // namespace eng
