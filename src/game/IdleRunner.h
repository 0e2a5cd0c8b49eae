#pragma once
// Plays the idle loop with no window: opens the first hero of a user-data folder (or creates one),
// builds the battle column on the real stores and steps virtual time.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "asset/main/GameEnv.h"

namespace game { class Game; }

struct IdleOptions {
    std::filesystem::path user_data;
    std::filesystem::path res_root;  // empty: the platform default
    double seconds = 60;
    int job = 0;
    std::string name = "挂机勇者";
    int mode = 1;
    bool saves = true;
    uint64_t seed = 0;  // 0: unseeded
};

struct IdleSummary {
    int64_t hero_id = -1;
    bool created = false;
    double seconds = 0;
    double kills = 0;        // during this run
    double level = 0;
    double gold = 0, dims = 0;
    double distance = 0;     // walked during this run
    double map_id = 0, map_lv = 0;
    uint64_t saves_written = 0;
};

class IdleRunner {
public:
    explicit IdleRunner(game::Game& g);
    ~IdleRunner();
    // Finds or creates the hero and loads its tables; false with `error` set when it cannot.
    bool open(const IdleOptions& opt, std::string& error);
    // The steps of open: the hero and its tables, then the battle column under a parent.
    bool prepare(const IdleOptions& opt, std::string& error);
    void build_under(eng::Node* parent);
    void play(double seconds);
    IdleSummary summary();
    static std::string summary_text(const IdleSummary& s);

    game::Game& g;
    GameBattleEnv battle_env;
    GameHeroEnv hero_env;
    BattleColumn column;
    eng::Node* scene = nullptr;

private:
    bool create_hero(const IdleOptions& opt, std::string& error);
    bool load_tables(std::string& error);
    double kills_at_start_ = 0;
    double played_ = 0;
    bool created_ = false;
};

// The idle loop as a first screen of the window: the folder's hero (or a new one) on its battle column.
class IdleScene : public eng::Node2D {
public:
    IdleScene(game::Game& g, const IdleOptions& opt);
    ~IdleScene() override;
    std::unique_ptr<IdleRunner> runner;
};
std::unique_ptr<eng::Node> make_idle_scene(game::Game& g, const IdleOptions& opt);

// The headless entry: plays opt.seconds and prints the summary; the process exit code.
int run_idle(const IdleOptions& opt);
// `--headless --user-data DIR` asks for the idle runner; its flags: --seconds N, --job 0..7,
// --name TEXT, --mode 1..3, --seed N, --no-save. True when the command line asks for it.
bool parse_idle_args(int argc, char** argv, IdleOptions& opt);
