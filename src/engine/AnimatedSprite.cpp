/*
 * Moves a sprite through the frames of its current animation and draws the frame reached.
 * _animate() turns elapsed time into frames in acc_ and spends them one by one through
 * advance_one(), which steps, wraps or stops; _draw() then reads frame_. Signals are emitted in
 * the middle of this, so a slot can call back into the sprite.
 */
#include "engine/AnimatedSprite.h"

#include <cmath>

#include "engine/SceneTree.h"

namespace eng {

void AnimatedSprite::play(const std::string& anim, bool backwards) {
    const std::string target = anim.empty() ? anim_ : anim;
    // After stop() the same name gets past this test and resumes from the held frame, because
    // frame_ and acc_ are reset on a switch alone.
    if (target == anim_ && playing_ && backwards == backwards_) return;
    const bool switched = target != anim_;
    anim_ = target;
    backwards_ = backwards;
    playing_ = true;
    if (switched) {
        acc_ = 0;
        set_frame(backwards ? std::max(0, frame_count() - 1) : 0);
    }
}

void AnimatedSprite::stop() { playing_ = false; }

void AnimatedSprite::set_animation(const std::string& anim) {
    if (anim == anim_) return;
    anim_ = anim;
    acc_ = 0;
    set_frame(0);
}

void AnimatedSprite::set_frame(int f) {
    const int n = frame_count();
    if (n > 0 && f >= n) f = n - 1;
    if (f < 0) f = 0;
    if (f == frame_) return;
    frame_ = f;
    frame_changed.emit(frame_);
}

void AnimatedSprite::advance_one() {
    const int n = frame_count();
    const bool at_end = backwards_ ? frame_ <= 0 : frame_ >= n - 1;
    if (!at_end) {
        frame_ += backwards_ ? -1 : 1;
        frame_changed.emit(frame_);
        return;
    }
    if (frames.loop(anim_)) {
        frame_ = backwards_ ? n - 1 : 0;
        // Taken before the emit, so that afterwards the life token can be tested before any member
        // is read.
        const std::string anim = anim_;
        const auto life = this->life();
        animation_finished.emit();
        // The wrap shows a new frame unless a slot moved the sprite elsewhere.
        if (n > 1 && !life.expired() && playing_ && anim_ == anim) frame_changed.emit(frame_);
        return;
    }
    // One-shot: the last frame stays; finished once, then the sprite stops.
    playing_ = false;
    // Drops the time left over, so a later play() does not begin partly through a frame.
    acc_ = 0;
    animation_finished.emit();
}

void AnimatedSprite::_animate(double dt) {
    if (!playing_ || frame_count() <= 0) return;
    const double fps = frames.fps(anim_) * std::abs(speed_scale);
    if (!(fps > 0)) return;  // also NaN
    acc_ += dt * fps;
    if (!std::isfinite(acc_) || acc_ > kMaxFramesPerTick) acc_ = kMaxFramesPerTick;
    // A slot may stop the sprite, switch animation or free it: re-check each step.
    const std::string anim = anim_;
    const auto life = this->life();
    // The tolerance absorbs rounding: at 10 fps and 60 ticks, six additions of about 0.1667 may
    // end just under 1 and still cross on the sixth tick.
    while (acc_ >= 1.0 - 1e-9) {
        acc_ -= 1.0;
        advance_one();
        if (life.expired() || !playing_ || anim_ != anim || is_queued_for_deletion()) break;
    }
    if (acc_ < 0) acc_ = 0;
}

void AnimatedSprite::_draw() {
    Canvas* c = tree() ? tree()->canvas : nullptr;
    if (!c || anim_.empty()) return;
    Vec2 s = global_scale();
    const Vec2 k{std::abs(s.x), std::abs(s.y)};
    // A negative scale mirrors as well, so together with a flip on the same axis the two cancel
    // out.
    const bool fx = flip_h != (s.x < 0), fy = flip_v != (s.y < 0);
    // Centring and mirroring work on the stage, within which the image sits at `at`. With a stage
    // 100 wide and an image 30 wide at x 10, the left offset is 10, or 100 - 10 - 30 = 60 when
    // flipped.
    const Vec2 img = frames.size(), stage = frames.stage_size(), at = frames.stage_at();
    Vec2 p = global_position() + Vec2{offset.x * s.x, offset.y * s.y};
    if (centered) p = p - Vec2{stage.x * k.x, stage.y * k.y} * 0.5;
    // The image's place on the stage, mirrored with the sprite.
    p = p + Vec2{(fx ? stage.x - at.x - img.x : at.x) * k.x, (fy ? stage.y - at.y - img.y : at.y) * k.y};
    c->draw_texture(frames.frame_path(anim_, frame_), p, Vec2{img.x * k.x, img.y * k.y}, fx, fy);
}

}  // namespace eng
