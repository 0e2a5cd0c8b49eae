/*
 * Plays the hero's half of a fight through group calls, and records the calls a test wants to
 * check. The battlefield announces a monster, attack_mode then starts a repeating timer that sends
 * the packet to the monster group, and hurt lowers the hero's health until it dies and later
 * revives. Walking status and the attacking flag live in the shared FakeEnv, so the battlefield
 * sees each change. Trace listens on the tree itself and works with or without the hero.
 */
#pragma once
// Scripted hero for the battlefield tests: answers wait_atk / attack_mode / hurt / hurt_over as the
// hero does, and strikes the monster with a fixed packet at a fixed period once attacking.
#include <string>
#include <vector>

#include "FakeEnv.h"
#include "asset/main/Groups.h"
#include "asset/script/moster/Groups.h"
#include "asset/script/player/Groups.h"
#include "database/Groups.h"
#include "engine/SceneTree.h"

struct HeroDouble : eng::Node2D {
    using json = nlohmann::ordered_json;
    // Held by reference, so the env must outlive this node.
    FakeEnv& env;
    // With the defaults, 50 every 0.5 s sends 100 points of hurt a second. The packet is read at
    // each strike, so a test can change it in mid-fight.
    json packet = {{"hurt_num", 50}, {"hurt_type", "无"}, {"hurt_type_num", 0}, {"hurt_time", 0}, {"skill_type", "无"}};
    double period = 0.5;
    double hp = 1000, max_hp = 1000;
    bool strikes = true;
    eng::NodeRef monster;
    json atk_moster;
    bool dead = false;
    // 0 means no strike timer is running; attack_mode and stop both rely on that.
    eng::TimerId atk_timer = 0;

    explicit HeroDouble(FakeEnv& e) : eng::Node2D("Player"), env(e) {
        bind(groups::role_status::wait_atk, [this](const eng::Args& a) {
            if (!eng::arg_node(a, 0)) return;
            env.is_atk = true;
            monster = eng::NodeRef(eng::arg_node(a, 0));
            atk_moster = eng::arg_json(a, 1);
        });
        // Needs a monster from an earlier wait_atk, otherwise the call is ignored. The atk_timer
        // check keeps repeated calls from stacking timers and doubling the strike rate.
        bind(groups::player_hurt::attack_mode, [this](const eng::Args&) {
            if (!monster) return;
            env.status = WalkStatus::ATK;
            if (strikes && !atk_timer)
                atk_timer = env.t.start_timer(*this, period, [this] {
                    // The timer keeps running when the status changes, but strikes only go out
                    // while it is ATK.
                    if (env.status == WalkStatus::ATK) env.t.call_group(groups::moster_hurt::hurt, {packet});
                }, {.repeat = true});
        });
        bind(groups::player_hurt::hurt, [this](const eng::Args& a) {
            // Further hits after death are ignored, so death is announced once and one revival
            // timer is started.
            if (dead) return;
            hp -= eng::arg_num(a, 0);
            if (hp <= 0) {
                dead = true;
                // The status is DIE and the strikes are stopped before player_death is sent, so
                // its receivers find the hero already dead.
                env.status = WalkStatus::DIE;
                stop();
                env.t.call_group(groups::moster_hurt::player_death);
                env.t.start_timer(*this, 3.0, [this] { hurt_over(); });
            }
        });
        bind(groups::player_hurt::hurt_over, [this](const eng::Args&) { hurt_over(); });
        // Empty handlers, so that calls to these methods find a receiver and are delivered.
        bind(groups::role_status::roleStatusUpdate, [](const eng::Args&) {});
        bind(groups::role_status::eventTrigger, [](const eng::Args&) {});
    }
    void _ready() override {
        add_to_group(groups::role_status::group);
        add_to_group(groups::player_hurt::group);
        env.hero_ref = ref();
        // When the env ends the fight through hero_hurt_over, only the strike timer stops here;
        // health and the held monster stay as they are.
        env.on_hurt_over = [this] { stop(); };
    }
    void stop() {
        if (atk_timer) env.t.stop_timer(atk_timer);
        atk_timer = 0;
    }
    void hurt_over() {
        stop();
        // Must be worked out before dead is cleared below. After a death to a 领主级 monster,
        // killReBack is sent and the status is left alone; in other cases the hero walks on.
        bool lost_to_lord = dead && util::str(atk_moster, "quality") == "领主级";
        monster = {};
        env.is_atk = false;
        dead = false;
        hp = max_hp;
        if (lost_to_lord) env.t.call_group(groups::walk_event::killReBack);
        else env.status = WalkStatus::WALK;
        env.t.call_group(groups::land::removeAllBuff);
    }
};

// Records delivered calls as "group.method" (direct deferred calls as ".method"); floating label
// texts go to `texts` instead.
struct Trace {
    std::vector<std::string> calls, texts;
    // The callback keeps a pointer to this object, so the Trace must stay in place and alive while
    // the tree can still deliver calls.
    explicit Trace(eng::SceneTree& t) {
        t.set_trace([this](const std::string& g, const std::string& m, eng::Node*, const eng::Args& a) {
            if (m == "_on_show" || m == "_on_skill_show") texts.push_back(eng::arg_str(a, 0));
            else calls.push_back(g + "." + m);
        });
    }
    // Keeps delivery order and repeats, so a test can compare a whole sequence while leaving out
    // unrelated calls.
    std::vector<std::string> only(std::initializer_list<std::string> keep) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            for (const auto& k : keep)
                if (c == k) out.push_back(c);
        return out;
    }
    bool shown(const std::string& t) const {
        for (const auto& x : texts)
            if (x == t) return true;
        return false;
    }
};
