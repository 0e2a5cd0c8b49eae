// One game hour of idle play on the shipped catalogues, saves on: game seconds per wall second and
// kills per wall second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "database/RoleDataBase.h"
#include "database/SqLiteDataBase.h"
#include "game/Game.h"
#include "game/IdleRunner.h"
#include "util/Json.h"

namespace fs = std::filesystem;

static void BM_IdleHour(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0));
    double kills = 0, game_s = 0, wall_s = 0;
    uint64_t saves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::path dir = fs::temp_directory_path() / ("heroidle_bench_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        game::Game::Options o;
        o.user_data = dir;
        o.res_root = fs::path(HEROIDLE_SOURCE_DIR) / "res";
        auto g = std::make_unique<game::Game>(o);
        auto run = std::make_unique<IdleRunner>(*g);
        IdleOptions opt;
        opt.seed = 11;
        std::string err;
        if (!run->open(opt, err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        run->play(seconds);
        IdleSummary s = run->summary();  // waits for the saver
        wall_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game_s += seconds;
        kills += s.kills;
        saves += s.saves_written;
        state.PauseTiming();
        run.reset();
        g.reset();
        fs::remove_all(dir);
        state.ResumeTiming();
    }
    state.counters["game_s_per_wall_s"] = game_s / wall_s;
    state.counters["kills_per_wall_s"] = kills / wall_s;
    state.counters["kills_per_game_hour"] = kills / game_s * 3600;
    state.counters["saves_written"] = static_cast<double>(saves) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleHour)->Arg(3600)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
