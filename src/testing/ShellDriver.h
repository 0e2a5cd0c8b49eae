#pragma once
// Test flag of the binary: a scripted sequence of presses on the shell's screens, run one step at a
// time as each step's screen shows up. Used by the window tests, the scripted tests and the launch
// benchmark; each step done is printed as "script: <step>" so a test can follow it.
//
// A press is a tap: the step finds its button by label in the windows the last UI frame drew and
// taps the middle of its rectangle through ImGui's input (down on one frame, up on the next), in
// the window and headless alike (see engine/UiInput.h). A step waits until its button shows and can
// be pressed; a greyed button is waited on too, except by tap=.
//
// Steps, separated by ';':
//   play                  what the headless mode does by itself: agree to the consent, continue the
//                         device's hero with the lowest id, or create one (--name, --job, --mode;
//                         the points spread over the five fighting attributes) when the device
//                         holds none, then wait for the main scene. Taps as the steps below do. A
//                         hero folder that cannot be opened ends the run with an error; no hero is
//                         created beside it.
//   press=WHAT            presses the button WHAT: "LABEL", "WINDOW/LABEL", "...@K" (the K-th one),
//                         "##ID" (the id ends so), "LABEL*" (the label starts so)
//   tap=WHAT              the same, also on a greyed button
//   tap_at=X,Y            a tap at a point of the window
//   type=TEXT             types over what the focused text field holds (press the field first)
//   agree                 consent popup: agree (when it shows)
//   taptap_login          login (phone build): the platform login button, once enabled
//   new_game              login: new game
//   name=TEXT             creation: type the name
//   job=N                 creation: the arrows until job N shows
//   attr=N                creation: the button of attribute N (0 力量 ... 9 管理)
//   plus=N                creation: "+" N times (fewer when the points run out)
//   spend                 creation: "+" until every point is spent on the chosen attribute
//   create                creation: create (stays when refused)
//   continue=K            login: open the continue panel and press tile K
//   wait_main             until the main scene is up
//   close_tip             main: close the first-run tip (waits until it can be closed)
//   new_player            main: answer the new/old player choice with "new"
//   wait_fight            until the hero fights (walk status ATK or WAIT_ATK; gives up after 60 s)
//   wait_walk             until the hero walks between fights (gives up after 60 s)
//   wait=S                S game seconds
//   shot=FILE             a screenshot of the frame as this step leaves it (headless: drawn off
//                         screen as the window would draw it); the frame's windows, with their
//                         rectangles and texts, go to FILE with its extension replaced by ".txt"
//   report                prints the hero's id, name, level and currencies
//   quit                  main or login: the quit button
// Login: refuse / read_terms (consent popup), cloud (cloud restore panel), cloud_restore (its
//   restore button), backup (local backup), version_check, delete=K / delete_confirm=K /
//   delete_cancel=K (slot K's delete button, its confirm button (twice deletes), its cancel button;
//   also on the creation screen).
// Creation: mode_button ("选择难度": opens the difficulty overlay), mode=N (a difficulty box on it).
// Main scene: menu=N (0 hero, 1 bag, 2 camp, 3 book, 4 map), role_jd (the attribute-point
//   shortcut), field=N, more=N, chat, help, settings, lv_gift, go_home ("返回起点"), notice_ok,
//   new_player, old_player ("老玩家"), bag_tab=goods|equ, gems (the bag's gem tab), goods=K (the
//   goods in tile K), use, use_all, throw, camp_create, building=NAME (a building's dialog),
//   map_detail=N (map N's detail), map_level=L (a level of that map), card=K / card_discard=K (the
//   event card in slot K, waiting for one).
// close=WHAT presses a close button, waiting until that popup shows (see close_targets() for the
//   names): login: continue, announcement, cloud, tips; creation: mode (the difficulty overlay);
//   main: chat, help, settings, tip, offline, reward, winbox, gems, map, map_detail, camp, building,
//   bag, role, attr, more, book, notice, lord, hangup, leaderboard, goods (the goods popup: takes
//   every page).
#include <functional>
#include <string>
#include <vector>

#include "asset/login/Shell.h"
#include "game/ShellApp.h"

namespace eng {
struct UiItem;
}

class ShellDriver : public eng::Node {
public:
    ShellDriver(shell::Shell& s, const std::string& script, shell::HeroChoice hero = {});
    void _process(double dt) override;
    bool finished() const { return next_ >= steps_.size(); }
    const std::vector<std::string>& done() const { return done_; }
    // Set by the window driver: takes a screenshot of the next frame into the file.
    std::function<void(const std::string&)> screenshot;
    bool echo = true;  // prints each step done ("script: <step>")
    static std::vector<std::string> split(const std::string& script);
    // The state line of "report".
    std::string report() const;

    // One kind of step: its name ("menu" of "menu=N"; a name ending in '=' takes an argument) and
    // what it does; run is called each frame until it returns true.
    struct StepKind {
        const char* name;
        bool (ShellDriver::*run)(const std::string& arg);
        bool needs_ui;  // waits on UI frames (headless draws them only then)
    };
    static const std::vector<StepKind>& step_kinds();
    // close=WHAT: the popups by name, each with the button that closes it.
    static std::vector<std::string> close_targets();

private:
    bool run(const std::string& step);
    void fail(const std::string& why);
    // Presses the button `what` names (see press=): true once the tap is delivered. Waits while the
    // button is not there, cannot be reached or (unless `greyed_ok`) is greyed.
    bool press(const std::string& what, bool greyed_ok = false);
    bool tap_item(const eng::UiItem& item);
    // The widgets of a UI frame drawn after the last tap, or null while there is none yet.
    const eng::UiItem* fresh(const std::string& what, bool greyed_ok) const;
    bool tap_settled();  // a tap under way was delivered (true also when none is under way)
    bool tap_plus(int n);

    // Steps (see the table in ShellDriver.cpp).
    bool s_play(const std::string&);
    bool s_press(const std::string& a) { return press(a); }
    bool s_tap(const std::string& a) { return press(a, true); }
    bool s_tap_at(const std::string& a);
    bool s_type(const std::string& a);
    bool s_agree(const std::string&);
    bool s_refuse(const std::string&);
    bool s_read_terms(const std::string&);
    bool s_taptap_login(const std::string&);
    bool s_new_game(const std::string&);
    bool s_name(const std::string& a);
    bool s_job(const std::string& a);
    bool s_attr(const std::string& a);
    bool s_plus(const std::string& a);
    bool s_spend(const std::string&);
    bool s_create(const std::string&);
    bool s_continue(const std::string& a);
    bool s_wait_main(const std::string&);
    bool s_close_tip(const std::string&);
    bool s_new_player(const std::string&);
    bool s_old_player(const std::string&);
    bool s_notice_ok(const std::string&);
    bool s_wait_fight(const std::string&);
    bool s_wait_walk(const std::string&);
    bool s_wait(const std::string& a);
    bool s_shot(const std::string& a);
    bool s_report(const std::string&);
    bool s_quit(const std::string&);
    bool s_login_button(const std::string& a);  // cloud, cloud_restore, backup, version_check
    bool s_delete(const std::string& a);
    bool s_delete_confirm(const std::string& a);
    bool s_delete_cancel(const std::string& a);
    bool tile_button(const std::string& arg, const std::string& label);
    bool s_mode_button(const std::string&);
    bool s_mode(const std::string& a);
    bool s_menu(const std::string& a);
    bool s_role_jd(const std::string&);
    bool s_field(const std::string& a);
    bool s_more(const std::string& a);
    bool s_side(const std::string& a);  // chat, help, settings
    bool s_lv_gift(const std::string&);
    bool s_go_home(const std::string&);
    bool s_bag_tab(const std::string& a);
    bool s_gems(const std::string&);
    bool s_goods(const std::string& a);
    bool s_bag_button(const std::string& a);  // use, use_all, throw
    bool s_camp_create(const std::string&);
    bool s_building(const std::string& a);
    bool s_map_detail(const std::string& a);
    bool s_map_level(const std::string& a);
    bool s_card(const std::string& a);
    bool s_card_discard(const std::string& a);
    bool s_close(const std::string& what);
    bool open_menu(int panel);  // true once menu panel `panel` shows

    shell::Shell& shell_;
    shell::HeroChoice hero_;
    bool entering_ = false;   // play: a hero was chosen or created, the loading screen is next
    bool creating_ = false;   // play: the creation screen's presses were chosen
    std::vector<std::string> play_steps_;  // play: the presses left for the screen shown
    bool loading_seen_ = false;
    std::vector<std::string> steps_;
    std::vector<std::string> done_;
    size_t next_ = 0;
    double waited_ = 0;
    bool told_waiting_ = false;
    std::string step_name_;   // the step being run, as the table names it
    int phase_ = 0;           // a step of several presses: how far it is
    // The tap under way: delivered once the UI input has delivered this many.
    bool tapping_ = false;
    uint64_t tap_target_ = 0;
    uint64_t fresh_after_ = 0;  // UI frames up to this one were drawn before the last tap landed
    std::string waiting_for_;   // what the step waits on, for the message of a long wait
};

namespace testkit {
// The shell's script runner (shell::ScriptRunner): a driver under `host` that runs `script`.
void run_script(shell::Shell& shell, eng::Node& host, game::Game& g, const std::string& script,
                const shell::ShellArgs& args);
}  // namespace testkit
