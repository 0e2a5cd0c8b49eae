#pragma once
// The program around the game: its options, the window loop (SDL2 + SDL_Renderer + ImGui with
// the CJK font) and the headless driver on virtual time. The first screen comes from a factory, so the
// login screen (or any other) plugs in without touching the loop.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "game/Picture.h"

namespace game {

class Game;

struct AppOptions {
    bool headless = false;
    double seconds = 10;     // headless: game seconds to play, from launch
    std::string user_data;   // both modes: the user data folder
    std::string res_root;    // both modes: the game data folder (default: the platform's)
    uint64_t seed = 0;       // both modes: the random numbers' seed (0: unseeded)
    // Test flag of both modes: the device clock starts at this unix time (seconds) and follows the
    // virtual time from there, so a run's clock readings repeat exactly (-1: the real clock).
    int64_t clock = -1;
    std::string font;        // a font file instead of the system's CJK font
    bool quiet = false;      // headless: only the summary
    // Window test flags (the smoke test).
    int frames = -1;                 // quit after N frames, each one fixed 1/60 s step
    std::string screenshot;          // PNG written at screenshot_frame
    int screenshot_frame = -1;       // default: the middle of the run
    std::vector<std::string> test_toasts;  // shown on the first frame
    bool check_screenshot = false;   // verify the picture: not blank, the first test toast drawn
};

using EntryFactory = std::function<std::unique_ptr<eng::Node>(Game&)>;

// The screen shown until the game's own first screen is plugged in.
std::unique_ptr<eng::Node> make_placeholder_scene(Game& g);

class App {
public:
    explicit App(AppOptions opt);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Game& game() { return *game_; }
    const AppOptions& options() const { return opt_; }

    // Builds the first screen with `entry` and runs headless or in the window. Returns the exit code.
    int run(const EntryFactory& entry);
    int run_headless(const EntryFactory& entry);
    int run_window(const EntryFactory& entry);

    // The headless run in pieces, for tests and benchmarks: begin shows the first screen, frame
    // steps one 1/60 s frame (false once the game has quit), leave is the way out of the game
    // (the final save) and prints the summary.
    void begin(const EntryFactory& entry);
    bool frame();
    int leave();
    long frames_done() const { return frames_; }
    // The last line of the headless summary (the played hero); empty: none.
    std::function<std::string(Game&)> summary_line;
    // The window's --check-screenshot: what judges the picture (none: the check fails).
    PictureCheck check_screenshot;

    // Headless: the lines printed so far ("what happened"), also kept for tests.
    const std::vector<std::string>& log() const { return log_; }

private:
    void start(const EntryFactory& entry);
    void say(const std::string& line);
    // The way out, whatever ends the run: the game saves what it must.
    void exit_game();
    void step_frame();  // one 1/60 s step of the tree, and of the pinned clock
    // Headless: the screenshots the steps asked for, drawn off screen as the window would draw them.
    void take_headless_shots();
    // Headless: one UI frame (views run, taps delivered, nothing drawn), while a script waits on one.
    void headless_ui_frame();
    class WindowLoop;  // the window's frames
    class Offscreen;
    std::unique_ptr<Offscreen> offscreen_;
    AppOptions opt_;
    long frames_ = 0;
    double wall_ = 0;
    bool began_ = false;
    std::map<std::string, uint64_t> calls_;
    std::unique_ptr<Game> game_;
    std::vector<std::string> log_;
};

}  // namespace game
