#pragma once
// A sprite that plays frame animations. Advanced in the animation phase of the frame: a frame_changed
// event for every frame crossed (360 fps at 60 ticks gives 6 per tick), animation_finished at the end
// of a one-shot animation and at every wrap of a looping one. A rate derived from an absurd stored
// number cannot make one tick endless: at most kMaxFramesPerTick frames are crossed per tick and the
// rest of that time is dropped.
#include <string>

#include "engine/Canvas.h"
#include "engine/Signal.h"
#include "engine/SpriteFrames.h"

namespace eng {

class AnimatedSprite : public Node2D {
public:
    explicit AnimatedSprite(std::string name = "AnimatedSprite") : Node2D(std::move(name)) {}

    // 6000 frames a second at 60 ticks: far above any rate the game's rules produce.
    static constexpr int kMaxFramesPerTick = 100;

    SpriteFrames frames;
    bool centered = true;
    bool flip_h = false;
    bool flip_v = false;
    Vec2 offset;
    double speed_scale = 1.0;  // multiplies every animation's fps

    // Plays `anim` (the current one when empty). Playing the animation that already plays, in the same
    // direction, changes nothing; a different animation starts at its first frame (its last backwards).
    void play(const std::string& anim = "", bool backwards = false);
    void stop();  // keeps the current frame
    bool is_playing() const { return playing_; }
    bool is_backwards() const { return backwards_; }

    const std::string& animation() const { return anim_; }
    // Switches animation without starting it; the frame goes back to 0.
    void set_animation(const std::string& anim);
    int frame() const { return frame_; }
    void set_frame(int f);  // emits frame_changed when the frame changes
    int frame_count() const { return frames.frame_count(anim_); }

    // New frame index. Emitted once per frame crossed.
    Signal<int> frame_changed;
    // Emitted at the end of a one-shot animation (once) and at every wrap of a looping one.
    Signal<> animation_finished;

    void _animate(double dt) override;
    void _draw() override;

private:
    void advance_one();
    std::string anim_;
    int frame_ = 0;
    double acc_ = 0;  // frames' worth of time not yet shown
    bool playing_ = false;
    bool backwards_ = false;
};

}  // namespace eng
