// One full save of a hero with 1000 equipment pieces, beside a raw write and flush of the same
// bytes; "ratio" is full save time over raw write time.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/Files.h"
#include "database/StoreTestAccess.h"
#include "database/Support.h"

using namespace testsupport;

namespace {

// The index varies the id, level and type, and the other fields keep the size of a piece nearly
// constant. Levels cycle through 100 to 499 and types through 0 to 5: i = 405 gives level 105 and
// type 3.
json equipment_body(int i) {
    return json{{"id", 1700000000000LL + i},
                {"name", "远古之刃"},
                {"lv", 100 + i % 400},
                {"type", i % 6},
                {"class", "装备"},
                {"quality", "史诗"},
                {"sell", 1234.5},
                {"img", "textrue/equ/File_01.png"},
                {"base_attr", {{"atk", 1000 + i}, {"def", 300.25}, {"hp", 5000}}},
                {"other_attr", {{"crit", 12.5}, {"atk_buff", 3.2}, {"hurt_buff", 1.1}, {"speed", 40}}},
                {"point", 98765.4}};
}

// Fills the tables in memory first and opens the save last, so construction, which each benchmark
// does before its loop, stays out of the timings.
struct BigHero {
    HeroWorld w{"bench"};
    BigHero() {
        json arr = json::array();
        for (int i = 0; i < 1000; ++i) {
            // The body goes in twice, as last_equ and local_equ, so 1000 pieces serialise as 2000
            // bodies. The first six pieces are worn, and as type is i % 6 they cover types 0 to 5
            // once each.
            json body = equipment_body(i);
            arr.push_back(json{{"id", body["id"]},
                               {"last_equ", body},
                               {"local_equ", body},
                               {"type", i % 6},
                               {"on_body", i < 6},
                               {"lock", false},
                               {"qh", i % 20},
                               {"qh_num", i % 7},
                               {"dark", 0},
                               {"gems", {{"gem1", nullptr}, {"gem2", nullptr}}},
                               {"blessing", nullptr}});
        }
        w.equ["equ_array"] = arr;
        for (int i = 0; i < 300; ++i) w.bag["item_array"].push_back(json::array({i, i * 2}));
        w.camp = json{{"role_id", 1001}, {"lv", 3}};
        w.g->sqlite->open_save();
    }
    // The texts of the seven tables, as the full save writes them.
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        // The list holds pointers, so the tables are serialised in place without first copying the
        // large equipment JSON.
        for (const json* j : std::initializer_list<const json*>{&StoreTestAccess::role(*w.g->role), &w.map, &w.bag, &w.g->role->role_hq(), &w.skill, &w.equ, &w.camp})
            out.push_back(SqLiteDataBase::to_save_text(*j));
        return out;
    }
};

// Each text goes to its own file, raw0 to raw6, with a synced write per file. Later iterations
// write the same names again.
void raw_write(const fs::path& dir, const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) plat::write_file_synced(dir / ("raw" + std::to_string(i)), texts[i]);
}

}  // namespace

static void BM_FullSave1000Equipment(benchmark::State& state) {
    BigHero h;
    size_t bytes = 0;
    for (auto& t : h.texts()) bytes += t.size();
    for (auto _ : state) h.w.g->sqlite->save_all_for_role(h.w.id);
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_FullSave1000Equipment)->Unit(benchmark::kMillisecond);

static void BM_RawWriteFlushSameBytes(benchmark::State& state) {
    BigHero h;
    // Serialised once before the loop, so the loop times file writing alone.
    auto texts = h.texts();
    const fs::path dir = fresh_dir("bench_raw");
    size_t bytes = 0;
    for (auto& t : texts) bytes += t.size();
    for (auto _ : state) raw_write(dir, texts);
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_RawWriteFlushSameBytes)->Unit(benchmark::kMillisecond);

// Both, interleaved so that disk conditions are shared; reports the ratio.
static void BM_FullSaveOverRawRatio(benchmark::State& state) {
    BigHero h;
    auto texts = h.texts();
    const fs::path dir = fresh_dir("bench_ratio");
    double full = 0, raw = 0;
    using clk = std::chrono::steady_clock;
    for (auto _ : state) {
        auto a = clk::now();
        h.w.g->sqlite->save_all_for_role(h.w.id);
        // This one reading ends the full save and starts the raw write, so nothing falls between
        // the two intervals.
        auto b = clk::now();
        raw_write(dir, texts);
        auto c = clk::now();
        full += std::chrono::duration<double>(b - a).count();
        raw += std::chrono::duration<double>(c - b).count();
    }
    // The sums are in seconds, hence the factor 1000 for mean milliseconds. With 0.6 s full and
    // 0.4 s raw over 10 iterations, the counters read 60, 40 and 1.5.
    state.counters["full_ms"] = 1000 * full / static_cast<double>(state.iterations());
    state.counters["raw_ms"] = 1000 * raw / static_cast<double>(state.iterations());
    // A ratio of the two totals, not a mean of per-iteration ratios, so slow iterations weigh
    // more. It reads 0 when no raw time was measured.
    state.counters["ratio"] = raw > 0 ? full / raw : 0;
}
BENCHMARK(BM_FullSaveOverRawRatio)->Unit(benchmark::kMillisecond);

// The main thread's share of a post: serialising every table into text.
static void BM_SnapshotSerialise(benchmark::State& state) {
    BigHero h;
    // Nothing is written to disk here. DoNotOptimize keeps the otherwise unused texts from being
    // optimised away.
    for (auto _ : state) benchmark::DoNotOptimize(h.texts());
}
BENCHMARK(BM_SnapshotSerialise)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
