// One game per user data folder: a second start finds the first one's lock and refuses, headless with
// exit code 2, in the window with a message on the title screen; a crashed game leaves no lock.
#include <gtest/gtest.h>

#include <csignal>

#include "DiskPlay.h"
#include "asset/login/Login.h"
#include "asset/login/Shell.h"
#include "game/HeadlessUi.h"
#include "game/RunBinary.h"

using namespace diskplay;

namespace {
// The same words are looked for in the error output of a headless start, on the title screen and
// in the toast.
const std::string kRefusal = "另一个游戏正在使用存档文件夹";

// Runs a second process on `ud`. The counter gives each run its own scratch folder, placed beside
// `ud` and not inside it, so the run's output cannot show up when the folder's files are compared.
BinaryRun headless(const fs::path& ud, const std::string& seconds, double signal_after = 0, int sig = SIGTERM) {
    static int n = 0;
    const fs::path scratch = ud.parent_path() / (ud.filename().string() + "_run" + std::to_string(n++));
    BinaryRun r = run_binary({"--headless", "--seconds", seconds, "--quiet", "--user-data", ud.string()}, scratch,
                             signal_after, sig);
    fs::remove_all(scratch);
    return r;
}
}  // namespace

TEST(OneGamePerFolder, ASecondStartRefusesWhileTheFirstPlaysAndSaves) {
    plat::io::clear();
    const fs::path d = copy_of_played("two");
    Session first(d);
    ASSERT_TRUE(first.playing);
    first.play(10);
    // Nothing steps the first game between these snapshots and the comparisons below, so a changed
    // file would point to the second process.
    const Files hero_before = files_of(first.hero()), root_before = files_of(d);

    BinaryRun second = headless(d, "60");
    EXPECT_EQ(second.code, 2);
    EXPECT_NE(second.err.find(kRefusal), std::string::npos) << second.err;
    EXPECT_EQ(second.out.find("scene: MainScene"), std::string::npos) << "it never played";
    EXPECT_EQ(files_of(first.hero()), hero_before) << "the second game wrote nothing";
    EXPECT_EQ(files_of(d), root_before);

    const uint64_t written = first.db().files_written();
    first.play(30);
    EXPECT_GT(first.db().files_written(), written) << "the first game goes on saving";
    EXPECT_TRUE(first.db().last_save_ok());
    EXPECT_EQ(first.leave(), 0);
    // The first game is destroyed before the next start, which expects code 0 and would get the
    // refusal if the lock were still held.
    first.app.reset();

    BinaryRun after = headless(d, "10");
    EXPECT_EQ(after.code, 0) << "the lock went with the first game: " << after.err;
    fs::remove_all(d);
}

TEST(OneGamePerFolder, AGameKilledMidPlayLeavesNoStaleLock) {
    const fs::path d = copy_of_played("crash");
    // A million seconds is far more than the run can play in the half second before the signal, so
    // the process dies in the middle of play and has no chance to clean up.
    BinaryRun killed = headless(d, "1000000", 0.5, SIGKILL);
    // A death by signal is reported as 128 plus the signal number: SIGKILL is 9, so 137.
    EXPECT_EQ(killed.code, 128 + SIGKILL);
    BinaryRun next = headless(d, "10");
    EXPECT_EQ(next.code, 0) << next.err;
    fs::remove_all(d);
}

// The window's second game: the title screen says why, shows no way into play, and its buttons that
// would write into the folder refuse.
TEST(OneGamePerFolder, TheWindowShowsTheRefusalOnTheTitleScreen) {
    plat::io::clear();
    const fs::path d = copy_of_played("window");
    Session first(d);
    ASSERT_TRUE(first.playing);
    const Files before = files_of(first.hero());
    {
        // This second game lives in the same process as the first, so the lock has to hold between
        // two Game objects and not just between two processes.
        game::Game g2(game::Game::Options{d, fs::path(buildpaths::source_dir()) / "res", ""});
        ASSERT_TRUE(g2.second_instance());
        shell::Shell sh(g2);
        auto* login = sh.change_to<Login>(false);
        for (int i = 0; i < 3; ++i) g2.tree.step(1.0 / 60);
        {
            HeadlessUi ui(g2.tree, (fs::path(buildpaths::source_dir()) / "res").string());
            ui.draw();
            ui.draw();
            EXPECT_TRUE(ui.shows(kRefusal)) << ui.text;
            EXPECT_FALSE(ui.shows("新的游戏")) << ui.text;
            EXPECT_FALSE(ui.shows("继续游戏")) << ui.text;
        }
        EXPECT_FALSE(login->entry_open());
        // The refused buttons must answer: one toast for each of the two presses, hence the count
        // grows by 2.
        const size_t toasts = g2.toast_log.size();
        login->press_reback();
        login->press_reback2();
        EXPECT_EQ(g2.toast_log.size(), toasts + 2);
        EXPECT_FALSE(login->restore_panel_visible());
        EXPECT_NE(g2.toast_log.back().find(kRefusal), std::string::npos);
        // The nodes are queued and then stepped once while `sh` and `g2` still exist. At the end
        // of the block `sh` goes first, being declared last.
        for (auto& c : g2.tree.root()->children()) c->queue_free();
        g2.tree.step(1.0 / 60);
    }
    // Compared after the block has closed, so anything written while the second game shuts down
    // would be caught too.
    EXPECT_EQ(files_of(first.hero()), before);
    EXPECT_FALSE(fs::exists(d / "data.compress")) << "no backup written by the second game";
    first.play(5);
    EXPECT_EQ(first.leave(), 0);
    fs::remove_all(d);
}
