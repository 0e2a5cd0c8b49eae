// Same seed, same starting folder, same script, same frames: the same save tables, whether the
// game runs headless or in a window with fixed 1/60 s frames.
#include "platform/BuildPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "RunBinary.h"
#include "ScratchDir.h"

namespace fs = std::filesystem;

namespace {

struct Determinism : ::testing::Test {
    const scratch::ScratchDir scratch{"determinism_test"};
    const fs::path root = scratch.path;
    // A device with one hero on it, made by a short headless run.
    fs::path start_folder() {
        fs::path d = root / "start";
        BinaryRun r = run_binary({"--headless", "--seconds", "5", "--user-data", d.string(), "--seed", "5", "--clock",
                                  "1800000000", "--name", "定数"},
                                 root / "prepare");
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        return d;
    }
    fs::path copy_of(const fs::path& start, const std::string& name) {
        fs::path d = root / name;
        fs::copy(start, d, fs::copy_options::recursive);
        return d;
    }
    // Every save table (main files) and the settings file, by path within the folder.
    static std::map<std::string, std::string> tables(const fs::path& dir) {
        std::map<std::string, std::string> m;
        for (auto& e : fs::recursive_directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (!e.is_regular_file() || name.size() < 5 || name.substr(name.size() - 5) != ".json") continue;
            std::ifstream f(e.path(), std::ios::binary);
            m[fs::relative(e.path(), dir).string()] = std::string((std::istreambuf_iterator<char>(f)), {});
        }
        return m;
    }
    static void expect_same(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (auto& [k, v] : a) {
            auto it = b.find(k);
            ASSERT_NE(it, b.end()) << k;
            EXPECT_EQ(v, it->second) << k;
        }
    }
};

// Presses on the way (the go-home button twice, the new/old player answer, a menu opened and closed)
// so the runs share more than idle play.
const std::string kScript = "play;close=offline;close_tip;wait=1;go_home;go_home;new_player;wait=5;menu=1;wait=1;close=bag;wait=30";
const std::vector<std::string> kSame = {"--seed", "9", "--clock", "1800000100", "--script", kScript};

}  // namespace

TEST_F(Determinism, TwoHeadlessRunsLeaveTheSameTables) {
    const fs::path start = start_folder();
    std::map<std::string, std::string> first;
    for (const char* name : {"a", "b"}) {
        fs::path d = copy_of(start, name);
        std::vector<std::string> args{"--headless", "--seconds", "90", "--user-data", d.string()};
        args.insert(args.end(), kSame.begin(), kSame.end());
        BinaryRun r = run_binary(args, root / (std::string("run_") + name));
        ASSERT_EQ(r.code, 0) << r.out << r.err;
        ASSERT_NE(r.out.find("script: wait=30"), std::string::npos) << r.out;
        auto t = tables(d);
        ASSERT_GE(t.size(), 7u);
        if (first.empty()) first = t;
        else expect_same(first, t);
    }
    // And the run did play: the hero moved on from the starting folder's state.
    EXPECT_NE(first, tables(start));
}

TEST_F(Determinism, AWindowRunWithFixedFramesLeavesTheSameTablesAsHeadless) {
    ASSERT_EQ(std::system("command -v xvfb-run >/dev/null"), 0) << "xvfb-run is needed for the window run";
    const fs::path start = start_folder();
    fs::path h = copy_of(start, "headless"), w = copy_of(start, "window");
    std::vector<std::string> hargs{"--headless", "--seconds", "60", "--user-data", h.string()};
    hargs.insert(hargs.end(), kSame.begin(), kSame.end());
    BinaryRun hr = run_binary(hargs, root / "run_headless");
    ASSERT_EQ(hr.code, 0) << hr.out << hr.err;

    std::vector<std::string> wargs{"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", buildpaths::binary(),
                                   "--frames", "3600", "--user-data", w.string()};
    wargs.insert(wargs.end(), kSame.begin(), kSame.end());
    BinaryRun wr = run_binary(wargs, root / "run_window", 0, SIGTERM, "/usr/bin/env");
    ASSERT_EQ(wr.code, 0) << wr.out << wr.err;
    ASSERT_NE(wr.out.find("script: wait=30"), std::string::npos) << wr.out;
    expect_same(tables(h), tables(w));
}
