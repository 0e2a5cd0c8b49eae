// What a frame of the window costs, under Xvfb with whatever renderer it offers (Mesa's software one
// on a machine without a GPU driver), against a bare SDL + Dear ImGui window that draws one full
// screen a frame (bare_imgui_window, built beside this program): both run for the same time, in
// turn, with a shim (libpresent_shim.so) that times every present and adds up the pixels drawn.
// The game idles in its main scene on a hero that played ten game minutes (--idle).
// Printed, medians over the rounds: CPU per frame over all threads as a ratio of the bare window's,
// the share of frame intervals over 16.7 ms beside the bare window's, and pixels drawn per frame in
// screens.
// --before BIN measures another build of the game in the same rounds, printed beside this one.
// Needs Xvfb. Usage: bench_window_frames [--seconds N (60)] [--rounds N (1)] [--before BIN]
#include "platform/BuildPaths.h"
#include "WindowBench.h"

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;
using namespace window_bench;

namespace {

struct Frames {
    bool ok = false;
    double frames = 0, over = 0, pixels = 0, screen = 0, span = 0, cpu = 0;
    double cpu_ms_per_frame() const { return frames ? cpu / frames * 1000 : 0; }
    double over_share() const { return frames ? over / frames : 0; }
    double screens() const { return frames && screen ? pixels / frames / screen : 0; }
};

Frames read_shim(const fs::path& p) {
    Frames f;
    std::ifstream in(p);
    std::map<std::string, double> v;
    std::string k;
    double x;
    while (in >> k >> x) v[k] = x;
    f.frames = v["frames"];
    f.over = v["over_16_7"];
    f.pixels = v["pixels"];
    f.screen = v["screen"];
    f.span = v["span_s"];
    f.cpu = v["cpu_s"];
    f.ok = f.frames > 0;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 60;
    int rounds = 1;
    std::string before;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--before") before = argv[i + 1];
        if (a == "--seconds") seconds = std::max(1.0, std::atof(argv[i + 1]));
        else if (a == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    const std::string game = buildpaths::binary();
    std::error_code ec;
    const fs::path here = fs::read_symlink("/proc/self/exe", ec).parent_path();
    const std::string bare = (here / "bare_imgui_window").string(), shim = (here / "libpresent_shim.so").string();
    for (const auto& f : {game, bare, shim})
        if (!fs::is_regular_file(f)) {
            std::fprintf(stderr, "window_frames: needs %s (build heroidle, bare_imgui_window, present_shim)\n", f.c_str());
            return 1;
        }
    const Scratch scratch("window_frames");
    const fs::path& tmp = scratch.path;

    const fs::path hero = tmp / "hero";
    if (!run_process({game, "--headless", "--seconds", "600", "--quiet", "--seed", "7", "--user-data", hero.string()}, {})
             .ok)
        return 1;
    Xvfb x;
    if (!x.start()) {
        std::fprintf(stderr, "window_frames: cannot start Xvfb (install xvfb)\n");
        return 1;
    }
    // Frames are counted from 5 s after the first present: the game has entered its main scene by then.
    const double skip = 5;
    const fs::path out = tmp / "shim.txt";
    const std::vector<std::string> env{"DISPLAY=" + x.display, "SDL_AUDIODRIVER=dummy", "LD_PRELOAD=" + shim,
                                       "FRAME_SHIM_OUT=" + out.string(), "FRAME_SHIM_SKIP_S=" + std::to_string(skip)};
    int copy_no = 0;
    auto measure = [&](const std::vector<std::string>& argv) {
        fs::remove(out);
        Run r = run_process(argv, env, seconds + skip + 1);
        Frames f = read_shim(out);
        f.ok = f.ok && r.ok;
        return f;
    };
    auto bare_run = [&] { return measure({bare}); };
    auto game_run = [&](const std::string& bin) {
        const fs::path d = tmp / ("run" + std::to_string(copy_no++));
        fs::copy(hero, d, fs::copy_options::recursive);
        return measure({bin, "--user-data", d.string(), "--idle"});
    };
    struct Figures {
        std::vector<double> cpu, ratio, over, over_diff, px, fps;
        void add(const Frames& g, const Frames& b) {
            cpu.push_back(g.cpu_ms_per_frame());
            ratio.push_back(g.cpu_ms_per_frame() / b.cpu_ms_per_frame());
            over.push_back(g.over_share() * 100);
            over_diff.push_back((g.over_share() - b.over_share()) * 100);
            px.push_back(g.screens());
            fps.push_back(g.frames / g.span);
        }
    } earlier;

    std::vector<double> cpu_ratio, bare_cpu, game_cpu, bare_over, game_over, over_diff, bare_px, game_px, bare_fps, game_fps;
    for (int i = 0; i < rounds; ++i) {
        Frames b = bare_run(), g = game_run(game);
        if (!before.empty()) {
            const Frames e = game_run(before);
            if (!e.ok) {
                std::fprintf(stderr, "window_frames: the run of %s failed\n", before.c_str());
                return 1;
            }
            earlier.add(e, b);
        }
        if (!b.ok || !g.ok) {
            std::fprintf(stderr, "window_frames: a run failed (bare %d, game %d)\n", b.ok, g.ok);
            return 1;
        }
        bare_cpu.push_back(b.cpu_ms_per_frame());
        game_cpu.push_back(g.cpu_ms_per_frame());
        cpu_ratio.push_back(g.cpu_ms_per_frame() / b.cpu_ms_per_frame());
        bare_over.push_back(b.over_share() * 100);
        game_over.push_back(g.over_share() * 100);
        over_diff.push_back((g.over_share() - b.over_share()) * 100);
        bare_px.push_back(b.screens());
        game_px.push_back(g.screens());
        bare_fps.push_back(b.frames / b.span);
        game_fps.push_back(g.frames / g.span);
    }
    std::printf("window frames, %g s each after %g s, %d round(s) (medians), display %s\n", seconds, skip, rounds,
                x.display.c_str());
    std::printf("  bare ImGui window: %6.2f ms CPU per frame, %5.1f fps, %5.1f%% intervals over 16.7 ms, %.2f screens drawn\n",
                median(bare_cpu), median(bare_fps), median(bare_over), median(bare_px));
    std::printf("  game main scene:   %6.2f ms CPU per frame, %5.1f fps, %5.1f%% intervals over 16.7 ms, %.2f screens drawn\n",
                median(game_cpu), median(game_fps), median(game_over), median(game_px));
    if (!before.empty())
        std::printf("  game, before:      %6.2f ms CPU per frame, %5.1f fps, %5.1f%% intervals over 16.7 ms, %.2f screens drawn"
                    "  (%.2fx, %+.1f points)\n",
                    median(earlier.cpu), median(earlier.fps), median(earlier.over), median(earlier.px),
                    median(earlier.ratio), median(earlier.over_diff));
    const double r = median(cpu_ratio), d = median(over_diff), px = median(game_px);
    std::printf("CPU per frame:            %5.2fx the bare ImGui window's   (goal at most 2.00x)  %s\n", r,
                r <= 2.0 ? "ok" : "over");
    std::printf("intervals over 16.7 ms:   %+5.1f points over the bare window's  (goal at most +5)   %s\n", d,
                d <= 5 ? "ok" : "over");
    std::printf("pixels drawn per frame:   %5.2f screens                     (goal at most 2.50)  %s\n", px,
                px <= 2.5 ? "ok" : "over");
    return 0;
}
