// The offline-earnings dialog: what S seconds away grant, and what the dialog lists.
#include "OfflineFixture.h"

#include "asset/main/OfflineEarnings.h"
#include "database/GoodsDataBase.h"
#include "util/EquUtils.h"

namespace {
// The tests set up map, hero and camp first and open the dialog last, because showWinBox grants
// the rewards and fills the list in one go. Checks on gold, strength and held goods therefore only
// make sense after open().
struct Earnings : OfflineFixture {
    // The box hangs under the root of the tree; the test only borrows the pointer.
    LoginGifs* open(int64_t s) {
        auto* box = g.tree.root()->make_child<LoginGifs>(g);
        box->showWinBox(s);
        return box;
    }
    static std::vector<std::pair<int64_t, int64_t>> listed(const LoginGifs& b) {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const auto& it : b.items()) out.emplace_back(it.id, it.count);
        return out;
    }
    // Replaces the whole map record, so no key set earlier carries over.
    void map(double id, double lv, double distance) {
        g.maps->map_data = json{{"local_id", id}, {"local_lv", lv}, {"local_distance", distance}};
    }
};
using Pairs = std::vector<std::pair<int64_t, int64_t>>;
}  // namespace

TEST_F(Earnings, MapRewardsStaminaChestsAndEssenceForAnHourAndAMinute) {
    map(2, 3, 500);
    // The draws 0, 1 and 2 turn into goods 24 and the fifteen 9s into goods 23, hence the 3 and 15
    // listed below. They must be scripted before open() draws them.
    g.platform.random.script({0, 1, 2, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});  // 18 chests, 3 mithril
    LoginGifs* b = open(3600);
    EXPECT_EQ(b->time_text(), "本次离线时长：1小时");
    EXPECT_EQ(b->exp_granted(), 37800);  // 2*3*floor(500/991*10) = 30 a minute, + 10 a second
    EXPECT_EQ(util::num(g.role->role_data, "gold"), 72000);
    EXPECT_EQ(b->info_text(), "  Exp +37.8K  绿宝石 +72K  ");
    EXPECT_EQ(util::num(g.role->role_data, "strength"), 200);  // 100 + 120 capped
    EXPECT_EQ(listed(*b), (Pairs{{4, 360}, {35, 36}, {23, 15}, {24, 3}}));
    EXPECT_EQ(held(4), 360);
    EXPECT_EQ(held(24), 3);
    EXPECT_EQ(b->items()[0].name, util::str(g.goods->getGoodsId(4), "name"));
    EXPECT_TRUE(b->note_visible());

    g.role->role_data["strength"] = 250;
    g.role->role_data["role_lv"] = 10;  // the hour above levelled the hero up
    g.bag->bag_data()["item_array"] = json::array();
    LoginGifs* m = open(59);
    EXPECT_EQ(m->time_text(), "本次离线时长：59秒");
    // 59 * 10 = 590, plus 30 / 60 * 59 = 29.5 from the map; the half is dropped, which leaves 619.
    EXPECT_EQ(m->exp_granted(), 619);
    EXPECT_EQ(util::num(g.role->role_data, "strength"), 200);  // above the cap comes down
    EXPECT_EQ(listed(*m), (Pairs{{4, 3}}));                    // no chest, no essence
}

TEST_F(Earnings, CampProductionWithPartialSmeltingAndNoMap) {
    g.camp->create();
    json& build = g.camp->camp_data["build"];
    build["主城"]["lv"] = 2;
    build["矿洞"]["lv"] = 5;
    build["矿洞"]["human"] = 2;
    build["矿洞"]["count"] = json::array({0, 0, 0});
    build["炼铁厂"]["human"] = 2;
    build["炼铁厂"]["lv"] = 1;
    build["炼铁厂"]["count"] = 1000;
    build["炼金厂"]["human"] = 0;
    build["伐木厂"]["lv"] = 2;
    build["伐木厂"]["human"] = 3;
    build["花园"]["lv"] = 3;
    // One draw for each of the hour's 18 chests. With no 0, 1 or 2 among them the list shows 18 of
    // goods 23 and none of goods 24.
    std::vector<double> nines(18, 9);
    for (double v : nines) g.platform.random.script({v});
    LoginGifs* b = open(3600);
    EXPECT_FALSE(b->note_visible());
    EXPECT_EQ(b->exp_granted(), 64800);  // main city 1080 a minute, no map
    // Gold is left out of the line when none was earned.
    EXPECT_EQ(b->info_text(), "  Exp +64.8K  ");
    EXPECT_EQ(util::num(g.role->role_data, "gold"), 0);
    // 67 iron blocks wanted, ore for 25; the rest of the ore stays.
    EXPECT_EQ(listed(*b), (Pairs{{1, 25}, {3, 135}, {53, 43}, {35, 36}, {23, 18}}));
    const json& c = g.camp->camp_data["build"]["矿洞"]["count"];
    EXPECT_EQ(util::whole(c[0]), 10800);
    EXPECT_EQ(util::whole(c[1]), 200);
    EXPECT_EQ(util::whole(c[2]), 6);  // (5 - 2) * 2 once
}

TEST_F(Earnings, TransferCrystalsDarkFragmentsAndHighLevels) {
    struct Case {
        bool trans;
        double dark_max, dark_map, level;
        int64_t crystals, fragments;
    };
    // A day gives 86400 / 5 * 0.2 = 3456, so the expected fragments are 3456 times the whole part
    // of the dark number.
    const Case cases[] = {
        {true, 1, 1, 10, 43, 0},
        {false, 3, 2, 10, 0, static_cast<int64_t>(86400 / 5.0 * std::trunc(EquUtils::getDarkNumber(0.3, 0.36, 2)) * 0.2)},
        {false, 0, 0, 1500, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Sets the fixture up anew for each case; otherwise the 43 crystals of the first would
        // still be held where the second expects 0.
        SetUp();
        map(1, 1, 100);
        if (c.trans) g.role->role_data["trans"] = 1;
        g.role->role_data["dark_map_max"] = c.dark_max;
        g.role->role_data["dark_map"] = c.dark_map;
        g.role->role_data["role_lv"] = c.level;
        LoginGifs* b = open(86400);
        EXPECT_EQ(held(72), c.crystals);
        EXPECT_EQ(held(54), c.fragments);
        // Infinity would pass the greater-than-zero check below, so finiteness is checked on its
        // own, above all for level 1500.
        EXPECT_TRUE(std::isfinite(b->exp_granted()));
        EXPECT_GT(b->exp_granted(), 0);
        g.tree.step(1.0 / 60);
    }
}
