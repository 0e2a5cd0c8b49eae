#pragma once
// A fresh Game on small catalogues of tests/fixtures, with a probe that records every broadcast
// delivered to the groups the stores talk to.
#include "platform/BuildPaths.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "database/BagDataBase.h"
#include "database/CampDataBase.h"
#include "database/CardDataBase.h"
#include "database/FireFbDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/MapDataBase.h"
#include "database/MosterDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SkillDataBase.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreTestAccess.h"
#include "game/Game.h"
#include "platform/Files.h"

namespace stores_test {

using json = util::json;

// Binds `methods` and joins `groups`, so that broadcasts to them are delivered (and traced).
struct Probe : eng::Node {
    Probe(std::initializer_list<const char*> methods, std::initializer_list<const char*> groups) : eng::Node("probe") {
        for (const char* m : methods) bind(m, [](const eng::Args&) {});
        for (const char* g : groups) add_to_group(g);
    }
};

// A Game for hero 42 on the catalogues of tests/fixtures/`catalogue`, in a scratch folder of its
// own, recording in `calls` every broadcast delivered to its probe.
class GameOnFixtures : public ::testing::Test {
protected:
    void start(const std::string& catalogue, uint64_t seed, std::initializer_list<const char*> methods,
               std::initializer_list<const char*> groups) {
        dir_owner = std::make_unique<scratch::ScratchDir>("stores_test");
        dir = dir_owner->path;
        game::Game::Options opt;
        opt.user_data = dir;
        opt.res_root = std::filesystem::path(buildpaths::fixtures_dir()) / catalogue;
        g = std::make_unique<game::Game>(opt);
        g->settings->set_role(42);
        g->platform.random.seed(seed);
        g->tree.root()->make_child<Probe>(methods, groups);
        g->tree.set_trace([this](const std::string& group, const std::string& method, eng::Node*, const eng::Args&) {
            calls.push_back(group + "/" + method);
        });
    }
    void TearDown() override {
        g.reset();  // before its folder goes
        dir_owner.reset();
    }

    // Delivers the queued broadcasts and hands back what was delivered since the last call.
    std::vector<std::string> flush() {
        g->tree.step(1.0 / 60);
        auto out = calls;
        calls.clear();
        return out;
    }

    std::unique_ptr<scratch::ScratchDir> dir_owner;
    std::filesystem::path dir;
    std::unique_ptr<game::Game> g;
    std::vector<std::string> calls;
};

class StoresTest : public GameOnFixtures {
protected:
    void SetUp() override {
        start("stores", 7, {"bagDataUpdate", "equ_update", "roleDataUpdate", "roleLVup", "reload"},
              {"bag_data", "gems_bag_data", "equ_bag", "equ_data", "role_data", "role_status", "skill_panl"});
        g->sqlite->make_hero_folder(42);
        g->sqlite->open_save();
        g->platform.clock.pin_unix_ms(1'700'000'000'000);
    }
    void put_table(const std::string& table, const json& data) { ASSERT_TRUE(g->sqlite->save(table, 42, data)); }
    // Every post of the save semaphore leads to one full save (or one superseded by a later one).
    int save_posts() const {
        g->sqlite->wait_idle();
        return int(g->sqlite->full_saves_written() + g->sqlite->saves_superseded());
    }

    // A hero at level 1 with empty presets.
    json& hero(json extra = json::object()) {
        json r = {{"id", 42},          {"role_job", 0},  {"role_lv", 1},  {"role_exp", 0},     {"attr_count", 0},
                  {"skill_num", 0},    {"gold", 0},      {"dims", 0},     {"lv_seal_break", false},
                  {"equ_index", 1},    {"equ_1", json::array({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr})},
                  {"equ_2", json::array({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr})},
                  {"equ_3", json::array({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr})},
                  {"title", json::array()}, {"sy", 0},
                  {"adv_attr", {{"adv_lv", 1}, {"adv_grade", 1}, {"adv_exp", 0}, {"adv_hp", 100}, {"adv_atk", 10},
                                {"adv_def", 5}, {"adv_speed", 5}}},
                  {"ach", {{"ach_count", {{"kill_count", 0}, {"login_count", 0}, {"ad_count", 0}, {"remake_count", 0}}},
                           {"ach_array", json::array()}}}};
        for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
        StoreTestAccess::role(*g->role) = r;
        return StoreTestAccess::role(*g->role);
    }
    // An empty bag and equipment list, loaded through the store.
    void empty_bag() {
        g->bag->getBag();
        g->bag->get_equdata();
        flush();
    }
    int64_t held(int64_t id) {
        const json* p = g->bag->find_in_bag(id);
        return p ? util::whole((*p)[1]) : 0;
    }
    static json body(int64_t id, const std::string& slot = "武器", const std::string& quality = "普通") {
        return json{{"id", id},        {"name", "铁剑"}, {"lv", 1}, {"type", slot}, {"class", "装备"},
                    {"quality", quality}, {"sell", 10},  {"img", "x.png"}, {"base_attr", json::object()},
                    {"other_attr", json::object()}, {"point", 1}};
    }
    const std::vector<std::string>& toasts() { return g->toast_log; }

    // Each step, in order, moves the store's change mark (`mark`) and reaches `table`'s file at the
    // next post as the store then holds it (`record`).
    using Step = std::pair<std::string, std::function<void()>>;
    void expect_each_step_saved(const std::string& table, const std::vector<Step>& steps,
                                const std::function<uint64_t()>& mark, const std::function<const json&()>& record) {
        const auto path = *g->sqlite->get_save_file_path(table, 42);
        for (const auto& [what, change] : steps) {
            SCOPED_TRACE(what);
            const uint64_t before = mark();
            change();
            EXPECT_NE(mark(), before);
            g->sqlite->post();
            g->sqlite->wait_idle();
            EXPECT_EQ(plat::read_file(path).value_or("<missing>"), SqLiteDataBase::to_save_text(record()));
        }
    }
};

}  // namespace stores_test
