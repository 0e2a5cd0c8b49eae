#pragma once
// The event dialog: the frame in which a walking-event scene opens over the main scene.
#include <memory>

#include "asset/login/Shell.h"

class Dialog : public eng::Screen {
public:
    explicit Dialog(shell::Shell& s);
    // Puts the event scene in, under the event's own name (the card's, shown as the dialog's title);
    // called before the dialog is placed in the main scene. The scene is part of the dialog: the
    // dialog's close button stays live beside it.
    void add(std::unique_ptr<eng::Node> scene, std::string title = {});
    const std::string& title() const { return title_; }
    // What the dialog says in its own words: the text of an event that has no screen of its own
    // (a plain node named with its message); empty when the event draws its own screen.
    std::string message() const;
    void _ready() override;
    void _exit_tree() override;
    void _gui() override;

    bool close_enabled() const { return close_enabled_; }
    void press_close();
    void remove();
    eng::Node* event_scene() const { return node_.get(); }

private:
    shell::Shell& shell_;
    eng::NodeRef node_;
    std::unique_ptr<eng::Node> pending_;
    std::string title_;
    bool close_enabled_ = false;
    bool removed_ = false;
    bool busy_marked_ = false;
};

namespace shell {
// The hero's busy mark (`is_in_things`) and walk status, as dialogs set them.
void set_hero_busy(game::Game& g, bool busy);
void set_walk_status_walk(game::Game& g);
}  // namespace shell
