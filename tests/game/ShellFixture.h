#pragma once
// A fresh game on a temporary user data folder, with the shell on top.
#include "platform/BuildPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "ScratchDir.h"
#include "asset/login/SaveSlots.h"
#include "asset/main/MainScene.h"
#include "asset/role/RoleCreate.h"
#include "asset/login/Shell.h"
#include "database/StoreTestAccess.h"
#include "game/Game.h"
#include "platform/sdk/FakeTapTap.h"
#include "platform/sdk/TapTapPlugin.h"
#include "util/Json.h"

namespace fs = std::filesystem;

// The shipped game data, wherever the test runs from.
inline fs::path shell_res_root() { return fs::path(buildpaths::source_dir()) / "res"; }

struct TempDir : scratch::ScratchDir {
    TempDir() : ScratchDir("shell_test") {}
};

struct ShellFixture : ::testing::Test {
    TempDir dir;
    game::Game g{game::Game::Options{dir.path, shell_res_root(), {}}};
    std::unique_ptr<shell::Shell> sh;
    std::shared_ptr<plat::FakeTapTap> fake;

    void SetUp() override {
        g.platform.random.seed(7);
        g.platform.clock.pin_unix_ms(1'700'000'000'000);
        sh = std::make_unique<shell::Shell>(g);
    }
    // Nodes that refer to the shell (dialogs, screens) leave the tree while the shell still exists.
    void TearDown() override {
        for (auto& c : g.tree.root()->children()) c->queue_free();
        frame();
    }
    void phone() {
        g.platform.set_os_name("Android");
        fake = std::make_shared<plat::FakeTapTap>();
        g.taptap->bind(fake);
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) g.tree.step(1.0 / 60);
    }
    void seconds(double s) { frame(static_cast<int>(s * 60 + 0.5)); }
    void consent() { StoreTestAccess::settings(*g.settings)["policy"] = true; }

    // A new hero made on the creation screen with every point spent (on difficulty `mode`), then the
    // main scene once loading ends; null when it does not open.
    MainScene* enter_new_hero(int mode = 1, const std::string& name = "测试") {
        consent();
        auto* rc = sh->change_to<RoleCreate>(false);
        frame();
        rc->set_name(name);
        if (mode != 1) rc->press_mode_box(mode);
        while (rc->points_left() > 0) rc->press_plus();
        EXPECT_TRUE(rc->press_create());
        hero = rc->created_id();
        return wait_main();
    }
    // Frames until the main scene is there (at most 30).
    MainScene* wait_main() {
        for (int i = 0; i < 30 && !g.tree.find_node("MainScene"); ++i) frame();
        return dynamic_cast<MainScene*>(g.tree.find_node("MainScene"));
    }
    int64_t hero = -1;  // the hero enter_new_hero made

    // A hero folder written through the save store, as creation would write its role table.
    void write_hero(int64_t id, const std::string& name, int job = 0) {
        fs::create_directories(dir.path / shell::hero_folder(id));
        shell::save_table(g, "role_table", id,
                          shell::json{{"id", id}, {"role_name", name}, {"role_job", job}, {"role_lv", 1}});
    }
    size_t hero_folders() const {
        size_t n = 0;
        for (auto& e : fs::directory_iterator(dir.path))
            if (e.path().filename().string().rfind("v1role_", 0) == 0) ++n;
        return n;
    }
    fs::path hero_dir(int64_t id) const { return dir.path / shell::hero_folder(id); }
};
