// The offline-earnings dialog: what S seconds away grant, and what the dialog lists.
#include "OfflineFixture.h"

#include "asset/main/OfflineEarnings.h"
#include "database/GoodsDataBase.h"
#include "database/StoreTestAccess.h"
#include "util/EquUtils.h"

namespace {
struct Earnings : OfflineFixture {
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
    void map(double id, double lv, double distance) {
        g.maps->put_map(json{{"local_id", id}, {"local_lv", lv}, {"local_distance", distance}});
    }
};
using Pairs = std::vector<std::pair<int64_t, int64_t>>;
}  // namespace

TEST_F(Earnings, MapRewardsStaminaChestsAndEssenceForAnHourAndAMinute) {
    map(2, 3, 500);
    g.platform.random.script({0, 1, 2, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});  // 18 chests, 3 mithril
    LoginGifs* b = open(3600);
    EXPECT_EQ(b->time_text(), "本次离线时长：1小时");
    EXPECT_EQ(b->exp_granted(), 37800);  // 2*3*floor(500/991*10) = 30 a minute, + 10 a second
    EXPECT_EQ(util::num(StoreTestAccess::role(*g.role), "gold"), 72000);
    EXPECT_EQ(b->info_text(), "  Exp +37.8K  绿宝石 +72K  ");
    EXPECT_EQ(util::num(StoreTestAccess::role(*g.role), "strength"), 200);  // 100 + 120 capped
    EXPECT_EQ(listed(*b), (Pairs{{4, 360}, {35, 36}, {23, 15}, {24, 3}}));
    EXPECT_EQ(held(4), 360);
    EXPECT_EQ(held(24), 3);
    EXPECT_EQ(b->items()[0].name, util::str(g.goods->getGoodsId(4), "name"));
    EXPECT_TRUE(b->note_visible());

    StoreTestAccess::role(*g.role)["strength"] = 250;
    StoreTestAccess::role(*g.role)["role_lv"] = 10;  // the hour above levelled the hero up
    { json b = g.bag->bag_data(); b["item_array"] = json::array(); g.bag->put_bag(b); }
    LoginGifs* m = open(59);
    EXPECT_EQ(m->time_text(), "本次离线时长：59秒");
    EXPECT_EQ(m->exp_granted(), 619);
    EXPECT_EQ(util::num(StoreTestAccess::role(*g.role), "strength"), 200);  // above the cap comes down
    EXPECT_EQ(listed(*m), (Pairs{{4, 3}}));                    // no chest, no essence
}

TEST_F(Earnings, CampProductionWithPartialSmeltingAndNoMap) {
    g.camp->create();
    json& build = StoreTestAccess::camp(*g.camp)["build"];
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
    std::vector<double> nines(18, 9);
    for (double v : nines) g.platform.random.script({v});
    LoginGifs* b = open(3600);
    EXPECT_FALSE(b->note_visible());
    EXPECT_EQ(b->exp_granted(), 64800);  // main city 1080 a minute, no map
    EXPECT_EQ(b->info_text(), "  Exp +64.8K  ");
    EXPECT_EQ(util::num(StoreTestAccess::role(*g.role), "gold"), 0);
    // 67 iron blocks wanted, ore for 25; the rest of the ore stays.
    EXPECT_EQ(listed(*b), (Pairs{{1, 25}, {3, 135}, {53, 43}, {35, 36}, {23, 18}}));
    const json& c = g.camp->camp_data()["build"]["矿洞"]["count"];
    EXPECT_EQ(util::whole(c[0]), 10800);
    EXPECT_EQ(util::whole(c[1]), 200);
    EXPECT_EQ(util::whole(c[2]), 6);  // (5 - 2) * 2 once
}

TEST_F(Earnings, TransferCrystalsDarkFragmentsAndHighLevels) {
    // A day away (S = 86400) on map 1 level 1 at 100 metres.
    //   map gold: 1 x 1 x W(100 x 0.2) = 20 a minute -> W(20 / 60 x 86400 + 10 x 86400) = 892800.
    //   map exp at level 10: W(100 / (1001 - 10) x 10) = 1 a minute -> 1440 + 864000 = 865440.
    //   map exp at level 1500: the level-1000 rate, W(100 / 1 x 1000) = 100000 a minute
    //     -> 100000 / 60 x 86400 + 864000 = 144864000.
    //   crystals after the transfer: x between 1440 x 0.03 and 2160 x 0.02, both 43.2 -> 43.
    //   dark fragments on dark map 2: q = W(2^0.36 / 2^0.3 + (10 / 0.3 x 2)^0.3) = W(4.5676) = 4
    //     -> W(86400 / 5 x 4 x 0.2) = 13824.
    struct Case {
        bool trans;
        double dark_max, dark_map, level;
        int64_t crystals, fragments;
        double exp;
        const char* info;
    };
    const Case cases[] = {
        {true, 1, 1, 10, 43, 0, 865440, "  Exp +865.4K  绿宝石 +892.8K  "},
        {false, 3, 2, 10, 0, 13824, 865440, "  Exp +865.4K  绿宝石 +892.8K  "},
        {false, 0, 0, 1500, 0, 0, 144864000, "  Exp +1.4亿  绿宝石 +892.8K  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SetUp();
        map(1, 1, 100);
        if (c.trans) StoreTestAccess::role(*g.role)["trans"] = 1;
        StoreTestAccess::role(*g.role)["dark_map_max"] = c.dark_max;
        StoreTestAccess::role(*g.role)["dark_map"] = c.dark_map;
        StoreTestAccess::role(*g.role)["role_lv"] = c.level;
        const double gold_before = util::num(StoreTestAccess::role(*g.role), "gold");
        LoginGifs* b = open(86400);
        EXPECT_EQ(held(72), c.crystals);
        EXPECT_EQ(held(54), c.fragments);
        EXPECT_EQ(b->exp_granted(), c.exp);
        EXPECT_EQ(util::num(StoreTestAccess::role(*g.role), "gold") - gold_before, 892800);
        EXPECT_EQ(b->info_text(), c.info);
        g.tree.step(1.0 / 60);
    }
}

TEST_F(Earnings, TheMainCityPaysExperienceOfflineAtLevelThousandAndAbove) {
    // The camp's main city at level 2 (count 10), no map record, an hour away (S = 3600):
    //   E = 10 x L^2 x 2 x (L / 250) + 1000 a minute, exp = W(E / 60 x 3600) = 60 x E.
    //   L = 1000: E = 80001000 -> 4800060000.  L = 1500: E = 270001000 -> 16200060000.
    //   garden level 1: W(3600 / 169) + W(720 x 0.03) = 21 + 21 = 42 insight stones; essence 36.
    struct Case {
        double level;
        double exp;
        const char* info;
    };
    for (const Case& c : {Case{1000, 4800060000.0, "  Exp +48亿  "}, Case{1500, 16200060000.0, "  Exp +162亿  "}}) {
        SCOPED_TRACE(c.level);
        SetUp();
        StoreTestAccess::role(*g.role)["role_lv"] = c.level;
        g.camp->create();
        StoreTestAccess::camp(*g.camp)["build"]["主城"]["lv"] = 2;
        LoginGifs* b = open(3600);
        EXPECT_FALSE(b->note_visible());
        EXPECT_EQ(b->exp_granted(), c.exp);
        EXPECT_EQ(b->info_text(), c.info);
        EXPECT_EQ(held(53), 42);
        EXPECT_EQ(held(35), 36);
        EXPECT_EQ(util::num(StoreTestAccess::role(*g.role), "gold"), 0);
        g.tree.step(1.0 / 60);
    }
}

TEST(OfflineChests, AnyTimeAwayDrawsLikeOneDrawPerStretch) {
    // Mithril chests among n, each one in 3 of 10: mean 0.3 n and variance 0.21 n per the rule of
    // one draw per 200 s. Checked on many seeded draws at a day, a thousand days and 10^9 days.
    for (const int64_t days : {int64_t(1), int64_t(1000), int64_t(1'000'000'000)}) {
        SCOPED_TRACE(days);
        const int64_t n = days * 86400 / 200;
        plat::Random r;
        r.seed(static_cast<uint64_t>(days) + 3);
        constexpr int kTrials = 4000;
        double sum = 0, sq = 0;
        for (int i = 0; i < kTrials; ++i) {
            const int64_t k = LoginGifs::mithril_chests(r, n);
            ASSERT_GE(k, 0);
            ASSERT_LE(k, n);
            sum += double(k);
            sq += double(k) * double(k);
        }
        const double mean = sum / kTrials, var = sq / kTrials - mean * mean;
        const double want_mean = 0.3 * double(n), want_var = 0.21 * double(n);
        // Five standard errors of the sample mean; the sample variance within 12 %.
        EXPECT_NEAR(mean, want_mean, 5 * std::sqrt(want_var / kTrials));
        EXPECT_NEAR(var / want_var, 1.0, 0.12);
    }
}

TEST_F(Earnings, AgesAwayAreGrantedAtOnceAndEveryChestCounted) {
    const int64_t S = int64_t(1'000'000'000) * 86400;  // 10^9 days
    map(1, 1, 100);
    LoginGifs* b = open(S);
    EXPECT_EQ(held(23) + held(24), S / 200);
    EXPECT_GT(held(24), 0);
    EXPECT_EQ(util::num(StoreTestAccess::role(*g.role), "strength"), 200);
    EXPECT_FALSE(b->items().empty());
}
