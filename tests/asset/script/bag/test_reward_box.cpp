// Reward boxes on the real stores (the stores' small catalogues), with no window.
#include <gtest/gtest.h>

#include "asset/main/Groups.h"
#include "database/StoreTestAccess.h"
#include "database/StoresFixture.h"
#include "asset/script/bag/RewardBox.h"

namespace {

using stores_test::json;

// Runs both boxes against the stores with a fresh hero and an emptied bag, so gold, skill points
// and held goods can be compared with the rewards as plain totals. Boxes are children of the
// tree's root, which lets the tests watch them close.
class RewardBoxTest : public stores_test::StoresTest {
protected:
    void SetUp() override {
        StoresTest::SetUp();
        hero();
        empty_bag();
    }
    // The maker stands in for creating equipment. Tests that reward equipment pass a recorder, the
    // others leave it empty.
    bag::CdkBox* cdk(bag::EquMaker make = {}) { return g->tree.root()->make_child<bag::CdkBox>(*g, std::move(make)); }
    // The box gets the world mode through a callback rather than as a value; the mode is captured
    // by copy, so the callback stays valid after this helper returns.
    bag::WinBox* win(int mode = 0) {
        return g->tree.root()->make_child<bag::WinBox>(*g, [mode] { return mode; });
    }
    // Looks the box up by name instead of through its pointer, which must not be followed once the
    // box has been deleted.
    bool alive(const std::string& name) { return g->tree.root()->find_node(name) != nullptr; }
};

TEST_F(RewardBoxTest, RewardDictionaryGrantsEveryKeyInOrderWithOneLinePerKey) {
    std::vector<std::string> makes;
    auto* box = cdk([&](const std::string& name, const std::string& q) {
        makes.push_back(name + "/" + q);
        return json(nullptr);  // auto-sold: an empty slot
    });
    const json rewards = json::parse(R"({"gold": 500, "info": "签到奖励", "skill": 3, "equ": "史诗",
                                         "unknown": 9, "dims": 20, "goods": [[22, 5], [23, 2]]})");
    box->showWinBox(rewards);
    // Seven keys give seven line breaks, in the order they are written above. Equipment, the
    // unknown key and goods leave their line blank, since the first and last are shown as slots
    // instead.
    EXPECT_EQ(box->text(), "绿宝石 +500\n签到奖励\n技能点 +3\n\n\n红宝石 +20\n\n");
    EXPECT_EQ(util::num(StoreTestAccess::role(*g->role), "gold"), 500);
    EXPECT_EQ(util::num(StoreTestAccess::role(*g->role), "dims"), 20);
    EXPECT_EQ(util::num(StoreTestAccess::role(*g->role), "skill_num"), 3);
    EXPECT_EQ(makes, std::vector<std::string>{"奖励获取的/史诗"});
    EXPECT_EQ(held(22), 5);
    EXPECT_EQ(held(23), 2);
    // One slot for the equipment plus one for each of the two goods pairs, in reward order.
    ASSERT_EQ(box->slots().size(), 3u);
    EXPECT_TRUE(box->slots()[0].empty());
    EXPECT_EQ(box->slots()[1].name_text(), "强化石");
    EXPECT_EQ(box->slots()[2].count_text(), "2");
    const auto delivered = flush();
    auto has = [&](const std::string& c) { return std::find(delivered.begin(), delivered.end(), c) != delivered.end(); };
    EXPECT_TRUE(has("equ_bag/equ_update"));
    EXPECT_TRUE(has("role_data/roleDataUpdate"));
    EXPECT_TRUE(has("bag_data/bagDataUpdate"));
    // The whole dictionary is saved with one post, however many keys granted something.
    EXPECT_EQ(save_posts(), 1);
    box->press_close();
    flush();
    EXPECT_FALSE(alive("CdkBox"));
}

// The goods key still adds its line break when nothing is granted, but an item missing from the
// catalogue gets no slot.
TEST_F(RewardBoxTest, GoodsOnlyDictionaryLeavesOneEmptyLine) {
    auto* box = cdk();
    box->showWinBox(json::parse(R"({"goods": [[53, 1]]})"));  // 53 is not in this catalogue: nothing given
    EXPECT_EQ(box->text(), "\n");
    EXPECT_TRUE(box->slots().empty());
    EXPECT_EQ(held(53), 0);
}

TEST_F(RewardBoxTest, GiftCodeListGrantsGoodsSoulPointsAndAdFreeFlag) {
    auto* box = cdk();
    // Names are either a goods id written as text or a fixed word. "2x" starts with a digit but is
    // no id, and 1e300 lies far beyond a 64-bit integer; both entries leave just a blank line.
    const json list = json::parse(R"([{"name": "22", "number": 200}, {"name": "soul_point", "number": 4},
                                      {"name": "mg", "number": 1}, {"name": "exp", "number": 7},
                                      {"name": "gold", "number": -100}, {"name": "2x", "number": 3},
                                      {"name": "21", "number": 1e300}])");
    box->showWinBoxCDK(list);
    EXPECT_EQ(held(22), 200);
    EXPECT_EQ(box->text(), "\n灵魂点数 +4\n本机全存档免广告特权\nExp +7\n\n\n\n");
    EXPECT_EQ(held(21), 0);  // a count no whole number holds gives nothing
    // The flag is kept in the settings, not in the role record that holds the hero's gold and
    // points.
    EXPECT_EQ(g->settings->setting_data()["mg"], true);
    // A negative amount from outside grants nothing.
    EXPECT_EQ(util::num(StoreTestAccess::role(*g->role), "gold"), 0);
    EXPECT_GE(save_posts(), 1);
}

// Only the first entry reaches the maker: the second names an unknown quality and the third holds
// a number where text is needed. All three still take a slot, the first an empty one because this
// maker returns null.
TEST_F(RewardBoxTest, GiftCodeEquipmentNeedsAKnownQuality) {
    std::vector<std::string> makes;
    auto* box = cdk([&](const std::string&, const std::string& q) {
        makes.push_back(q);
        return json(nullptr);
    });
    box->showWinBoxCDK(json::parse(R"([{"name": "equ", "number": "神器"}, {"name": "equ", "number": "至尊"},
                                       {"name": "equ", "number": 5}])"));
    EXPECT_EQ(makes, std::vector<std::string>{"神器"});
    ASSERT_EQ(box->slots().size(), 3u);  // each shows an empty slot
    for (const auto& s : box->slots()) EXPECT_TRUE(s.empty());
}

TEST_F(RewardBoxTest, StageClearPaysEvenWhenHiddenAndReadsGoodsByName) {
    // Has to be set before win(), because the box is already expected to be hidden before any
    // reward is shown.
    StoreTestAccess::settings(*g->settings)["win_off"] = true;
    auto* box = win();
    EXPECT_FALSE(box->visible);
    box->showWinBox(json::parse(R"({"skill": 2, "goods": [["强化石", 3]], "equ": "史诗", "info": "x"})"), false);
    // Four keys, four line breaks: in this box the info text is not printed, and equipment leaves
    // a blank line too.
    EXPECT_EQ(box->text(), "技能点 +2\n\n\n\n");
    EXPECT_EQ(util::num(StoreTestAccess::role(*g->role), "skill_num"), 2);
    EXPECT_EQ(held(22), 3);
    EXPECT_EQ(save_posts(), 1);
    // Its own timer closes it after a few seconds.
    for (int i = 0; i < int(bag::WinBox::kLifeSeconds * 60) + 2; ++i) g->tree.step(1.0 / 60);
    EXPECT_FALSE(alive("WinBox"));
}

// Both boxes read one reward dictionary the same way: goods by id or by name, whichever the pair holds.
TEST_F(RewardBoxTest, BothBoxesTakeGoodsByIdOrByName) {
    // The two boxes are run on the same bag without a reset, so the second adds to the first: 1 +
    // 1 = 2 of item 22 and 2 + 2 = 4 of item 23.
    const json rewards = json::parse(R"({"goods": [[22, 1], ["黑石宝箱", 2]]})");
    cdk()->showWinBox(rewards);
    EXPECT_EQ(held(22), 1);
    EXPECT_EQ(held(23), 2);
    auto* box = win();
    box->showWinBox(rewards, false);
    EXPECT_EQ(held(22), 2);
    EXPECT_EQ(held(23), 4);
    ASSERT_EQ(box->slots().size(), 2u);
    EXPECT_EQ(box->slots()[0].name_text(), "强化石");
    EXPECT_EQ(box->slots()[1].name_text(), "黑石宝箱");
}

TEST_F(RewardBoxTest, BossCheckMovesOnAndClosesAfterOneSecond) {
    StoreTestAccess::settings(*g->settings)["boss_check"] = true;
    win()->showWinBox(json::parse(R"({"goods": []})"), true);
    const auto first = flush();
    EXPECT_EQ(std::count(first.begin(), first.end(), "walk_event/next_land"), 0);  // no listener in this tree
    EXPECT_TRUE(alive("WinBox"));
    // Sixty steps of 1/60 make the one second after which the box must be gone; the check before
    // the loop shows it was still open at the start.
    for (int i = 0; i < 60; ++i) g->tree.step(1.0 / 60);
    EXPECT_FALSE(alive("WinBox"));
}

TEST_F(RewardBoxTest, ButtonMovesOnOnlyInTheNormalWorld) {
    // Listens in place of the battlefield and counts the requests to move on. Without a member in
    // the group the broadcast would reach nobody and could not be observed.
    struct Walk : eng::Node {
        int calls = 0;
        Walk() : eng::Node("walk") {
            bind(groups::walk_event::next_land, [this](const eng::Args&) { ++calls; });
            add_to_group(groups::walk_event::group);
        }
    };
    auto* walk = g->tree.root()->make_child<Walk>();
    // Each press closes its box in both modes, while the listener ends with a total of one call,
    // so only one of the two modes passes the request on.
    for (int mode : {0, 2}) {
        auto* box = win(mode);
        box->showWinBox(json::parse(R"({"goods": []})"), false);
        box->press_button();
        // Delivers the queued work of the press before the box is looked up; it also clears the
        // first box away, so the second lookup cannot find it.
        flush();
        EXPECT_FALSE(alive("WinBox"));
    }
    EXPECT_EQ(walk->calls, 1);
}

}  // namespace
