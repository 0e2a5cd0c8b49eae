// A new game killed at random moments of its first few hundred milliseconds, while it creates its
// hero: afterwards a hero is either absent or complete, and the next start always succeeds.
#include "platform/BuildPaths.h"
#include <gtest/gtest.h>

#include <random>

#include "Headless.h"
#include "asset/login/SaveSlots.h"
#include "database/SaveCheck.h"

using namespace damagetest;

namespace {

const char* kCreated[] = {"role_table", "equ_table", "map_table", "bag_table", "ys_table"};

pid_t start_game(const fs::path& dir) {
    std::string bin = buildpaths::binary(), ud = dir.string();
    std::string a0 = "--headless", a1 = "--seconds", a2 = "30", a3 = "--user-data";
    char* argv[] = {bin.data(), a0.data(), a1.data(), a2.data(), a3.data(), ud.data(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

}  // namespace

TEST(CreationKill, AKilledNewGameLeavesNoPartialHeroAndTheNextStartSucceeds) {
    const fs::path dir = fresh_dir("kill");
    std::mt19937 rng(4711);
    int complete = 0, absent = 0;
    for (int cycle = 0; cycle < 300; ++cycle) {
        const pid_t pid = start_game(dir);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 300000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        // What the kill left, as the next start sees it.
        {
            auto g = make_game(dir);
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(dir, ec))
                EXPECT_NE(e.path().filename().string().rfind(SqLiteDataBase::creation_prefix, 0), 0u)
                    << "cycle " << cycle << ": a leftover creation folder survived a start";
            auto slots = shell::find_save(*g);
            ASSERT_LE(slots.size(), 1u) << "cycle " << cycle;
            if (slots.empty()) {
                ++absent;
                EXPECT_TRUE(hero_folders(dir).empty()) << "cycle " << cycle << ": a hero folder without a hero";
            } else {
                ++complete;
                EXPECT_TRUE(slots[0].damaged.empty()) << "cycle " << cycle;
                for (const char* t : kCreated) {
                    json rec = g->sqlite->LoadData(t, slots[0].id);
                    EXPECT_FALSE(savecheck::check_table(t, rec, slots[0].id)) << "cycle " << cycle << " " << t;
                }
            }
            EXPECT_TRUE(g->toast_log.empty()) << "cycle " << cycle << ": " << g->toast_log.front();
        }
        const GameRun next = run_game(dir, 5, 60);  // time to create a hero by its taps
        EXPECT_FALSE(next.hung);
        EXPECT_EQ(next.code, 0) << "cycle " << cycle << ":\n" << next.output;
        ASSERT_EQ(hero_folders(dir).size(), 1u) << "cycle " << cycle;
        // Start the next cycle on a device without heroes, so that it creates one again.
        for (const auto& f : hero_folders(dir)) fs::remove_all(dir / f);
    }
    // The kill points covered both sides of the creation.
    EXPECT_GT(complete, 0);
    EXPECT_GT(absent, 0);
    fs::remove_all(dir);
}
