// The blessing event screen on the real bag and role stores, with the blessing data set per test.
#include <gtest/gtest.h>

#include <set>

#include "database/Groups.h"
#include "database/StoreTestAccess.h"
#include "database/StoresFixture.h"
#include "asset/script/bag/BagScene.h"
#include "asset/script/equ/BlessingGodEvent.h"
#include "util/EquUtils.h"
#include "util/Utils.h"

namespace {

using stores_test::json;

// Opens the blessing screen on a level 50 hero of job 2 with an empty bag and checks the offer,
// the price of a new roll and what applying a blessing writes to a worn piece. Each test sets its
// own blessing definitions through pool() before open(), because the screen rolls its first offer
// as it is built. Worn pieces have to be in place by then too.
class BlessingEventTest : public stores_test::StoresTest {
protected:
    void SetUp() override {
        StoresTest::SetUp();
        hero({{"role_lv", 50}, {"role_job", 2}});
        empty_bag();
    }
    void pool(const json& data) {
        // Called before the assignment, so that whatever it puts into the cache is replaced by the
        // test's definitions.
        g->role->get_blessing_data_list();
        g->role->blessing.blessing_data_cache = data;
    }
    // Builds definitions b0, b1 and so on. With job left at -1 the key is absent, which ties the
    // blessing to no job.
    static json defs(int n, int job = -1) {
        json d = json::object();
        for (int i = 0; i < n; ++i) {
            // Three values allow levels 1 to 3, the range the first test expects of an offer.
            json def = {{"name", "祝福" + std::to_string(i)}, {"type", "mechanic_bonus"}, {"value", {10, 20, 30}},
                        {"stat_key", "speed_buff"}, {"desc_template", "速度提高{}%"}};
            if (job >= 0) def["job"] = job;
            d["b" + std::to_string(i)] = def;
        }
        return d;
    }
    // A worn piece in the active set at its slot.
    void worn(int64_t id, int slot, json blessing = nullptr) {
        // One slot number picks the slot name of the body, the entry's type and the place in
        // equ_1, which keeps the three in agreement.
        json b = body(id, EquUtils::kSlots[size_t(slot)]);
        b["name"] = "甲" + std::to_string(id);
        json e = {{"id", id}, {"last_equ", b}, {"local_equ", b}, {"type", slot}, {"on_body", true}, {"lock", false}, {"qh", 0}};
        // Without an argument the key is left out altogether. Such a piece is listed as not
        // blessed.
        if (!blessing.is_null()) e["blessing"] = blessing;
        { json q = g->bag->equ(); q["equ_array"].push_back(e); g->bag->put_equ(q); }
        StoreTestAccess::role(*g->role)["equ_1"][size_t(slot)] = id;
    }
    equ::BlessingGodEvent* open() { return g->tree.root()->make_child<equ::BlessingGodEvent>(*g); }
};

TEST_F(BlessingEventTest, OneDefinitionIsAlwaysOfferedAndTenGiveOneToFiveDifferentOnes) {
    pool(defs(1));
    // The level is rolled, so several screens are opened to check that it stays in range.
    for (int i = 0; i < 5; ++i) {
        auto* s = open();
        ASSERT_EQ(s->offer().size(), 1u);
        EXPECT_EQ(s->offer()[0]["id"], "b0");
        const int64_t lv = util::whole(s->offer()[0], "level");
        EXPECT_GE(lv, 1);
        EXPECT_LE(lv, 3);
    }
    pool(defs(10));
    std::set<size_t> sizes;
    for (int i = 0; i < 40; ++i) {
        auto* s = open();
        std::set<std::string> ids;
        for (const auto& b : s->offer()) ids.insert(b["id"].get<std::string>());
        // A blessing offered twice would make the set of ids smaller than the offer.
        EXPECT_EQ(ids.size(), s->offer().size());
        sizes.insert(s->offer().size());
    }
    EXPECT_GE(*sizes.begin(), 1u);
    EXPECT_LE(*sizes.rbegin(), 5u);
    // Over 40 screens the number offered has to vary. A fixed number within 1 to 5 would fail
    // here.
    EXPECT_GT(sizes.size(), 1u);
}

TEST_F(BlessingEventTest, RollsCostTheirStonesAndTheHolyRollKeepsToTheHerosJob) {
    json d = defs(3);
    // The only definition tied to the hero's job. The three from defs() name no job, and the holy
    // roll must leave them out.
    d["own"] = {{"name", "红帽祝福"}, {"value", {5}}, {"job", 2}};
    pool(d);
    auto* s = open();
    EXPECT_EQ(s->stone_text(), "当前祝福之石：0");
    // Kept as a copy, to show that a roll refused for lack of a stone does not touch the offer.
    const json before = s->offer();
    s->_on_refresh_blessing_pressed();
    EXPECT_EQ(toasts().back(), "缺少祝福之石");
    EXPECT_EQ(s->offer(), before);
    s->_on_holy_refresh_pressed();
    EXPECT_EQ(toasts().back(), "缺少神圣赐福石");
    EXPECT_EQ(s->offer(), before);

    g->bag->append_bag(77, 2);
    g->bag->append_bag(78, 2);
    s->_on_refresh_blessing_pressed();
    EXPECT_EQ(s->stone_text(), "当前祝福之石：1");
    s->_on_holy_refresh_pressed();
    EXPECT_EQ(s->holy_stone_text(), "当前神圣赐福石：1");
    ASSERT_EQ(s->offer().size(), 1u);
    EXPECT_EQ(s->offer()[0]["id"], "own");

    // The job changes while the screen is open, so the roll must read it from the record when
    // pressed. The second holy stone is spent, 1 to 0, and the offer ends up empty.
    StoreTestAccess::role(*g->role)["role_job"] = 5;  // a job without its own blessings: the stone still goes
    s->_on_holy_refresh_pressed();
    EXPECT_EQ(toasts().back(), "当前职业没有可用赐福");
    EXPECT_TRUE(s->offer().empty());
    EXPECT_EQ(s->holy_stone_text(), "当前神圣赐福石：0");
    // These texts are for having nothing to choose from. They differ from the ones shown when a
    // choice exists but has not been made.
    EXPECT_EQ(s->preview(), "当前没有可赐福的已穿戴装备\n\n当前没有可用祝福，请刷新赐福\n\n");
}

TEST_F(BlessingEventTest, ApplyingReplacesTheBlessingAndBlessesAnotherPieceForFree) {
    pool(defs(1));
    // An existing blessing with stone level 3 and an extra value, to tell apart what applying
    // keeps and what it replaces.
    worn(1, 0, {{"state", "active"}, {"stone_level", 3}, {"blessing_id", "old"}, {"blessing_level", 1}, {"extra", 5}});
    worn(2, 2);
    auto* s = open();
    EXPECT_EQ(s->worn_lines()[1], "甲2 [未祝福]");
    EXPECT_EQ(s->preview(), "未选择已穿戴装备\n\n未选择祝福\n\n");
    // The piece is asked for first and the blessing second, so the two refusals come in that
    // order.
    s->_on_apply_pressed();
    EXPECT_EQ(toasts().back(), "请先选择一件装备");
    s->select_worn(0);
    s->_on_apply_pressed();
    EXPECT_EQ(toasts().back(), "请先选择一种祝福");
    s->select_offer(0);
    const json offered = s->offer()[0];
    EXPECT_EQ(s->preview(), "装备：甲1\n当前祝福：" + g->role->get_blessing_display_name("old", 1) + "\n\n祝福：" +
                                util::str(offered, "display_name") + "\n" + util::str(offered, "desc") + "\n\n");
    s->_on_apply_pressed();
    EXPECT_EQ(toasts().back(), "赐福成功");
    // State and stone level survive, id and level come from the offer, and extra is reset to an
    // empty object.
    const json& b1 = (*g->bag->get_equ_id(1))["blessing"];
    EXPECT_EQ(b1["state"], "active");
    EXPECT_EQ(b1["stone_level"], 3);
    EXPECT_EQ(b1["blessing_id"], "b0");
    EXPECT_EQ(b1["blessing_level"], offered["level"]);
    EXPECT_EQ(b1["extra"], json::object());
    EXPECT_EQ(s->worn_lines()[0], "甲1 [" + util::str(offered, "display_name") + "]");

    // Only the piece is selected anew. The chosen blessing stays selected after applying, and a
    // piece without one starts at stone level 1. The bag holds no stones throughout.
    s->select_worn(1);
    s->_on_apply_pressed();
    const json& b2 = (*g->bag->get_equ_id(2))["blessing"];
    EXPECT_EQ(b2["stone_level"], 1);
    EXPECT_EQ(b2["blessing_id"], "b0");
    const auto delivered = flush();
    // Two applications give two broadcasts and two saves, even though both wait for the same
    // flush.
    EXPECT_EQ(std::count(delivered.begin(), delivered.end(), "equ_bag/equ_update"), 2);
    EXPECT_EQ(save_posts(), 2);
}

TEST_F(BlessingEventTest, ClosingLetsTheHeroWalkOnAndTheCardFindsTheScreen) {
    // Stands in for the hero in the role status group and counts the updates it is sent.
    struct Hero : eng::Node {
        int updates = 0;
        Hero() : eng::Node("hero") {
            add_to_group(groups::role_status::group);
            bind(groups::role_status::roleStatusUpdate, [this](const eng::Args&) { ++updates; });
        }
    };
    auto* hero_node = g->tree.root()->make_child<Hero>();
    pool(defs(2));
    // Starts from standing still, so the walk status checked below can only come from closing the
    // screen.
    g->role->set_walk_status(Utils::IDLE);
    auto* s = open();
    s->_on_close_pressed();
    flush();
    EXPECT_EQ(g->role->walk_status(), Utils::WALK);
    EXPECT_EQ(hero_node->updates, 1);
    EXPECT_EQ(g->tree.root()->find_node("BlessingGodEvent"), nullptr);
    // Registers the screen under the path by which the tree creates it. Before an instance can be
    // made by name, this has to have run.
    bag::wire_goods_popups(*g);
    ASSERT_TRUE(g->tree.has_scene("asset/eventScene/BlessingGodEvent"));
    EXPECT_NE(dynamic_cast<equ::BlessingGodEvent*>(g->tree.instance_scene("asset/eventScene/BlessingGodEvent").get()), nullptr);
}

}  // namespace
