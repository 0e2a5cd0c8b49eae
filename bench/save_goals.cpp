// The save path's figures in one run, each beside its goal:
//  - idle speed with saves on and with --no-save, for a played hero and the same hero with 1,000 pieces
//    (the headless game itself, on a RAM-backed folder: --headless --seconds N --seed S --user-data DIR);
//  - the 1,000-piece hero's idle speed over the small one's (saves on);
//  - the main thread's share of one post with only the role record changed (1,000 pieces);
//  - a full save of the 1,000-piece hero (every table changed) over a raw write+fsync of the same bytes,
//    on disk;
//  - fsyncs per kill while idling (counted by strace on the headless game);
//  - one refresh of a fully equipped hero.
// The four idle runs go back to back in rounds and every figure is a median of ratios taken within a
// round, so that the load of a shared machine sways them less; the CPU time of the same runs is
// printed beside the speed ratios.
// Usage: see main.
#include "platform/BuildPaths.h"
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "EquippedHero.h"
#include "database/BagDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreTestAccess.h"
#include "game/ShellApp.h"
#include "game/App.h"
#include "HeadlessPlay.h"
#include "game/Game.h"
#include "platform/Files.h"
#include "util/Json.h"

namespace fs = std::filesystem;
using json = util::json;
using clk = std::chrono::steady_clock;

namespace {

double since(clk::time_point t) { return std::chrono::duration<double>(clk::now() - t).count(); }

std::string quoted(const fs::path& p) {
    std::string out = "'";
    for (char c : p.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Run {
    bool ok = false;
    double wall = 0;
    double cpu = 0;  // user + system seconds of the game (both its threads)
    double kills = 0;
    std::string out;
};

// One headless game on `dir`, its wall time and the kills of its summary.
Run headless(const fs::path& dir, double seconds, uint64_t seed, bool saves, const std::string& prefix = "") {
    std::string cmd = prefix + quoted(buildpaths::binary()) + " --headless --seconds " + std::to_string(seconds) +
                      " --seed " + std::to_string(seed) + " --user-data " + quoted(dir) + (saves ? "" : " --no-save") +
                      " 2>/dev/null";
    Run r;
    auto cpu_of_children = [] {
        struct rusage u;
        ::getrusage(RUSAGE_CHILDREN, &u);
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    const double cpu0 = cpu_of_children();
    auto t0 = clk::now();
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    r.ok = ::pclose(p) == 0;
    r.wall = since(t0);
    r.cpu = cpu_of_children() - cpu0;
    auto k = r.out.find("kills ");
    if (k != std::string::npos) r.kills = std::atof(r.out.c_str() + k + 6);
    return r;
}

void copy_tree(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Idle speed with saves on and with --no-save, in game seconds per wall second with the start-up (a
// 0-second run) taken off, for the played hero and the filled one. Each repetition runs all four back
// to back (in a rotating order, so that none always runs on a warmer machine) and each ratio is
// taken within one repetition, so that a change in the load of a shared machine sways it less;
// medians over the repetitions.
struct Idle {
    double on = 0, off = 0, ratio = 0;  // ratio: --no-save speed over saves-on speed
    double cpu_ratio = 0;                // the same by the CPU time the game used
};
struct IdleFigures {
    Idle small, big;
    double big_over_small = 0;  // saves on
};
IdleFigures idle_figures(const fs::path& small_fixture, const fs::path& big_fixture, const fs::path& work,
                         double seconds, uint64_t seed, int reps) {
    struct Start {
        double wall = -1, cpu = 0;
    };
    auto start = [&](const fs::path& fixture, bool saves) {
        std::vector<double> w, c;
        for (int i = 0; i < 3; ++i) {
            copy_tree(fixture, work);
            Run s = headless(work, 0, seed, saves);
            if (!s.ok) return Start{};
            w.push_back(s.wall);
            c.push_back(s.cpu);
        }
        return Start{median(w), median(c)};
    };
    const fs::path* fixtures[2] = {&small_fixture, &big_fixture};
    Start starts[2][2];  // [hero][saves]
    for (int h = 0; h < 2; ++h)
        for (int sv = 0; sv < 2; ++sv) {
            starts[h][sv] = start(*fixtures[h], sv == 1);
            if (starts[h][sv].wall < 0) return {};
        }
    std::vector<double> speed_v[2][2], ratio_v[2], cpu_v[2], big_small;
    for (int i = 0; i < reps; ++i) {
        double speed[2][2], cpu[2][2];
        for (int k = 0; k < 4; ++k) {
            const int slot = (k + i) % 4, h = slot / 2, sv = slot % 2;
            copy_tree(*fixtures[h], work);
            Run r = headless(work, seconds, seed, sv == 1);
            if (!r.ok) return {};
            speed[h][sv] = seconds / std::max(r.wall - starts[h][sv].wall, 1e-6);
            cpu[h][sv] = std::max(r.cpu - starts[h][sv].cpu, 1e-6);
        }
        for (int h = 0; h < 2; ++h) {
            for (int sv = 0; sv < 2; ++sv) speed_v[h][sv].push_back(speed[h][sv]);
            ratio_v[h].push_back(speed[h][0] / speed[h][1]);
            cpu_v[h].push_back(cpu[h][1] / cpu[h][0]);
        }
        big_small.push_back(speed[1][1] / speed[0][1]);
    }
    IdleFigures f;
    Idle* out[2] = {&f.small, &f.big};
    for (int h = 0; h < 2; ++h)
        *out[h] = {median(speed_v[h][1]), median(speed_v[h][0]), median(ratio_v[h]), median(cpu_v[h])};
    f.big_over_small = median(big_small);
    return f;
}

size_t count_in(const fs::path& file, const std::string& what) {
    std::ifstream in(file);
    std::string line;
    size_t n = 0;
    while (std::getline(in, line))
        if (line.find(what) != std::string::npos) ++n;
    return n;
}

struct Loaded {
    std::unique_ptr<game::App> app;
    game::Game* g = nullptr;
};

// The hero of `user_data` in play through the game's own shell and main scene, opened for saving.
Loaded load(const fs::path& user_data, uint64_t seed) {
    Loaded l;
    l.app = headless_play::make_app(user_data.string(), (fs::path(buildpaths::source_dir()) / "res").string(), seed);
    l.g = &l.app->game();
    if (!headless_play::enter_play(*l.app)) {
        std::fprintf(stderr, "the main scene did not open on %s\n", user_data.c_str());
        std::exit(1);
    }
    l.g->sqlite->wait_idle();
    return l;
}

// Main-thread time of one post with only the role record changed.
double post_role_only_us(const fs::path& user_data, uint64_t seed) {
    Loaded l = load(user_data, seed);
    auto& db = *l.g->sqlite;
    db.post();
    db.wait_idle();
    std::vector<double> t;
    for (int i = 0; i < 300; ++i) {
        StoreTestAccess::role(*l.g->role)["gold"] = util::num(StoreTestAccess::role(*l.g->role), "gold") + 1;
        auto t0 = clk::now();
        db.post();
        t.push_back(since(t0) * 1e6);
        db.wait_idle();
    }
    return median(t);
}

struct FullVsRaw {
    double full_ms = 0, raw_ms = 0, ratio = 0;  // medians
};

// A full save with every table changed, beside a raw write+fsync of the same bytes (one file each),
// one after the other at each iteration so that both see the same disk.
FullVsRaw full_vs_raw(const fs::path& user_data, uint64_t seed, int iterations) {
    Loaded l = load(user_data, seed);
    auto& db = *l.g->sqlite;
    const fs::path hero = bench_hero::hero_dir(user_data);
    const fs::path raw = user_data / "raw";
    fs::create_directories(raw);
    std::vector<double> full, rawt, ratio;
    for (int i = 0; i < iterations; ++i) {
        db.forget_written();
        auto a = clk::now();
        db.save_all_for_role(l.g->settings->role());
        full.push_back(since(a) * 1e3);
        std::vector<std::string> texts;
        for (auto& e : fs::directory_iterator(hero))
            if (e.path().extension() == ".json") texts.push_back(plat::read_file(e.path()).value_or(""));
        auto b = clk::now();
        for (size_t k = 0; k < texts.size(); ++k) plat::write_file_synced(raw / ("raw" + std::to_string(k)), texts[k]);
        rawt.push_back(since(b) * 1e3);
        ratio.push_back(full.back() / rawt.back());
    }
    return {median(full), median(rawt), median(ratio)};
}

// One refresh of a fully equipped hero (six pieces with sets, gems, talents, a title).
double refresh_us() {
    auto dir = fs::temp_directory_path() / ("heroidle_goals_refresh_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    double us;
    {
        game::Game g(game::Game::Options{dir, bench_hero::fixtures(), ""});
        bench_hero::equip(g);
        std::vector<double> t;
        for (int rep = 0; rep < 40; ++rep) {
            auto t0 = clk::now();
            for (int i = 0; i < 256; ++i) g.role->refresh();
            t.push_back(since(t0) * 1e6 / 256);
            g.tree.step(1.0 / 60);  // deliver the queued broadcasts now and then
        }
        us = median(t);
    }
    fs::remove_all(dir);
    return us;
}

// Figures by name; a part of the benchmark gives some of them.
using Figures = std::map<std::string, double>;

struct Setup {
    fs::path played, big, work, disk;
    double seconds = 3600;
    uint64_t seed = 11;
    int reps = 7;
    int iterations = 41;
};

Figures idle_part(const Setup& st) {
    const IdleFigures f = idle_figures(st.played, st.big, st.work, st.seconds, st.seed, st.reps);
    return {{"small_on", f.small.on},   {"small_off", f.small.off}, {"small_ratio", f.small.ratio},
            {"small_cpu", f.small.cpu_ratio}, {"big_on", f.big.on}, {"big_off", f.big.off},
            {"big_ratio", f.big.ratio}, {"big_cpu", f.big.cpu_ratio}, {"big_over_small", f.big_over_small}};
}

// fsyncs per kill: a saving run under strace, less the fsyncs of a 0-second run.
Figures fsync_part(const Setup& st) {
    double fsyncs_per_kill = -1;
    if (std::system("command -v strace >/dev/null 2>&1") == 0) {
        const fs::path trace = st.work.parent_path() / ("trace_" + std::to_string(::getpid()) + ".txt");
        const std::string cmd = "strace -f -qq -e trace=fsync,fdatasync -o " + quoted(trace) + " ";
        copy_tree(st.played, st.work);
        Run s = headless(st.work, 0, st.seed, true, cmd);
        const size_t base = count_in(trace, "sync(");
        copy_tree(st.played, st.work);
        Run r = headless(st.work, 600, st.seed, true, cmd);
        const size_t all = count_in(trace, "sync(");
        fs::remove(trace);
        if (s.ok && r.ok && r.kills > 0) fsyncs_per_kill = static_cast<double>(all - std::min(all, base)) / r.kills;
    }
    return {{"fsyncs_per_kill", fsyncs_per_kill}};
}

Figures post_part(const Setup& st) {
    copy_tree(st.big, st.work);
    return {{"post_us", post_role_only_us(st.work, st.seed)}};
}

Figures full_part(const Setup& st) {
    fs::remove_all(st.disk);
    fs::create_directories(st.disk.parent_path());
    copy_tree(st.big, st.disk);
    const FullVsRaw fr = full_vs_raw(st.disk, st.seed, st.iterations);
    fs::remove_all(st.disk);
    return {{"full_ms", fr.full_ms}, {"raw_ms", fr.raw_ms}, {"full_ratio", fr.ratio}};
}

Figures refresh_part(const Setup&) { return {{"refresh_us", refresh_us()}}; }

struct Part {
    const char* name;
    Figures (*run)(const Setup&);
};
const Part kParts[] = {{"idle", idle_part}, {"fsync", fsync_part}, {"post", post_part}, {"full", full_part},
                       {"refresh", refresh_part}};

// A part run by an earlier build of this benchmark on the same heroes; empty when it failed.
Figures child_part(const std::string& bin, const char* part, const Setup& st) {
    const std::string cmd = quoted(fs::path(bin)) + " --part " + part + " --played " + quoted(st.played) + " --big " +
                            quoted(st.big) + " --seconds " + std::to_string(st.seconds) + " --seed " +
                            std::to_string(st.seed) + " --reps " + std::to_string(st.reps) + " --iterations " +
                            std::to_string(st.iterations);
    Figures f;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return f;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) {
        char key[128];
        double v;
        if (std::sscanf(buf, "figure %127s %lf", key, &v) == 2) f[key] = v;
    }
    if (::pclose(p) != 0) f.clear();
    return f;
}

// Each key's median over the rounds.
Figures medians(const std::vector<Figures>& rounds) {
    std::map<std::string, std::vector<double>> all;
    for (const auto& r : rounds)
        for (const auto& [k, v] : r) all[k].push_back(v);
    Figures out;
    for (auto& [k, v] : all) out[k] = median(v);
    return out;
}

void line(const char* what, const Figures& now, const Figures* before, const char* key, const char* unit,
          const char* goal) {
    auto at = [&](const Figures& f) {
        auto it = f.find(key);
        return it == f.end() ? std::nan("") : it->second;
    };
    if (before)
        std::printf("  %-62s %10.2f %10.2f %-6s %s\n", what, at(*before), at(now), unit, goal);
    else
        std::printf("  %-62s %12.2f %-6s %s\n", what, at(now), unit, goal);
}

}  // namespace

// Usage: bench_save_goals [--seconds N (3600)] [--reps N (7)] [--seed S] [--iterations N (41)] [--before BIN]
// --before BIN: BIN is this benchmark built on an earlier state of the game; each part runs in turns
// here and there (on the same heroes), in rounds, and both figures are printed side by side.
// --part NAME (idle, fsync, post, full, refresh) with --played DIR --big DIR: that part only, its
// figures printed as "figure <key> <value>" lines (what --before reads).
int main(int argc, char** argv) {
    Setup st;
    std::string before, only;
    fs::path given_played, given_big;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--seconds") st.seconds = std::atof(argv[i + 1]);
        else if (a == "--reps") st.reps = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--seed") st.seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (a == "--iterations") st.iterations = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--before") before = argv[i + 1];
        else if (a == "--part") only = argv[i + 1];
        else if (a == "--played") given_played = argv[i + 1];
        else if (a == "--big") given_big = argv[i + 1];
    }
    const fs::path ram = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path root = ram / ("heroidle_goals_" + std::to_string(::getpid()));
    st.disk = fs::temp_directory_path() / ("heroidle_goals_disk_" + std::to_string(::getpid()));
    st.work = root / "work";
    fs::remove_all(root);
    fs::create_directories(root);
    // Gone however main returns, so a failed run leaves no heroes in RAM.
    struct Cleanup {
        fs::path a, b;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(a, ec);
            fs::remove_all(b, ec);
        }
    } cleanup{root, st.disk};

    if (!only.empty()) {
        if (given_played.empty() || given_big.empty()) {
            std::fprintf(stderr, "--part needs --played DIR and --big DIR\n");
            return 2;
        }
        st.played = given_played;
        st.big = given_big;
        int status = 2;
        for (const Part& p : kParts)
            if (only == p.name) {
                for (const auto& [k, v] : p.run(st)) std::printf("figure %s %.6f\n", k.c_str(), v);
                status = 0;
            }
        fs::remove_all(root);
        return status;
    }

    // The played hero: one game hour from a new hero; then the same hero with 1,000 pieces.
    st.played = root / "played";
    st.big = root / "big";
    fs::create_directories(st.played);
    if (!headless(st.played, 3600, st.seed, true).ok) {
        std::fprintf(stderr, "the headless game failed on %s\n", st.played.c_str());
        return 1;
    }
    const size_t small_pieces = bench_hero::read(bench_hero::hero_dir(st.played) / "batev3equ_table.json")["equ_array"].size();
    copy_tree(st.played, st.big);
    const size_t big_pieces = bench_hero::fill_equipment(st.big, 1000);
    std::printf("played hero: %zu pieces; filled hero: %zu pieces; %g game seconds per run\n", small_pieces,
                big_pieces, st.seconds);

    // With an earlier build: each part in rounds, the two builds taking turns (which goes first
    // alternates), each round's repetitions spread over the rounds.
    const int rounds = before.empty() ? 1 : std::max(3, std::min(st.reps, 7));
    Setup each = st;
    if (!before.empty()) {
        each.reps = std::max(1, (st.reps + rounds - 1) / rounds);
        each.iterations = std::max(1, (st.iterations + rounds - 1) / rounds);
    }
    Figures now, then;
    for (const Part& p : kParts) {
        std::vector<Figures> mine, theirs;
        for (int r = 0; r < rounds; ++r) {
            const bool mine_first = r % 2 == 0;
            if (mine_first) mine.push_back(p.run(each));
            if (!before.empty()) {
                Figures f = child_part(before, p.name, each);
                if (f.empty()) {
                    std::fprintf(stderr, "the part %s of %s failed\n", p.name, before.c_str());
                    fs::remove_all(root);
                    return 1;
                }
                theirs.push_back(std::move(f));
            }
            if (!mine_first) mine.push_back(p.run(each));
        }
        for (auto& [k, v] : medians(mine)) now[k] = v;
        for (auto& [k, v] : medians(theirs)) then[k] = v;
    }
    const Figures* b = before.empty() ? nullptr : &then;

    if (b) std::printf("before: %s (%d rounds, taking turns)\n  %-62s %10s %10s\n", before.c_str(), rounds, "", "before", "after");
    std::printf("idle (game seconds per wall second, RAM folder; medians of %d rounds of the four runs):\n",
                b ? rounds * each.reps : st.reps);
    line("played hero, saves on", now, b, "small_on", "gs/ws", "");
    line("played hero, --no-save", now, b, "small_off", "gs/ws", "");
    line("RATIO played hero: --no-save speed / saves-on speed", now, b, "small_ratio", "x", "goal <= 1.10");
    line("  the same by CPU time: saves-on / --no-save", now, b, "small_cpu", "x", "");
    line("1,000-piece hero, saves on", now, b, "big_on", "gs/ws", "");
    line("1,000-piece hero, --no-save", now, b, "big_off", "gs/ws", "");
    line("RATIO 1,000 pieces: --no-save speed / saves-on speed", now, b, "big_ratio", "x", "goal <= 1.25");
    line("  the same by CPU time: saves-on / --no-save", now, b, "big_cpu", "x", "");
    line("RATIO 1,000-piece speed / played-hero speed (saves on)", now, b, "big_over_small", "x", "goal >= 0.80");
    std::printf("main thread:\n");
    line("one post, only the role record changed, 1,000 pieces (median)", now, b, "post_us", "us", "goal <= 100");
    if (b)
        std::printf("full save on disk (%s; the median over %d rounds of the medians of %d):\n",
                    st.disk.parent_path().c_str(), rounds, each.iterations);
    else
        std::printf("full save on disk (%s; medians of %d):\n", st.disk.parent_path().c_str(), st.iterations);
    line("full save, every table changed, 1,000 pieces", now, b, "full_ms", "ms", "");
    line("raw write+fsync of the same bytes", now, b, "raw_ms", "ms", "");
    line("RATIO full save / raw write (median of the pairs)", now, b, "full_ratio", "x", "goal <= 1.5");
    std::printf("files:\n");
    line("fsyncs per kill while idling (played hero, 600 game s)", now, b, "fsyncs_per_kill", "", "goal <= 4");
    std::printf("pipeline:\n");
    line("refresh of a fully equipped hero (median)", now, b, "refresh_us", "us", "goal <= 20");
    fs::remove_all(root);
    return 0;
}
