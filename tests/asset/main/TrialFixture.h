#pragma once
// A hero created and loaded into the main scene, a stand-in battlefield for the challenge
// screens, and helpers on the soul trial record and the bag.
#include "platform/BuildPaths.h"
#include "asset/role/HeroInfoFixture.h"

#include <fstream>

#include "asset/main/ChallengeField.h"
#include "asset/script/player/Player.h"
#include "database/GoodsDataBase.h"
#include "database/StoreTestAccess.h"
#include "util/Utils.h"

// Records what the screens ask of the battlefield; answers as told.
struct FakeField : ChallengeField {
    game::Game* g = nullptr;
    bool accept = true;         // go_soul_trial / go_world_boss / quick_world_boss answer
    std::string refusal_toast;  // shown by a refusing battlefield
    bool in_trial = false;
    int soul_starts = 0, ensure_calls = 0;
    std::vector<json> fights, quicks;

    bool go_soul_trial() override {
        ++soul_starts;
        if (!accept) {
            if (!refusal_toast.empty()) g->toast(refusal_toast);
            return false;
        }
        in_trial = true;
        return true;
    }
    bool ensure_soul_trial_state() override {
        ++ensure_calls;
        return in_trial;
    }
    bool is_in_soul_trial() override { return in_trial; }
    bool go_world_boss(const json& record) override {
        fights.push_back(record);
        return accept;
    }
    bool quick_world_boss(const json& record) override {
        quicks.push_back(record);
        return accept;
    }
};

// A member of a group that answers the given methods, so that their calls are delivered (and traced).
struct GroupListener : eng::Node {
    GroupListener(const std::string& group, const std::vector<std::string>& methods) : eng::Node("Listener_" + group) {
        add_to_group(group);
        for (const auto& m : methods) bind(m, [](const eng::Args&) {});
    }
};

struct TrialFixture : HeroInfoFixture {
    FakeField fake;
    bool field_present = true;
    hero::Player* player = nullptr;

    void SetUp() override {
        HeroInfoFixture::SetUp();
        ASSERT_NE(enter(), nullptr);
        player = g.role->_player.as<hero::Player>();
        ASSERT_NE(player, nullptr);
        fake.g = &g;
        // The battlefield answers sy_mode only once its modes are built; the bag views may be absent.
        if (!m->battlefield() || !m->battlefield()->has_method("sy_mode"))
            g.tree.root()->make_child<GroupListener>("land", std::vector<std::string>{"sy_mode"});
        g.tree.root()->make_child<GroupListener>("bag_data", std::vector<std::string>{"bagDataUpdate"});
        player->is_atk = false;
        player->is_in_fb = false;
    }
    ChallengeFieldFinder finder() {
        return [this]() -> ChallengeField* { return field_present ? &fake : nullptr; };
    }
    json& trial() { return *StoreTestAccess::soul_trial(*g.role); }
    int64_t held(int64_t id) {
        const json* p = g.bag->find_in_bag(id);
        return p ? util::whole((*p)[1]) : 0;
    }
    std::string last_toast() const { return g.toast_log.empty() ? std::string() : g.toast_log.back(); }
    template <class T>
    T* under_main() {
        T* found = nullptr;
        for (const auto& c : m->children())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->is_queued_for_deletion()) found = t;
        return found;
    }
    static json fixture(const std::string& name) {
        std::ifstream in(fs::path(buildpaths::source_dir()) / "tests/fixtures/trial" / name);
        return json::parse(in);
    }
};
