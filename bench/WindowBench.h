#pragma once
// What the window benchmarks share: a child process run with stdout read line by line (optionally
// asked to quit by SIGTERM after a while), medians, a scratch folder and an Xvfb server of their own.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ScratchDir.h"

namespace window_bench {

using Clock = std::chrono::steady_clock;


struct Run {
    bool ok = false;
    double wall_s = 0;           // start to exit
    double maxrss_mb = 0;        // peak resident set
    std::vector<std::pair<double, std::string>> lines;  // stdout lines with the time they arrived
};

// Runs argv with `env_extra` added, stdout read line by line as it comes, stderr passed through.
// quit_after_s > 0: the process is sent SIGTERM that many seconds after its start, and SIGKILL when it
// has not ended kKillAfterS later (a benchmark never waits on a hung child). The child finds its
// start on CLOCK_MONOTONIC in FRAME_SHIM_T0_NS (the frame shim times its first present from it).
constexpr double kKillAfterS = 20;

inline Run run_process(const std::vector<std::string>& argv, const std::vector<std::string>& env_extra,
                       double quit_after_s = 0) {
    Run r;
    int out[2];
    if (pipe(out) != 0) return r;
    struct timespec mono;
    clock_gettime(CLOCK_MONOTONIC, &mono);
    const std::string t0_env =
        "FRAME_SHIM_T0_NS=" + std::to_string(static_cast<long long>(mono.tv_sec) * 1000000000LL + mono.tv_nsec);
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        for (const auto& e : env_extra) putenv(const_cast<char*>(e.c_str()));
        putenv(const_cast<char*>(t0_env.c_str()));
        std::vector<char*> a;
        for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        execv(a[0], a.data());
        _exit(127);
    }
    close(out[1]);
    std::string pending;
    char buf[4096];
    bool asked = false, killed = false;
    for (;;) {
        if (quit_after_s > 0 && !killed) {
            const double due = asked ? quit_after_s + kKillAfterS : quit_after_s;
            const double left = due - std::chrono::duration<double>(Clock::now() - t0).count();
            if (left <= 0) {
                if (asked) {
                    std::fprintf(stderr, "window_bench: %s did not end when asked: killed\n", argv[0].c_str());
                    kill(pid, SIGKILL);
                    killed = true;
                } else {
                    kill(pid, SIGTERM);
                    asked = true;
                }
                continue;
            }
            struct pollfd pfd {out[0], POLLIN, 0};
            if (poll(&pfd, 1, int(left * 1000) + 1) == 0) continue;
        }
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        const double at = std::chrono::duration<double>(Clock::now() - t0).count();
        pending.append(buf, size_t(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1))
            r.lines.push_back({at, pending.substr(0, nl)});
    }
    close(out[0]);
    int status = 0;
    struct rusage ru {};
    if (wait4(pid, &status, 0, &ru) != pid) return r;
    r.wall_s = std::chrono::duration<double>(Clock::now() - t0).count();
    r.maxrss_mb = double(ru.ru_maxrss) / 1024.0;
    // Asked to quit, the game leaves as on Ctrl-C: with 128 + the signal.
    r.ok = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || (asked && WEXITSTATUS(status) == 128 + SIGTERM));
    if (!r.ok) {
        std::fprintf(stderr, "window_launch: %s ended with status %d\n", argv[0].c_str(), status);
        for (auto& [t, l] : r.lines) std::fprintf(stderr, "  %s\n", l.c_str());
    }
    return r;
}

// The time of the n-th (0-based) line equal to `text`, or -1.
inline double line_time(const Run& r, const std::string& text, int nth) {
    for (auto& [t, l] : r.lines)
        if (l == text && nth-- == 0) return t;
    return -1;
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A fresh folder under the temp directory, removed with everything in it when the benchmark ends.
using Scratch = scratch::ScratchDir;

// An Xvfb server on a free display number, ended with the benchmark.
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


}  // namespace window_bench
