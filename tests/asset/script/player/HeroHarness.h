#pragma once
// A headless battlefield for hero fights: a game context, the stand-alone hero world, the hero
// node, a scripted monster double that records every hit, and the ordered trace of delivered calls.

#include <cmath>
#include <functional>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScratchDir.h"
#include "asset/YsAsset/Groups.h"
#include "asset/main/Groups.h"
#include "asset/script/moster/Groups.h"
#include "asset/script/player/Groups.h"
#include "asset/script/player/HeroEnv.h"
#include "asset/script/player/Player.h"
#include "database/Groups.h"
#include "engine/AnimatedSprite.h"
#include "engine/SceneTree.h"
#include "game/Game.h"
#include "util/Json.h"

namespace herotest {

using json = nlohmann::ordered_json;

// Records hits, dies at 0 and ends the battle, and can strike the hero.
class TestMonster : public eng::Node2D, public hero::MonsterView {
public:
    explicit TestMonster(double hp_) : eng::Node2D("TestMonster"), hp(hp_) {
        record = json{{"name", "哥布林"}, {"quality", "普通"}, {"lv", 1},
                      {"attr", {{"hp", hp_}, {"max_hp", hp_}, {"atk", 100}, {"def", 0}, {"speed", 300}}}};
        bind(groups::moster_hurt::hurt, [this](const eng::Args& a) { take(eng::arg_json(a, 0)); });
        bind(groups::moster_hurt::player_death, [this](const eng::Args&) { saw_death = true; });
    }
    void _ready() override { add_to_group(groups::moster_hurt::group); }
    void take(const json& p) {
        if (dead) return;
        hits.push_back(p);
        hp -= std::trunc(p.value("hurt_num", 0.0));
        if (hp <= 0 && !immortal) {
            dead = true;
            tree()->call_group(groups::player_hurt::hurt_over);
        }
    }
    void strike(double amount, const std::string& kind = "基础") {
        tree()->call_group(groups::player_hurt::hurt, {amount, kind});
    }
    double current_hp() const override { return hp; }
    bool has_status(std::string_view s) const override {
        for (const auto& x : statuses)
            if (x == s) return true;
        return false;
    }
    json& own_record() override { return record; }
    void set_angel_revelation(double) override { ++revelations; }
    void show_skill_tv(const std::string& t, const std::string&) override { texts.push_back(t); }

    double hp;
    bool dead = false;
    bool immortal = false;  // never dies (benchmarks, long fights)
    bool saw_death = false;
    int revelations = 0;
    json record;
    std::vector<json> hits;
    std::vector<std::string> statuses;
    std::vector<std::string> texts;
};

// Stands in for the battlefield, walking events, dungeon board and top bar: answers their methods so
// that every call the hero sends is delivered and traced.
class Sink : public eng::Node {
public:
    Sink() : eng::Node("Sink") {
        for (eng::GroupMethod m : {groups::land::addRoleBuff, groups::land::removeRoleBuff, groups::land::removeAllBuff,
                                   groups::land::clearMoster, groups::land::addMosterBuff, groups::walk_event::killReBack,
                                   groups::fb_broad::quit, groups::role_data::top_bar_reload})
            bind(m, [](const eng::Args&) {});
    }
    void _ready() override {
        for (eng::Group g : {groups::land::group, groups::walk_event::group, groups::fb_broad::group, groups::role_data::group})
            add_to_group(g);
    }
};

// A hit as "kind num" (plus the status when there is one).
inline std::string hit_text(const json& p) {
    std::ostringstream o;
    auto r6 = [](double v) { return std::round(v * 1e6) / 1e6; };
    o << p.value("hurt_type", "?") << " " << util::number_text(r6(p.value("hurt_num", 0.0)));
    const std::string st = p.value("skill_type", "无");
    if (st != "无") o << " " << st << "(" << util::number_text(p.value("hurt_type_num", 0.0)) << ","
                     << util::number_text(p.value("hurt_time", 0.0)) << ")";
    return o.str();
}

inline const char* kFrames = R"({"size":[96,96],"anims":{
  "run":{"frames":8,"fps":10,"loop":true},"idle":{"frames":4,"fps":6,"loop":true},
  "atk":{"frames":8,"fps":6,"loop":true},"die":{"frames":6,"fps":8,"loop":false},
  "skill_1":{"frames":12,"fps":6,"loop":true},"skill_2":{"frames":9,"fps":6,"loop":true},
  "skill_3":{"frames":7,"fps":6,"loop":true},"skill_4":{"frames":8,"fps":6,"loop":true}}})";

class Fight : public ::testing::Test {
public:
    static game::Game::Options options() {
        game::Game::Options o;
        o.user_data = scratch::fresh_dir("hero");
        return o;
    }

protected:
    void SetUp() override {
        env = std::make_unique<hero::HeroEnv>(g);
        g.platform.random.seed(7);
        g.platform.clock.pin_unix_ms(1700000000000);
        auto& d = env->data;
        d.num_show = false;
        d.pipeline.atk = 1000;
        d.pipeline.hp = 10000;
        d.pipeline.def = 0;
        d.pipeline.mp = 100;
        env->reload_atk_attr();
        trace_calls();
    }
    void TearDown() override {
        g.tree.set_trace(nullptr);
        while (!g.tree.root()->children().empty()) g.tree.root()->remove_child(g.tree.root()->children().back().get());
    }

    // Every delivered call goes into the trace (TearDown stops that).
    void trace_calls() {
        g.tree.set_trace([this](const std::string& group, const std::string& method, eng::Node*,
                                const eng::Args& args) { record(group, method, args); });
    }
    // The next case of a table: the field cleared, the trace empty (and no longer recording), and a
    // fresh hero of 1000 attack and 10000 life without number popups; `tune` changes the hero before
    // its attributes are read.
    hero::HeroEnv::Data& next_case(const std::function<void(hero::HeroEnv::Data&)>& tune = nullptr) {
        TearDown();
        trace.clear();
        env = std::make_unique<hero::HeroEnv>(g);
        auto& d = env->data;
        d.num_show = false;
        d.pipeline.atk = 1000;
        d.pipeline.hp = 10000;
        if (tune) tune(d);
        env->reload_atk_attr();
        return d;
    }

    // Puts the hero on the field (after the world is set up).
    void add_hero() {
        auto p = std::make_unique<hero::Player>(*env);
        p->sprite->frames = eng::SpriteFrames::from_json("hero_0", kFrames);
        // Connected before the hero's own hook: a frame is traced before the hook acts on it.
        hero::Player* raw = p.get();
        p->sprite->frame_changed.connect(watcher, [this, raw](int f) {
            if (frames_on && env->data.walk_status == hero::ATK)
                trace.push_back(raw->sprite->animation() + ":" + std::to_string(f));
        });
        p->on_float = [this](const std::string& t, const std::string& c, bool skill) {
            trace.push_back(std::string(skill ? "skilltv " : "tv ") + t + (c.empty() ? "" : " " + c));
        };
        g.tree.root()->make_child<Sink>();
        player = static_cast<hero::Player*>(g.tree.root()->add_child(std::move(p)));
        g.tree.step(1.0 / 60);  // lands on the floor: the resting spot
    }
    TestMonster* spawn(double hp = 1e9) {
        auto m = std::make_unique<TestMonster>(hp);
        m->position = {300, 0};
        monster = static_cast<TestMonster*>(g.tree.root()->add_child(std::move(m)));
        env->data.walk_status = hero::WAIT_ATK;
        g.tree.call_group(groups::role_status::wait_atk, {monster->ref(), monster->record});
        return monster;
    }
    void contact() { g.tree.call_group(groups::player_hurt::attack_mode); }
    // A hero in battle, at contact with a monster.
    void ready_hero() {
        add_hero();
        spawn();
        step();
        contact();
        step();
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) g.tree.step(1.0 / 60);
    }
    void run_for(double seconds) { step(static_cast<int>(std::lround(seconds * 60))); }

    void record(const std::string& group, const std::string& method, const eng::Args& args) {
        if (group == "moster_hurt" && method == "hurt") {
            trace.push_back("hit " + hit_text(eng::arg_json(args, 0)));
        } else if (method == "showSkillTv" || method == "showTv" || method == "top_bar_reload" ||
                   method == "roleDataUpdate") {
            if (!keep_texts) return;
            trace.push_back(method + " " + eng::arg_str(args, 0));
        } else {
            std::string s = group + "." + method;
            for (size_t i = 0; i < args.size(); ++i)
                if (auto* str = std::get_if<std::string>(&args[i])) s += " " + *str;
            trace.push_back(s);
        }
    }
    std::vector<std::string> hits_only() const {
        std::vector<std::string> out;
        for (const auto& t : trace)
            if (t.rfind("hit ", 0) == 0) out.push_back(t.substr(4));
        return out;
    }
    // A skill of the battle copy.
    static json skill(const std::string& name, const std::string& type, const std::string& frames,
                      std::vector<double> vals, int job = 0, const std::string& title = "技能") {
        return json{{"name", name}, {"title", title}, {"img", "textrue/skill/" + name + ".png"}, {"type", type},
                    {"job", job}, {"skill_frames", frames}, {"is_use", true}, {"lv", 1}, {"json_array", vals}};
    }
    void set_book(const std::string& name) { env->data.hit.books.set(attrs::name_id(name)); }
    void set_pieces(attrs::SetId id, int n) { env->data.hit.sets.n[static_cast<size_t>(id)] = static_cast<uint8_t>(n); }

    std::unique_ptr<game::Game> gp = std::make_unique<game::Game>(options());
    game::Game& g = *gp;
    std::unique_ptr<hero::HeroEnv> env;
    hero::Player* player = nullptr;
    TestMonster* monster = nullptr;
    std::vector<std::string> trace;
    bool keep_texts = false;
    bool frames_on = false;  // frames of the hero's sprite join the trace while attacking
    eng::Owner watcher;
};

}  // namespace herotest
