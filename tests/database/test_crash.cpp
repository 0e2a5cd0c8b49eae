// A hero saved in a loop by a child process that is killed with SIGKILL at random moments: after
// every kill each table must load as a complete document equal to one of the versions written.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "Support.h"
#include "database/StoreTestAccess.h"

// POSIX leaves the declaration of environ to the program that uses it.
extern char** environ;

using namespace testsupport;

namespace {

// The positions matter: SaveLoop fills 0 and 3 through the role store and registers the others by
// index.
const char* kTables[] = {"role_table", "map_table", "bag_table", "ys_table", "skill_table", "equ_table", "camp_table"};
constexpr int64_t kHero = 4242;

// Version v of a table: its size varies so that writes are cut at different places.
// Each version has the shape its table must have to load.
json version_of(const std::string& table, int64_t v) {
    // The result depends on the table and v alone, so the parent can rebuild the version it finds
    // and compare all of it.
    json rec = json::object();
    if (table == "role_table") rec = json{{"id", kHero}, {"role_job", 0}, {"role_lv", 1}, {"gold", v}};
    if (table == "map_table") rec = json{{"local_id", 1}, {"local_lv", 1}};
    if (table == "bag_table") rec = json{{"item_array", json::array()}};
    if (table == "ys_table") rec = json{{"hq_array", json::array()}};
    if (table == "camp_table") rec = json{{"lv", 1}, {"build", json::object()}};
    if (table == "skill_table") rec = json{{"name", "skill"}};
    rec["table"] = table;
    rec["v"] = v;
    // v = 1 gives 1500 + 7919 = 9419 letters b, v = 6 gives 1500 + 47514 % 40000 = 9014 letters g.
    rec["pad"] = std::string(1500 + static_cast<size_t>((v * 7919) % 40000), static_cast<char>('a' + v % 26));
    if (table == "equ_table") rec["equ_array"] = json::array({json{{"id", v}, {"last_equ", json::object()}}});
    if (table == "skill_table") return json::array({rec});
    return rec;
}
// The part of a version that carries its number.
const json& body_of(const json& rec) { return rec.is_array() && !rec.empty() ? rec[0] : rec; }

}  // namespace

// Runs only as the child of the crash test.
TEST(CrashChild, SaveLoop) {
    const char* dir = std::getenv("HEROIDLE_CRASH_DIR");
    const char* base_s = std::getenv("HEROIDLE_CRASH_BASE");
    if (!dir || !base_s) GTEST_SKIP() << "child of SaveStoreCrash only";
    const char* os = std::getenv("HEROIDLE_CRASH_OS");
    auto g = make_game(dir, os ? os : "");
    json id = kHero;
    g->settings->set_role(id);
    g->sqlite->make_hero_folder(id);
    json recs[7];
    for (int i = 1; i < 7; ++i) {
        if (i == 3) continue;  // ys_table is the role store's
        g->sqlite->register_table(kTables[i], [&recs, i] { return recs[i]; });
    }
    int64_t v = std::atoll(base_s);
    auto set_all = [&] {
        for (int i = 0; i < 7; ++i) recs[i] = version_of(kTables[i], v);
        StoreTestAccess::role(*g->role) = recs[0];
        g->role->put_hq(recs[3]);
    };
    // One full version is saved before the ready file appears, so a kill after that point should
    // find each table at base or later.
    set_all();
    g->sqlite->open_save();
    ASSERT_TRUE(g->sqlite->save_all_for_role(id));
    plat::write_file_synced(fs::path(dir) / "ready", "1");
    for (;;) {
        ++v;
        set_all();
        // Full saves and posts alternate unevenly, and odd versions are not waited for, so the
        // next version can be set while the last is still being written.
        if (v % 4 == 0) g->sqlite->save_all_for_role(id);
        else g->sqlite->post();
        if (v % 2 == 0) g->sqlite->wait_idle();
    }
}

static void crash_rounds(const std::string& os, int rounds, unsigned seed) {
    const fs::path dir = fresh_dir("crash" + os);
    std::mt19937 rng(seed);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    for (int r = 0; r < rounds; ++r) {
        // Rounds start a million apart, so a table left over from an earlier round shows up as v
        // below base.
        const int64_t base = static_cast<int64_t>(r) * 1000000;
        // A ready file from the last round would end the wait before the new child has saved
        // anything.
        fs::remove(dir / "ready");
        std::vector<std::string> env_s;
        for (char** e = environ; *e; ++e) env_s.emplace_back(*e);
        env_s.push_back("HEROIDLE_CRASH_DIR=" + dir.string());
        env_s.push_back("HEROIDLE_CRASH_BASE=" + std::to_string(base));
        env_s.push_back("HEROIDLE_CRASH_OS=" + os);
        std::vector<char*> envp;
        // Pointers are taken only once env_s is complete, since adding to it could move the
        // strings they point into.
        for (auto& s : env_s) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::string filter = "--gtest_filter=CrashChild.SaveLoop";
        char* argv[] = {const_cast<char*>(self.c_str()), filter.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
        auto start = std::chrono::steady_clock::now();
        while (!fs::exists(dir / "ready") && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        ASSERT_TRUE(fs::exists(dir / "ready")) << "child did not start";
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 25000));
        kill(pid, SIGKILL);
        // Reaps the child, so it no longer writes to the folder when the parent opens it; the
        // status check then proves that the loop ran until a signal and did not end by itself.
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << r;

        auto g = make_game(dir, os);
        for (const char* t : kTables) {
            json rec = g->sqlite->LoadData(t, kHero);
            ASSERT_TRUE(body_of(rec).is_object()) << "round " << r << " " << t;
            // A missing v reads as -1, which is below each base and so fails.
            const int64_t v = util::whole(body_of(rec), "v", -1);
            EXPECT_GE(v, base) << "round " << r << " " << t;
            EXPECT_EQ(rec, version_of(t, v)) << "round " << r << " " << t;
        }
        EXPECT_FALSE(g->sqlite->saving_refused(kHero));
        EXPECT_TRUE(g->toast_log.empty());
    }
}

TEST(SaveStoreCrash, KilledSaverLeavesCompleteTables) { crash_rounds("", 30, 12345); }
TEST(SaveStoreCrash, KilledSaverLeavesCompleteEncryptedTables) { crash_rounds("Android", 12, 777); }
