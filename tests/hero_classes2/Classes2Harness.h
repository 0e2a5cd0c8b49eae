#pragma once
// Fights of the hero classes of jobs 4 to 7 on the hero battlefield of tests/hero: the job's own
// sprite set as the game ships it, and a monster double that also takes effects.
#include "platform/BuildPaths.h"
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../hero/HeroHarness.h"

namespace herotest {

class FxMonster : public TestMonster {
public:
    explicit FxMonster(double hp_) : TestMonster(hp_) {
        bind("add_vfx", [this](const eng::Args& a) {
            if (auto* n = eng::arg_node(a, 0)) vfx.push_back(n->name());
        });
    }
    std::vector<std::string> vfx;
};

class JobFight : public Fight {
protected:
    void add_job_hero(int job) {
        env->data.hit.job = job;
        add_hero();
        player->sprite->frames = eng::SpriteFrames::load(std::filesystem::path(buildpaths::source_dir()) / "res",
                                                         "hero_" + std::to_string(job));
        ASSERT_FALSE(player->sprite->frames.anims().empty());
        player->hurt_over();  // the battlefield clears the field before a spawn: fresh battle copies
        trace.clear();
    }
    FxMonster* spawn_fx(double hp = 1e9, double def = 0) {
        auto m = std::make_unique<FxMonster>(hp);
        m->record["attr"]["def"] = def;
        m->position = {300, 0};
        fx = static_cast<FxMonster*>(g.tree.root()->add_child(std::move(m)));
        monster = fx;
        env->data.walk_status = hero::WAIT_ATK;
        g.tree.call_group("role_status", "wait_atk", {fx->ref(), fx->record});
        return fx;
    }
    // Spawn, contact, then the trace from the first attacking frame on.
    void engage(double hp = 1e9, double def = 0) {
        spawn_fx(hp, def);
        step();
        frames_on = true;
        contact();
        step();
    }
    template <class T>
    T* script() {
        return dynamic_cast<T*>(player->roleAtkScript.get());
    }
    // Trace entries that start with `prefix`, in order.
    std::vector<std::string> only(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& t : trace)
            if (t.rfind(prefix, 0) == 0) out.push_back(t);
        return out;
    }
    // The entries between the first entry equal to `from` and the next entry starting with `until`.
    std::vector<std::string> window(const std::string& from, const std::string& until) const {
        std::vector<std::string> out;
        auto it = std::find(trace.begin(), trace.end(), from);
        if (it == trace.end()) return out;
        for (++it; it != trace.end() && it->rfind(until, 0) != 0; ++it) out.push_back(*it);
        return out;
    }
    FxMonster* fx = nullptr;
};

using V = std::vector<std::string>;

}  // namespace herotest
