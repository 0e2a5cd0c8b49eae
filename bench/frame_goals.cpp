// What an idle frame costs headless, in exact instruction counts: the main scene playing for N game
// minutes (20) on a fresh hero, a played hero of 60 pieces and the same hero with 1,000, each
// counted by callgrind over the frames after entering play (the main thread only: the saver's work
// is not in it), printed per frame beside its goal.
// Needs valgrind. Usage: bench_frame_goals [--minutes N] [--seed S]
//   (internally: bench_frame_goals --child USER_DATA FRAMES, run under callgrind)
#include "platform/BuildPaths.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EquippedHero.h"
#include "HeadlessPlay.h"
#include "database/SqLiteDataBase.h"
#include "game/App.h"
#include "game/Game.h"
#include "platform/Files.h"
#include "util/Json.h"

namespace fs = std::filesystem;
using json = util::json;

namespace {

std::string shq(const fs::path& p) {
    std::string out = "'";
    for (char c : p.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool run(const std::string& cmd) { return std::system(cmd.c_str()) == 0; }

// The hero's equipment list cut or filled to `count` pieces (copies of its unworn pieces).
size_t set_pieces(const fs::path& user_data, size_t count) {
    const fs::path file = bench_hero::hero_dir(user_data) / "batev3equ_table.json";
    json equ = bench_hero::read(file);
    json& list = equ["equ_array"];
    json kept = json::array();
    std::vector<json> spare;
    int64_t next = 0;
    for (auto& e : list) {
        next = std::max(next, util::whole(e, "id"));
        if (!e.value("on_body", false)) spare.push_back(e);
    }
    // Worn pieces stay; unworn ones fill up to the count.
    for (auto& e : list)
        if (e.value("on_body", false)) kept.push_back(e);
    for (size_t i = 0; kept.size() < count && !spare.empty(); ++i) {
        json e = spare[i % spare.size()];
        if (i >= spare.size()) e["id"] = ++next;
        e["on_body"] = false;
        e["lock"] = false;
        kept.push_back(e);
    }
    list = kept;
    plat::write_atomic(file, SqLiteDataBase::to_save_text(equ));
    fs::remove(plat::bak_path(file));
    return list.size();
}

// Kept out of line: callgrind counts what runs inside it (--toggle-collect).
__attribute__((noinline)) void measured_frames(game::App& app, long frames) {
    for (long i = 0; i < frames && app.frame(); ++i) {
    }
}

int child(const std::string& user_data, long frames) {
    auto app = headless_play::make_app(user_data, (fs::path(buildpaths::source_dir()) / "res").string(), 11);
    if (!headless_play::enter_play(*app)) {
        std::fprintf(stderr, "frame_goals: the main scene did not open\n");
        return 1;
    }
    measured_frames(*app, frames);
    app->game().sqlite->wait_idle();
    return 0;
}

// Instructions counted inside measured_frames by callgrind, or -1.
double count_instructions(const std::string& self, const fs::path& user_data, long frames, const fs::path& out) {
    const std::string cmd = "valgrind --tool=callgrind --toggle-collect='*measured_frames*' --callgrind-out-file=" +
                            shq(out) + " " + shq(self) + " --child " + shq(user_data) + " " +
                            std::to_string(frames) + " >/dev/null 2>&1";
    if (!run(cmd)) return -1;
    std::ifstream f(out);
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0) return std::atof(line.c_str() + line.find(':') + 1);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--child") return child(argv[2], std::atol(argv[3]));
    double minutes = 20;
    uint64_t seed = 7;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--minutes") minutes = std::max(0.1, std::atof(argv[i + 1]));
        else if (a == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    if (std::system("command -v valgrind >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "frame_goals: needs valgrind\n");
        return 1;
    }
    std::error_code ec;
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    const fs::path root = fs::temp_directory_path() / ("heroidle_frame_goals_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    struct Cleanup {
        fs::path p;
        ~Cleanup() {
            std::error_code e;
            fs::remove_all(p, e);
        }
    } cleanup{root};

    const std::string game = shq(buildpaths::binary());
    const fs::path fresh = root / "fresh", small = root / "small", big = root / "big";
    // A fresh hero: created, no time played. A played one: an hour, then cut to 60 pieces or filled to 1,000.
    if (!run(game + " --headless --seconds 0 --quiet --seed " + std::to_string(seed) + " --user-data " + shq(fresh) +
             " >/dev/null") ||
        !run(game + " --headless --seconds 3600 --quiet --seed " + std::to_string(seed) + " --user-data " +
             shq(small) + " >/dev/null")) {
        std::fprintf(stderr, "frame_goals: the headless game failed\n");
        return 1;
    }
    fs::copy(small, big, fs::copy_options::recursive);
    const size_t n_small = set_pieces(small, 60), n_big = set_pieces(big, 1000);

    const long frames = std::lround(minutes * 60 * 60);
    struct Case {
        const char* name;
        fs::path dir;
        double per_frame = -1;
    } cases[] = {{"fresh hero", fresh}, {"60 pieces", small}, {"1,000 pieces", big}};
    for (auto& c : cases) {
        // Each count plays a copy, so every case starts from the same folder.
        const fs::path work = root / "work";
        fs::remove_all(work);
        fs::copy(c.dir, work, fs::copy_options::recursive);
        const double ir = count_instructions(self, work, frames, root / "callgrind.out");
        if (ir < 0) {
            std::fprintf(stderr, "frame_goals: callgrind failed on the %s\n", c.name);
            return 1;
        }
        c.per_frame = ir / double(frames);
    }
    std::printf("headless idle frames, %g game minutes (%ld frames) after entering play, main thread, callgrind\n",
                minutes, frames);
    std::printf("  pieces: %zu and %zu\n", n_small, n_big);
    auto verdict = [](bool ok) { return ok ? "ok" : "over"; };
    std::printf("fresh hero:    %8.0f instructions per frame   (goal at most 8,000)   %s\n", cases[0].per_frame,
                verdict(cases[0].per_frame <= 8000));
    std::printf("60 pieces:     %8.0f instructions per frame\n", cases[1].per_frame);
    std::printf("1,000 pieces:  %8.0f instructions per frame   (goal at most 10,000)  %s\n", cases[2].per_frame,
                verdict(cases[2].per_frame <= 10000));
    const double ratio = cases[2].per_frame / cases[1].per_frame;
    std::printf("RATIO 1,000 pieces / 60 pieces: %5.2fx   (goal at most 1.25x)   %s\n", ratio, verdict(ratio <= 1.25));
    return 0;
}
