// Hits per second of a brave hero against a monster that never dies, headless on virtual time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "asset/script/moster/Groups.h"
#include "asset/script/player/Groups.h"
#include "asset/script/player/HeroEnv.h"
#include "asset/script/player/Player.h"
#include "database/Groups.h"
#include "engine/AnimatedSprite.h"
#include "engine/SceneTree.h"
#include "game/Game.h"

namespace {

using json = nlohmann::ordered_json;

// The target: it tallies the hits that reach it through the moster_hurt group and keeps no health
// to run out, so damage only adds up here.
class Dummy : public eng::Node2D {
public:
    Dummy() : eng::Node2D("Dummy") {
        bind(groups::moster_hurt::hurt, [this](const eng::Args& a) {
            // A payload of another type still counts as a hit but adds no damage. The first
            // argument is read without a size check, so the call must carry at least one.
            if (const auto* p = std::get_if<json>(&a[0])) damage += p->value("hurt_num", 0.0);
            ++hits;
        });
    }
    void _ready() override { add_to_group(groups::moster_hurt::group); }
    int64_t hits = 0;
    double damage = 0;
};

// A fight already under way once the constructor returns. The tree owns the player and the dummy,
// so these are plain pointers into it; env is built on *g and is therefore declared after it,
// which destroys it first.
struct Field {
    std::unique_ptr<game::Game> g;
    std::unique_ptr<hero::HeroEnv> env;
    hero::Player* player = nullptr;
    Dummy* dummy = nullptr;

    Field(double speed, bool riders) {
        game::Game::Options o;
        o.user_data = std::filesystem::temp_directory_path() / ("heroidle_hero_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(o.user_data);
        g = std::make_unique<game::Game>(o);
        g->platform.random.seed(1);
        env = std::make_unique<hero::HeroEnv>(*g);
        auto& d = env->data;
        d.num_show = false;
        d.pipeline = {};
        d.pipeline.atk = 50000;
        d.pipeline.hp = 1e9;
        d.pipeline.mtk = 20000;
        d.pipeline.crit = 2000;
        d.pipeline.speed = speed;
        if (riders) {
            d.role_buff.atk_true = 100;
            d.role_buff.atk_mtk = 50;
            d.role_buff.atk_max_hp = 1;
            d.role_buff.atk_hf_xx = 5;
            d.role_ys = {100, 100, 0, 0, 0};
        }
        d.skills = json::array({
            json{{"name", "二连击"}, {"title", "勇者"}, {"img", "a.png"}, {"type", "概率触发"}, {"job", 0},
                 {"skill_frames", "skill_1"}, {"is_use", true}, {"lv", 1}, {"json_array", {20, 40}}},
            json{{"name", "伤害突破"}, {"title", "通用"}, {"img", "b.png"}, {"type", "概率触发"}, {"job", -1},
                 {"skill_frames", ""}, {"is_use", true}, {"lv", 1}, {"json_array", {10, 20, 3}}},
        });
        d.trans = json{{"1", {{"lv", 1}, {"array", {{5, 50}}}}}, {"2", {{"lv", 1}, {"array", {{30, 2}}}}}};
        // Runs after the pipeline, buffs, skills and trans are filled in, and before the player is
        // built on the same env.
        env->reload_atk_attr();
        auto p = std::make_unique<hero::Player>(*env);
        // The frames come from inline text instead of a resource file. The first skill above names
        // skill_1 in skill_frames, so that animation has to be among them.
        p->sprite->frames = eng::SpriteFrames::from_json("hero_0", R"({"size":[96,96],"anims":{
          "run":{"frames":8,"fps":10,"loop":true},"idle":{"frames":4,"fps":6,"loop":true},
          "atk":{"frames":8,"fps":6,"loop":true},"die":{"frames":6,"fps":8,"loop":false},
          "skill_1":{"frames":12,"fps":6,"loop":true},"skill_2":{"frames":9,"fps":6,"loop":true},
          "skill_3":{"frames":7,"fps":6,"loop":true}}})");
        player = static_cast<hero::Player*>(g->tree.root()->add_child(std::move(p)));
        dummy = g->tree.root()->make_child<Dummy>();
        json rec{{"name", "木桩"}, {"quality", "普通"}, {"lv", 1},
                 {"attr", {{"hp", 1e15}, {"max_hp", 1e15}, {"atk", 0}, {"def", 3000}, {"speed", 0}}}};
        env->data.walk_status = hero::WAIT_ATK;
        // The target's ref and record go out first, and a tick passes before attack_mode is
        // called. The second step runs that call's tick before any measuring starts.
        g->tree.call_group(groups::role_status::wait_atk, {dummy->ref(), rec});
        g->tree.step(1.0 / 60);
        g->tree.call_group(groups::player_hurt::attack_mode);
        g->tree.step(1.0 / 60);
    }
    // Empties the tree while env and g are still alive: members are destroyed only after this
    // body, and the player was built on *env. The child list is read again each round because
    // remove_child shortens it.
    ~Field() {
        while (!g->tree.root()->children().empty())
            g->tree.root()->remove_child(g->tree.root()->children().back().get());
    }
};

// Setup stays outside the timed loop, and hits landed during it are taken off through start. One
// counter divides by measured time, the other by virtual time: 600 ticks are 10 game seconds, so
// 50 hits would give 5 hits_per_game_s.
void BM_BraveHits(benchmark::State& state) {
    Field f(static_cast<double>(state.range(0)), state.range(1) != 0);
    const int64_t start = f.dummy->hits;
    int64_t ticks = 0;
    for (auto _ : state) {
        f.g->tree.step(1.0 / 60);
        ++ticks;
    }
    const double hits = static_cast<double>(f.dummy->hits - start);
    state.counters["hits_per_s"] = benchmark::Counter(hits, benchmark::Counter::kIsRate);
    state.counters["hits_per_game_s"] = hits / (static_cast<double>(ticks) / 60.0);
}

}  // namespace

// Attack speed (0: 6 frames a second; 1e9: about 735) and whether the hit riders are on.
BENCHMARK(BM_BraveHits)->Args({0, 0})->Args({200000, 1})->Args({1000000000, 0})->Args({1000000000, 1});
BENCHMARK_MAIN();
