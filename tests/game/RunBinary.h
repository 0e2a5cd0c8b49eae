/*
 * Starts a program in a child process with its standard output and error sent to files in a
 * scratch folder, waits for it to end and returns its exit code with both texts. Files let the
 * child write any amount while the parent just waits, where a full pipe would block it. The wait
 * has no time limit, and runs that share a scratch folder overwrite each other's files.
 */
#pragma once
// Runs the game's binary as a player would and collects what it printed.
#include "platform/BuildPaths.h"
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

struct BinaryRun {
    // Stays -1 until a run has filled it; a program ended by SIGTERM (15) gives 143.
    int code = -1;        // exit code, or 128 + signal
    std::string out, err;
    std::vector<std::string> lines() const {
        std::vector<std::string> v;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }
    std::string last_line() const {
        auto v = lines();
        return v.empty() ? std::string() : v.back();
    }
};

// `args` after the program name. With `signal_after` > 0, the signal `sig` is sent that many
// seconds after the start.
inline BinaryRun run_binary(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                            double signal_after = 0, int sig = SIGTERM, const std::string& program = buildpaths::binary()) {
    std::filesystem::create_directories(scratch);
    const std::string out_path = (scratch / "stdout.txt").string(), err_path = (scratch / "stderr.txt").string();
    std::vector<std::string> argv_s{program};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    pid_t pid = fork();
    if (pid == 0) {
        int o = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, 1);
        dup2(e, 2);
        std::vector<char*> argv;
        for (auto& a : argv_s) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails; _exit skips the exit handlers and stdio flushing the child
        // inherited from the parent.
        _exit(127);
    }
    BinaryRun r;
    if (signal_after > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(signal_after));
        // Until waitpid collects it, an ended child keeps its pid, so this cannot hit another
        // process.
        kill(pid, sig);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    auto slurp = [](const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    r.out = slurp(out_path);
    r.err = slurp(err_path);
    return r;
}
