// Sprite frame events, loop wraps, backwards play, the open/close animation player and frame data.
#include <gtest/gtest.h>

#include <limits>

#include "engine/AnimatedSprite.h"
#include "engine/AnimationPlayer.h"
#include "engine/SceneTree.h"

using namespace eng;
using Log = std::vector<std::string>;

namespace {

// Drives frame and property animations through whole scene-tree steps and compares the events they
// emit, in order, with exact lists. The rig owns a tree holding one sprite and logs a frame change
// as f plus its number and a finish as end. Its slots are connected before a test adds its own, so
// an event is logged before a test's slot reacts to it. A sprite test picks frame count, rate and
// looping, calls play, advances by sixtieths of a second and reads the log. The player test builds
// its own tree, because there a child node animates its parent's properties.
struct Rig {
    SceneTree t;
    AnimatedSprite* s;
    Log log;
    Rig(int frames, double fps, bool loop) {
        s = t.root()->make_child<AnimatedSprite>("hero");
        s->frames.add({"atk", frames, fps, loop});
        s->frames.add({"walk", 4, 10, true});
        s->frame_changed.connect(*s, [this](int f) { log.push_back("f" + std::to_string(f)); });
        s->animation_finished.connect(*s, [this] { log.push_back("end"); });
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) t.step(1.0 / 60);
    }
};

}  // namespace

// At 360 fps a tick of 1/60 s covers 360 / 60 = 6 frames, and a slot must hear each of them, not
// just the one the tick lands on. Play starts on frame 0 without an event, so the first entry is
// f1.
TEST(AnimatedSprite, EveryFrameCrossedIsReportedEvenAt360FpsOn60Ticks) {
    Rig r(12, 360, true);
    r.s->play("atk");
    r.ticks(1);
    EXPECT_EQ(r.log, (Log{"f1", "f2", "f3", "f4", "f5", "f6"}));
    r.log.clear();
    r.ticks(1);  // crosses the end of a looping animation: finished at the wrap, then frame 0
    EXPECT_EQ(r.log, (Log{"f7", "f8", "f9", "f10", "f11", "end", "f0"}));
    r.log.clear();
    r.ticks(100);
    // 100 ticks of 6 frames make 600 frame events, and 600 / 12 frames gives 50 wraps. Two ticks
    // have already brought the sprite back to frame 0, so the count comes out whole.
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "end"), 50) << "one finished event per wrap";
    EXPECT_EQ(r.log.size(), 600u + 50u);
}

TEST(AnimatedSprite, FractionalRatesAccumulateAcrossTicks) {
    struct Case { double fps; int ticks; int events; };
    // The expected count is fps * ticks / 60 rounded down: 7.5 * 8 / 60 = 1, 90 * 2 / 60 = 3, and
    // 6.6 * 60 / 60 = 6.6 gives 6. The clip has 1000 frames, so no finish event can slip into the
    // count.
    for (Case c : {Case{6, 60, 6}, Case{7.5, 8, 1}, Case{90, 2, 3}, Case{6.6, 60, 6}}) {
        Rig r(1000, c.fps, false);
        r.s->play("atk");
        r.ticks(c.ticks);
        EXPECT_EQ(int(r.log.size()), c.events) << "fps " << c.fps;
    }
}

TEST(AnimatedSprite, AnAbsurdRateCrossesABoundedNumberOfFramesPerTick) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double fps : {1e308, inf, 1e7}) {
        Rig r(1000, fps, true);
        r.s->play("atk");
        r.ticks(3);
        // Even 1e7 fps would mean about 166666 frames in one tick, so all three rates hit the cap.
        // The total leaves no room for an end entry: raising the cap until three ticks wrap the
        // 1000 frames would break this equality.
        EXPECT_EQ(r.log.size(), 3u * AnimatedSprite::kMaxFramesPerTick + 0u) << "fps " << fps;
    }
    // A NaN rate compares false with everything and must leave the sprite still, with neither a
    // frame nor a finish event.
    Rig r(12, std::numeric_limits<double>::quiet_NaN(), true);
    r.s->play("atk");
    r.ticks(3);
    EXPECT_TRUE(r.log.empty());
}

TEST(AnimatedSprite, OneShotFinishesOnceAndStopsOnItsLastFrame) {
    Rig r(3, 60, false);
    r.s->play("atk");
    r.ticks(10);
    // At one frame per tick, the third tick has no frame left to enter and reports the finish
    // instead. The remaining seven ticks add nothing.
    EXPECT_EQ(r.log, (Log{"f1", "f2", "end"}));
    EXPECT_FALSE(r.s->is_playing());
    EXPECT_EQ(r.s->frame(), 2);
    r.log.clear();
    r.s->play("atk");  // same animation, stopped: plays again from where it stands -> finishes at once
    r.ticks(1);
    EXPECT_EQ(r.log, (Log{"end"}));
}

TEST(AnimatedSprite, BackwardsPlayCountsDownAndWrapsToTheLastFrame) {
    Rig r(4, 60, true);
    r.s->play("atk", true);
    EXPECT_EQ(r.s->frame(), 3);
    // Starting backwards jumps from frame 0 to frame 3, and that change is reported inside play,
    // before any tick.
    EXPECT_EQ(r.log, (Log{"f3"}));
    r.log.clear();
    r.ticks(5);
    // Five ticks give six entries, because the wrap tick reports both the finish and the jump to
    // frame 3.
    EXPECT_EQ(r.log, (Log{"f2", "f1", "f0", "end", "f3", "f2"}));
}

TEST(AnimatedSprite, SpeedPerAnimationAndSwitchingFromASlot) {
    Rig r(6, 60, true);
    r.s->frames.set_fps("atk", 120);  // per sprite: another sprite of the same set is unaffected
    r.s->play("atk");
    r.ticks(1);
    EXPECT_EQ(r.log, (Log{"f1", "f2"}));
    r.log.clear();
    // A slot that switches animation on a frame stops the rest of that tick's frames of the old one.
    r.s->frame_changed.connect(*r.s, [&](int f) {
        // Switching resets the frame from 4 to 0, which emits f0 from inside this slot. That
        // nested call finds the animation already changed, so the condition does not hold again.
        if (f == 4 && r.s->animation() == "atk") r.s->play("walk");
    });
    r.ticks(1);
    EXPECT_EQ(r.log, (Log{"f3", "f4", "f0"}));
    EXPECT_EQ(r.s->animation(), "walk");
    // A scale of zero freezes the sprite without stopping it or changing its animation.
    r.s->speed_scale = 0;
    r.log.clear();
    r.ticks(10);
    EXPECT_TRUE(r.log.empty());
}

TEST(AnimatedSprite, FreedSpriteStopsItsEventsAndSlotsOfEndedOwnersAreDropped) {
    Rig r(100, 600, true);
    Owner listener;
    int heard = 0;
    r.s->frame_changed.connect(listener, [&](int) { ++heard; });
    r.s->play("atk");
    r.ticks(1);
    // 600 fps gives 10 frames per tick. After drop_owned the next tick still crosses 10 frames,
    // but the listener's count stays at 10.
    EXPECT_EQ(heard, 10);
    listener.drop_owned();
    r.ticks(1);
    EXPECT_EQ(heard, 10);
    // The third tick starts at frame 20 and would reach 30. Freeing at 25 must cut it short, so
    // f25 is the last entry. The step also deletes the sprite, so its pointer must not be used
    // afterwards.
    r.s->frame_changed.connect(*r.s, [&](int f) {
        if (f == 25) r.s->queue_free();
    });
    r.log.clear();
    r.ticks(1);
    EXPECT_EQ(r.log.back(), "f25");
    EXPECT_EQ(r.t.find_node("hero"), nullptr);
}

TEST(SpriteFrames, ReadsTheAnimJsonFormatAndToleratesBadInput) {
    auto f = SpriteFrames::from_json("hero_3", R"({"size": [96, 80], "anims": {
        "walk": {"frames": 8, "fps": 10, "loop": true}, "atk": {"frames": 6, "fps": 12, "loop": false}}})");
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.size(), (Vec2{96, 80}));
    // Asserted rather than expected, since the next check indexes the list.
    ASSERT_EQ(f.anims().size(), 2u);
    EXPECT_EQ(f.anims()[0].name, "walk");  // file order kept
    EXPECT_EQ(f.frame_count("atk"), 6);
    EXPECT_FALSE(f.loop("atk"));
    EXPECT_DOUBLE_EQ(f.fps("walk"), 10);
    EXPECT_EQ(f.frame_path("atk", 5), "textrue/anim/hero_3/atk/5.png");
    // Unusable text, a wrong top-level type and a wrong field type all give a set without
    // animations instead of an exception.
    for (const char* bad : {"", "not json", "[1,2]", R"({"size": "x"})"}) {
        auto b = SpriteFrames::from_json("x", bad);
        EXPECT_EQ(b.anims().size(), 0u) << bad;
    }
    EXPECT_FALSE(SpriteFrames::load("/nonexistent", "hero_0").ok());
    // A sprite whose set is missing still plays nothing and never crashes.
    SceneTree t;
    auto* s = t.root()->make_child<AnimatedSprite>("s");
    s->play("atk");
    t.step(1.0 / 60);
    EXPECT_EQ(s->frame(), 0);
}

TEST(AnimationPlayer, PlaysNamedOpenAndCloseAnimationsForwardAndBackward) {
    SceneTree t;
    auto* screen = t.root()->make_child<Node2D>("screen");
    // The player has no target argument: it animates its parent, here the screen.
    auto* ap = screen->make_child<AnimationPlayer>("anim");
    Animation open;
    open.length = 0.5;
    // Keys are pairs of time and value. Alpha keys carry their number in the first component and
    // leave the second at 0.
    open.add(Track::Scale, {{0, {0.5, 0.5}}, {0.5, {1, 1}}});
    open.add(Track::Alpha, {{0, {0, 0}}, {0.25, {1, 0}}});
    ap->add_animation("show", open);
    ap->add_animation("slide", Animation::move(0.2, {0, 100}, {0, 0}));
    Log log;
    ap->animation_finished.connect(*screen, [&](std::string n) { log.push_back(n + "@" + std::to_string(t.frame_count())); });

    EXPECT_FALSE(ap->play("nope"));
    ASSERT_TRUE(ap->play("show"));
    // Play applies the first keys at once, so the screen is not shown at full size and opacity
    // before the first step.
    EXPECT_EQ(screen->scale, (Vec2{0.5, 0.5}));
    EXPECT_EQ(screen->modulate_alpha, 0);
    for (int i = 0; i < 15; ++i) t.step(1.0 / 60);
    // 15 ticks are 0.25 s, half of the scale track: 0.5 + 0.5 * 0.5 = 0.75. Alpha has just reached
    // its last key.
    EXPECT_NEAR(screen->scale.x, 0.75, 1e-9);
    EXPECT_NEAR(screen->modulate_alpha, 1.0, 1e-9);
    for (int i = 0; i < 15; ++i) t.step(1.0 / 60);
    // Steps count from 0, so the 30th step, which completes 0.5 s, runs as frame 29.
    EXPECT_EQ(log, (Log{"show@29"}));
    EXPECT_FALSE(ap->is_playing());
    EXPECT_EQ(screen->scale, (Vec2{1, 1}));

    ap->play_backwards("show");
    for (int i = 0; i < 30; ++i) t.step(1.0 / 60);
    EXPECT_EQ(log, (Log{"show@29", "show@59"}));
    EXPECT_EQ(screen->scale, (Vec2{0.5, 0.5}));
    EXPECT_EQ(screen->modulate_alpha, 0);

    ap->play("slide");
    for (int i = 0; i < 6; ++i) t.step(1.0 / 60);
    // Six ticks are 0.1 s of 0.2 s, so y is halfway from 100 to 0.
    EXPECT_NEAR(screen->position.y, 50, 1e-6);
    ap->stop();
    for (int i = 0; i < 30; ++i) t.step(1.0 / 60);
    EXPECT_EQ(log.size(), 2u) << "a stopped animation reports nothing";
}
