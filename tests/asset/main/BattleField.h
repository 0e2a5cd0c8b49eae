/*
 * Sets up a land with a hero at x = 100 and a catalogue of one monster, all inside the tree of a
 * fake environment. Time passes only through run() and send(), which step the tree by 1/60 second,
 * so nothing happens between calls. Monsters come from the land itself or from place(), and
 * packets reach them through their hurt group.
 */
#pragma once
// A battlefield with a scripted hero on a fake store, stepped on virtual time.
#include <cmath>

#include "FakeEnv.h"
#include "HeroDouble.h"
#include "asset/main/Land.h"
#include "asset/script/SkillBuffItem.h"
#include "asset/script/moster/BaseMoster.h"
#include "asset/script/moster/Groups.h"

// The environment is declared first because the trace and the nodes use its tree; the tree owns
// land and hero, so the pointers are only borrowed.
struct BattleField {
    FakeEnv env;
    Trace trace{env.t};
    Land* land = nullptr;
    HeroDouble* hero = nullptr;

    BattleField() {
        land = env.t.root()->make_child<Land>(env);
        hero = land->make_child<HeroDouble>(env);
        hero->position = {100, 0};
        env.catalogue.push_back(FakeEnv::moster("哥布林", "普通级", 100, 10, 0, 0, 10, 5));
    }
    void run(double seconds) {
        // Rounded to whole frames: 0.5 seconds are 30 steps.
        long n = std::lround(seconds * 60);
        for (long i = 0; i < n; ++i) env.t.step(1.0 / 60);
    }
    BaseMoster* monster() const {
        for (const auto& c : land->children())
            if (auto* m = dynamic_cast<BaseMoster*>(c.get()); m && !m->is_queued_for_deletion()) return m;
        return nullptr;
    }
    // Also counts monsters queued for deletion, which monster() skips.
    size_t monster_count() const {
        size_t n = 0;
        for (const auto& c : land->children())
            if (dynamic_cast<BaseMoster*>(c.get())) ++n;
        return n;
    }
    // A monster standing on the field without the battlefield: set up from a record and added.
    BaseMoster* place(const nlohmann::ordered_json& rec) {
        auto node = std::make_unique<BaseMoster>(env);
        // The record is set before the node enters the tree.
        node->setData(rec);
        node->position = {1000, 0};
        return static_cast<BaseMoster*>(land->add_child(std::move(node)));
    }
    static nlohmann::ordered_json packet(double n, const std::string& kind = "无", const std::string& status = "无",
                                         double num = 0, double time = 0, const std::string& img = "") {
        nlohmann::ordered_json p = {{"hurt_num", n}, {"hurt_type", kind}, {"hurt_type_num", num},
                                    {"hurt_time", time}, {"skill_type", status}};
        if (!img.empty()) p["img"] = img;
        return p;
    }
    void send(const nlohmann::ordered_json& p) {
        env.t.call_group(groups::moster_hurt::hurt, {p});
        // One frame, so that the effects of the packet can be read on return.
        env.t.step(1.0 / 60);
    }
};
