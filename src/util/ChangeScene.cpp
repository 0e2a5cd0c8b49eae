/*
 * Runs one fade at a time as a small state machine. begin() starts a request when idle and queues
 * it otherwise. on_anim_done() is called at the end of both halves of the fade: after the covering
 * half it swaps the screen and plays the animation backwards, after the uncovering half it hides
 * the node, emits finished and starts the next queued request.
 */
#include "util/ChangeScene.h"

#include "engine/SceneTree.h"

ChangeScene::ChangeScene() : eng::Screen("ChangeScene") {
    pause_mode = eng::PauseMode::Process;
    visible = false;
    modulate_alpha = 0;
    rect_ = make_child<eng::ColorRect>("rect", eng::Vec2{0, 0}, eng::Color{0, 0, 0, 1});
    rect_->full_screen = true;
    anim_ = make_child<eng::AnimationPlayer>("anim");
    anim_->set_target(this);
    anim_->add_animation("VISB", eng::Animation::fade(kFadeSeconds, 0.0, 1.0));
    anim_->animation_finished.connect(*this, [this](const std::string& n) { on_anim_done(n); });
}

ChangeScene* ChangeScene::install(eng::SceneTree& tree) {
    // A second install() hands back the node already in the overlay, so there is one fade and one
    // queue.
    if (ChangeScene* c = of(tree)) return c;
    return static_cast<ChangeScene*>(tree.overlay()->add_child(std::make_unique<ChangeScene>()));
}

ChangeScene* ChangeScene::of(eng::SceneTree& tree) {
    eng::Node* ov = tree.overlay();
    return ov ? dynamic_cast<ChangeScene*>(ov->get_child("ChangeScene")) : nullptr;
}

void ChangeScene::change_scene(const std::string& path) { begin(Target(path)); }

void ChangeScene::change_scene(std::unique_ptr<eng::Node> screen) { begin(Target(std::move(screen))); }

void ChangeScene::change_back() { begin(Target(Back{})); }

void ChangeScene::begin(Target t) {
    if (state_ != State::Idle) {
        pending_.push_back(std::move(t));
        return;
    }
    current_ = std::move(t);
    state_ = State::Covering;
    visible = true;
    anim_->play("VISB");
}

void ChangeScene::on_anim_done(const std::string& name) {
    if (name != "VISB") return;
    if (state_ == State::Covering) {
        eng::SceneTree* t = tree();
        if (t) {
            if (auto* path = std::get_if<std::string>(&current_)) t->change_scene(*path);
            else if (auto* screen = std::get_if<std::unique_ptr<eng::Node>>(&current_); screen && *screen)
                t->change_scene_to(std::move(*screen));
        }
        // The request is used up here, so current_ holds no path or node during the uncover.
        current_ = Back{};
        state_ = State::Uncovering;
        anim_->play_backwards("VISB");
        return;
    }
    if (state_ == State::Uncovering) {
        // Idle is set before finished is emitted, so busy() is already false for the listeners and
        // begin() below can start the next request.
        state_ = State::Idle;
        visible = false;
        finished.emit(tree() ? tree()->current_scene() : nullptr);
        if (!pending_.empty()) {
            Target next = std::move(pending_.front());
            pending_.pop_front();
            begin(std::move(next));
        }
    }
}
