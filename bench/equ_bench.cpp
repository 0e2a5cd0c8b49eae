// Speed of the attribute pipeline and of the equipment generator.
#include "platform/BuildPaths.h"
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "EquippedHero.h"
#include "database/BagDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "game/Game.h"
#include "platform/Platform.h"
#include "util/EquUtils.h"

using json = util::json;

namespace {

const std::filesystem::path kFixtures = bench_hero::fixtures();
using bench_hero::read;

// A fully equipped hero (six pieces with sets, gems, a charge level, talents, field talents, a title)
// on a real Game: refresh runs every stage, the stores' stages included, and makes the battle copy.
void BM_RefreshFullyEquipped(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "equ_bench";
    std::filesystem::create_directories(dir);
    game::Game g(game::Game::Options{dir, kFixtures, ""});
    bench_hero::equip(g);
    int n = 0;
    for (auto _ : state) {
        g.role->refresh();
        benchmark::DoNotOptimize(g.role->role_in_atk_attr.hp);
        if (++n % 256 == 0) g.tree.step(1.0 / 60);  // deliver the queued broadcasts now and then
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RefreshFullyEquipped);

struct DiscardHost : EquUtils::Host {
    json role_rec = json{{"role_lv", 300}, {"role_name", "阿澈"}};
    json settings_rec = json::object();
    int64_t next = 1;
    const json* role() override { return &role_rec; }
    const json* settings() override { return &settings_rec; }
    int64_t new_equ_id() override { return next++; }
    bool add_equ(json&) override { return true; }
    void add_gold(double) override {}
    json tz_buff(const std::string&) override { return "熔岩套-暴虐者"; }
    void set_tz_img(json&, const std::string&) override {}
    std::vector<std::string> tz_array() override { return {"a", "b", "c"}; }
    std::vector<std::string> angel_tz_array() override { return {"a", "b", "c", "d"}; }
};

void BM_CreateEqu(benchmark::State& state) {
    plat::Random rnd;
    rnd.seed(1);
    DiscardHost host;
    EquUtils equ(rnd, host);
    json bands = read(kFixtures / "database/EquDataBase.json");
    equ.set_bands(bands);
    for (const char* s : EquUtils::kSlots) equ.set_icons(s, {"textrue/x.png"});
    for (auto _ : state) benchmark::DoNotOptimize(equ.createEqu("野外掉落的", "远古"));
}
BENCHMARK(BM_CreateEqu);

void BM_CreateSetPiece(benchmark::State& state) {
    plat::Random rnd;
    rnd.seed(1);
    DiscardHost host;
    EquUtils equ(rnd, host);
    equ.set_bands(read(kFixtures / "database/EquDataBase.json"));
    for (const char* s : EquUtils::kSlots) equ.set_icons(s, {"textrue/x.png"});
    for (auto _ : state) benchmark::DoNotOptimize(equ.createEqu_tz("天使套装", "神器", 60, json::array(), 4));
}
BENCHMARK(BM_CreateSetPiece);

}  // namespace

BENCHMARK_MAIN();
