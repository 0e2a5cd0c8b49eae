// The idle loop from end to end on the real stores and hero, with a small monster and map catalogue:
// the hero is created and played through the shell and the main scene, as the headless mode does.
#include "platform/BuildPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "database/StoreTestAccess.h"
#include "game/ShellApp.h"
#include "asset/main/GameEnv.h"
#include "asset/main/Groups.h"
#include "asset/main/Land.h"
#include "asset/main/MainScene.h"
#include "asset/main/WalkEvent.h"
#include "asset/script/bag/RewardBox.h"
#include "asset/script/moster/BaseMoster.h"
#include "asset/script/player/Player.h"
#include "database/BagDataBase.h"
#include "database/MapDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreSupport.h"
#include "game/App.h"
#include "HeadlessPlay.h"
#include "ScratchDir.h"
#include "game/Game.h"
#include "util/Json.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using S = std::vector<std::string>;

namespace {

// A res/ root: the shipped catalogues with the fixture's monsters and maps in place of theirs.
fs::path make_res(const fs::path& root) {
    // Builds a private copy under the scratch root, so swapping catalogues never touches the
    // source tree. The order matters: the shipped database files go in first and the two fixture
    // files then replace their namesakes.
    fs::path res = root / "res";
    fs::create_directories(res / "database");
    fs::path src = fs::path(buildpaths::source_dir()) / "res";
    for (const auto& e : fs::directory_iterator(src))
        if (e.is_regular_file()) fs::copy_file(e.path(), res / e.path().filename());
    for (const auto& e : fs::directory_iterator(src / "database")) fs::copy_file(e.path(), res / "database" / e.path().filename());
    // overwrite_existing is needed because copy_file reports an error when the target is already
    // there, and the loop above has just copied the shipped catalogues.
    for (const char* f : {"mosterData.json", "MapDataBase.json"})
        fs::copy_file(fs::path(buildpaths::fixtures_dir()) / "battlefield" / f, res / "database" / f, fs::copy_options::overwrite_existing);
    return res;
}

// Runs one game in a scratch directory and records the group calls its tree traces. Tests drive it
// through run_until and settle, then read calls, counts and texts. The trace callback holds this
// pointer, so the object has to stay where it was built while the game lives.
struct Loop {
    const scratch::ScratchDir scratch;  // outlives the game, which saves into it on the way out
    const fs::path& root = scratch.path;
    fs::path res;
    std::unique_ptr<game::App> app;
    game::Game* g = nullptr;
    BattleColumnNode* col = nullptr;
    S calls, texts;
    std::map<std::string, size_t> counts;
    double monster_x = 0, hero_x = 0;
    std::string last_quality;

    explicit Loop(const std::string& tag) : scratch("loop_" + tag) {
        fs::create_directories(root / "user");
        res = make_res(root);
        start();
    }
    // A method of its own because gtest's ASSERT macros return from the enclosing function, which
    // must be void; a constructor cannot use them.
    void start() {
        app = headless_play::make_app((root / "user").string(), res.string(), 7);
        g = &app->game();
        ASSERT_NE(headless_play::enter_play(*app), nullptr) << (g->toast_log.empty() ? "" : g->toast_log.back());
        col = shell::playing_scene(*g)->column_node();
        ASSERT_NE(col, nullptr);
        // Installed after enter_play, so calls made while the hero is created and the scene is
        // entered are not in the record, and the counts start from zero at this point.
        g->tree.set_trace([this](const std::string& grp, const std::string& m, eng::Node*, const eng::Args& a) {
            // Shown texts go to their own list and return early, so they never appear in calls or
            // counts and cannot push useful entries out of the failure messages.
            if (m == "_on_show" || m == "_on_skill_show") {
                texts.push_back(eng::arg_str(a, 0));
                return;
            }
            if (m == "wait_atk") last_quality = util::str(eng::arg_json(a, 1), "quality");
            if (m == "wait_atk")
                if (auto* n = dynamic_cast<eng::Node2D*>(eng::arg_node(a, 0))) {
                    // Both positions are taken at the moment of the call, because by the time
                    // run_until returns to the test the rest of that step has run as well.
                    monster_x = n->position.x;
                    hero_x = col->column.player->position.x;
                }
            calls.push_back(grp + "." + m);
            ++counts[calls.back()];
        });
    }
    // A live reference into the store, not a copy: writing through it changes the hero the running
    // game uses.
    json& role() { return StoreTestAccess::role(*g->role); }
    double kills() { return util::num(role()["ach"]["ach_count"], "kill_count"); }
    // Advances game time in steps of 1/60 s and tests the condition after each one, so a test
    // resumes at the end of the very step that met it. A limit of 120 means at most 7200 steps. A
    // condition that is never true simply lets the time pass: 2.5 seconds is 150 steps, and the
    // false result is then ignored.
    bool run_until(const std::function<bool()>& done, double max_seconds) {
        for (long i = 0; i < std::lround(max_seconds * 60); ++i) {
            g->tree.step(1.0 / 60);
            if (done()) return true;
        }
        return false;
    }
    size_t count(const std::string& c) const {
        auto it = counts.find(c);
        return it == counts.end() ? 0 : it->second;
    }
    size_t monsters() const {
        size_t n = 0;
        // A monster queued for deletion can still be among the children until the tree frees it,
        // so it is left out of the count.
        for (const auto& c : col->column.land->children())
            if (auto* m = dynamic_cast<BaseMoster*>(c.get()); m && !m->is_queued_for_deletion()) ++n;
        return n;
    }
    WalkStatus status() { return static_cast<WalkStatus>(g->role->walk_status()); }
    // Walking, no fight, and the last pay-out finished.
    void settle() {
        ASSERT_TRUE(run_until([&] { return status() == WalkStatus::WALK && !col->column.player->is_atk; }, 120));
        g->tree.step(1.0 / 60);
        // Asks for four seconds (240 steps) of unbroken walking. If a fight starts in between, it
        // waits for that fight to end and begins the count again, so a pay-out still running from
        // the last kill has time to finish before a test takes its snapshot.
        for (int i = 0; i < 4 * 60; ++i) {
            g->tree.step(1.0 / 60);
            if (status() != WalkStatus::WALK) {
                ASSERT_TRUE(run_until([&] { return status() == WalkStatus::WALK && !col->column.player->is_atk; }, 120));
                i = 0;
            }
        }
    }
};

// Checks for a subsequence: other calls may lie between the wanted ones. With calls a, x, b the
// list {a, b} moves k through 1, 1, 2 and matches, while {b, a} stops at k = 1 and fails. An empty
// list always matches.
bool in_order(const S& calls, const S& wanted) {
    size_t k = 0;
    for (const auto& c : calls)
        if (k < wanted.size() && c == wanted[k]) ++k;
    return k == wanted.size();
}

}  // namespace

TEST(IdleLoop, WalkEncounterKillRewardsSaveAndReload) {
    Loop L("kill");
    EXPECT_TRUE(shell::play_state(*L.g)->created);
    EXPECT_EQ(L.status(), WalkStatus::WALK);
    // High luck: every kill passes the equipment draw.
    L.role()["base_attr"][5] = 400;
    if (L.role().contains("role_attr") && L.role()["role_attr"].is_array()) L.role()["role_attr"][5] = 400;
    // Comes after both luck writes, so that the refresh sees them.
    L.col->battle_env.combat->refresh();
    const double gold0 = util::num(L.role(), "gold"), exp0 = util::num(L.role(), "role_exp");
    const double lv0 = util::num(L.role(), "role_lv");

    ASSERT_TRUE(L.run_until([&] { return L.count("role_status.wait_atk") == 1; }, 120));
    EXPECT_GT(util::num(L.g->maps->map_data(), "local_distance"), 0);
    EXPECT_GT(L.col->column.walk->walked, 0);
    EXPECT_EQ(L.monsters(), 1u);
    // The monster stands at the spawn point or 320 to the right of the hero, whichever is further
    // right. With the spawn at 500 and the hero at 200 it would have to be at 520.
    EXPECT_DOUBLE_EQ(L.monster_x, std::max(L.col->column.land->spawn->position.x, L.hero_x + 320));
    bool logged = false;
    for (const auto& t : L.texts) logged |= t.rfind("遭遇怪物：", 0) == 0;
    EXPECT_TRUE(logged);

    ASSERT_TRUE(L.run_until([&] { return L.count("land.win") == 1; }, 60));
    // run_until stopped at the end of the step that counted the win, so the two calls listed after
    // land.win must already have been traced within that same step.
    EXPECT_TRUE(in_order(L.calls, {"land.addMoster", "role_status.wait_atk", "player_hurt.attack_mode", "moster_hurt.hurt",
                                   "land.win", "player_hurt.hurt_over", "land.removeAllBuff"}));
    EXPECT_DOUBLE_EQ(L.kills(), 1);
    L.run_until([] { return false; }, 2.5);  // the pay-out runs on game time
    // A level-up may use up experience, so a higher level counts as a gain even where role_exp is
    // lower than before.
    EXPECT_TRUE(util::num(L.role(), "role_lv") > lv0 || util::num(L.role(), "role_exp") > exp0);
    EXPECT_GT(util::num(L.role(), "gold"), gold0);

    // Goods and equipment arrive over a few kills.
    const bool generator = L.col->battle_env.has_equipment_generator();
    auto equ_count = [&] { return L.g->bag->equ()["equ_array"].size(); };
    // Without a generator only goods are awaited. With one, the hero must hold more than one piece
    // of equipment, so a single piece does not end the wait.
    bool arrived = L.run_until([&] { return !L.g->bag->bag_data()["item_array"].empty() && (!generator || equ_count() > 1); }, 600);
    EXPECT_TRUE(arrived) << util::dump(L.g->bag->bag_data()) << " equipment " << equ_count();
    if (generator) {
        bool picked = false;
        for (const auto& t : L.texts) picked |= t.rfind("拾取 +野外掉落的", 0) == 0;
        EXPECT_TRUE(picked);
    }

    // The saver writes the hero's tables; a reload gives the same state back.
    L.settle();
    // Queues a save and blocks until the saver is idle. The hero has settled first, so no pay-out
    // should change the state between this save and the snapshot below.
    L.g->sqlite->post();
    L.g->sqlite->wait_idle();
    EXPECT_GT(L.g->sqlite->full_saves_written(), 1u);
    // Copies, not references: the stores they come from are destroyed with the app on the next
    // line. After that reset g and col dangle and must not be used; root and res stay valid.
    const json role = L.role(), bag = L.g->bag->bag_data(), equ = L.g->bag->equ(), map = L.g->maps->map_data();
    L.app.reset();
    game::Game::Options o;
    o.user_data = L.root / "user";
    o.res_root = L.res;
    game::Game g2(o);
    // Selects the saved hero first; the loads that follow are meant to read this hero's tables.
    g2.settings->set_role(role["id"]);
    json back = g2.role->get_role_data();
    g2.bag->getBag();
    g2.bag->get_equdata();
    g2.maps->refresh();
    for (const char* k : {"role_lv", "role_exp", "gold", "dims", "attr_count", "dark_map"})
        EXPECT_EQ(util::dump(back[k]), util::dump(role[k])) << k;
    EXPECT_EQ(util::dump(back["ach"]["ach_count"]["kill_count"]), util::dump(role["ach"]["ach_count"]["kill_count"]));
    EXPECT_EQ(util::dump(g2.bag->bag_data()["item_array"]), util::dump(bag["item_array"]));
    EXPECT_EQ(util::dump(g2.bag->equ()["equ_array"]), util::dump(equ["equ_array"]));
    EXPECT_EQ(util::dump(g2.maps->map_data()), util::dump(map));
}

TEST(IdleLoop, LordKillAdvancesTheMap) {
    Loop L("lord");
    const double dims0 = util::num(L.role(), "dims");
    // Up to 900 seconds of game time, since the hero has to walk the whole first stage and beat
    // its lord without help from the test.
    ASSERT_TRUE(L.run_until([&] { return util::num(L.g->maps->map_data(), "local_lv") == 2; }, 900));
    // The stage-clear box over the main scene: its button takes the hero to the next stage.
    auto* box = dynamic_cast<bag::WinBox*>(shell::playing_scene(*L.g)->find_node("WinBox"));
    ASSERT_NE(box, nullptr);
    box->press_button();
    L.g->tree.step(1.0 / 60);
    EXPECT_GE(L.count("walk_event.walkOver"), 1u);
    EXPECT_TRUE(in_order(L.calls, {"land.win", "walk_event.walkOver", "player_hurt.hurt_over", "walk_event.next_land"}));
    EXPECT_EQ(L.g->maps->map_data()["map_lock"][0], json::array({1, 0, -1}));
    EXPECT_DOUBLE_EQ(util::num(L.g->maps->map_data(), "local_distance") >= 0, true);
    L.run_until([] { return false; }, 0.1);
    // A lower bound, 510 above the start, so other dims gained on the way do not break the check.
    EXPECT_GE(util::num(L.role(), "dims"), dims0 + 500 + 10);  // first clear and the map reward
    EXPECT_EQ(L.col->battle_env.win_boxes, 1u);
}

TEST(IdleLoop, LostFightsReturnToWalkingWithNothingGranted) {
    Loop L("lost");
    L.settle();
    // Gold, experience and the bag are compared in full as text, but equipment only by the number
    // of pieces.
    const std::string before = util::dump(L.role()["gold"]) + util::dump(L.role()["role_exp"]) +
                               util::dump(L.g->bag->bag_data()) + util::dump(L.g->bag->equ()["equ_array"].size());
    const double kills = L.kills();
    // Baselines, because settle may already have played through fights of its own. The checks
    // below look at the change, not at absolute counts.
    const size_t wins = L.count("land.win"), deaths = L.count("moster_hurt.player_death");
    L.g->broadcast(groups::land::addMoster, {std::string("强敌")});
    bool died = L.run_until([&] { return L.count("moster_hurt.player_death") == deaths + 1; }, 60);
    if (!died) {
        std::string t;
        for (size_t i = L.calls.size() > 60 ? L.calls.size() - 60 : 0; i < L.calls.size(); ++i) t += L.calls[i] + " ";
        for (auto& x : L.g->toast_log) t += "[" + x + "]";
        FAIL() << deaths << " " << t;
    }
    // Has to be read straight after the step that reported the death: the hero is expected to be
    // walking again within ten seconds.
    EXPECT_EQ(L.status(), WalkStatus::DIE);
    ASSERT_TRUE(L.run_until([&] { return L.status() == WalkStatus::WALK; }, 10));
    EXPECT_EQ(L.monsters(), 0u);
    EXPECT_DOUBLE_EQ(L.kills(), kills);
    EXPECT_EQ(util::dump(L.role()["gold"]) + util::dump(L.role()["role_exp"]) + util::dump(L.g->bag->bag_data()) +
                  util::dump(L.g->bag->equ()["equ_array"].size()),
              before);
    EXPECT_EQ(L.count("land.win"), wins) << L.last_quality << " killReBack " << L.count("walk_event.killReBack");

    // Losing to a lord sets the journey back to half the map.
    L.settle();
    // Set after settling, as walking would move it on. 280 also tells the two possible rules
    // apart: half the distance walked would be 140, while half the map is the 150 expected below.
    L.g->maps->set_distance(280);
    L.g->broadcast(groups::land::addMoster, {std::string("强敌领主")});
    const size_t backs = L.count("walk_event.killReBack"), wins2 = L.count("land.win");
    bool back = L.run_until([&] { return L.count("walk_event.killReBack") == backs + 1; }, 60);
    if (!back) {
        std::string t;
        for (size_t i = L.calls.size() > 80 ? L.calls.size() - 80 : 0; i < L.calls.size(); ++i) t += L.calls[i] + " ";
        for (auto& x : L.g->toast_log) t += "[" + x + "]";
        // Unlike FAIL in the first half, this does not leave the test, so the status, distance and
        // win checks still run and add to the report.
        ADD_FAILURE() << t;
    }
    L.g->tree.step(1.0 / 60);
    EXPECT_EQ(L.status(), WalkStatus::WALK);
    EXPECT_DOUBLE_EQ(util::num(L.g->maps->map_data(), "local_distance"), 150);
    EXPECT_EQ(L.count("land.win"), wins2);
}
