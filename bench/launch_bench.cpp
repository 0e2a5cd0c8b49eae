// Launch to play: the time from a fresh start (game context, stores, login screen) to the main
// scene being interactive for a saved hero, and the main thread's work per frame while the hero
// fights on the battlefield.
#include "platform/BuildPaths.h"
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "asset/login/Login.h"
#include "asset/login/SaveSlots.h"
#include "asset/main/MainScene.h"
#include "asset/role/RoleCreate.h"
#include "database/RoleDataBase.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreTestAccess.h"
#include "game/Game.h"
#include "util/Utils.h"

namespace fs = std::filesystem;

namespace {
fs::path temp_folder(const char* tag) {
    std::random_device rd;
    fs::path p = fs::temp_directory_path() / (std::string("launch_bench_") + tag + std::to_string(rd()));
    fs::create_directories(p);
    return p;
}

// A device with the consent given and one hero created through the creation screen.
void prepare(const fs::path& dir) {
    game::Game g{game::Game::Options{dir, fs::path(buildpaths::source_dir()) / "res", {}}};
    shell::Shell sh(g);
    StoreTestAccess::settings(*g.settings)["policy"] = true;
    StoreTestAccess::settings(*g.settings)["tip"] = true;
    auto* rc = sh.change_to<RoleCreate>(false);
    g.tree.step(1.0 / 60);
    rc->set_name("基准");
    while (rc->points_left() > 0) rc->press_plus();
    rc->press_create();
    g.tree.step(1.0 / 60);
}

MainScene* continue_first_hero(game::Game& g, shell::Shell& sh, int* frames) {
    auto* login = sh.change_to<Login>(false);
    g.tree.step(1.0 / 60);
    login->press_next_game();
    login->press_tile(1);
    int n = 1;
    for (; n < 600 && !dynamic_cast<MainScene*>(g.tree.current_scene()); ++n) g.tree.step(1.0 / 60);
    g.tree.step(1.0 / 60);  // the frame in which the main scene takes presses
    if (frames) *frames = n + 1;
    return dynamic_cast<MainScene*>(g.tree.current_scene());
}
}  // namespace

static void BM_LaunchToMainSceneInteractive(benchmark::State& state) {
    fs::path dir = temp_folder("launch");
    prepare(dir);
    int frames = 0;
    for (auto _ : state) {
        game::Game g{game::Game::Options{dir, fs::path(buildpaths::source_dir()) / "res", {}}};
        shell::Shell sh(g);
        MainScene* m = continue_first_hero(g, sh, &frames);
        if (!m) state.SkipWithError("the main scene did not open");
        benchmark::DoNotOptimize(m);
    }
    state.counters["frames"] = frames;
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_LaunchToMainSceneInteractive)->Unit(benchmark::kMillisecond);

static void BM_MainThreadFrameDuringFight(benchmark::State& state) {
    fs::path dir = temp_folder("fight");
    prepare(dir);
    game::Game g{game::Game::Options{dir, fs::path(buildpaths::source_dir()) / "res", {}}};
    g.platform.random.seed(11);
    shell::Shell sh(g);
    MainScene* m = continue_first_hero(g, sh, nullptr);
    if (!m) {
        state.SkipWithError("the main scene did not open");
        return;
    }
    // Walk until the first encounter so that measured frames are fight frames.
    for (int i = 0; i < 60 * 60; ++i) {
        int w = g.role->walk_status();
        if (w == Utils::ATK || w == Utils::WAIT_ATK) break;
        g.tree.step(1.0 / 60);
    }
    int64_t fighting = 0, frames = 0;
    for (auto _ : state) {
        g.tree.step(1.0 / 60);
        ++frames;
        int w = g.role->walk_status();
        fighting += (w == Utils::ATK || w == Utils::WAIT_ATK);
    }
    state.counters["fight_share"] = frames ? double(fighting) / double(frames) : 0.0;
    g.sqlite->wait_idle();
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_MainThreadFrameDuringFight)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
