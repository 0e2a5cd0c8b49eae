/*
 * Builds a new game for each test on a temporary directory, with a fixed random seed and known
 * role, map and bag records, and a main node with a recorder below it. A test adds the nodes it
 * needs under main, changes state through role() or change_map(), and moves time with frame() or
 * seconds(). It then reads the stores, the toast log, the nodes under main, or the recorded calls.
 */
#pragma once
// A game on the small map and card data of tests/fixtures/mapscreens, a stand-in main scene, and a
// recorder of the group calls that the map screens and the card slots send.
#include "platform/BuildPaths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "asset/login/SaveSlots.h"
#include "asset/login/Shell.h"
#include "database/BagDataBase.h"
#include "database/MapDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreTestAccess.h"
#include "engine/SceneTree.h"
#include "game/Game.h"
#include "game/ShellFixture.h"

using shell::json;
using S = std::vector<std::string>;

// Joins the groups and records "group.method" (with the first argument, when it is text).
class Recorder : public eng::Node {
public:
    Recorder() : eng::Node("Recorder") {
        const std::vector<std::pair<std::string, std::string>> calls{
            {"walk_event", "next_land"},     {"walk_event", "dark_land"},    {"land", "addCardMoster"},
            {"land", "addYsMoster"},         {"role_status", "roleStatusUpdate"},
            {"role_status", "eventTrigger"}, {"role_data", "top_bar_reload"}, {"role_data", "top_label_reload"},
            {"bag_data", "bagDataUpdate"},   {"goodeHide", "goodeHide"}};
        for (const auto& [group, method] : calls) {
            groups_.push_back(group);
            std::string key = group + "." + method;
            // key is captured by value because the string ends with each pass of the loop. With
            // the text "A" a call is kept as "land.addCardMoster:A"; an empty text leaves the bare
            // key.
            bind(method, [this, key](const eng::Args& a) {
                std::string arg = eng::arg_str(a, 0);
                calls_.push_back(arg.empty() ? key : key + ":" + arg);
            });
        }
    }
    void _ready() override {
        // Groups with two methods, such as land, stand twice in groups_, so one already joined is
        // passed over.
        for (const auto& g : groups_)
            if (!is_in_group(g)) add_to_group(g);
    }
    const S& calls() const { return calls_; }
    // Keeps the order of the calls. rfind from position 0 can match only at the start, so a group
    // name or a full method name works as prefix.
    S only(const std::string& prefix) const {
        S out;
        for (const auto& c : calls_)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    void clear() { calls_.clear(); }

private:
    std::vector<std::string> groups_;
    S calls_;
};

struct MapFixture : ::testing::Test {
    // The order matters: the game's options read dir.path and the shell takes the game, and
    // destruction runs in reverse.
    TempDir dir;
    game::Game g{game::Game::Options{dir.path, fs::path(buildpaths::fixtures_dir()) / "mapscreens", {}}};
    shell::Shell sh{g};
    eng::Node* main = nullptr;
    Recorder* rec = nullptr;

    void SetUp() override {
        g.platform.random.seed(11);
        StoreTestAccess::role(*g.role) = json{{"id", 1}, {"role_lv", 1}, {"strength", 200}, {"mode", 1}, {"gold", 0}, {"dims", 0}};
        g.maps->put_map(MapDataBase::new_map_record(1));
        g.bag->put_bag(json{{"item_array", json::array()}, {"gems", json::array()}, {"max_size", 999}, {"role_id", 1}});
        main = g.tree.change_scene_to(std::make_unique<eng::Node>("MainScene"));
        rec = main->make_child<Recorder>();
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) g.tree.step(1.0 / 60);
    }
    // Rounds to the nearest whole frame: 0.25 s is 15 frames, 2.9 s is 174.
    void seconds(double s) { frame(static_cast<int>(s * 60 + 0.5)); }
    std::string last_toast() const { return g.toast_log.empty() ? "" : g.toast_log.back(); }
    const json& map() const { return g.maps->map_data(); }
    // A test's own starting point: the record copied, changed and put back.
    void change_map(const std::function<void(json&)>& change) {
        json m = g.maps->map_data();
        change(m);
        g.maps->put_map(std::move(m));
    }
    // A write through this reference changes the stored role directly, with no put call as for the
    // map.
    json& role() { return StoreTestAccess::role(*g.role); }
    template <class T>
    std::vector<T*> all_of() const {
        // Looks at the direct children of main, not deeper. Nodes queued for deletion are left
        // out, so a closed popup no longer counts even before the next frame.
        std::vector<T*> out;
        for (const auto& c : main->children())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->is_queued_for_deletion()) out.push_back(t);
        return out;
    }
};
