// The role store's refresh and battle copies, and the generator, on a real Game with small data.
#include "platform/BuildPaths.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <initializer_list>

#include "database/BagDataBase.h"
#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SkillDataBase.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreTestAccess.h"
#include "database/StoresFixture.h"
#include "equ_test_host.h"
#include "game/Game.h"

using json = util::json;

namespace {
// What the role store tells the screens, and where.
const std::initializer_list<const char*> kTold{"roleDataUpdate", "top_bar_reload", "equ_update"};
const std::initializer_list<const char*> kToldGroups{groups::role_data::group.name};

class RoleRefresh : public stores_test::GameOnFixtures {
protected:
    json fixture = read_fixture("equip/hero.json");

    // The role's id and the role_id given with the equipment are both 42, and the ids 11 to 16 of
    // the first preset name the fixture's pieces. The second preset holds six nulls, which gives
    // the tests a preset with nothing worn.
    void SetUp() override {
        start("equip", 11, kTold, kToldGroups);
        json rec = fixture["role"];
        rec["id"] = 42;
        rec["equ_index"] = 1;
        rec["equ_1"] = {11, 12, 13, 14, 15, 16};
        rec["equ_2"] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
        RoleDataBase::migrate(rec);
        // This has to follow migrate: the tests then begin with the fixture's own numbers,
        // whatever migrate did to the list.
        rec["role_attr"] = fixture["role"]["role_attr"];
        StoreTestAccess::role(*g->role) = rec;
        g->bag->put_equ({{"equ_array", fixture["equ"]}, {"role_id", 42}});
    }
};
}  // namespace

TEST_F(RoleRefresh, RefreshComputesCopiesAndBroadcasts) {
    std::vector<std::pair<attrs::CombatAttr, attrs::CombatAttr>> popups;
    g->role->attr_change = [&](const attrs::CombatAttr& a, const attrs::CombatAttr& b) { popups.push_back({a, b}); };
    g->role->refresh();
    EXPECT_EQ(flush(), (std::vector<std::string>{"role_data/top_bar_reload", "role_data/roleDataUpdate"}));
    auto& r = *g->role;
    // This is an ASSERT because the lines below dereference role_atk_attr.
    ASSERT_TRUE(r.role_atk_attr);
    EXPECT_EQ(r.role_equ.size(), 6u);
    EXPECT_EQ(r.role_tz.size(), 10u);
    // The first refresh has no earlier result to set against the new one, so no popup is expected;
    // the refresh during the fight expects exactly one.
    EXPECT_TRUE(popups.empty());
    EXPECT_TRUE(r.has_battle_copy);
    EXPECT_EQ(r.role_in_atk_attr.atk, r.role_atk_attr->atk);
    EXPECT_EQ(r.role_in_atk_attr.max_mp, r.role_atk_attr->mp);
    // 战前准备: +15 % hit points in the battle copy, whole.
    EXPECT_DOUBLE_EQ(r.role_in_atk_attr.hp, r.role_atk_attr->hp + std::trunc(r.role_atk_attr->hp * 0.15));
    EXPECT_EQ(r.role_pwoer, EquUtils::get_point_role(*r.role_atk_attr));
    EXPECT_EQ(r.role_buff.dodge, 25);  // the title's dodge 30 (goods 75) plus 5.5, capped
    EXPECT_EQ(r.role_buff.hf_buff, 10);

    // A refresh during a fight recomputes but keeps the battle copy.
    r.role_in_atk_attr.hp = 1;
    // The hit points of 1 set above serve as a marker: if the refresh rebuilt the battle copy,
    // they would be gone. The top bar message is missing from the expected list for the same
    // reason, and role_attr is raised so that the popup has a gain to show.
    r.set_walk_status(Utils::ATK);
    StoreTestAccess::role(r)["role_attr"][0] = 500;
    r.refresh();
    EXPECT_EQ(flush(), (std::vector<std::string>{"role_data/roleDataUpdate"}));
    EXPECT_EQ(r.role_in_atk_attr.hp, 1);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_GT(popups[0].second.atk, popups[0].first.atk);
    r.set_walk_status(Utils::WALK);
    // With the fight over, a reload alone rebuilds the copy and sends the top bar message, without
    // the roleDataUpdate that a refresh sends.
    r.reload_atk_attr();
    EXPECT_EQ(flush(), (std::vector<std::string>{"role_data/top_bar_reload"}));
    EXPECT_GT(r.role_in_atk_attr.hp, 1);

    // Another preset: its (empty) slots feed the pipeline.
    StoreTestAccess::role(r)["equ_index"] = 2;
    r.refresh();
    EXPECT_TRUE(r.role_equ.empty());
    EXPECT_TRUE(r.role_quality.empty());
}

TEST_F(RoleRefresh, WornPiecesFollowEveryChangeOfTheListOrThePreset) {
    auto& r = *g->role;
    auto& bag = *g->bag;
    r.refresh();
    ASSERT_EQ(r.role_equ.size(), 6u);
    const double atk = r.role_atk_attr->atk;
    // The steps build on each other and run in this order. The level 777 of the first step
    // survives the replaced record because that step copies the current record before it edits it.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"a worn piece changed", [&] { (*StoreTestAccess::equ_piece(bag, 11))["last_equ"]["lv"] = 777; }},
        {"another worn piece changed", [&] {
             const json id = (*bag.equ_list())[1]["id"];
             (*StoreTestAccess::equ_piece(bag, util::whole(id)))["last_equ"]["lv"] = 778;
         }},
        {"the equipment record replaced", [&] {
             json e = std::as_const(bag).equ();
             e["equ_array"][2]["last_equ"]["lv"] = 779;
             bag.put_equ(e);
         }},
        {"the preset holds other pieces", [&] { StoreTestAccess::role(r)["equ_1"] = {11, 12, nullptr, nullptr, nullptr, nullptr}; }},
        {"another preset", [&] { StoreTestAccess::role(r)["equ_index"] = 2; }},
        {"back to the first", [&] { StoreTestAccess::role(r)["equ_index"] = 1; }},
    };
    for (auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        r.refresh();
        // The pieces the pipeline used are those a fresh look-up finds now.
        const std::string preset = "equ_" + std::to_string(util::whole(StoreTestAccess::role(r), "equ_index", 1));
        // Comparing with a new look-up after each step catches a piece list that was kept from an
        // earlier refresh.
        EXPECT_EQ(r.role_equ, bag.find_equ_array_id(StoreTestAccess::role(r)[preset]));
    }
    // Two pieces remain because the first preset was cut down to 11 and 12 before the switch away
    // and back.
    EXPECT_EQ(r.role_equ.size(), 2u);
    EXPECT_EQ(r.role_equ[0]["last_equ"]["lv"], 777);
    // The first list and preset again, refreshed twice: the first result.
    StoreTestAccess::role(r)["equ_1"] = {11, 12, 13, 14, 15, 16};
    // Both the list and the preset return to their first state. The second refresh matters because
    // set counts lag one run behind a change of pieces; after it the attack must equal the first
    // value exactly.
    bag.put_equ({{"equ_array", fixture["equ"]}, {"role_id", 42}});
    r.refresh();
    r.refresh();
    EXPECT_EQ(r.role_atk_attr->atk, atk);
}

// The debuff lowers the copy's maximum together with its hit points, so both are equal afterwards,
// and speed_max 100 holds the speed at 100.
TEST_F(RoleRefresh, DebuffCopyAndNoRecord) {
    auto& r = *g->role;
    r.refresh();
    flush();
    r.reload_atk_attr_with_debuff(json{{"hp", 0.5}, {"speed_max", 100}});
    EXPECT_EQ(flush(), (std::vector<std::string>{"role_data/top_bar_reload"}));
    EXPECT_DOUBLE_EQ(r.role_in_atk_attr.max_hp, r.role_in_atk_attr.hp);
    EXPECT_EQ(r.role_in_atk_attr.speed, 100);

    // A second game in a folder of its own has no role record. It gets its own probe and trace,
    // since flush belongs to the game of the fixture.
    auto fresh = std::make_unique<game::Game>(game::Game::Options{dir / "other", buildpaths::fixtures_dir(), ""});
    fresh->tree.root()->make_child<stores_test::Probe>(kTold, kToldGroups);
    std::vector<std::string> c;
    fresh->tree.set_trace([&](const std::string& gr, const std::string& m, eng::Node*, const eng::Args&) { c.push_back(gr + "/" + m); });
    fresh->role->refresh();  // no record: nothing computed, the screens are still told
    // One step of the tree is run before the collected messages are checked.
    fresh->tree.step(1.0 / 60);
    EXPECT_FALSE(fresh->role->role_atk_attr);
    EXPECT_EQ(c, (std::vector<std::string>{"role_data/roleDataUpdate"}));
    EXPECT_EQ(RoleDataBase::get_role_frames(7), "asset/script/player/darksword/dark_sword");
    EXPECT_FALSE(RoleDataBase::get_role_frames(8));
}

TEST_F(RoleRefresh, GameGeneratorStoresInTheBag) {
    ASSERT_TRUE(g->equ);
    EXPECT_EQ(g->equ->icons("武器"), (std::vector<std::string>{"textrue/weapon/images/1.png", "textrue/weapon/images/2.png"}));
    // The size is noted first, so the new piece can be recognised as the one entry added at the
    // back of the list.
    size_t before = g->bag->equ_list()->size();
    json e = g->equ->createEqu("野外掉落的", "史诗");
    ASSERT_TRUE(e.is_object());
    ASSERT_EQ(g->bag->equ_list()->size(), before + 1);
    const json& stored = g->bag->equ_list()->back();
    EXPECT_EQ(stored["id"], e["id"]);
    EXPECT_EQ(stored["last_equ"], e);
    EXPECT_EQ(stored["type"], *EquUtils::get_database_type(e["type"]));
    json set = g->equ->createEqu_tz("剑王套装", "神器", 0, json::array(), 1);
    ASSERT_TRUE(set.is_object());
    // A result of 0 from rfind means that the name starts with this prefix.
    EXPECT_EQ(std::string(set["tz"]).rfind("剑王套-", 0), 0u);
    if (set["type"] == "武器") {
        EXPECT_EQ(set["img"], "textrue/equ/Sword/Icon48_no_effect.png");
    }

    // With 普通 in this setting, a piece of that quality is not handed out: createEqu returns null
    // and the role's gold rises by 1000 instead.
    StoreTestAccess::settings(*g->settings)["hp_array"] = {"普通"};
    double gold = util::num(StoreTestAccess::role(*g->role), "gold");
    EXPECT_TRUE(g->equ->createEqu("野外掉落的", "普通").is_null());
    EXPECT_EQ(util::num(StoreTestAccess::role(*g->role), "gold"), gold + 1000);
}
