// Stand-in game server and chat relay on this machine for trying the online features without the
// real ones:
//   standin_server [--address 127.0.0.1] [--api-port 8855] [--user-port 8091] [--chat-port 8090]
//                  [--relay-port 7231] [--off-line SECONDS] [--version TEXT] [--announcement TEXT]
//                  [--seconds N]
// Point the game at it with the settings keys server_host / server_*_port and relay_host /
// relay_port. The relay greets every client with one chat message and answers its login with the
// same offline seconds as the user channel. Runs until Ctrl-C, or for N seconds when --seconds is given.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "asset/net/StandinRelay.h"
#include "asset/net/StandinServer.h"

namespace {
std::atomic<bool> g_stop{false};
void on_signal(int) { g_stop = true; }

bool port_arg(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0 || v > 65535) return false;
    out = static_cast<int>(v);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    net::StandinServer::Options opt{"127.0.0.1", 8855, 8091, 8090};
    int relay_port = 7231;
    long long off_line = 0, seconds = 0;
    std::string version = "1.0.0", announcement;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = v != nullptr;
        if (ok && a == "--address") opt.address = v;
        else if (ok && a == "--api-port") ok = port_arg(v, opt.api_port);
        else if (ok && a == "--user-port") ok = port_arg(v, opt.user_port);
        else if (ok && a == "--chat-port") ok = port_arg(v, opt.chat_port);
        else if (ok && a == "--relay-port") ok = port_arg(v, relay_port);
        else if (ok && a == "--off-line") off_line = std::atoll(v);
        else if (ok && a == "--version") version = v;
        else if (ok && a == "--announcement") announcement = v;
        else if (ok && a == "--seconds") seconds = std::atoll(v);
        else ok = false;
        if (!ok) {
            std::fprintf(stderr, "unknown or incomplete option: %s\n", a.c_str());
            return 2;
        }
        ++i;
    }
    try {
        net::StandinServer server(opt);
        server.set_off_line(off_line);
        server.set_version(version, announcement);
        net::StandinRelay relay(net::StandinRelay::Options{opt.address, relay_port});
        relay.set_off_line(off_line);
        relay.set_greeting(util::json{{"nick_name", "中继"}, {"level", 1}, {"content", "欢迎来到聊天室"}});
        std::printf("api %d, user %d, chat %d, relay %d (UDP) on %s\n", server.api_port(), server.user_port(),
                    server.chat_port(), relay.port(), opt.address.c_str());
        std::fflush(stdout);
        std::signal(SIGINT, on_signal);
        std::signal(SIGTERM, on_signal);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!g_stop && (seconds <= 0 || std::chrono::steady_clock::now() < end))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::printf("ads counted: %lld\n", static_cast<long long>(server.ad_count()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot start: %s\n", e.what());
        return 1;
    }
    return 0;
}
