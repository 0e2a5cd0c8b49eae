// Cloud restore of a large archive into a user data folder on disk: 4,096 entries of about 150
// bytes (the 613 KB archive of the slow restore), written into a fresh folder each run.
#include "platform/BuildPaths.h"
#include <benchmark/benchmark.h>
#include <zip.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "asset/net/CloudSave.h"
#include "game/Game.h"

namespace fs = std::filesystem;

namespace {
fs::path temp_folder() {
    std::random_device rd;
    // The random suffix gives each process its own folder under the current directory, so the
    // restore is timed on whichever disk the benchmark is started from.
    fs::path p = fs::current_path() / (std::string("restore_bench_") + std::to_string(rd()));
    fs::create_directories(p);
    return p;
}

void write_archive(const fs::path& file, size_t entries) {
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // libzip neither copies nor frees these buffers (last argument 0 below) and reads them only in
    // zip_close, so the strings must stay alive and unmoved until then. The vector gets its full
    // size before the first pointer is taken.
    static std::vector<std::string> bytes;
    bytes.assign(entries, std::string(150, 'x'));
    for (size_t i = 0; i < entries; ++i) {
        zip_source_t* src = zip_source_buffer(z, bytes[i].data(), bytes[i].size(), 0);
        zip_file_add(z, ("notes/n" + std::to_string(i) + ".txt").c_str(), src, ZIP_FL_ENC_UTF_8);
    }
    zip_close(z);
}

void BM_RestoreArchive(benchmark::State& state) {
    const fs::path base = temp_folder();
    const fs::path zip = base / "archive.zip";
    write_archive(zip, static_cast<size_t>(state.range(0)));
    int run = 0;
    for (auto _ : state) {
        // Building the game is kept off the clock. The run number gives each iteration an empty
        // folder, ud0, ud1, ud2, so no restore meets the files of the one before.
        state.PauseTiming();
        const fs::path ud = base / ("ud" + std::to_string(run++));
        game::Game g{game::Game::Options{ud, fs::path(buildpaths::source_dir()) / "res", {}}};
        state.ResumeTiming();
        benchmark::DoNotOptimize(cloud::restore_archive(g, zip));
    }
    std::error_code ec;
    fs::remove_all(base, ec);
}
BENCHMARK(BM_RestoreArchive)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

BENCHMARK_MAIN();
