/*
 * Sets up a battlefield for fights outside the normal walk and records what those fights
 * broadcast. ModeField fills the fake environment with a dungeon and extra monsters, and hangs a
 * ModeProbe in the same tree. Broadcasts sent to the screens' groups end up in the probe's list,
 * in order of arrival. Tests then start a mode, step the tree with run_until and compare the
 * monsters, toasts and traced calls.
 */
#pragma once
// The battlefield fixture with a dungeon on record and a probe standing in for the screens that
// listen to the battlefield's modes (the run board, the soul trial and abyss screens).
#include <gtest/gtest.h>

#include "asset/YsAsset/Groups.h"
#include "asset/main/BattleField.h"
#include "asset/main/Groups.h"
#include "database/Groups.h"

struct ModeProbe : eng::Node {
    std::vector<std::string> got;
    ModeProbe() : eng::Node("mode_probe") {
        bind(groups::fb_broad::fb_count,
             [this](const eng::Args& a) { got.push_back("fb_count " + std::to_string(eng::arg_int(a, 0))); });
        bind(groups::fb_broad::win_quit, [this](const eng::Args&) { got.push_back("win_quit"); });
        bind(groups::fb_broad::quit, [this](const eng::Args&) { got.push_back("quit"); });
        bind(groups::soul_trial_ui::soul_trial_auto_stop, [this](const eng::Args&) { got.push_back("soul_trial_auto_stop"); });
        bind(groups::sy_scnce::reload, [this](const eng::Args&) { got.push_back("reload"); });
        bind(groups::role_data::top_bar_reload, [this](const eng::Args&) { got.push_back("top_bar_reload"); });
        bind(groups::bag_data::bagDataUpdate, [this](const eng::Args&) { got.push_back("bagDataUpdate"); });
    }
    // Joins the groups here, after the constructor has bound its handlers, so no broadcast can
    // find the probe without them.
    void _ready() override {
        for (eng::Group g : {groups::fb_broad::group, groups::soul_trial_ui::group, groups::sy_scnce::group,
                             groups::role_data::group, groups::bag_data::group})
            add_to_group(g);
    }
};

struct ModeField : BattleField {
    ModeProbe* probe = nullptr;
    ModeField() {
        // The tree owns the probe; this pointer just refers to it.
        probe = env.t.root()->make_child<ModeProbe>();
        // 1000 exceeds every hit point total set below, the highest being the dungeon boss's 500.
        hero->packet["hurt_num"] = 1000;
        env.fb = {{"name", "普通级熔岩副本"},
                  {"id", 2},
                  {"debuff", {{"atk", 0.1}, {"crit", 0.2}, {"speed_max", 5000}}},
                  {"boss_name", "熔岩巨魔"},
                  {"footman_attr", {{"hp", 100}, {"atk", 1}, {"def", 0}, {"speed", 0}}},
                  {"boss_attr", {{"hp", 500}, {"atk", 1}, {"def", 0}, {"speed", 0}}}};
        env.catalogue.push_back(FakeEnv::moster("史莱姆", "普通级", 100, 10, 0, 0));
        // Row order matters: the hero death test for the abyss changes a catalogue row by its
        // index.
        env.catalogue.push_back(FakeEnv::moster("深渊领主", "深渊级", 10, 1, 0, 0, 10, 5));
    }
    // Returns the first child of type T that is not already queued for deletion, so a monster that
    // was just killed is passed over in favour of its successor. Gives nullptr when there is none.
    template <class T>
    T* first() const {
        for (const auto& c : land->children())
            if (auto* m = dynamic_cast<T*>(c.get()); m && !m->is_queued_for_deletion()) return m;
        return nullptr;
    }
    size_t toasts_of(const std::string& t) const {
        return static_cast<size_t>(std::count(env.toasts.begin(), env.toasts.end(), t));
    }
    size_t calls_of(const std::string& c) const {
        return static_cast<size_t>(std::count(trace.calls.begin(), trace.calls.end(), c));
    }
    // Runs until the predicate holds, at most `seconds` of game time.
    bool run_until(const std::function<bool()>& pred, double seconds) {
        // The predicate is tested before each step, so a condition that already holds costs no
        // game time. 10 seconds give at most 600 steps.
        for (long i = 0; i < std::lround(seconds * 60); ++i) {
            if (pred()) return true;
            env.t.step(1.0 / 60);
        }
        // Covers a condition that came true in the very last step.
        return pred();
    }
};
