#pragma once
// The privacy consent popup of the login screen, and the new-player tips panel it keeps ready.
#include "asset/login/Shell.h"

class AcceptDialog : public eng::Screen {
public:
    explicit AcceptDialog(shell::Shell& s);
    void _ready() override;
    void _gui() override;

    bool shown() const { return visible; }
    // Agree: records `policy` once, saves the settings and lets the SDK and adverts start.
    void press_agree();
    // Refuse: the game quits at once; `policy` stays absent.
    void press_refuse();
    // Read: the terms page in the system's browser; the popup stays.
    void press_read();

    // True once the settings record holds the consent.
    static bool has_consent(game::Game& g);
    // Lets the platform SDK and the adverts start (they wait for this).
    static void grant_platform_consent(game::Game& g);

private:
    shell::Shell& shell_;
};

class NextTips : public eng::Screen {
public:
    explicit NextTips(shell::Shell& s) : eng::Screen("NextTips"), shell_(s) { visible = false; }
    void press_close() { visible = false; }
    void _gui() override;

private:
    shell::Shell& shell_;
};
