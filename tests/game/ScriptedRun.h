#pragma once
// The game as the headless mode runs it, in this process: the App on virtual time, the real shell
// and main scene, driven by scripted presses. Tests read the stores and the scene between scripts.
#include "platform/BuildPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "ScratchDir.h"
#include "game/ShellApp.h"
#include "testing/ShellDriver.h"
#include "asset/main/MainScene.h"
#include "game/App.h"
#include "game/Game.h"

namespace fs = std::filesystem;

struct ScriptedRun {
    fs::path user;
    std::unique_ptr<game::App> app;
    game::Game* g = nullptr;

    // A fresh game on `user_data` with the device clock at `clock` (unix seconds), moving with the
    // virtual time; `setup` runs before the first frame.
    ScriptedRun(const fs::path& user_data, const std::string& script, int64_t clock = 1'800'000'000,
                const std::function<void(game::App&)>& setup = {}, shell::ShellArgs args = {}) {
        user = user_data;
        game::AppOptions o;
        o.headless = true;
        o.quiet = true;
        o.user_data = user.string();
        o.res_root = (fs::path(buildpaths::source_dir()) / "res").string();
        o.seed = 3;
        o.clock = clock;
        app = std::make_unique<game::App>(o);
        g = &app->game();
        if (setup) setup(*app);
        args.script = script;
        args.run_script = testkit::run_script;
        app->begin([args](game::Game& gg) { return shell::make_entry(gg, args); });
    }
    ~ScriptedRun() {
        if (app) app->leave();
    }
    eng::Node* host() const {
        eng::Node* layer = g->tree.overlay() ? g->tree.overlay() : g->tree.root();
        return layer->get_child("ShellHost");
    }
    ShellDriver* driver() const {
        ShellDriver* last = nullptr;
        for (auto& c : host()->children())
            if (auto* d = dynamic_cast<ShellDriver*>(c.get())) last = d;
        return last;
    }
    // Steps frames until the script is done (false when it is not within `max_seconds`).
    bool finish(double max_seconds = 30) {
        for (long i = 0; i < long(max_seconds * 60); ++i) {
            if (driver() && driver()->finished()) return true;
            if (!app->frame()) return driver() && driver()->finished();
        }
        return driver() && driver()->finished();
    }
    void seconds(double s) {
        for (long i = 0; i < long(s * 60 + 0.5); ++i) app->frame();
    }
    // Another script, from where the last one left the game.
    bool then(const std::string& script, double max_seconds = 30) {
        host()->add_child(std::make_unique<ShellDriver>(*shell::shell_of(*g), script));
        return finish(max_seconds);
    }
    MainScene* main() const { return shell::playing_scene(*g); }
    bool toasted(const std::string& text) const {
        for (auto& t : g->toast_log)
            if (t == text) return true;
        return false;
    }
};

struct TempFolder : scratch::ScratchDir {
    TempFolder() : ScratchDir("scripted_test") { fs::create_directories(user()); }
    fs::path user() const { return path / "user"; }
};
