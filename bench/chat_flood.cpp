// The window with its chat open against a peer that floods the chat channel, measured as whole
// processes under Xvfb against the same window with the peer connected and silent:
//   - the median frame time (between presents at the renderer) as a ratio of the quiet run's;
//   - the longest frame after the flood's first second;
//   - the peak memory (maximum resident set) as the difference from the quiet run's.
// The peer is a chat client of a stand-in game server in this process; the server relays every
// message to the game's chat window. Frames are timed by the game itself (HEROIDLE_FRAME_LOG).
// Each binary given is measured in turn (quiet, then flooded) and the figures are printed side by
// side, so a build of the code before a change can be set beside the current one.
// Needs Xvfb. Usage: bench_chat_flood [--seconds S] [--rate N] [BINARY ...]   (default: this build's game)
#include "platform/BuildPaths.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "asset/net/NetIo.h"
#include "asset/net/StandinServer.h"
#include "util/Json.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since_epoch(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

struct Xvfb {
    pid_t pid = -1;
    std::string display;
    bool start() {
        int fd[2];
        if (pipe(fd) != 0) return false;
        pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            close(fd[0]);
            const std::string dfd = std::to_string(fd[1]);
            const int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) dup2(devnull, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", dfd.c_str(), "-screen", "0", "720x1280x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fd[1]);
        std::string num;
        char c;
        while (read(fd[0], &c, 1) == 1 && c != '\n') num += c;
        close(fd[0]);
        if (num.empty()) return false;
        display = ":" + num;
        return true;
    }
    ~Xvfb() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

struct Figures {
    bool ok = false;
    double median_ms = 0, worst_ms = 0, maxrss_mb = 0;
    size_t frames = 0;
    uint64_t sent = 0;
};

// One run of `bin` with its chat window open for `seconds`; the peer sends `rate` messages a second
// (0: stays silent) from the moment the game's chat window has connected.
Figures run(const std::string& bin, const std::string& display, double seconds, int rate, const fs::path& scratch) {
    Figures f;
    net::StandinServer server;
    const fs::path data = scratch / "user";
    fs::create_directories(data);
    const util::json settings = {{"policy", true},
                                 {"server_host", "127.0.0.1"},
                                 {"server_api_port", server.api_port()},
                                 {"server_user_port", server.user_port()},
                                 {"server_chat_port", server.chat_port()}};
    std::ofstream(data / "batev3Config.json") << settings.dump();
    const fs::path log = scratch / "frames.txt";

    net::WsClient peer;
    peer.connect("ws://127.0.0.1:" + std::to_string(server.chat_port()) + "/chatsocket");
    while (server.chat_connections() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));

    char wait[32];
    std::snprintf(wait, sizeof wait, "%.0f", seconds + 2);
    const std::string script =
        std::string("agree;new_game;wait=0.3;spend;create;wait_main;close_tip;new_player;chat;wait=") + wait + ";quit";
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, 1);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("HEROIDLE_FRAME_LOG", log.c_str(), 1);
        execl(bin.c_str(), bin.c_str(), "--user-data", data.c_str(), "--seed", "7", "--script", script.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }

    // The flood runs from the game's own chat connection on, for `seconds`.
    const auto give_up = Clock::now() + std::chrono::seconds(120);
    while (server.chat_connections() < 2 && Clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const std::string text =
        util::dump(util::json{{"nick_name", "洪水"}, {"level", 99}, {"content", "刷屏消息，每秒一千条。flood flood flood"}});
    if (rate > 0) {
        const auto period = std::chrono::duration<double>(1.0 / rate);
        auto next = start;
        while (next < end) {
            peer.send(text);
            ++f.sent;
            next += std::chrono::duration_cast<Clock::duration>(period);
            std::this_thread::sleep_until(next);
        }
    } else {
        std::this_thread::sleep_until(end);
    }

    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    f.maxrss_mb = double(ru.ru_maxrss) / 1024.0;
    std::vector<double> presents;
    std::ifstream in(log);
    for (double t; in >> t;) presents.push_back(t);
    // Frames whose present lies after the first second of the flood and within it.
    const double from = ms_since_epoch(start) + 1000, to = ms_since_epoch(end);
    std::vector<double> gaps;
    for (size_t i = 1; i < presents.size(); ++i)
        if (presents[i] > from && presents[i] <= to) gaps.push_back(presents[i] - presents[i - 1]);
    f.frames = gaps.size();
    if (gaps.empty() || !WIFEXITED(status)) {
        std::fprintf(stderr, "chat_flood: %s: %zu frames timed, status %d\n", bin.c_str(), gaps.size(), status);
        return f;
    }
    f.worst_ms = *std::max_element(gaps.begin(), gaps.end());
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    f.median_ms = gaps[gaps.size() / 2];
    f.ok = true;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 60;
    int rate = 1000;
    std::vector<std::string> bins;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (a == "--rate" && i + 1 < argc) rate = std::atoi(argv[++i]);
        else bins.push_back(a);
    }
    if (bins.empty()) bins.push_back(buildpaths::binary());
    Xvfb x;
    if (!x.start()) {
        std::fprintf(stderr, "chat_flood: Xvfb did not start\n");
        return 1;
    }
    std::random_device rd;
    const fs::path root = fs::temp_directory_path() / ("chat_flood_" + std::to_string(rd()));
    std::printf("chat window open %.0f s; flood of %d messages a second against a silent peer\n", seconds, rate);
    std::printf("%-44s %9s %9s %8s %9s %9s %8s %9s %9s\n", "binary", "quiet ms", "flood ms", "ratio", "worst ms",
                "quiet MB", "flood MB", "+MB", "frames");
    int code = 0;
    for (size_t b = 0; b < bins.size(); ++b) {
        const Figures quiet = run(bins[b], x.display, seconds, 0, root / (std::to_string(b) + "q"));
        const Figures flood = run(bins[b], x.display, seconds, rate, root / (std::to_string(b) + "f"));
        if (!quiet.ok || !flood.ok) code = 1;
        std::string name = bins[b];
        if (name.size() > 44) name = "..." + name.substr(name.size() - 41);
        std::printf("%-44s %9.2f %9.2f %8.2f %9.1f %9.1f %8.1f %9.1f %5zu/%zu\n", name.c_str(), quiet.median_ms,
                    flood.median_ms, quiet.median_ms > 0 ? flood.median_ms / quiet.median_ms : 0, flood.worst_ms,
                    quiet.maxrss_mb, flood.maxrss_mb, flood.maxrss_mb - quiet.maxrss_mb, quiet.frames, flood.frames);
        std::fflush(stdout);
    }
    std::printf("goal: ratio at most 1.2, no flooded frame over 50 ms after the first second, at most +50 MB\n");
    std::error_code ec;
    fs::remove_all(root, ec);
    return code;
}
