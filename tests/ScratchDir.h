#pragma once
// Scratch folders under the temp folder that tests remove again, passed or failed. Shared by the
// tests and the benchmarks.
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace scratch {

namespace fs = std::filesystem;

// temp/heroidle_<tag>_<pid>_<n>, empty: the process id keeps tests that CTest runs side by side apart.
inline fs::path make_fresh(const std::string& tag) {
    static std::atomic<int> n{0};
    const fs::path d = fs::temp_directory_path() /
                       ("heroidle_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
    std::error_code ec;
    fs::remove_all(d, ec);
    fs::create_directories(d);
    return d;
}

// A fresh folder removed with everything in it when its owner goes. Only the process that made it
// removes it: a forked child that exits must not take its parent's folder along.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag) : path(make_fresh(tag)), maker_(::getpid()) {}
    ~ScratchDir() {
        if (::getpid() != maker_) return;
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);  // a test may leave it read-only
        fs::remove_all(path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const fs::path path;

private:
    pid_t maker_;
};

// A fresh folder for helpers that hand out a plain path: the process owns it and removes it when it
// ends (CTest runs each test in a process of its own).
inline fs::path fresh_dir(const std::string& tag) {
    static std::mutex m;
    static std::vector<std::unique_ptr<ScratchDir>> kept;
    auto dir = std::make_unique<ScratchDir>(tag);
    const fs::path p = dir->path;
    std::lock_guard<std::mutex> lock(m);
    kept.push_back(std::move(dir));
    return p;
}

}  // namespace scratch
