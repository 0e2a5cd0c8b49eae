#pragma once
// The main scene of a stored hero, with a stand-in game server on free loopback ports that the
// settings record can point the game at.
#include "game/ShellFixture.h"

#include <chrono>
#include <functional>
#include <thread>

#include "asset/login/Loading.h"
#include "asset/main/MainScene.h"
#include "asset/net/GameWebSocketClient.h"
#include "asset/net/StandinServer.h"
#include "database/RoleDataBase.h"

#include "asset/net/RealTimePump.h"
#include "database/StoreTestAccess.h"

using shell::json;

struct SocialFixture : ShellFixture {
    static constexpr int64_t kHero = 42;
    static constexpr int64_t kNow = 1'700'000'000;  // the pinned device clock, unix seconds
    net::StandinServer server;

    // The game server's address and ports in the settings record (host "" leaves it unset).
    void point_at_server(const std::string& host = "127.0.0.1") {
        json& s = StoreTestAccess::settings(*g.settings);
        s["server_host"] = host;
        s["server_api_port"] = server.api_port();
        s["server_user_port"] = server.user_port();
        s["server_chat_port"] = server.chat_port();
    }
    // The network time source: the stand-in's HEAD /.
    void time_from_server() {
        StoreTestAccess::settings(*g.settings)["time_url"] = "http://127.0.0.1:" + std::to_string(server.api_port()) + "/";
    }
    static int closed_port() {
        net::StandinServer s;
        return s.api_port();  // nothing listens once s ends
    }

    // A stored hero last synced `away` seconds before the device clock, opened through the loading screen.
    MainScene* enter(int64_t last_sync = 0) {
        consent();
        StoreTestAccess::settings(*g.settings)["tip"] = true;  // no first-run tip over the scene
        fs::create_directories(hero_dir(kHero));
        shell::save_table(g, "role_table", kHero,
                          json{{"id", kHero}, {"role_name", "旅人"}, {"role_job", 0}, {"role_lv", 7},
                               {"last_offline_sync_unix", last_sync}});
        shell::set_current_role(g, kHero);
        sh->change_to<Loading>(false);
        frame();
        for (int i = 0; i < 30 && (!g.tree.find_node("MainScene") || g.tree.find_node("Loading")); ++i) frame();
        auto* m = dynamic_cast<MainScene*>(g.tree.find_node("MainScene"));
        frame();
        if (!m) ADD_FAILURE() << (g.toast_log.empty() ? "" : g.toast_log.back());
        g.toast_log.clear();
        return m;
    }
    GameWebSocketClient* game_net(MainScene* m) const {
        return dynamic_cast<GameWebSocketClient*>(m->get_child("GameNet"));
    }

    // Frames on real time until pred holds (false after the deadline).
    bool pump_until(const std::function<bool()>& pred, int ms = 3000) {
        return nettest::pump_until([this] { frame(); }, pred, ms);
    }
    void pump_ms(int ms) {
        pump_until([] { return false; }, ms);
    }
};
