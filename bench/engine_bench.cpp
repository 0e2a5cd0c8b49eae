// Ticks per second of the headless engine: an empty tree, and a thousand nodes in groups that each
// receive a group call every tick (with processing, a timer per node and an animated sprite per ten).
#include <benchmark/benchmark.h>

#include "engine/AnimatedSprite.h"
#include "engine/SceneTree.h"
#include "engine/Timer.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

void BM_EmptyTree(benchmark::State& state) {
    eng::SceneTree t;
    for (auto _ : state) t.step(kDt);
    state.counters["ticks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptyTree);

struct Member : eng::Node {
    int64_t hits = 0;
    explicit Member(std::string n) : eng::Node(std::move(n)) {
        bind("roleDataUpdate", [this](const eng::Args& a) { hits += eng::arg_int(a, 0, 1); });
    }
};

struct Broadcaster : eng::Node {
    int groups;
    explicit Broadcaster(int g) : eng::Node("broadcaster"), groups(g) {}
    void _process(double) override {
        for (int g = 0; g < groups; ++g) tree()->call_group("g" + std::to_string(g), "roleDataUpdate", {int64_t(1)});
    }
};

void BM_ThousandNodesInGroups(benchmark::State& state) {
    const int nodes = 1000;
    const int groups = int(state.range(0));
    eng::SceneTree t;
    auto* holder = t.root()->make_child<eng::Node>("holder");
    for (int i = 0; i < nodes; ++i) {
        auto* m = holder->make_child<Member>("m" + std::to_string(i));
        m->add_to_group("g" + std::to_string(i % groups));
        if (state.range(1)) {
            auto* timer = m->make_child<eng::Timer>("t", 0.5 + (i % 7) * 0.1, false, true);
            timer->timeout.connect(*m, [m] { ++m->hits; });
            if (i % 10 == 0) {
                auto* s = m->make_child<eng::AnimatedSprite>("s");
                s->frames.add({"walk", 8, 12, true});
                s->play("walk");
            }
        }
    }
    t.root()->make_child<Broadcaster>(groups);
    for (auto _ : state) t.step(kDt);
    state.counters["ticks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["calls/s"] =
        benchmark::Counter(double(state.iterations()) * nodes, benchmark::Counter::kIsRate);
}
// Args: number of groups the thousand nodes are spread over, with timers and sprites (1) or not (0).
BENCHMARK(BM_ThousandNodesInGroups)->Args({1, 0})->Args({10, 0})->Args({10, 1});

}  // namespace

BENCHMARK_MAIN();
