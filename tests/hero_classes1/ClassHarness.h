#pragma once
// Fights of the hero classes of jobs 1 to 3, on the hero battlefield of tests/hero: the job's own
// sprite set from the shipped data, and a monster double that also answers the calls these
// classes send it (slowing, erasing hit points, carrying effects).
#include "platform/BuildPaths.h"
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../hero/HeroHarness.h"

namespace herotest {

class ClassMonster : public TestMonster {
public:
    explicit ClassMonster(double hp_) : TestMonster(hp_) {
        bind("set_speed", [this](const eng::Args& a) { speeds.push_back(eng::arg_num(a, 0)); });
        bind("removeHp", [this](const eng::Args& a) {
            removed.push_back(eng::arg_num(a, 0));
            hp -= eng::arg_num(a, 0);
        });
        bind("add_vfx", [this](const eng::Args& a) {
            if (auto* n = eng::arg_node(a, 0)) vfx.push_back(n->name());
        });
    }
    std::vector<double> speeds, removed;
    std::vector<std::string> vfx;
};

class ClassFight : public Fight {
protected:
    // The hero of `job`, drawn with that job's sprite set as the game ships it.
    void add_job_hero(int job) {
        env->data.hit.job = job;
        add_hero();
        player->sprite->frames = eng::SpriteFrames::load(std::filesystem::path(buildpaths::source_dir()) / "res",
                                                         "hero_" + std::to_string(job));
        ASSERT_FALSE(player->sprite->frames.anims().empty());
        // The battlefield clears the field before every spawn, which rebuilds the battle copies.
        player->hurt_over();
        trace.clear();
    }
    ClassMonster* spawn_c(double hp = 1e9, double def = 0, double atk = 100) {
        auto m = std::make_unique<ClassMonster>(hp);
        m->record["attr"]["def"] = def;
        m->record["attr"]["atk"] = atk;
        m->position = {300, 0};
        cm = static_cast<ClassMonster*>(g.tree.root()->add_child(std::move(m)));
        monster = cm;
        env->data.walk_status = hero::WAIT_ATK;
        g.tree.call_group("role_status", "wait_atk", {cm->ref(), cm->record});
        return cm;
    }
    // Spawn, contact, and the trace from the first attacking frame on.
    void engage(double def = 0) {
        spawn_c(1e9, def);
        step();
        frames_on = true;
        contact();
        step();
        trace.clear();
    }
    void set_trans(int id, std::vector<double> row) {
        env->data.trans[std::to_string(id)] = json{{"lv", 1}, {"array", json::array({row})}};
    }
    // Index of the first entry equal to `s` at or after `from`, or npos.
    static size_t find_from(const std::vector<std::string>& t, const std::string& s, size_t from = 0) {
        for (size_t i = from; i < t.size(); ++i)
            if (t[i] == s) return i;
        return std::string::npos;
    }
    // The entries from the first `first` up to (without) the next entry that starts with `stop`.
    static std::vector<std::string> window(const std::vector<std::string>& t, const std::string& first,
                                           const std::string& stop) {
        std::vector<std::string> out;
        bool in = false;
        for (const auto& x : t) {
            if (!in && x == first) in = true;
            else if (in && x.rfind(stop, 0) == 0) break;
            if (in) out.push_back(x);
        }
        return out;
    }
    static std::vector<std::string> frames_with(const std::string& anim, int n,
                                                std::map<int, std::vector<std::string>> at) {
        std::vector<std::string> out;
        for (int f = 0; f < n; ++f) {
            out.push_back(anim + ":" + std::to_string(f));
            for (const auto& h : at[f]) out.push_back("hit " + h);
        }
        return out;
    }
    // Steps until `entry` joins the trace (at most `max_ticks`); false if it never does.
    bool run_until(const std::string& entry, int max_ticks = 2000) {
        for (int i = 0; i < max_ticks; ++i) {
            if (std::find(trace.begin(), trace.end(), entry) != trace.end()) return true;
            step();
        }
        return std::find(trace.begin(), trace.end(), entry) != trace.end();
    }
    size_t count(const std::string& s) const { return static_cast<size_t>(std::count(trace.begin(), trace.end(), s)); }
    ClassMonster* cm = nullptr;
};

}  // namespace herotest
