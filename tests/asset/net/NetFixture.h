#pragma once
// A fresh game on a temporary folder and a stand-in server on free loopback ports.
#include "platform/BuildPaths.h"
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "asset/net/NetTime.h"
#include "asset/net/StandinServer.h"
#include "game/Game.h"

#include "ScratchDir.h"
#include "asset/net/RealTimePump.h"

namespace fs = std::filesystem;

struct NetTempDir : scratch::ScratchDir {
    NetTempDir() : ScratchDir("net_test") {}
};

struct NetFixture : ::testing::Test {
    NetTempDir dir;
    game::Game g{game::Game::Options{dir.path, fs::path(buildpaths::source_dir()) / "res", {}}};
    net::StandinServer server;

    // Addresses of the stand-in, with short time-outs; the time source is its HEAD /.
    net::ServerConfig config() const {
        net::ServerConfig c;
        c.host = "127.0.0.1";
        c.api_port = server.api_port();
        c.user_port = server.user_port();
        c.chat_port = server.chat_port();
        c.time_url = "http://127.0.0.1:" + std::to_string(server.api_port()) + "/";
        c.timeout = std::chrono::milliseconds(1000);
        return c;
    }
    // A port with nothing listening on it.
    static int closed_port() {
        net::StandinServer s;
        return s.api_port();  // freed when s ends
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) g.tree.step(1.0 / 60);
    }
    // Frames on real time until pred holds (false after the deadline).
    bool pump_until(const std::function<bool()>& pred, int ms = 3000) {
        return nettest::pump_until([this] { frame(); }, pred, ms);
    }
    void pump_ms(int ms) {
        pump_until([] { return false; }, ms);
    }
};
