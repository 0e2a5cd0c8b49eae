// The save path's figures in one run, each beside its goal:
//  - idle speed with saves on and with --no-save, for a played hero and the same hero with 1,000 pieces
//    (the headless game itself, on a RAM-backed folder: --headless --seconds N --seed S --user-data DIR);
//  - the 1,000-piece hero's idle speed over the small one's (saves on);
//  - the main thread's share of one post with only the role record changed (1,000 pieces);
//  - a full save of the 1,000-piece hero (every table changed) over a raw write+fsync of the same bytes,
//    on disk;
//  - fsyncs per kill while idling (counted by strace on the headless game);
//  - one refresh of a fully equipped hero.
// Usage: bench_save_goals [--seconds N] [--reps N] [--seed S]
#include "platform/BuildPaths.h"
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/BagDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"
#include "asset/login/ShellApp.h"
#include "game/App.h"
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
    double kills = 0;
    std::string out;
};

// One headless game on `dir`, its wall time and the kills of its summary.
Run headless(const fs::path& dir, double seconds, uint64_t seed, bool saves, const std::string& prefix = "") {
    std::string cmd = prefix + quoted(buildpaths::binary()) + " --headless --seconds " + std::to_string(seconds) +
                      " --seed " + std::to_string(seed) + " --user-data " + quoted(dir) + (saves ? "" : " --no-save") +
                      " 2>/dev/null";
    Run r;
    auto t0 = clk::now();
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    r.ok = ::pclose(p) == 0;
    r.wall = since(t0);
    auto k = r.out.find("kills ");
    if (k != std::string::npos) r.kills = std::atof(r.out.c_str() + k + 6);
    return r;
}

fs::path hero_dir(const fs::path& user_data) {
    for (auto& e : fs::directory_iterator(user_data))
        if (e.is_directory() && e.path().filename().string().rfind("v1role_", 0) == 0) return e.path();
    return {};
}

json read_json(const fs::path& p) { return util::parse(plat::read_file(p).value_or("")).value_or(json()); }

void copy_tree(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

// The played hero's equipment list filled up to `count` pieces with copies of its unworn pieces.
size_t fill_equipment(const fs::path& user_data, size_t count) {
    const fs::path file = hero_dir(user_data) / "batev3equ_table.json";
    json equ = read_json(file);
    json& list = equ["equ_array"];
    std::vector<json> spare;
    int64_t next = 0;
    for (auto& e : list) {
        next = std::max(next, util::whole(e, "id"));
        if (!e.value("on_body", false)) spare.push_back(e);
    }
    if (spare.empty() && !list.empty()) spare.push_back(list.back());
    for (size_t i = 0; list.size() < count && !spare.empty(); ++i) {
        json e = spare[i % spare.size()];
        e["id"] = ++next;
        e["on_body"] = false;
        e["lock"] = false;
        list.push_back(e);
    }
    plat::write_atomic(file, SqLiteDataBase::to_save_text(equ));
    fs::remove(plat::bak_path(file));
    return list.size();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Idle speed with saves on and with --no-save, in game seconds per wall second with the start-up (a
// 0-second run) taken off. The two are run back to back `reps` times, so that both see the same load
// of the machine; medians of each and of the ratio of each pair.
struct Idle {
    double on = 0, off = 0, ratio = 0;  // ratio: --no-save speed over saves-on speed
};
Idle idle_pair(const fs::path& fixture, const fs::path& work, double seconds, uint64_t seed, int reps) {
    auto start = [&](bool saves) {
        std::vector<double> t;
        for (int i = 0; i < 3; ++i) {
            copy_tree(fixture, work);
            Run s = headless(work, 0, seed, saves);
            if (!s.ok) return -1.0;
            t.push_back(s.wall);
        }
        return median(t);
    };
    const double start_on = start(true), start_off = start(false);
    if (start_on < 0 || start_off < 0) return {};
    std::vector<double> on, off, ratio;
    for (int i = 0; i < reps; ++i) {
        double speed[2];
        for (int k = 0; k < 2; ++k) {
            // Alternate which goes first, so that neither always runs on a warmer machine.
            const bool saves = (k == 0) == (i % 2 == 0);
            copy_tree(fixture, work);
            Run r = headless(work, seconds, seed, saves);
            if (!r.ok) return {};
            speed[saves ? 0 : 1] = seconds / std::max(r.wall - (saves ? start_on : start_off), 1e-6);
        }
        on.push_back(speed[0]);
        off.push_back(speed[1]);
        ratio.push_back(speed[1] / speed[0]);
    }
    return {median(on), median(off), median(ratio)};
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
    game::AppOptions o;
    o.headless = true;
    o.quiet = true;
    o.user_data = user_data.string();
    o.res_root = (fs::path(buildpaths::source_dir()) / "res").string();
    o.seed = seed;
    l.app = std::make_unique<game::App>(o);
    l.g = &l.app->game();
    shell::ShellArgs args;
    args.play = true;
    l.app->begin([args](game::Game& gg) { return shell::make_entry(gg, args); });
    for (int i = 0; i < 600 && !shell::playing_scene(*l.g); ++i) l.app->frame();
    if (!shell::playing_scene(*l.g)) {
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
        l.g->role->role_data["gold"] = util::num(l.g->role->role_data, "gold") + 1;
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
    const fs::path hero = hero_dir(user_data);
    const fs::path raw = user_data / "raw";
    fs::create_directories(raw);
    std::vector<double> full, rawt, ratio;
    for (int i = 0; i < iterations; ++i) {
        db.forget_written();
        auto a = clk::now();
        db.save_all_for_role(l.g->settings->role);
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

json read_fixture(const fs::path& p) { return read_json(p); }

// One refresh of a fully equipped hero (six pieces with sets, gems, talents, a title).
double refresh_us() {
    const fs::path fixtures = fs::path(buildpaths::source_dir()) / "tests/fixtures/equip";
    auto dir = fs::temp_directory_path() / ("heroidle_goals_refresh_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    double us;
    {
        game::Game g(game::Game::Options{dir, fixtures, ""});
        g.settings->role = 42;
        json fixture = read_fixture(fixtures / "hero.json");
        json rec = fixture["role"];
        rec["id"] = 42;
        rec["equ_index"] = 1;
        rec["equ_1"] = {11, 12, 13, 14, 15, 16};
        RoleDataBase::migrate(rec);
        rec["role_attr"] = fixture["role"]["role_attr"];
        g.role->role_data = rec;
        g.bag->equ() = {{"equ_array", fixture["equ"]}, {"role_id", 42}};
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

void line(const char* what, double value, const char* unit, const char* goal) {
    std::printf("  %-62s %12.2f %-6s %s\n", what, value, unit, goal);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 3600;
    int reps = 5;
    uint64_t seed = 11;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--seconds") seconds = std::atof(argv[i + 1]);
        else if (a == "--reps") reps = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    const fs::path ram = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path root = ram / ("heroidle_goals_" + std::to_string(::getpid()));
    const fs::path disk = fs::temp_directory_path() / ("heroidle_goals_disk_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);

    // The played hero: one game hour from a new hero; then the same hero with 1,000 pieces.
    const fs::path played = root / "played", big = root / "big", work = root / "work";
    fs::create_directories(played);
    if (!headless(played, 3600, seed, true).ok) {
        std::fprintf(stderr, "the headless game failed on %s\n", played.c_str());
        return 1;
    }
    const size_t small_pieces = read_json(hero_dir(played) / "batev3equ_table.json")["equ_array"].size();
    copy_tree(played, big);
    const size_t big_pieces = fill_equipment(big, 1000);
    std::printf("played hero: %zu pieces; filled hero: %zu pieces; %g game seconds per run\n", small_pieces,
                big_pieces, seconds);

    const Idle small = idle_pair(played, work, seconds, seed, reps);
    const Idle bigh = idle_pair(big, work, seconds, seed, reps);

    // fsyncs per kill: a saving run under strace, less the fsyncs of a 0-second run.
    double fsyncs_per_kill = -1;
    if (std::system("command -v strace >/dev/null 2>&1") == 0) {
        const fs::path trace = root / "trace.txt";
        const std::string st = "strace -f -qq -e trace=fsync,fdatasync -o " + quoted(trace) + " ";
        copy_tree(played, work);
        Run s = headless(work, 0, seed, true, st);
        const size_t base = count_in(trace, "sync(");
        copy_tree(played, work);
        Run r = headless(work, 600, seed, true, st);
        const size_t all = count_in(trace, "sync(");
        if (s.ok && r.ok && r.kills > 0) fsyncs_per_kill = static_cast<double>(all - std::min(all, base)) / r.kills;
    }

    copy_tree(big, work);
    const double post_us = post_role_only_us(work, seed);

    fs::remove_all(disk);
    fs::create_directories(disk.parent_path());
    copy_tree(big, disk);
    const FullVsRaw fr = full_vs_raw(disk, seed, 41);
    fs::remove_all(disk);

    const double refresh = refresh_us();

    std::printf("idle (game seconds per wall second, RAM folder; medians of %d runs each, run in pairs):\n", reps);
    line("played hero, saves on", small.on, "gs/ws", "");
    line("played hero, --no-save", small.off, "gs/ws", "");
    line("RATIO played hero: --no-save speed / saves-on speed", small.ratio, "x", "goal <= 1.10");
    line("1,000-piece hero, saves on", bigh.on, "gs/ws", "");
    line("1,000-piece hero, --no-save", bigh.off, "gs/ws", "");
    line("RATIO 1,000 pieces: --no-save speed / saves-on speed", bigh.ratio, "x", "goal <= 1.25");
    line("RATIO 1,000-piece speed / played-hero speed (saves on)", small.on > 0 ? bigh.on / small.on : 0, "x",
         "goal >= 0.80");
    std::printf("main thread:\n");
    line("one post, only the role record changed, 1,000 pieces (median)", post_us, "us", "goal <= 100");
    std::printf("full save on disk (%s; medians of 41):\n", disk.parent_path().c_str());
    line("full save, every table changed, 1,000 pieces", fr.full_ms, "ms", "");
    line("raw write+fsync of the same bytes", fr.raw_ms, "ms", "");
    line("RATIO full save / raw write (median of the pairs)", fr.ratio, "x", "goal <= 1.5");
    std::printf("files:\n");
    line("fsyncs per kill while idling (played hero, 600 game s)", fsyncs_per_kill, "", "goal <= 4");
    std::printf("pipeline:\n");
    line("refresh of a fully equipped hero (median)", refresh, "us", "goal <= 20");
    fs::remove_all(root);
    return 0;
}
