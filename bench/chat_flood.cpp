// The window with its chat open against a peer that floods the chat channel, measured as whole
// processes under Xvfb against the same window with the peer connected and silent:
//   - the median frame time (between presents at the renderer) as a ratio of the quiet run's;
//   - the longest frame after the flood's first second;
//   - the peak memory (maximum resident set) as the difference from the quiet run's;
//   - beside them, the CPU time a frame takes, of all threads (the renderer's among them) and of the
//     game's own thread: the frame pacing hides it from the frame times while a frame's work stays
//     within its interval.
// The peer is a chat client of a stand-in game server in this process; the server relays every
// message to the game's chat window. With --via relay the flood comes from a stand-in chat relay
// instead, to the game's relay link, which hands it on to the window. Presents are timed by the
// frame shim (libpresent_shim.so).
// Each binary given is measured in turn (quiet, then flooded) and the figures are printed side by
// side, so a build of the code before a change can be set beside the current one.
// Needs Xvfb. Usage: bench_chat_flood [--seconds S (60)] [--rate N (1000)] [--via chat|relay] [BINARY ...]
//   (default: this build's game)
#include "platform/BuildPaths.h"
#include "WindowBench.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <fstream>
#include <thread>

#include "asset/net/NetIo.h"
#include "asset/net/StandinRelay.h"
#include "asset/net/StandinServer.h"
#include "util/Json.h"

namespace fs = std::filesystem;
using namespace window_bench;

namespace {

double seconds_of(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

struct Figures {
    bool ok = false;
    double median_ms = 0, worst_ms = 0, maxrss_mb = 0, cpu_ms = 0, main_cpu_ms = 0;
    size_t frames = 0;
    uint64_t sent = 0;
};

// The peer: from the moment the game's chat window has connected (and its relay link, when the
// flood comes that way), `rate` messages a second (0: none) for `seconds`.
struct Flood {
    std::function<bool()> ready;
    std::function<void(const util::json&)> send;
    double seconds = 0;
    int rate = 0;
    std::atomic<bool> stop{false};
    std::atomic<bool> started{false};
    Clock::time_point start, end;
    uint64_t sent = 0;
    std::thread thread;

    void run() {
        while (!ready() && !stop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (stop) return;
        start = Clock::now();
        end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        started = true;
        const util::json message = {{"nick_name", "洪水"}, {"level", 99}, {"content", "刷屏消息，每秒一千条。flood flood flood"}};
        if (rate <= 0) return;
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
        for (auto next = start; next < end && !stop; next += period) {
            send(message);
            ++sent;
            std::this_thread::sleep_until(next + period);
        }
    }
};

Figures run(const std::string& bin, const std::string& shim, const std::string& display, double seconds, int rate,
            bool via_relay, const fs::path& scratch) {
    Figures f;
    net::StandinServer server;
    net::StandinRelay relay;
    const fs::path data = scratch / "user";
    fs::create_directories(data);
    const util::json settings = {{"policy", true},
                                 {"server_host", "127.0.0.1"},
                                 {"server_api_port", server.api_port()},
                                 {"server_user_port", server.user_port()},
                                 {"server_chat_port", server.chat_port()},
                                 {"relay_host", "127.0.0.1"},
                                 {"relay_port", relay.port()}};
    std::ofstream(data / "batev3Config.json") << settings.dump();
    const fs::path times = scratch / "presents.txt";

    net::WsClient peer;
    peer.connect("ws://127.0.0.1:" + std::to_string(server.chat_port()) + "/chatsocket");
    const auto give_up = Clock::now() + std::chrono::seconds(10);
    while (server.chat_connections() < 1 && Clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (server.chat_connections() < 1) {
        std::fprintf(stderr, "chat_flood: the peer did not reach the stand-in server\n");
        return f;
    }

    Flood flood;
    if (via_relay) {
        flood.ready = [&] { return server.chat_connections() >= 2 && relay.connected() >= 1; };
        flood.send = [&](const util::json& m) { relay.broadcast_chat(m); };
    } else {
        flood.ready = [&] { return server.chat_connections() >= 2; };
        flood.send = [&](const util::json& m) { peer.send(util::dump(m)); };
    }
    flood.seconds = seconds;
    flood.rate = rate;
    flood.thread = std::thread([&] { flood.run(); });
    char wait[32];
    std::snprintf(wait, sizeof wait, "%.0f", seconds + 2);
    // A new hero, its chat opened from the main scene, kept open a little longer than the flood and
    // closed before leaving, as the quit button lies under it.
    const std::string script = std::string("agree;new_game;wait=0.3;name=小明;spend;create;wait_main;close_tip;") +
                               "new_player;chat;wait=" + wait + ";close=chat;quit";
    // The run is ended by force when the script has not ended it well after its time.
    const Run r = run_process({bin, "--user-data", data.string(), "--seed", "7", "--script", script},
                              {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy", "LD_PRELOAD=" + shim,
                               "FRAME_SHIM_TIMES=" + times.string()},
                              seconds + 120);
    flood.stop = true;
    flood.thread.join();
    f.sent = flood.sent;
    f.maxrss_mb = r.maxrss_mb;
    if (!flood.started) {
        std::fprintf(stderr, "chat_flood: %s: the chat window never connected\n", bin.c_str());
        return f;
    }
    std::vector<double> presents, cpu, main_cpu;
    std::ifstream in(times);
    for (double t, c, m; in >> t >> c >> m;) {
        presents.push_back(t);
        cpu.push_back(c);
        main_cpu.push_back(m);
    }
    // Frames whose present lies after the first second of the flood and within it.
    const double from = seconds_of(flood.start) + 1, to = seconds_of(flood.end);
    std::vector<double> gaps;
    size_t first = 0, last = 0;
    for (size_t i = 1; i < presents.size(); ++i)
        if (presents[i] > from && presents[i] <= to) {
            gaps.push_back((presents[i] - presents[i - 1]) * 1000);
            if (!first) first = i;
            last = i;
        }
    f.frames = gaps.size();
    if (!gaps.empty()) {
        f.cpu_ms = (cpu[last] - cpu[first - 1]) / double(gaps.size()) * 1000;
        f.main_cpu_ms = (main_cpu[last] - main_cpu[first - 1]) / double(gaps.size()) * 1000;
    }
    if (gaps.empty() || !r.ok) {
        std::fprintf(stderr, "chat_flood: %s: %zu frames timed, %s\n", bin.c_str(), gaps.size(),
                     r.ok ? "ended well" : "did not end well");
        return f;
    }
    f.worst_ms = *std::max_element(gaps.begin(), gaps.end());
    f.median_ms = median(gaps);
    f.ok = true;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 60;
    int rate = 1000;
    bool via_relay = false;
    std::vector<std::string> bins;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) seconds = std::max(2.0, std::atof(argv[++i]));
        else if (a == "--rate" && i + 1 < argc) rate = std::atoi(argv[++i]);
        else if (a == "--via" && i + 1 < argc) via_relay = std::string(argv[++i]) == "relay";
        else bins.push_back(a);
    }
    if (bins.empty()) bins.push_back(buildpaths::binary());
    std::error_code ec;
    const std::string shim = (fs::read_symlink("/proc/self/exe", ec).parent_path() / "libpresent_shim.so").string();
    for (const auto& f : bins)
        if (!fs::is_regular_file(f)) {
            std::fprintf(stderr, "chat_flood: no program %s\n", f.c_str());
            return 1;
        }
    if (!fs::is_regular_file(shim)) {
        std::fprintf(stderr, "chat_flood: needs %s (build present_shim)\n", shim.c_str());
        return 1;
    }
    Xvfb x;
    if (!x.start()) {
        std::fprintf(stderr, "chat_flood: cannot start Xvfb (install xvfb)\n");
        return 1;
    }
    const Scratch scratch("chat_flood");
    const fs::path& root = scratch.path;
    std::printf("chat window open %.0f s; a flood of %d messages a second %s against a silent peer; display %s\n",
                seconds, rate, via_relay ? "from the relay" : "on the chat channel", x.display.c_str());
    std::printf("%-36s %8s %8s %6s %8s %8s %8s %8s %7s %11s %7s %11s %11s\n", "binary", "quiet ms", "flood ms",
                "ratio", "worst ms", "quiet w", "quiet MB", "flood MB", "+MB", "frames q/f", "sent", "CPU ms q/f",
                "game's q/f");
    std::fflush(stdout);
    int code = 0;
    for (size_t b = 0; b < bins.size(); ++b) {
        const Figures quiet = run(bins[b], shim, x.display, seconds, 0, via_relay, root / (std::to_string(b) + "q"));
        const Figures flood = run(bins[b], shim, x.display, seconds, rate, via_relay, root / (std::to_string(b) + "f"));
        if (!quiet.ok || !flood.ok) code = 1;
        std::string name = bins[b];
        if (name.size() > 36) name = "..." + name.substr(name.size() - 33);
        const double ratio = quiet.median_ms > 0 ? flood.median_ms / quiet.median_ms : 0;
        std::printf("%-36s %8.2f %8.2f %5.2fx %8.1f %8.1f %8.1f %8.1f %+7.1f %5zu/%-5zu %7llu %5.2f/%-5.2f %5.2f/%-5.2f\n",
                    name.c_str(), quiet.median_ms, flood.median_ms, ratio, flood.worst_ms, quiet.worst_ms,
                    quiet.maxrss_mb, flood.maxrss_mb, flood.maxrss_mb - quiet.maxrss_mb, quiet.frames, flood.frames,
                    static_cast<unsigned long long>(flood.sent), quiet.cpu_ms, flood.cpu_ms, quiet.main_cpu_ms,
                    flood.main_cpu_ms);
        std::printf("  goals: ratio %.2fx (at most 1.20x) %s, worst %.1f ms (at most 50) %s, %+.1f MB (at most +50) %s\n",
                    ratio, ratio <= 1.2 ? "ok" : "over", flood.worst_ms, flood.worst_ms <= 50 ? "ok" : "over",
                    flood.maxrss_mb - quiet.maxrss_mb, flood.maxrss_mb - quiet.maxrss_mb <= 50 ? "ok" : "over");
        std::fflush(stdout);
    }
    return code;
}
