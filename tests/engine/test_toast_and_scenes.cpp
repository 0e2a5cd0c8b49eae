// Toasts, the scene change layer, the UI host's input routing and the headless app, on virtual time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/Fonts.h"
#include "engine/Screen.h"
#include "engine/Timer.h"
#include "game/App.h"
#include "game/CommandLine.h"
#include "game/Game.h"
#include "util/ChangeScene.h"
#include "util/Toast.h"
#include "ScratchDir.h"

using namespace eng;
using Strings = std::vector<std::string>;

namespace {
void frames(SceneTree& t, int n) {
    for (int i = 0; i < n; ++i) t.step(1.0 / 60);
}

struct Named : Screen {
    explicit Named(std::string n, Strings* log = nullptr) : Screen(std::move(n)), log(log) {}
    void _ready() override {
        if (log) log->push_back("ready:" + name());
    }
    void _input(const InputEvent& e) override {
        if (log) log->push_back("input:" + name() + ":" + std::to_string(e.key));
    }
    Strings* log;
};
}  // namespace

TEST(Toast, EachCallAddsItsOwnItemAfterThoseShowingAndLastsExactlyTwoSeconds) {
    game::Game g;
    Toast* toast = Toast::install(g);
    // Five toasts within one second (one of them twice): five items in call order, oldest on top.
    g.toast("一");
    // The calls fall at frames 0, 15 (twice), 30 and 59. Each item lives 120 frames, so they end
    // at 120, 135, 150 and 179.
    frames(g.tree, 15);
    g.toast("二");
    // An equal text isn't merged with the one showing; it gets an item of its own.
    g.toast("二");
    frames(g.tree, 15);
    g.toast("三");
    frames(g.tree, 29);
    g.toast("四");
    EXPECT_EQ(toast->texts(), (Strings{"一", "二", "二", "三", "四"}));
    EXPECT_EQ(g.toast_log.size(), 5u);
    // The first was shown at t = 0: still there at 119 frames, gone at 120; the others move up.
    frames(g.tree, 119 - 59);
    EXPECT_EQ(toast->texts().front(), "一");
    frames(g.tree, 1);
    EXPECT_EQ(toast->texts(), (Strings{"二", "二", "三", "四"}));
    // Frame 134, one short of the end of both items added at frame 15; the next frame removes the
    // two together.
    frames(g.tree, 14);
    EXPECT_EQ(toast->texts().size(), 4u);
    frames(g.tree, 1);
    EXPECT_EQ(toast->texts(), (Strings{"三", "四"}));
    // 135 + 44 = 179, the frame on which the last item, added at 59, runs out.
    frames(g.tree, 15 + 29);
    EXPECT_TRUE(toast->texts().empty());
    // Layout: one column, each item below the one before it.
    auto r0 = toast->item_rect(0, {540, 960}, 100);
    auto r1 = toast->item_rect(1, {540, 960}, 300);
    // One unit of slack lets neighbouring items touch or share an edge.
    EXPECT_GT(r1.pos.y, r0.pos.y + r0.size.y - 1);
    // Half of the 540 wide screen, so the item is centred.
    EXPECT_NEAR(r0.pos.x + r0.size.x / 2, 270, 1e-9);
}

TEST(Toast, SurvivesSceneChangesAndRunsWhileThePauseHoldsTheGame) {
    game::Game g;
    Toast* toast = Toast::install(g);
    ChangeScene* cs = ChangeScene::install(g.tree);
    g.tree.change_scene_to(std::make_unique<Named>("Login"));
    g.toast("正在进入游戏");
    cs->change_scene(std::make_unique<Named>("Loading"));
    // Paused before a single frame has run, so both the scene change and the toast's clock have to
    // advance during the pause.
    g.tree.set_paused(true);
    frames(g.tree, 60);
    EXPECT_EQ(g.tree.current_scene()->name(), "Loading");
    EXPECT_EQ(toast->texts(), (Strings{"正在进入游戏"}));
    frames(g.tree, 60);
    EXPECT_TRUE(toast->texts().empty()) << "gone 2 s after its call, on the next screen";
    ToastItem* max = nullptr;
    toast->showToastMax("大字");
    // The earlier toast has expired by now, so the front item is the new one.
    max = toast->items().front();
    EXPECT_EQ(max->tv2, "大字");
    EXPECT_TRUE(max->tv.empty());
    // No frame has passed since the call, so the full two seconds remain.
    EXPECT_NEAR(max->time_left(), 2.0, 1e-9);
}

TEST(ChangeScene, CoversThenChangesThenUncovers) {
    game::Game g;
    ChangeScene* cs = ChangeScene::install(g.tree);
    EXPECT_EQ(ChangeScene::install(g.tree), cs) << "one per tree";
    Strings log;
    // The path is a key for a factory; the scene itself is made when the change asks for it.
    g.tree.register_scene("asset/main/MainScene", [&log] { return std::make_unique<Named>("MainScene", &log); });
    g.tree.change_scene_to(std::make_unique<Named>("Login", &log));
    Node* login = g.tree.current_scene();
    Strings done;
    // The listener allows for a null node and writes "-" for it.
    cs->finished.connect(*cs, [&](Node* n) { done.push_back(n ? n->name() : "-"); });

    cs->change_scene("asset/main/MainScene");
    EXPECT_TRUE(cs->busy());
    EXPECT_TRUE(cs->visible);
    UiHost ui(g.tree);
    EXPECT_EQ(ui.top_screen(), cs) << "the fade takes every input while it shows";
    // Adding 0.5 rounds to the nearest frame. A product stored as 17.9999 would otherwise be cut
    // to 17, and the checks one frame either side of the switch would miss.
    const int fade = int(ChangeScene::kFadeSeconds * 60 + 0.5);
    frames(g.tree, fade - 1);
    EXPECT_EQ(g.tree.current_scene(), login) << "the old screen stays until it is covered";
    EXPECT_GT(cs->modulate_alpha, 0.9);
    // This frame completes the cover: the new scene becomes current and the old one is freed
    // within the same step.
    frames(g.tree, 1);
    ASSERT_EQ(g.tree.current_scene()->name(), "MainScene");
    EXPECT_EQ(log, (Strings{"ready:Login", "ready:MainScene"}));
    EXPECT_EQ(g.tree.find_node("Login"), nullptr) << "the old screen is freed at the end of the frame";
    // The signal waits for the uncovering to end, not for the scene to be swapped.
    EXPECT_TRUE(done.empty());
    frames(g.tree, fade);
    EXPECT_FALSE(cs->busy());
    EXPECT_FALSE(cs->visible);
    EXPECT_EQ(done, (Strings{"MainScene"}));
    EXPECT_EQ(ui.top_screen()->name(), "MainScene");

    // change_back: the same cover and uncover, same screen. Unknown path: the screen stays.
    Node* main = g.tree.current_scene();
    cs->change_back();
    cs->change_scene("asset/none");  // asked while one runs: follows it
    // Each of the two changes covers and uncovers, 2 * fade frames, and the second waits for the
    // first. The two extra frames leave room for the handover.
    frames(g.tree, 4 * fade + 2);
    EXPECT_EQ(g.tree.current_scene(), main);
    // A failed change still runs to its end and reports the scene that stayed, so a listener isn't
    // left waiting.
    EXPECT_EQ(done, (Strings{"MainScene", "MainScene", "MainScene"}));
    EXPECT_FALSE(cs->busy());
}

TEST(UiHost, InputGoesToTheTopmostScreenOnly) {
    SceneTree t;
    Strings log;
    UiHost ui(t);
    // With no scene in the tree there is nobody to take the event, and route says so.
    EXPECT_FALSE(ui.route({}));
    auto* main = t.change_scene_to(std::make_unique<Named>("main", &log));
    auto* bag = main->make_child<Named>("bag", &log);
    // Added last and so drawn above the bag, which makes it the first candidate for input if it
    // took any.
    auto* banner = main->make_child<Named>("banner", &log);
    banner->takes_input = false;  // display only: does not hide the bag's input
    InputEvent e;
    e.key = 13;
    EXPECT_TRUE(ui.route(e));
    EXPECT_EQ(ui.top_screen(), bag);
    EXPECT_TRUE(bag->has_input());
    EXPECT_FALSE(static_cast<Screen*>(main)->has_input());
    // Hiding the bag is enough to pass input down to its parent, before the bag is freed.
    bag->visible = false;
    ui.route(e);
    bag->queue_free();
    // queue_free takes effect during a step, so this one must run before routing is tried without
    // the bag.
    t.step(1.0 / 60);
    ui.route(e);
    EXPECT_EQ(log, (Strings{"ready:main", "ready:bag", "ready:banner", "input:bag:13", "input:main:13", "input:main:13"}));
}

TEST(App, HeadlessRunPlaysVirtualTimeAndReportsWhatHappened) {
    const scratch::ScratchDir scratch("app_test");
    const auto dir = scratch.path / "user";  // not there yet: the run makes it
    const char* argv[] = {"heroidle", "--headless", "--seconds", "5", "--quiet", "--user-data", dir.c_str(),
                          "--test-toast", "你好"};
    // The count must match the array: nine entries, the program's name included.
    const game::CommandLine cl = game::parse_command_line(9, const_cast<char**>(argv));
    ASSERT_TRUE(cl.error.empty()) << cl.error;
    game::App app(cl.app);
    EXPECT_EQ(app.game().platform.paths.user_data(), dir);
    int quit_at = -1;
    // The factory is run by the app, which makes the first scene. The timer inside ends the run at
    // 3 s, ahead of the 5 s limit on the command line.
    game::EntryFactory entry = [&](game::Game& g) {
        auto s = std::make_unique<Named>("First");
        auto* timer = s->make_child<Timer>("t", 3.0, true, true);
        timer->timeout.connect(*timer, [&g, &quit_at] {
            g.toast("再见");
            quit_at = int(g.tree.frame_count());
            // The argument comes back as the result of run.
            g.tree.quit(3);
        });
        return s;
    };
    EXPECT_EQ(app.run(entry), 3);
    // Three seconds are 180 steps, and the counter still reads 179 inside the last of them, while
    // the time checked afterwards is the full 3.0.
    EXPECT_EQ(quit_at, 179);
    EXPECT_NEAR(app.game().tree.time(), 3.0, 1e-9);
    EXPECT_EQ(app.log().size(), 4u);
    // Log entries are matched by substring, so whatever else stands on the line doesn't matter.
    // The first entry is merely counted.
    EXPECT_NE(app.log()[1].find("scene: First"), std::string::npos);
    EXPECT_NE(app.log()[2].find("toast: 你好"), std::string::npos);
    EXPECT_NE(app.log()[3].find("toast: 再见"), std::string::npos);
}

TEST(App, CommandLineErrorsAreReported) {
    struct Case { std::vector<const char*> args; std::string error; };
    // Each list starts with the program's name, as argv does. An empty error means the line was
    // accepted, as for the fractional 2.5.
    for (const Case& c : {Case{{"x", "--seconds"}, "--seconds needs a value"},
                          Case{{"x", "--seconds", "abc"}, "--seconds: not a number >= 0: abc"},
                          Case{{"x", "--frames", "-3"}, "--frames: not a number >= 0: -3"},
                          Case{{"x", "--what"}, "unknown option: --what"},
                          Case{{"x", "--check-screenshot"}, "--check-screenshot needs --screenshot and --test-toast"},
                          Case{{"x", "--headless", "--seconds", "2.5"}, ""}}) {
        const game::CommandLine cl = game::parse_command_line(int(c.args.size()), const_cast<char**>(c.args.data()));
        EXPECT_EQ(cl.error, c.error);
    }
}

TEST(App, OneReadingOfTheCommandLineFillsTheProgramsAndTheShellsOptions) {
    // Values here look like options on purpose. "--job" after "--user-data" is that option's
    // value, and the next "--job" is the real option, with 3 as its value.
    const char* argv[] = {"x", "--user-data", "--job", "--job", "3", "--headless", "--name", "--seed", "--seed", "9"};
    const game::CommandLine cl = game::parse_command_line(10, const_cast<char**>(argv));
    ASSERT_EQ(cl.error, "");
    // A flag's value is never read as a flag of the other side, nor the other way round.
    EXPECT_EQ(cl.app.user_data, "--job");
    EXPECT_EQ(cl.shell.hero.job, 3);
    EXPECT_TRUE(cl.app.headless);
    EXPECT_EQ(cl.shell.hero.name, "--seed");
    EXPECT_EQ(cl.app.seed, 9u);
}

TEST(Fonts, GlyphsComeFromTheDataFilesAndThePlayersOwnData) {
    const scratch::ScratchDir scratch("font_test");
    const auto& dir = scratch.path;
    std::filesystem::create_directories(dir / "database");
    // The lone lead byte 0xE9 is followed by a quote, so it is broken UTF-8 and must add nothing.
    // The repeated character lands in the set once, and the ASCII text is left out.
    std::ofstream(dir / "database" / "a.json") << R"({"name": "龘龘", "bad": ")" << char(0xE9) << R"("})";
    std::ofstream(dir / "skip.png") << "鱻";
    std::set<uint32_t> cps;
    collect_text_codepoints(dir, cps);
    EXPECT_EQ(cps, (std::set<uint32_t>{0x9F98}));
    // The player's data: its own .json files and those one folder down (a hero's tables), not deeper,
    // not other kinds of file and not a file too large to be a record.
    const auto user = dir / "user";
    std::filesystem::create_directories(user / "v1role_7" / "deeper");
    std::ofstream(user / "batev3Config.json") << R"({"k": "甲"})";
    std::ofstream(user / "v1role_7" / "batev3role_table.json") << R"({"role_name": "乙丙"})";
    std::ofstream(user / "v1role_7" / "deeper" / "x.json") << R"({"n": "丁"})";
    std::ofstream(user / "v1role_7" / "notes.txt") << "戊";
    // 2u << 20 is 2,097,152 spaces, so the character after them shows whether the file was read.
    std::ofstream(user / "v1role_7" / "huge.json") << std::string(2u << 20, ' ') << "己";
    std::set<uint32_t> player;
    collect_player_codepoints(user, player);
    // The three characters from the top folder and the one below it. The deeper file, the .txt and
    // the huge file each hold a character that would show up here.
    EXPECT_EQ(player, (std::set<uint32_t>{0x7532, 0x4E59, 0x4E19}));
    auto ranges = glyph_ranges({0x9F98});
    ASSERT_FALSE(ranges.empty());
    // ImGui walks a glyph range list up to a zero, so the terminator has to be there.
    EXPECT_EQ(ranges.back(), 0);
    bool has = false;
    // Ranges are pairs of first and last. Testing i + 1 keeps the closing zero from being read as
    // the start of a pair: a list of three entries gives one round.
    for (size_t i = 0; i + 1 < ranges.size(); i += 2)
        if (ranges[i] <= 0x9F98 && 0x9F98 <= ranges[i + 1]) has = true;
    EXPECT_TRUE(has);
}
