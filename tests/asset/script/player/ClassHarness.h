#pragma once
// Fights of the hero classes (jobs 1 to 7) on the hero battlefield of HeroHarness.h: the job's own
// sprite set as the game ships it, and monster doubles that also answer the calls the classes send
// them (effects for every class; slowing and erasing hit points for jobs 1 to 3).
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "asset/script/moster/Groups.h"
#include "asset/script/player/HeroHarness.h"
#include "database/Groups.h"
#include "platform/BuildPaths.h"

namespace herotest {

// Carries the effects it is given.
class FxMonster : public TestMonster {
public:
    explicit FxMonster(double hp_) : TestMonster(hp_) {
        bind(groups::moster_hurt::add_vfx, [this](const eng::Args& a) {
            if (auto* n = eng::arg_node(a, 0)) vfx.push_back(n->name());
        });
    }
    std::vector<std::string> vfx;
};

// Also slowed and hit through removeHp.
class ClassMonster : public FxMonster {
public:
    explicit ClassMonster(double hp_) : FxMonster(hp_) {
        bind(groups::moster_hurt::set_speed, [this](const eng::Args& a) { speeds.push_back(eng::arg_num(a, 0)); });
        bind(groups::moster_hurt::removeHp, [this](const eng::Args& a) {
            removed.push_back(eng::arg_num(a, 0));
            hp -= eng::arg_num(a, 0);
        });
    }
    std::vector<double> speeds, removed;
};

class JobFightBase : public Fight {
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
    // A monster of type M at 300 px, waited for by the hero.
    template <class M>
    M* spawn_monster(double hp, double def, std::optional<double> atk) {
        auto m = std::make_unique<M>(hp);
        m->record["attr"]["def"] = def;
        if (atk) m->record["attr"]["atk"] = *atk;
        m->position = {300, 0};
        M* placed = static_cast<M*>(g.tree.root()->add_child(std::move(m)));
        monster = placed;
        env->data.walk_status = hero::WAIT_ATK;
        g.tree.call_group(groups::role_status::wait_atk, {placed->ref(), placed->record});
        return placed;
    }
};

// Jobs 1 to 3.
class ClassFight : public JobFightBase {
protected:
    ClassMonster* spawn_c(double hp = 1e9, double def = 0, double atk = 100) {
        cm = spawn_monster<ClassMonster>(hp, def, atk);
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

// Jobs 4 to 7.
class JobFight : public JobFightBase {
protected:
    FxMonster* spawn_fx(double hp = 1e9, double def = 0) {
        fx = spawn_monster<FxMonster>(hp, def, std::nullopt);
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
