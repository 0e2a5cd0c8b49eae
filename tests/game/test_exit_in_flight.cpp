// Leaving the game while its network requests are still out: every request ends before the
// process does, so short runs against peers that never answer all exit cleanly.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "RunBinary.h"
#include "ScratchDir.h"
#include "util/Json.h"

namespace fs = std::filesystem;

namespace {

// A loopback port whose connections are taken by the kernel and never answered: a TLS handshake
// or a websocket upgrade to it waits until its time-out.
struct SilentPort {
    int fd = -1;
    int port = 0;
    SilentPort() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 512) != 0) return;
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~SilentPort() {
        if (fd >= 0) ::close(fd);
    }
};

TEST(ExitInFlight, ShortRunsAgainstPeersThatNeverAnswerAllExitCleanly) {
    SilentPort silent;
    ASSERT_GT(silent.port, 0);
    const scratch::ScratchDir scratch("exit_in_flight");
    const fs::path& root = scratch.path;
    constexpr int kRuns = 100, kParallel = 8;
    std::atomic<int> next{0};
    std::vector<int> codes(kRuns, -1);
    std::vector<std::string> errs(kRuns);
    std::vector<std::thread> workers;
    for (int w = 0; w < kParallel; ++w)
        workers.emplace_back([&] {
            for (int i; (i = next++) < kRuns;) {
                const fs::path dir = root / std::to_string(i), data = dir / "user";
                fs::create_directories(data);
                // The time source speaks TLS on the silent port; the game server is there too.
                const util::json settings = {{"policy", true},
                                             {"server_host", "127.0.0.1"},
                                             {"server_api_port", silent.port},
                                             {"server_user_port", silent.port},
                                             {"server_chat_port", silent.port},
                                             {"time_url", "https://127.0.0.1:" + std::to_string(silent.port) + "/"}};
                std::ofstream(data / "batev3Config.json") << settings.dump();
                BinaryRun r = run_binary({"--headless", "--quiet", "--seconds", "1", "--seed", std::to_string(i + 1),
                                          "--user-data", data.string()},
                                         dir / "run");
                codes[i] = r.code;
                errs[i] = r.err;
            }
        });
    for (auto& t : workers) t.join();
    int clean = 0;
    for (int i = 0; i < kRuns; ++i) {
        EXPECT_EQ(codes[i], 0) << "run " << i << ": " << errs[i];
        clean += codes[i] == 0;
    }
    EXPECT_EQ(clean, kRuns);
}

}  // namespace
