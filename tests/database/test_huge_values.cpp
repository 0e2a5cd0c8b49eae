// Absurd stored numbers (1e308, NaN, infinity, negatives) reaching the fight and the currency and
// goods operations: the fight keeps a bounded amount of work per frame, and every operation given
// such an amount refuses it with nothing changed and nothing saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "PlaySession.h"
#include "database/BagDataBase.h"
#include "database/StoreTestAccess.h"
#include "engine/AnimatedSprite.h"

using namespace testsupport;

namespace {

constexpr double kHuge = 1e308;

// The played hero's role record with every attribute and the soul trial attributes at 1e308.
void make_huge(const Played& p) {
    const fs::path file = table_file(p, "role_table");
    json r = *util::parse(read_raw(file));
    r["base_attr"] = json::array();
    r["role_attr"] = json::array();
    for (int i = 0; i < 10; ++i) {
        r["base_attr"].push_back(kHuge);
        r["role_attr"].push_back(kHuge);
    }
    for (const char* k : {"adv_atk", "adv_def", "adv_hp", "adv_speed"}) r["adv_attr"][k] = kHuge;
    // A book level or a mode out of its range makes the load refuse the record (then the copy
    // before it is used); attributes only need to be finite, so these reach the fight.
    for (auto& v : r["soul_trial"]["attr"]) v = kHuge;
    write_raw(file, util::dump(r));
    fs::remove(plat::bak_path(file));
}

}  // namespace

TEST(HugeValues, AHeroWith1e308AttributesFightsWithBoundedWorkPerFrame) {
    const Played p = play_a_hero("huge_fight");
    make_huge(p);
    Session s(p);
    ASSERT_TRUE(s.playing);
    size_t in_frame = 0, most_in_frame = 0, hits = 0, longest_text = 0;
    s.g->tree.set_trace([&](const std::string&, const std::string& m, eng::Node*, const eng::Args& a) {
        ++in_frame;
        if (m == "hurt") ++hits;
        for (const auto& v : a) longest_text = std::max(longest_text, eng::to_string(v).size());
    });
    for (int f = 0; f < 180 * 60; ++f) {
        in_frame = 0;
        s.app->frame();
        most_in_frame = std::max(most_in_frame, in_frame);
    }
    EXPECT_GT(hits, 1000u) << "the hero attacks at its capped rate";
    // Each crossed frame of the attack can deliver only a handful of calls.
    EXPECT_LT(most_in_frame, 20u * eng::AnimatedSprite::kMaxFramesPerTick);
    EXPECT_LT(longest_text, 4096u);
    EXPECT_EQ(util::num(StoreTestAccess::role(*s.g->role)["role_attr"][0]), kHuge);
}

TEST(HugeValues, CurrencyAndGoodsOperationsRefuseAbsurdAmounts) {
    HeroWorld w("huge_amounts");
    auto& role = *w.g->role;
    auto& bag = *w.g->bag;
    StoreTestAccess::role(role)["soul_trial"] = json{{"layer", 1}, {"max_layer", 1}, {"point", 5}, {"attr", json::array({0, 0, 0, 0, 0})},
                                        {"essence", 7}};
    role.get_soul_trial_data();  // its missing parts filled before the table of operations
    bag.put_bag(json{{"item_array", json::array({json::array({5, 3})})},
                     {"gems", json::array({json{{"id", 45}, {"lv", 1}, {"num", 2}}})},
                     {"max_size", 999},
                     {"role_id", w.id}});
    w.g->sqlite->open_save();
    ASSERT_TRUE(w.g->sqlite->save_all_for_role(w.id));
    w.g->sqlite->wait_idle();
    const std::string role_file = read_raw(w.file("role_table"));

    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Op {
        std::string what;
        std::function<bool()> run;  // the operation's own result (true for those that return nothing)
    };
    std::vector<Op> ops;
    for (double bad : {nan, inf, -inf, -1.0}) {
        const std::string n = util::number_text(bad);
        for (const char* cur : {"绿宝石", "红宝石"}) {
            ops.push_back({std::string("addGold ") + cur + " " + n, [&, bad, cur] { role.addGold(cur, bad); return true; }});
            ops.push_back({std::string("useGold ") + cur + " " + n, [&, bad, cur] { return role.useGold(cur, bad); }});
        }
        ops.push_back({"addExp " + n, [&, bad] { role.addExp(bad); return true; }});
        ops.push_back({"addAdvExp " + n, [&, bad] { role.addAdvExp(bad); return true; }});
        ops.push_back({"add_soul_trial_point " + n, [&, bad] { return role.add_soul_trial_point(bad); }});
        ops.push_back({"add_soul_trial_fragemt " + n, [&, bad] { return role.add_soul_trial_fragemt(bad); }});
        // A negative line of a spend list is skipped by rule; a count that is no number refuses it all.
        if (!std::isfinite(bad))
            ops.push_back({"use_from_array " + n,
                           [&, bad] { return bag.use_from_array(json::array({json::array({5, 1}), json::array({5, bad})})); }});
    }
    ops.push_back({"append_bag -2", [&] { bag.append_bag(5, -2); return true; }});
    ops.push_back({"append_bag overflow", [&] { bag.append_bag(5, std::numeric_limits<int64_t>::max()); return true; }});
    ops.push_back({"append_bag_gems -2", [&] { bag.append_bag_gems(45, 1, -2); return true; }});
    ops.push_back({"remove_in_gems_bag -2", [&] { return bag.remove_in_gems_bag(45, 1, -2); }});
    ops.push_back({"addGold to beyond 64 bits", [&] { role.addGold("绿宝石", 1e300); return true; }});
    ops.push_back({"add_soul_trial_point beyond 64 bits", [&] { return role.add_soul_trial_point(1.7e308); }});

    for (const auto& op : ops) {
        const json role_before = StoreTestAccess::role(role), bag_before = std::as_const(bag).bag_data();
        const uint64_t posts = w.g->sqlite->posts();
        const bool result = op.run();
        if (op.what.rfind("use", 0) == 0 || op.what.rfind("remove", 0) == 0 || op.what.rfind("add_soul", 0) == 0) {
            EXPECT_FALSE(result) << op.what;
        }
        EXPECT_EQ(StoreTestAccess::role(role), role_before) << op.what;
        EXPECT_EQ(std::as_const(bag).bag_data(), bag_before) << op.what;
        EXPECT_EQ(w.g->sqlite->posts(), posts) << op.what << ": nothing is saved";
    }
    w.g->sqlite->wait_idle();
    EXPECT_EQ(read_raw(w.file("role_table")), role_file);
    EXPECT_EQ(util::whole(StoreTestAccess::role(role), "gold"), 10000);

    // Fair amounts still work.
    EXPECT_TRUE(role.useGold("绿宝石", 100));
    EXPECT_EQ(util::num(StoreTestAccess::role(role), "gold"), 9900);
    bag.append_bag(5, 2);
    EXPECT_EQ(std::as_const(bag).bag_data()["item_array"][0], json::array({5, 5}));
}
