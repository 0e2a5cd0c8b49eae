#pragma once
// Small screens over the main scene: the first-run tip, the event banner and the help screen.
#include <string>

#include "asset/login/Shell.h"

// First-run tip: its close button works only 2 seconds after it opens; closing it marks `tip`
// device-wide.
class tip_main : public eng::Screen {
public:
    explicit tip_main(shell::Shell& s) : eng::Screen("tip_main"), shell_(s) {}
    void _ready() override;
    void _gui() override;
    bool close_enabled() const { return close_enabled_; }
    void press_close();

private:
    shell::Shell& shell_;
    bool close_enabled_ = false;
};

// Banner: each call uses its own banner, destroyed when its animation ends.
class Title : public eng::Screen {
public:
    static constexpr double kShowSeconds = 2.5;
    explicit Title(shell::Shell& s) : eng::Screen("Title"), shell_(s) { takes_input = false; }
    void titleShow(const std::string& text);
    const std::string& text() const { return text_; }
    double elapsed() const;
    void _gui() override;

private:
    shell::Shell& shell_;
    std::string text_;
    double started_ = -1;
};

class HelpScene : public eng::Screen {
public:
    explicit HelpScene(shell::Shell& s) : eng::Screen("HelpScene"), shell_(s) {}
    void press_close() { queue_free(); }
    void press_backdrop() { queue_free(); }
    static const char* text();
    void _gui() override;

private:
    shell::Shell& shell_;
};
