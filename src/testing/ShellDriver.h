#pragma once
// Test flag of the binary: a scripted sequence of presses on the shell's screens, run one step at a
// time as each step's screen shows up. Used by the window test and the launch benchmark; each step
// done is printed as "script: <step>" so a test can follow it.
//
// Steps, separated by ';':
//   play                  what the headless mode does by itself: agree to the consent, continue the
//                         device's hero with the lowest id, or create one (--name, --job, --mode)
//                         when the device holds none, then wait for the main scene. A hero folder
//                         that cannot be opened ends the run with an error; no hero is created
//                         beside it
//   agree                 consent popup: agree (when it shows)
//   taptap_login          login (phone build): the platform login button, once enabled
//   new_game              login: new game
//   name=TEXT             creation: type the name
//   job=N                 creation: pick job N
//   spend                 creation: spend every point on the chosen attribute
//   create                creation: create (stays when refused)
//   continue=K            login: open the continue panel and press tile K
//   wait_main             until the main scene is up
//   close_tip             main: close the first-run tip (waits until it can be closed)
//   new_player            main: answer the new/old player choice with "new"
//   wait_fight            until the hero fights (walk status ATK or WAIT_ATK; gives up after 60 s)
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
// Creation: mode_button ("选择难度"), mode=N (a difficulty box).
// Main scene: menu=N (0 hero, 1 bag, 2 camp, 3 book, 4 map), role_jd (the attribute-point
//   shortcut), field=N, more=N, chat, help, settings, lv_gift, go_home ("返回起点"), notice_ok,
//   new_player, old_player ("老玩家"), bag_tab=goods|equ, gems (the bag's gem tab), goods=K (select
//   the goods in tile K), use, use_all, throw, camp_create, building=NAME (a building's dialog),
//   map_detail=N (map N's detail), map_level=L (a level of that map), card=K / card_discard=K (the
//   event card in slot K, waiting for one).
// close=WHAT presses a close button, waiting until that popup shows: login: continue,
//   announcement, cloud, tips; creation: mode; main: chat, help, settings, tip, offline (the offline
//   earnings popup), reward (a level gift's box), winbox, gems, map, map_detail, camp, building,
//   bag, role, attr, more, notice, hp, lord (the abyss lord), hangup (the hang-up settings),
//   leaderboard, goods (the goods popup: takes every page).
#include <functional>
#include <string>
#include <vector>

#include "asset/login/Shell.h"
#include "game/ShellApp.h"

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

private:
    bool run(const std::string& step);
    bool play();
    bool close(const std::string& what);
    void fail(const std::string& why);
    shell::Shell& shell_;
    shell::HeroChoice hero_;
    bool entering_ = false;   // play: a hero was chosen or created, the loading screen is next
    bool loading_seen_ = false;
    std::vector<std::string> steps_;
    std::vector<std::string> done_;
    size_t next_ = 0;
    double waited_ = 0;
};

namespace testkit {
// The shell's script runner (shell::ScriptRunner): a driver under `host` that runs `script`.
void run_script(shell::Shell& shell, eng::Node& host, game::Game& g, const std::string& script,
                const shell::ShellArgs& args);
}  // namespace testkit
