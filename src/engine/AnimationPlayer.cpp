/*
 * Interpolates keyed tracks over time and writes the values onto a Node2D. play() picks the
 * animation and its starting position, _animate() moves that position by the elapsed time, and
 * both pass through apply(), which changes just the properties the animation has tracks for. The
 * end position is applied before the finish is announced.
 */
#include "engine/AnimationPlayer.h"

#include <algorithm>

namespace eng {

Animation& Animation::add(Track t, std::vector<Key> keys) {
    // sample() relies on this order. A stable sort keeps keys of equal time as given, so two keys
    // at one time make a jump: the first value up to that time, the second after it.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    tracks.push_back({t, std::move(keys)});
    return *this;
}

Animation Animation::fade(double length, double from, double to) {
    Animation a;
    a.length = length;
    a.add(Track::Alpha, {{0, {from, 0}}, {length, {to, 0}}});
    return a;
}

Animation Animation::scale(double length, Vec2 from, Vec2 to) {
    Animation a;
    a.length = length;
    a.add(Track::Scale, {{0, from}, {length, to}});
    return a;
}

Animation Animation::move(double length, Vec2 from, Vec2 to) {
    Animation a;
    a.length = length;
    a.add(Track::Position, {{0, from}, {length, to}});
    return a;
}

bool Animation::sample(Track t, double time, Vec2* out) const {
    for (auto& tk : tracks) {
        // The first track of this kind that has keys decides; a later one of the same kind is not
        // reached.
        if (tk.track != t || tk.keys.empty()) continue;
        const auto& k = tk.keys;
        if (time <= k.front().time) { *out = k.front().value; return true; }
        if (time >= k.back().time) { *out = k.back().value; return true; }
        for (size_t i = 1; i < k.size(); ++i) {
            if (time <= k[i].time) {
                const double span = k[i].time - k[i - 1].time;
                // With keys at 0 and 0.3, a time of 0.15 gives u = 0.5, halfway between the two
                // values.
                const double u = span > 0 ? (time - k[i - 1].time) / span : 1.0;
                *out = k[i - 1].value + (k[i].value - k[i - 1].value) * u;
                return true;
            }
        }
    }
    return false;
}

Node2D* AnimationPlayer::target() const {
    if (Node* t = target_.get()) return dynamic_cast<Node2D*>(t);
    // The cast gives null for a parent that is not a Node2D, and apply() then does nothing.
    return dynamic_cast<Node2D*>(parent());
}

const Animation* AnimationPlayer::animation(const std::string& name) const {
    auto it = anims_.find(name);
    return it == anims_.end() ? nullptr : &it->second;
}

bool AnimationPlayer::play(const std::string& name, bool backwards) {
    const Animation* a = animation(name);
    if (!a) return false;
    current_ = name;
    backwards_ = backwards;
    // There is no early return for an animation that is already running: asking for it again
    // restarts it.
    pos_ = backwards ? a->length : 0.0;
    playing_ = true;
    apply();
    return true;
}

void AnimationPlayer::stop() { playing_ = false; }

void AnimationPlayer::apply() {
    const Animation* a = animation(current_);
    Node2D* t = target();
    if (!a || !t) return;
    Vec2 v;
    if (a->sample(Track::Scale, pos_, &v)) t->scale = v;
    if (a->sample(Track::Alpha, pos_, &v)) t->modulate_alpha = v.x;
    if (a->sample(Track::Position, pos_, &v)) t->position = v;
}

void AnimationPlayer::_animate(double dt) {
    if (!playing_) return;
    const Animation* a = animation(current_);
    if (!a) { playing_ = false; return; }
    const double step = dt * speed_scale;
    bool done;
    if (backwards_) {
        pos_ -= step;
        done = pos_ <= 1e-9;
        if (done) pos_ = 0;
    } else {
        pos_ += step;
        // The tolerance keeps a rounding error from costing one more tick, and setting the exact
        // length makes the last key's value land precisely.
        done = pos_ >= a->length - 1e-9;
        if (done) pos_ = a->length;
    }
    apply();
    if (done) {
        // Cleared before the emit, so a slot may call play() to chain another animation without
        // having it switched off here.
        playing_ = false;
        animation_finished.emit(current_);
    }
}

}  // namespace eng
