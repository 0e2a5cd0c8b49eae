// The equipment item view's actions on the real bag and role stores, with no window.
#include <gtest/gtest.h>

#include "database/StoresFixture.h"
#include "asset/script/equ/EquItem.h"
#include "database/CampDataBase.h"
#include "database/StoreTestAccess.h"

namespace {

using stores_test::json;

// Opens the item view on single entries of the bag store and presses its buttons, then checks the
// entry, the hero's slots, the goods and the toast. Tests look entries up again by id after each
// action, because the list they live in can change or move. flush() is needed before checking that
// a view has closed or that a broadcast has reached it.
class EquItemTest : public stores_test::StoresTest {
protected:
    void SetUp() override {
        StoresTest::SetUp();
        hero({{"role_lv", 50}});
        empty_bag();
    }
    // Stores an entry around a body of level lv with the given base attributes; returns its id.
    int64_t piece(int64_t id, double lv, json extra = json::object(), const std::string& slot = "武器") {
        json b = body(id, slot);
        b["lv"] = lv;
        // Two base and three other attributes. Enhancement works on the first group, and the marks
        // for a reroll number the second from 0 to 2.
        b["base_attr"] = json::parse(R"([{"atk":100},{"def":55}])");
        b["other_attr"] = json::parse(R"([{"atk_buff":5},{"hp_buff":5},{"hurt_buff":5}])");
        json e = {{"id", id},   {"last_equ", b}, {"local_equ", b}, {"type", BagDataBase::slot_index(slot)},
                  {"on_body", false}, {"lock", false}, {"qh", 0}};
        // Laid over the defaults, so a test can set keys such as qh, lock or gems.
        for (auto it = extra.begin(); it != extra.end(); ++it) e[it.key()] = it.value();
        { json q = g->bag->equ(); q["equ_array"].push_back(e); g->bag->put_equ(q); }
        return id;
    }
    equ::EquItem* open(int64_t id) {
        auto* v = g->tree.root()->make_child<equ::EquItem>(*g, nullptr);
        // The view is built empty. It shows a piece only once openEqu has been given the entry.
        v->openEqu(g->tree.root(), g->bag->get_equ_id(id), false);
        return v;
    }
    std::string last_toast() { return toasts().empty() ? "" : toasts().back(); }
};

TEST_F(EquItemTest, EquipSwapsTheWornPieceOfTheSlotAndTakeOffEmptiesIt) {
    // A worn piece is recorded twice, as a flag on the entry and as its id in the hero's slot.
    // Both are set here, and equipping must move both.
    piece(1, 10, {{"on_body", true}});
    StoreTestAccess::role(*g->role)["equ_1"][0] = 1;
    piece(2, 20);
    open(2)->press_equip();
    EXPECT_EQ(StoreTestAccess::role(*g->role)["equ_1"][0], 2);
    EXPECT_EQ((*g->bag->get_equ_id(1))["on_body"], false);
    EXPECT_EQ((*g->bag->get_equ_id(2))["on_body"], true);
    flush();
    EXPECT_EQ(save_posts(), 1);  // the close requests it
    EXPECT_EQ(g->tree.root()->find_node("EquItem"), nullptr);
    // The same button takes off a piece that is already worn: the slot becomes null and the flag
    // is cleared.
    open(2)->press_equip();
    EXPECT_TRUE(StoreTestAccess::role(*g->role)["equ_1"][0].is_null());
    EXPECT_EQ((*g->bag->get_equ_id(2))["on_body"], false);
    EXPECT_TRUE(StoreTestAccess::role(*g->role)["equ_2"][0].is_null());
}

TEST_F(EquItemTest, RefusalsChangeNothingAndSayWhy) {
    // Level 60 is above the hero's 50.
    piece(1, 60);
    auto* v = open(1);
    v->press_equip();
    EXPECT_EQ(last_toast(), "装备超出人物等级！");
    EXPECT_TRUE(StoreTestAccess::role(*g->role)["equ_1"][0].is_null());

    piece(2, 10, {{"lock", true}});
    open(2)->press_sell();
    EXPECT_EQ(last_toast(), "装备已经锁定");
    // One filled socket is enough to block the sale, even if the first is empty.
    piece(3, 10, {{"gems", {{"gem1", nullptr}, {"gem2", {{"id", 36}, {"lv", 1}}}}}});
    open(3)->press_sell();
    EXPECT_EQ(last_toast(), "请先卸下宝石！");
    piece(4, 10, {{"on_body", true}});
    auto* worn = open(4);
    worn->press_sell();
    EXPECT_EQ(last_toast(), "穿戴中的装备无法售卖！");
    worn->press_lock();
    EXPECT_EQ(last_toast(), "穿戴中的装备进行锁定操作");
    EXPECT_EQ((*g->bag->get_equ_id(4))["lock"], false);
    // None of the refused sales may remove its piece, and the hero must not have been paid.
    for (int64_t id : {2, 3, 4}) EXPECT_NE(g->bag->get_equ_id(id), nullptr);
    EXPECT_EQ(util::num(StoreTestAccess::role(*g->role), "gold"), 0);
}

TEST_F(EquItemTest, SalePaysAThousandGreenGemsAndRefundsEightyPercentOfStones) {
    // 80 % of 33 is 26.4, which is rounded down to 26.
    piece(1, 10, {{"qh_num", 33}});
    open(1)->press_sell();
    EXPECT_EQ(g->bag->get_equ_id(1), nullptr);
    EXPECT_EQ(util::num(StoreTestAccess::role(*g->role), "gold"), 1000);
    EXPECT_EQ(held(22), 26);
}

// Guards against a sold piece coming back through saving and loading. The check covers the store
// in memory, the saved tables and a reload.
TEST_F(EquItemTest, SellingTheLastPieceIsForGoodItPaysOnceAndAStartFindsTheListEmpty) {
    // The hero's only piece, stored and loaded as a start loads it.
    piece(1, 10);
    // Writes the piece to the database first, so there is an old saved list that the sale has to
    // replace.
    ASSERT_TRUE(g->sqlite->save_all_for_role(42));
    g->bag->get_equdata();
    ASSERT_NE(g->bag->get_equ_id(1), nullptr);
    for (int round = 0; round < 3; ++round) {
        // Sells again if the piece has returned, in which case the gold checked below would be
        // more than 1000.
        if (g->bag->get_equ_id(1)) open(1)->press_sell();
        flush();
        g->sqlite->post();  // the autosave, a kill, anything that saves
        // The save runs in the background, so its result has to be waited for before looking at
        // what it brought about.
        g->sqlite->wait_idle();
        flush();
        flush();
        EXPECT_EQ(g->bag->get_equ_id(1), nullptr) << "round " << round;
    }
    EXPECT_EQ(util::num(StoreTestAccess::role(*g->role), "gold"), 1000);
    // The saved list must be an empty array. Had an empty list been skipped when saving, the old
    // piece would still be there.
    EXPECT_EQ(g->sqlite->LoadData("equ_table", 42)["equ_array"], json::array());
    EXPECT_EQ(util::num(g->sqlite->LoadData("role_table", 42), "gold"), 1000);
    g->bag->get_equdata();  // the next start
    EXPECT_TRUE(g->bag->equ_list()->empty());
}

TEST_F(EquItemTest, LockTogglesTheEntryAndItsButtonText) {
    piece(1, 10);
    auto* v = open(1);
    EXPECT_EQ(v->lock_text(), "加锁");
    v->press_lock();
    EXPECT_EQ((*g->bag->get_equ_id(1))["lock"], true);
    EXPECT_EQ(v->lock_text(), "解锁");
}

TEST_F(EquItemTest, EnhancementLevelGateCapAndTenStepCost) {
    // One level below the limit of 30.
    piece(1, 29);
    g->bag->append_bag(22, 10000);
    open(1)->press_enhance();
    EXPECT_EQ(last_toast(), "30级以下装备无法进行强化");

    // Ten steps are asked for but only five fit below 200. Each step costs 5 times the level
    // reached, less the forge level: 5 * (196 + 197 + 198 + 199 + 200) = 4950, minus 5 * 10, gives
    // 4900.
    piece(2, 30, {{"qh", 195}, {"qh_num", 0}});
    g->camp->put_camp(json::parse(R"({"build": {"锻造工厂": {"lv": 10}}})"));
    auto* v = open(2);
    v->set_ten_step(true);
    v->press_enhance();
    json e = *g->bag->get_equ_id(2);
    EXPECT_EQ(util::whole(e, "qh"), 200);
    // The entry keeps count of the stones spent on it, which is what the refund at a sale is
    // worked out from.
    EXPECT_EQ(util::whole(e, "qh_num"), 4900);
    EXPECT_EQ(held(22), 10000 - 4900);
    // Five levels gained: 5 % of each generated value.
    EXPECT_EQ(e["last_equ"]["base_attr"][0]["atk"], 105);
    // 5 % of 55 is 2.75, and 55 + 2.75 comes out as the whole number 57.
    EXPECT_EQ(e["last_equ"]["base_attr"][1]["def"], 57);
    v->press_enhance();
    EXPECT_EQ(last_toast(), "最高强化到200级！");
}

TEST_F(EquItemTest, ChargePanelOpensAtZeroAndChargingStopsAtSix) {
    piece(1, 30);
    auto* v = open(1);
    EXPECT_FALSE(v->charge_shown());
    // Opening the panel is what gives the entry its charge level of 0. The key was not there
    // before.
    v->press_charge_panel();
    EXPECT_EQ(util::whole(*g->bag->get_equ_id(1), "dark"), 0);
    EXPECT_TRUE(v->charge_shown());
    v->press_charge_up();
    EXPECT_EQ(last_toast(), "道具不足！");
    EXPECT_EQ(util::whole(*g->bag->get_equ_id(1), "dark"), 0);
    // The bag is still empty, so the message about the top level shows that the limit is checked
    // before the goods.
    piece(2, 30, {{"dark", 6}});
    open(2)->press_charge_up();
    EXPECT_EQ(last_toast(), "已达到最大等级！");
}

TEST_F(EquItemTest, RerollRefusalKeepsTheWhetstoneAndMarksAreChecked) {
    piece(1, 30);
    g->bag->append_bag(21, 1);
    auto* v = open(1);
    // The piece has three marks to offer, 0 to 2, so index 3 is the first one out of range.
    v->press_mark(3);
    EXPECT_EQ(last_toast(), "当前装备没用这条词条！");
    for (int i : {0, 1, 2}) v->press_mark(i);
    EXPECT_EQ(v->marks(), (std::vector<int64_t>{0, 1, 2}));
    // There is a whetstone, but 1499 does not cover the price with three marks. Both are checked
    // before either is taken, so the whetstone must still be there and nothing can be undone.
    StoreTestAccess::role(*g->role)["dims"] = 1499;
    v->press_reroll();
    EXPECT_EQ(last_toast(), "磨刀石或红宝石数量不足！");
    EXPECT_EQ(held(21), 1);
    EXPECT_EQ(util::num(StoreTestAccess::role(*g->role), "dims"), 1499);
    EXPECT_FALSE(v->undo_available());
}

TEST_F(EquItemTest, CompareShowsTheDifferenceByPositionAndNeverRepeatsLines) {
    piece(1, 10, {{"on_body", true}});
    // The comparison needs a worn piece in the same slot of the hero's record.
    StoreTestAccess::role(*g->role)["equ_1"][0] = 1;
    piece(2, 10);
    (*StoreTestAccess::equ_piece(*g->bag, 2))["last_equ"]["base_attr"][1]["def"] = 70;
    auto* v = open(2);
    v->press_compare();
    ASSERT_TRUE(v->compare_shown());
    std::vector<std::string> diffs;
    for (const auto& l : v->compare_diff()) diffs.push_back(l.text + " " + l.colour);
    // Lines are paired by position. The attack values are equal and give 0; the worn piece has 55
    // defence against 70 on the opened one, which gives ↓15.
    EXPECT_EQ(diffs, (std::vector<std::string>{"↓0 #CD5C5C", "↓15 #CD5C5C"}));
    const size_t n = v->compare_lines().size();
    // The first press hides the comparison and the second shows it again. Lines left over from the
    // first time would raise the count.
    v->press_compare();
    v->press_compare();
    EXPECT_EQ(v->compare_lines().size(), n);
    EXPECT_EQ(v->compare_diff().size(), 2u);
}

}  // namespace

namespace {

TEST_F(EquItemTest, GemLinesShowTheirValueAndTakingOutGivesTheGemBack) {
    // A gem in the first socket only, so its line is the last one in the view.
    piece(1, 10, {{"gems", {{"gem1", {{"id", 36}, {"lv", 12}}}, {"gem2", nullptr}}}});
    auto* v = open(1);
    const auto& lines = v->lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, "Lv.12 攻击 +122880");
    EXPECT_EQ(lines.back().socket, "gem1");
    v->press_take_out("gem1");
    EXPECT_EQ(toasts().back(), "移除成功！");
    // The gem returns under its own id and level, not as a level 1 gem.
    ASSERT_NE(g->bag->find_in_gems_bag(36, 12), nullptr);
    flush();  // the reload broadcast rebuilds the lines
    for (const auto& l : v->lines()) EXPECT_TRUE(l.socket.empty());
    // The gem screen opens as a child of this view, which is why it is looked up from there.
    v->press_gems();
    EXPECT_NE(v->find_node("YsEquGems"), nullptr);
}

TEST_F(EquItemTest, ActionsFollowTheEntryWhenTheEquipmentListGrowsWhileTheViewIsOpen) {
    piece(1, 10);
    auto* v = open(1);
    // New drops move the list's storage; the view looks its entry up again.
    for (int64_t id = 100; id < 400; ++id) piece(id, 10);
    v->press_lock();
    EXPECT_EQ((*g->bag->get_equ_id(1))["lock"], true);
    EXPECT_EQ(v->lock_text(), "解锁");
    for (int64_t id = 400; id < 700; ++id) piece(id, 10);
    // Takes the lock off again, since a locked piece cannot be sold.
    v->press_lock();
    v->press_sell();
    EXPECT_EQ(g->bag->get_equ_id(1), nullptr);
}

TEST_F(EquItemTest, MultiSetPiecesListTheirSetsWithWornCountsAndDetails) {
    piece(1, 10);
    // A reference into the store itself, so the set names are in place before the view reads them.
    json& e = *StoreTestAccess::equ_piece(*g->bag, 1);
    e["last_equ"]["tz"] = "远古传奇套";
    e["last_equ"]["tz_array"] = json::array({"熔岩套-恶魔之眼", "剑王套-王者之剑"});
    // One element for each worn piece of a set: two of the first and none of the second, which
    // gives the counts (2) and (0) in the text.
    g->role->role_tz = {"熔岩套-恶魔之眼", "熔岩套-恶魔之眼"};
    auto* v = open(1);
    EXPECT_TRUE(v->tz_info_button());
    bool found = false;
    for (const auto& l : v->lines())
        if (l.text == "远古传奇套\n获得以下套装效果：\n    熔岩套-恶魔之眼(2)\n    剑王套-王者之剑(0)\n生效仍需要达到指定套装数量") {
            found = true;
            EXPECT_EQ(l.colour, "fuchsia");
        }
    EXPECT_TRUE(found);
    // A result of 0 means that the text begins with this line.
    EXPECT_EQ(v->get_tz_info_text().rfind("熔岩套-恶魔之眼(2)\n", 0), 0u);
    v->press_tz_info();
    EXPECT_TRUE(v->tz_info_shown());
    v->press_tz_info();
    EXPECT_FALSE(v->tz_info_shown());
}

TEST_F(EquItemTest, WorkPanelNeedsACampAndShowsTheStoneCostBeforeTheForgeDiscount) {
    piece(1, 30);
    auto* v = open(1);
    v->press_work();
    EXPECT_EQ(last_toast(), "建造营地之后便可使用加工！");
    EXPECT_FALSE(v->work_shown());
    // A camp with a forge is enough for the view that is already open. It does not have to be
    // opened again.
    g->camp->put_camp(json::parse(R"({"build": {"锻造工厂": {"lv": 1}}})"));
    v->press_work();
    EXPECT_TRUE(v->work_shown());
    // The full price of the first step. The forge takes one stone off per level, so 4 are paid and
    // 10 - 4 = 6 remain.
    EXPECT_EQ(v->qh_cost_text(), "强化石*5");
    g->bag->append_bag(22, 10);
    v->press_enhance();
    EXPECT_EQ(held(22), 6);  // the step costs 4
    g->camp->put_camp(json::parse(R"({"build": {"锻造工厂": {"lv": 3}}})"));
    // The second step costs 5 * 2 = 10, and a level 3 forge takes off 3. The text follows the new
    // forge level at once.
    EXPECT_EQ(v->qh_cost_text(), "强化石*10 -3");
}

}  // namespace
