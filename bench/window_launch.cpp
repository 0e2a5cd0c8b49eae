// Launch of the real window, measured as whole processes under Xvfb against a bare SDL window of the
// same size (bare_window, built beside this program), on a hero that has played ten game minutes:
//   - launch to the first presented frame (`heroidle --frames 1`), as a ratio of the bare window's,
//     both timed at their first SDL_RenderPresent by the frame shim (libpresent_shim.so, built beside
//     this program), so that neither's exit counts; the whole processes' wall times beside them;
//   - peak memory (maximum resident set) of that process, as the difference from the bare window's;
//   - entering the main scene from the login screen by a script: the time from the login screen's
//     first frame to the main scene's first frame, in one process.
// One warm-up run of each, then N runs (argument 1, default 5) taken in turn; medians are printed.
// A second game binary (argument 2, an earlier build say) is launched in the same turns and printed
// beside, so that a change is measured before and after on one machine state.
// Needs Xvfb. Usage: bench_window_launch [RUNS [OTHER_HEROIDLE]]
#include "platform/BuildPaths.h"
#include "WindowBench.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using namespace window_bench;


int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string game = buildpaths::binary();
    const std::string other = argc > 2 ? argv[2] : "";
    if (!other.empty() && !fs::is_regular_file(other)) {
        std::fprintf(stderr, "window_launch: no %s\n", other.c_str());
        return 1;
    }
    std::error_code ec;
    const std::string bare = (fs::read_symlink("/proc/self/exe", ec).parent_path() / "bare_window").string();
    if (!fs::is_regular_file(game) || !fs::is_regular_file(bare)) {
        std::fprintf(stderr, "window_launch: needs %s and %s (build heroidle and bare_window)\n", game.c_str(),
                     bare.c_str());
        return 1;
    }
    const Scratch scratch("window_launch");
    const fs::path& tmp = scratch.path;

    // A played hero: created and played for ten game minutes by the headless mode.
    const fs::path hero = tmp / "hero";
    Run prep = run_process({game, "--headless", "--seconds", "600", "--quiet", "--seed", "7", "--user-data",
                            hero.string()},
                           {});
    if (!prep.ok) return 1;

    Xvfb x;
    if (!x.start()) {
        std::fprintf(stderr, "window_launch: cannot start Xvfb (install xvfb)\n");
        return 1;
    }
    // The same environment for both programs; the sound device is SDL's dummy one under Xvfb.
    const std::vector<std::string> env{"DISPLAY=" + x.display, "SDL_AUDIODRIVER=dummy"};
    std::error_code ec2;
    const std::string shim = (fs::read_symlink("/proc/self/exe", ec2).parent_path() / "libpresent_shim.so").string();
    const fs::path shim_out = tmp / "shim.txt";
    std::vector<std::string> timed_env = env;
    if (fs::is_regular_file(shim)) {
        timed_env.push_back("LD_PRELOAD=" + shim);
        timed_env.push_back("FRAME_SHIM_OUT=" + shim_out.string());
    } else {
        std::fprintf(stderr, "window_launch: no %s: first presents are not timed\n", shim.c_str());
    }
    // Seconds from the process's start to its first present, or -1.
    auto first_present = [&] {
        FILE* f = std::fopen(shim_out.c_str(), "r");
        if (!f) return -1.0;
        char key[64];
        double v = -1, out = -1;
        while (std::fscanf(f, "%63s %lf", key, &v) == 2)
            if (std::string(key) == "first_present_s") out = v;
        std::fclose(f);
        return out;
    };

    // Every game run starts from its own copy of the played hero, so each sees the same folder.
    int copy_no = 0;
    auto fresh_copy = [&] {
        const fs::path d = tmp / ("run" + std::to_string(copy_no++));
        fs::copy(hero, d, fs::copy_options::recursive);
        return d;
    };
    auto first_frame = [&](double* present, const std::string& bin) {
        fs::remove(shim_out);
        Run r = run_process({bin, "--user-data", fresh_copy().string(), "--frames", "1"}, timed_env);
        *present = first_present();
        return r;
    };
    const std::string login_shot = (tmp / "login.png").string(), main_shot = (tmp / "main.png").string();
    // A screenshot ends the steps of its frame, so the "wait=0" after it is done on the next frame:
    // its line arrives once that frame (login, then main) is drawn. Both times include one screenshot.
    // The played hero never answered the first-play popups; they and the time-away box lie over the
    // side bar's quit, so they are answered front-most first, as a player would.
    const std::string script = "shot=" + login_shot + ";wait=0;continue=1;wait_main;shot=" + main_shot +
                               ";wait=0;close=offline;close_tip;new_player;quit";
    // A script that stalls (a popup it does not answer) is asked to quit after a while, and the
    // benchmark says so rather than waiting for ever.
    constexpr double kScriptLimitS = 60;
    auto enter_main = [&] {
        Run r = run_process({game, "--user-data", fresh_copy().string(), "--script", script}, env, kScriptLimitS);
        if (r.ok && r.wall_s >= kScriptLimitS) {
            std::fprintf(stderr, "window_launch: the entry script stalled; its last lines:\n");
            for (size_t i = r.lines.size() > 5 ? r.lines.size() - 5 : 0; i < r.lines.size(); ++i)
                std::fprintf(stderr, "  %s\n", r.lines[i].second.c_str());
            r.ok = false;
        }
        return r;
    };
    auto bare_run = [&](double* present) {
        fs::remove(shim_out);
        Run r = run_process({bare}, timed_env);
        *present = first_present();
        return r;
    };

    double bp = 0, gp = 0, op = 0;
    if (!bare_run(&bp).ok || !first_frame(&gp, game).ok || !enter_main().ok) return 1;  // warm-up
    if (!other.empty() && !first_frame(&op, other).ok) return 1;

    std::vector<double> bare_wall, bare_mem, game_wall, game_mem, login_t, main_t, entry_ms, entry_mem, bare_present,
        game_present, other_present, other_mem;
    for (int i = 0; i < runs; ++i) {
        Run b = bare_run(&bp), f = first_frame(&gp, game), m = enter_main();
        if (!b.ok || !f.ok || !m.ok) return 1;
        bare_present.push_back(bp);
        game_present.push_back(gp);
        if (!other.empty()) {
            Run o = first_frame(&op, other);
            if (!o.ok) return 1;
            other_present.push_back(op);
            other_mem.push_back(o.maxrss_mb);
        }
        const double tl = line_time(m, "script: wait=0", 0), tm = line_time(m, "script: wait=0", 1);
        if (tl < 0 || tm < 0) {
            std::fprintf(stderr, "window_launch: the script did not reach the main scene\n");
            return 1;
        }
        bare_wall.push_back(b.wall_s);
        bare_mem.push_back(b.maxrss_mb);
        game_wall.push_back(f.wall_s);
        game_mem.push_back(f.maxrss_mb);
        login_t.push_back(tl);
        main_t.push_back(tm);
        entry_ms.push_back((tm - tl) * 1000);
        entry_mem.push_back(m.maxrss_mb);
    }

    const double bw = median(bare_wall), gw = median(game_wall), bm = median(bare_mem), gm = median(game_mem);
    const double bpm = median(bare_present), gpm = median(game_present);
    // At the first present when the shim timed it, else the whole process.
    const double ratio = bpm > 0 && gpm > 0 ? gpm / bpm : gw / bw, mem_diff = gm - bm, entry = median(entry_ms);
    std::printf("window launch, %d runs after a warm-up (medians), display %s\n", runs, x.display.c_str());
    std::printf("  bare window:  first present %7.3f s  process %7.3f s  peak %7.1f MB\n", bpm, bw, bm);
    std::printf("  game window:  first present %7.3f s  process %7.3f s  peak %7.1f MB   (--frames 1, a played hero)\n",
                gpm, gw, gm);
    if (!other.empty())
        std::printf("  other game:   first present %7.3f s  %5.2fx the bare window's, peak %7.1f MB (%+.1f MB)   (%s)\n",
                    median(other_present), median(other_present) / bpm, median(other_mem), median(other_mem) - bm,
                    other.c_str());
    std::printf("  scripted entry: login first frame at %.3f s, main scene first frame at %.3f s, peak %.1f MB\n",
                median(login_t), median(main_t), median(entry_mem));
    std::printf("launch to first present: %5.2fx the bare window's   (goal at most 1.50x)   %s\n", ratio,
                ratio <= 1.5 ? "ok" : "over");
    std::printf("peak memory difference:  %+6.1f MB                 (goal at most +60 MB)  %s\n", mem_diff,
                mem_diff <= 60 ? "ok" : "over");
    std::printf("main scene entry:        %6.0f ms after the login screen's first frame (goal at most 300 ms)  %s\n",
                entry, entry <= 300 ? "ok" : "over");
    return 0;
}
