// One game hour of idle play on the shipped catalogues, saves on, through the same shell and main
// scene as the game: game seconds per wall second and kills per wall second.
#include "platform/BuildPaths.h"
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "database/StoreTestAccess.h"
#include "game/ShellApp.h"
#include "database/RoleDataBase.h"
#include "database/SqLiteDataBase.h"
#include "game/App.h"
#include "HeadlessPlay.h"
#include "game/Game.h"
#include "util/Json.h"

namespace fs = std::filesystem;

// Each iteration starts from an emptied folder. Making the app, entering play and tearing down run
// with the timer paused; the sums over the iterations feed the counters at the end.
static void BM_IdleHour(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0));
    double kills = 0, game_s = 0, wall_s = 0;
    uint64_t saves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::path dir = fs::temp_directory_path() / ("heroidle_bench_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto app = headless_play::make_app(dir.string(), (fs::path(buildpaths::source_dir()) / "res").string(), 11);
        game::Game& g = app->game();
        if (!headless_play::enter_play(*app)) {
            state.SkipWithError("the main scene did not open");
            return;
        }
        // Baseline taken after entering play, so only kills from the timed frames are added below.
        const double kills0 = util::num(StoreTestAccess::role(*g.role)["ach"]["ach_count"], "kill_count");
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        // Sixty frames make one game second: 3600 seconds give 216,000 frames.
        for (long i = 0, n = std::lround(seconds * 60); i < n; ++i) app->frame();
        // Waiting inside the timed part charges saves still outstanding to the wall time.
        g.sqlite->wait_idle();
        wall_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game_s += seconds;
        kills += util::num(StoreTestAccess::role(*g.role)["ach"]["ach_count"], "kill_count") - kills0;
        saves += g.sqlite->full_saves_written();
        state.PauseTiming();
        // The app goes before its folder, so the game is closed when its files are deleted.
        app.reset();
        fs::remove_all(dir);
        state.ResumeTiming();
    }
    // 3600 game seconds played in 9 wall seconds would read 400.
    state.counters["game_s_per_wall_s"] = game_s / wall_s;
    state.counters["kills_per_wall_s"] = kills / wall_s;
    state.counters["kills_per_game_hour"] = kills / game_s * 3600;
    state.counters["saves_written"] = static_cast<double>(saves) / static_cast<double>(state.iterations());
}
// The argument is game seconds. With one iteration, saves_written is the count of that single run.
BENCHMARK(BM_IdleHour)->Arg(3600)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
