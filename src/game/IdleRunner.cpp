/*
 * Plays a hero's battle by stepping the scene tree 1/60 second at a time, then reports what
 * changed. prepare picks or creates the hero and loads its tables, build_under puts the battle
 * column on the two environments, and play advances the tree. open chains the first two under a
 * scene of its own, while IdleScene calls them itself and steps nothing. prepare also notes the
 * kill count that summary later subtracts, so it has to run before either play or summary.
 */
#include "game/IdleRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "asset/login/SaveSlots.h"
#include "asset/main/Land.h"
#include "asset/main/WalkEvent.h"
#include "asset/role/RoleCreate.h"
#include "database/BagDataBase.h"
#include "database/CampDataBase.h"
#include "database/MapDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SkillDataBase.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreSupport.h"
#include "game/Game.h"
#include "util/Json.h"

using json = nlohmann::ordered_json;

// hero_env is built from battle_env.combat, so battle_env must be declared before it in the class:
// members are constructed in declaration order, whatever order is written here.
IdleRunner::IdleRunner(game::Game& game) : g(game), battle_env(game), hero_env(game, battle_env.combat) {}

// scene is set only by open, so under an IdleScene it stays null and nothing is removed here. When
// it is set, it has to go while the environments its column reads still exist, that is before the
// members are destroyed.
IdleRunner::~IdleRunner() {
    if (scene && scene->parent()) scene->parent()->remove_child(scene);
}

// Saves five tables for a new hero and makes it the current role only when all of them were
// written. On failure the files are removed again, so no half-made hero is left to be picked by
// the next run.
bool IdleRunner::create_hero(const IdleOptions& opt, std::string& error) {
    // Command-line values arrive unchecked. The clamp keeps the index into jobs() between 0 and 7
    // and the mode between 1 and 3; a job of 9 becomes 7.
    int job = std::clamp(opt.job, 0, 7);
    int mode = std::clamp(opt.mode, 1, 3);
    json body = shell::starter_weapon(mode);
    int64_t id = g.role->draw_new_role_id();
    // The job's base points with the creation points spread over the first five.
    json base = json::array();
    auto start = RoleCreate::jobs()[static_cast<size_t>(job)].base;
    for (size_t i = 0; i < start.size(); ++i) base.push_back(start[i] + (i < 5 ? RoleCreate::kPoints / 5 : 0));
    json role = RoleDataBase::new_role_record(id, shell::device_id(g), opt.name, job, base, mode);
    role["attr_count"] = 0;
    json map = MapDataBase::new_map_record(id);
    json entry = {{"id", 1}, {"last_equ", body}, {"local_equ", body}, {"type", shell::equipment_slot(body)},
                  {"on_body", true}, {"lock", false}, {"qh", 0}};
    json equ = {{"role_id", id}, {"equ_array", json::array({entry})}};
    json hq = {{"role_id", id}, {"hq_array", json::array()}};
    json bag = {{"role_id", id}, {"item_array", json::array()}, {"max_size", 999}};
    bool ok = g.sqlite->make_hero_folder(id);
    const std::pair<const char*, const json*> tables[] = {
        {"role_table", &role}, {"equ_table", &equ}, {"map_table", &map}, {"bag_table", &bag}, {"ys_table", &hq}};
    // save_table stands left of the &&, so the remaining tables are still attempted after one
    // fails, and a single failure keeps ok false.
    for (auto& [t, rec] : tables) ok = shell::save_table(g, t, id, *rec) && ok;
    if (!ok) {
        shell::remove_hero_files(g, id);
        error = "创建角色失败：存档无法写入";
        return false;
    }
    shell::set_current_role(g, id);
    created_ = true;
    return true;
}

bool IdleRunner::load_tables(std::string& error) {
    if (!g.role->get_role_data().is_object()) {
        error = "角色数据读取失败";
        return false;
    }
    g.skills->refreshSkill();
    g.bag->getBag();
    g.bag->get_equdata();
    g.role->role_hq = stores::load_table(g, SqLiteDataBase::ys_table);
    battle_env.combat->refresh();
    g.camp->reload();
    g.maps->refresh();
    // Asked after the loads above, so that a refusal raised by them stops the run before prepare
    // reaches open_save.
    if (g.sqlite->saving_refused(g.settings->role)) {
        error = "角色存档读取失败，存档文件未作改动";
        return false;
    }
    return true;
}

bool IdleRunner::prepare(const IdleOptions& opt, std::string& error) {
    // Seeding comes before the hero is created, so that draws from this generator during creation
    // follow the seed too.
    if (opt.seed) g.platform.random.seed(opt.seed);
    auto slots = shell::find_save(g);
    // The lowest id is played, whatever order find_save returns: of 7, 3 and 5 it is 3. The job,
    // name and mode options count only when there is no save at all.
    std::sort(slots.begin(), slots.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    if (slots.empty()) {
        if (!create_hero(opt, error)) return false;
    } else {
        shell::set_current_role(g, slots.front().id);
    }
    if (!load_tables(error)) return false;
    g.role->apply_soul_trial_cap_fix_if_needed();
    if (opt.saves) g.sqlite->open_save();
    // Baseline for the summary: a hero that starts with 120 kills and ends with 150 is reported
    // with 30.
    kills_at_start_ = util::num(g.role->role_data["ach"]["ach_count"], "kill_count");
    return true;
}

// The column goes on reading battle_env and hero_env, so this runner must outlive the nodes built
// under parent.
void IdleRunner::build_under(eng::Node* parent) { column = build_battle_column(parent, battle_env, hero_env); }

// The start-up step is not added to played_: open followed by play(60) steps the tree 3601 times
// and reports 60 seconds. When prepare fails, scene stays null.
bool IdleRunner::open(const IdleOptions& opt, std::string& error) {
    if (!prepare(opt, error)) return false;
    scene = g.tree.root()->make_child<eng::Node2D>("MainScene");
    build_under(scene);
    g.tree.step(1.0 / 60);  // start-up of every node
    return true;
}

// A constructor has no result to return, so a failed prepare shows its error as a toast and leaves
// the scene without a column.
IdleScene::IdleScene(game::Game& g, const IdleOptions& opt) : eng::Node2D("MainScene"), runner(std::make_unique<IdleRunner>(g)) {
    std::string error;
    if (runner->prepare(opt, error)) runner->build_under(this);
    else g.toast(error);
}

// The base class would drop the children only after the runner member is gone, so they are removed
// here, last one first.
IdleScene::~IdleScene() {
    // The column reads the runner's environments until it goes.
    while (!children().empty()) remove_child(children().back().get());
}

std::unique_ptr<eng::Node> make_idle_scene(game::Game& g, const IdleOptions& opt) {
    return std::make_unique<IdleScene>(g, opt);
}

// The time is rounded to whole frames, so 0.5 seconds gives 30 steps and 0.01 seconds gives one.
// played_ grows by the seconds asked for, not by frames times dt.
void IdleRunner::play(double seconds) {
    const double dt = 1.0 / 60;
    long frames = std::lround(seconds * 60);
    for (long i = 0; i < frames; ++i) g.tree.step(dt);
    played_ += seconds;
}

// Waits for the database to go idle before reading anything, so that the figures are taken after
// pending work has settled. Kills are a difference, while level, gold and dims are the hero's
// current totals.
IdleSummary IdleRunner::summary() {
    g.sqlite->wait_idle();
    IdleSummary s;
    const json& r = g.role->role_data;
    s.hero_id = util::whole(r, "id", -1);
    s.created = created_;
    s.seconds = played_;
    s.kills = util::num(r["ach"]["ach_count"], "kill_count") - kills_at_start_;
    s.level = util::num(r, "role_lv");
    s.gold = util::num(r, "gold");
    s.dims = util::num(r, "dims");
    // There is no walk until build_under has made the column; the distance is then 0.
    s.distance = column.walk ? column.walk->walked : 0;
    s.map_id = util::num(g.maps->map_data, "local_id");
    s.map_lv = util::num(g.maps->map_data, "local_lv");
    s.saves_written = g.sqlite->full_saves_written();
    return s;
}

// Distance is rounded to two decimals, so 12.346 prints as 12.35. The casts match %lld and %llu,
// because the fixed-width integer types differ between platforms. Text beyond 511 characters would
// be cut off.
std::string IdleRunner::summary_text(const IdleSummary& s) {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "hero %lld%s: played %s game seconds, kills %s, level %s, gold %s, dims %s, distance %s, "
                  "map %s-%s, saves written %llu\n",
                  static_cast<long long>(s.hero_id), s.created ? " (created)" : "", util::number_text(s.seconds).c_str(),
                  util::number_text(s.kills).c_str(), util::number_text(s.level).c_str(),
                  util::number_text(s.gold).c_str(), util::number_text(s.dims).c_str(),
                  util::number_text(std::round(s.distance * 100) / 100).c_str(), util::number_text(s.map_id).c_str(),
                  util::number_text(s.map_lv).c_str(), static_cast<unsigned long long>(s.saves_written));
    return buf;
}

int run_idle(const IdleOptions& opt) {
    game::Game::Options go;
    go.user_data = opt.user_data;
    go.res_root = opt.res_root;
    game::Game g(go);
    // Declared after g so that it is destroyed first: its destructor takes the scene out of g's
    // tree.
    IdleRunner runner(g);
    std::string error;
    if (!runner.open(opt, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    runner.play(opt.seconds);
    std::fputs(IdleRunner::summary_text(runner.summary()).c_str(), stdout);
    return 0;
}

bool parse_idle_args(int argc, char** argv, IdleOptions& opt) {
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and moves i past it, so a value is never read as a flag.
        // For a flag in last place, out stays as it was: --name then keeps its default, while
        // --seconds becomes 0.
        auto next = [&](std::string& out) {
            if (i + 1 < argc) out = argv[++i];
        };
        std::string v;
        if (a == "--headless") headless = true;
        else if (a == "--user-data") { next(v); opt.user_data = v; }
        else if (a == "--res") { next(v); opt.res_root = v; }
        else if (a == "--seconds") { next(v); opt.seconds = std::atof(v.c_str()); }
        else if (a == "--job") { next(v); opt.job = std::atoi(v.c_str()); }
        else if (a == "--name") { next(v); if (!v.empty()) opt.name = v; }
        else if (a == "--mode") { next(v); opt.mode = std::atoi(v.c_str()); }
        else if (a == "--seed") { next(v); opt.seed = std::strtoull(v.c_str(), nullptr, 10); }
        else if (a == "--no-save") opt.saves = false;
    }
    // Arguments that match no flag are passed over silently. Ranges are not checked here either:
    // --mode 9 is stored as 9 and becomes 3 in create_hero.
    return headless && !opt.user_data.empty();
}
