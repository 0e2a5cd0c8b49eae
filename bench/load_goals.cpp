// The loading path's figures in one run, each beside its goal:
//  - the save slot list (what the login screen reads when it opens) of 8 heroes with 1,000 pieces
//    each, in ms, and over the same list of 8 played heroes (about 60 pieces);
//  - entering play: from a fresh start (game context, catalogues, login screen with its list) through
//    pressing the hero's tile to the main scene taking presses, for the 1,000-piece hero over the
//    played one; the part from the tile on is printed beside;
//  - how often each table is parsed from the slot list through entering play (where the store counts).
// The played hero is one game hour of the headless game; the big one is that hero with its
// equipment list filled with copies of its unworn pieces. Every figure is a median; the list and
// the entries run in alternating order so that the load of a shared machine sways both alike.
// --before BIN measures another build's bench_load_goals in the same run: each round runs this build
// and BIN once each (--reps 1, in alternating order, each on its own fixtures) and the medians of
// both are printed side by side.
// Usage: bench_load_goals [--reps N (15)] [--seed S] [--before BIN]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "EquippedHero.h"
#include "asset/login/Login.h"
#include "asset/login/SaveSlots.h"
#include "asset/main/MainScene.h"
#include "database/SaveTables.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreTestAccess.h"
#include "game/Game.h"
#include "platform/BuildPaths.h"
#include "platform/Files.h"
#include "util/Json.h"

namespace fs = std::filesystem;
using json = util::json;
using clk = std::chrono::steady_clock;

namespace {

double ms_since(clk::time_point t) { return std::chrono::duration<double, std::milli>(clk::now() - t).count(); }

std::string quoted(const fs::path& p) {
    std::string out = "'";
    for (char c : p.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

fs::path res_root() { return fs::path(buildpaths::source_dir()) / "res"; }

std::string table_file(const std::string& table) { return std::string("batev3") + table + ".json"; }

// A folder of `n` heroes, each a copy of the hero of `from` under its own number (every table's
// owner key rewritten), beside the settings of `from`.
void hero_list(const fs::path& from, const fs::path& to, int n) {
    fs::remove_all(to);
    fs::create_directories(to);
    const fs::path src = bench_hero::hero_dir(from);
    for (auto& e : fs::directory_iterator(from))
        if (e.is_regular_file()) fs::copy_file(e.path(), to / e.path().filename());
    const int64_t base = *SqLiteDataBase::hero_number(src.filename().string().substr(7));
    for (int k = 0; k < n; ++k) {
        const int64_t id = base + k;
        const fs::path dir = to / ("v1role_" + std::to_string(id));
        fs::create_directories(dir);
        for (const savetables::Table* t : savetables::save_tables()) {
            const fs::path file = src / table_file(t->name);
            if (!fs::exists(file)) continue;
            json rec = bench_hero::read(file);
            if (rec.is_object()) {
                if (rec.contains(t->owner)) rec[t->owner] = id;
            } else if (rec.is_array()) {
                for (auto& e : rec)
                    if (e.is_object() && e.contains(t->owner)) e[t->owner] = id;
            }
            plat::write_file_synced(dir / table_file(t->name), SqLiteDataBase::to_save_text(rec));
        }
    }
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

game::Game::Options options(const fs::path& dir) { return game::Game::Options{dir, res_root(), {}}; }

// The store's count of parses of a table, where it keeps one.
template <class Db>
long parses_of(Db& db, const std::string& table) {
    if constexpr (requires { db.tables_parsed(table); }) return static_cast<long>(db.tables_parsed(table));
    else return -1;
}

// The slot list as the login screen reads it, on a game context just made.
double list_ms(const fs::path& dir, size_t expect) {
    game::Game g(options(dir));
    auto t0 = clk::now();
    auto slots = shell::find_save(g);
    const double ms = ms_since(t0);
    size_t playable = 0;
    for (auto& s : slots) playable += s.damaged.empty() && s.record.is_object();
    if (playable != expect) {
        std::fprintf(stderr, "load_goals: %zu of %zu heroes listed as playable in %s\n", playable, expect, dir.c_str());
        std::exit(1);
    }
    return ms;
}

struct Entry {
    double ms = 0;        // from the start
    double from_tile = 0;  // from pressing the tile
    std::map<std::string, long> parses;
};

// Files as an earlier session left them: written an hour ago.
void saved_hour_ago(const fs::path& dir) {
    const auto hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) fs::last_write_time(e.path(), hour_ago);
}

// From a fresh start through the login screen (its list read) and the hero's tile to the main scene
// taking presses, on a copy of `fixture` (entering play saves). The copy is a file the game has not
// seen, so a run of the game lists it first, untimed: on a player's machine the game wrote the files
// and knows them.
Entry enter_ms(const fs::path& fixture, const fs::path& work) {
    fs::remove_all(work);
    fs::copy(fixture, work, fs::copy_options::recursive);
    saved_hour_ago(work);
    list_ms(work, 1);
    Entry e;
    const auto start = clk::now();
    game::Game g(options(work));
    shell::Shell sh(g);
    StoreTestAccess::settings(*g.settings)["policy"] = true;
    StoreTestAccess::settings(*g.settings)["tip"] = true;
    auto* login = sh.change_to<Login>(false);
    g.tree.step(1.0 / 60);
    auto t0 = clk::now();
    login->press_next_game();
    login->press_tile(1);
    for (int n = 0; n < 600 && !dynamic_cast<MainScene*>(g.tree.current_scene()); ++n) g.tree.step(1.0 / 60);
    g.tree.step(1.0 / 60);  // the frame in which the main scene takes presses
    e.ms = ms_since(start);
    e.from_tile = ms_since(t0);
    if (!dynamic_cast<MainScene*>(g.tree.current_scene())) {
        std::fprintf(stderr, "load_goals: the main scene did not open on %s\n", work.c_str());
        std::exit(1);
    }
    for (const savetables::Table* t : savetables::save_tables()) e.parses[t->name] = parses_of(*g.sqlite, t->name);
    return e;
}

void line(const char* what, double value, const char* unit, const char* goal) {
    std::printf("  %-64s %10.2f %-3s %s\n", what, value, unit, goal);
}

// The figures a run of a bench_load_goals prints, by their label (as line() prints them), in order.
std::vector<std::pair<std::string, double>> figures_of(const std::string& bench, uint64_t seed) {
    std::vector<std::pair<std::string, double>> out;
    const std::string cmd = quoted(fs::path(bench)) + " --reps 1 --seed " + std::to_string(seed) + " 2>/dev/null";
    FILE* f = ::popen(cmd.c_str(), "r");
    if (!f) return out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, f)) {
        const std::string l = buf;
        if (l.size() < 2 + 64 + 1 || l.compare(0, 2, "  ") != 0) continue;
        size_t at = 2 + 64;  // a longer label pushes the figure on
        while (at < l.size() && l[at] != ' ') ++at;
        std::string label = l.substr(2, at - 2);
        label.erase(label.find_last_not_of(' ') + 1);
        char* end = nullptr;
        const double v = std::strtod(l.c_str() + at, &end);
        if (end != l.c_str() + at) out.emplace_back(label, v);
    }
    if (::pclose(f) != 0) out.clear();
    return out;
}

// This build and `before` in alternating rounds, side by side.
int compare(const std::string& before, int rounds, uint64_t seed) {
    std::error_code ec;
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    std::map<std::string, std::vector<double>> now, then;
    std::vector<std::string> order;
    for (int i = 0; i < rounds; ++i) {
        std::vector<std::pair<std::string, double>> a, b;
        if (i % 2 == 0) a = figures_of(self, seed);
        b = figures_of(before, seed);
        if (i % 2 != 0) a = figures_of(self, seed);
        if (a.empty() || b.empty()) {
            std::fprintf(stderr, "load_goals: the run of %s failed\n", (a.empty() ? self : before).c_str());
            return 1;
        }
        for (auto& [k, v] : a) {
            if (!now.count(k)) order.push_back(k);
            now[k].push_back(v);
        }
        for (auto& [k, v] : b) then[k].push_back(v);
    }
    std::printf("this build beside %s, %d rounds of one pair each (medians; ms or x):\n", before.c_str(), rounds);
    std::printf("  %-64s %10s %10s\n", "", "after", "before");
    for (const auto& k : order) {
        if (then.count(k)) std::printf("  %-64s %10.2f %10.2f\n", k.c_str(), median(now[k]), median(then[k]));
        else std::printf("  %-64s %10.2f %10s\n", k.c_str(), median(now[k]), "-");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int reps = 15;
    uint64_t seed = 11;
    std::string before;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--reps") reps = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (a == "--before") before = argv[i + 1];
    }
    if (!before.empty()) return compare(before, reps, seed);
    const fs::path root = fs::temp_directory_path() / ("heroidle_load_goals_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path played = root / "played", big = root / "big", work = root / "work";
    const fs::path list_small = root / "list_small", list_big = root / "list_big";
    fs::create_directories(played);
    const std::string cmd = quoted(buildpaths::binary()) + " --headless --seconds 3600 --seed " + std::to_string(seed) +
                            " --user-data " + quoted(played) + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "load_goals: the headless game failed on %s\n", played.c_str());
        return 1;
    }
    const size_t small_pieces = bench_hero::read(bench_hero::hero_dir(played) / table_file("equ_table"))["equ_array"].size();
    fs::copy(played, big, fs::copy_options::recursive);
    const size_t big_pieces = bench_hero::fill_equipment(big, 1000);
    hero_list(played, list_small, 8);
    hero_list(big, list_big, 8);
    // The heroes were saved in an earlier session.
    saved_hour_ago(list_small);
    saved_hour_ago(list_big);
    std::printf("played hero: %zu pieces; big hero: %zu pieces; lists of 8 of each; %d rounds\n", small_pieces,
                big_pieces, reps);

    // Once each, untimed: the files are in the page cache, and whatever the game keeps up to date
    // about a hero it has read is there, as on a player's machine.
    list_ms(list_small, 8);
    list_ms(list_big, 8);
    list_ms(played, 1);
    list_ms(big, 1);
    enter_ms(played, work);
    enter_ms(big, work);

    std::vector<double> ls, lb, lratio, es, eb, eratio, ts, tb, tratio;
    Entry last_big;
    for (int i = 0; i < reps; ++i) {
        const bool small_first = i % 2 == 0;
        double a = 0, b = 0;
        if (small_first) a = list_ms(list_small, 8);
        b = list_ms(list_big, 8);
        if (!small_first) a = list_ms(list_small, 8);
        ls.push_back(a);
        lb.push_back(b);
        lratio.push_back(b / a);
        Entry x, y;
        if (small_first) x = enter_ms(played, work);
        y = enter_ms(big, work);
        if (!small_first) x = enter_ms(played, work);
        es.push_back(x.ms);
        eb.push_back(y.ms);
        eratio.push_back(y.ms / x.ms);
        ts.push_back(x.from_tile);
        tb.push_back(y.from_tile);
        tratio.push_back(y.from_tile / x.from_tile);
        last_big = y;
    }
    std::printf("save slot list (login screen, fresh game context; medians of %d):\n", reps);
    line("8 played heroes", median(ls), "ms", "");
    line("8 heroes of 1,000 pieces", median(lb), "ms", "goal <= 30");
    line("RATIO 1,000-piece list / played-hero list (median of the pairs)", median(lratio), "x", "goal <= 2.0");
    std::printf("entering play (fresh start, login screen, tile, main scene taking presses; medians of %d):\n", reps);
    line("played hero", median(es), "ms", "");
    line("1,000-piece hero", median(eb), "ms", "");
    line("RATIO 1,000-piece entry / played-hero entry (median of the pairs)", median(eratio), "x", "goal <= 1.5");
    line("  from the tile on: played hero", median(ts), "ms", "");
    line("  from the tile on: 1,000-piece hero", median(tb), "ms", "");
    line("  from the tile on: RATIO (median of the pairs)", median(tratio), "x", "");
    std::printf("parses of each table, login screen through entering play (1,000-piece hero; goal 1 each):\n");
    for (const auto& [table, n] : last_big.parses) {
        if (n < 0) std::printf("  %-20s (not counted by this build)\n", table.c_str());
        else std::printf("  %-20s %ld\n", table.c_str(), n);
    }
    fs::remove_all(root);
    return 0;
}
