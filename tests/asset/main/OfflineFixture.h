#pragma once
// A fresh game on a temporary folder with a hero record in memory and pinned clocks.
#include "platform/BuildPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <cmath>
#include <random>

#include "ScratchDir.h"
#include "asset/main/OfflineSync.h"
#include "database/BagDataBase.h"
#include "database/CampDataBase.h"
#include "database/MapDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreTestAccess.h"
#include "engine/Node.h"
#include "game/Game.h"
#include "util/Json.h"

namespace fs = std::filesystem;
using util::json;

struct OfflineTempDir : scratch::ScratchDir {
    OfflineTempDir() : ScratchDir("offline_test") {}
};

struct OfflineFixture : ::testing::Test {
    static constexpr int64_t kStart = 1'700'000'000;  // unix seconds
    OfflineTempDir dir;
    game::Game g{game::Game::Options{dir.path, fs::path(buildpaths::source_dir()) / "res", {}}};

    void SetUp() override {
        g.platform.random.seed(11);
        g.platform.clock.pin_unix_ms(kStart * 1000);
        g.platform.clock.pin_monotonic(500.0);
        StoreTestAccess::role(*g.role) = json{{"id", 1}, {"role_lv", 10}, {"role_exp", 0}, {"gold", 0}, {"dims", 0},
                                 {"strength", 100}};
        g.bag->put_bag(json{{"item_array", json::array()}, {"gems", json::array()}, {"max_size", 999}});
    }
    int64_t key() const { return util::whole(StoreTestAccess::role(*g.role), OfflineSync::kKey, -1); }
    int64_t now() const { return g.platform.clock.unix_time(); }
    // The device clock alone, moved by `s` seconds (set forward or back by the player).
    void shift_device_clock(int64_t s) { g.platform.clock.pin_unix_ms((now() + s) * 1000); }
    // Real time passing: both clocks move, and the scene's timers run.
    void play(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            g.platform.clock.advance_ms(1000);
            for (int f = 0; f < 60; ++f) g.tree.step(1.0 / 60);
        }
    }
    // Time away with the game closed (nothing runs).
    void away(int64_t seconds) { g.platform.clock.advance_ms(seconds * 1000); }
    int64_t held(int64_t id) {
        const json* p = g.bag->find_in_bag(id);
        return p ? util::whole((*p)[1]) : 0;
    }
};

// One life of the main scene with the sync: its payments recorded, the network time scripted.
struct Entry {
    eng::Node* owner;
    std::unique_ptr<OfflineSync> sync;
    std::vector<int64_t> paid;
    std::function<void(int64_t)> reply;  // completes the time request
    Entry(game::Game& g, bool network_reply_pending) {
        owner = g.tree.root()->make_child<eng::Node>("MainScene");
        sync = std::make_unique<OfflineSync>(g, *owner);
        sync->set_open_dialog([this](int64_t s) { paid.push_back(s); });
        if (network_reply_pending)
            sync->set_time_request([this](std::function<void(int64_t)> done) {
                reply = std::move(done);
                return true;
            });
        sync->setup();
    }
    ~Entry() {
        sync.reset();
        owner->queue_free();
    }
};
