#pragma once
// The process-wide scene change with a fade: a full-screen rectangle covers the old screen (animation
// "VISB" forward), the current screen is replaced, and the rectangle uncovers the new one ("VISB"
// backwards). Lives in the overlay layer; while it shows it takes every input.
#include <deque>
#include <memory>
#include <string>
#include <variant>

#include "engine/AnimationPlayer.h"
#include "engine/Nodes2D.h"
#include "engine/Screen.h"

class ChangeScene : public eng::Screen {
public:
    static constexpr double kFadeSeconds = 0.3;
    ChangeScene();

    static ChangeScene* install(eng::SceneTree& tree);
    static ChangeScene* of(eng::SceneTree& tree);

    // By path of a registered screen (SceneTree::register_scene), or a screen already built.
    // An unknown path keeps the current screen. A change asked for while one runs follows it.
    void change_scene(const std::string& path);
    void change_scene(std::unique_ptr<eng::Node> screen);
    // The same cover and uncover without changing the screen.
    void change_back();

    bool busy() const { return state_ != State::Idle; }
    // After each uncover, with the screen that is current then.
    eng::Signal<eng::Node*> finished;

    eng::ColorRect* rect() const { return rect_; }
    eng::AnimationPlayer* player() const { return anim_; }

private:
    struct Back {};
    using Target = std::variant<Back, std::string, std::unique_ptr<eng::Node>>;
    void begin(Target t);
    void on_anim_done(const std::string& name);
    enum class State { Idle, Covering, Uncovering };
    State state_ = State::Idle;
    Target current_;
    std::deque<Target> pending_;
    eng::ColorRect* rect_;
    eng::AnimationPlayer* anim_;
};
