// One reading of reward dictionaries for every road that pays one, on the real stores.
#include <gtest/gtest.h>

#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/Reward.h"
#include "database/RoleDataBase.h"
#include "database/StoreTestAccess.h"
#include "database/StoresFixture.h"

namespace {

using stores_test::json;

// Each test starts with a fixture hero and an empty bag, so goods counted at the end come from the
// rewards that the test paid.
class RewardTest : public stores_test::StoresTest {
protected:
    void SetUp() override {
        StoresTest::SetUp();
        hero();
        empty_bag();
    }
    // What a dictionary grants, as "key: kind amount [id]" per grant.
    std::vector<std::string> granted(const json& reward, reward::Amounts a = reward::Amounts::as_given) {
        std::vector<std::string> out;
        for (const auto& line : reward::read(reward, reward::catalogue_of(*g->goods), a)) {
            // A key that grants nothing still prints a line, such as "gold: -". Without it the
            // expected lists could not tell a key read in its place from one that was dropped.
            if (line.grants.empty()) out.push_back(line.key + ": -");
            for (const auto& gr : line.grants) {
                // The kind is printed as its number, so the expected strings depend on the order
                // of the Kind values: 0 for exp up to 5 for goods.
                std::string s = line.key + ": " + std::to_string(static_cast<int>(gr.kind)) + " " + util::number_text(gr.amount);
                if (gr.kind == reward::Kind::goods) s += " " + std::to_string(gr.goods_id) + " " + util::str(gr.goods, "name");
                out.push_back(s);
            }
        }
        return out;
    }
};

TEST_F(RewardTest, EveryKeyIsReadInOrderAndBadAmountsGrantNothing) {
    using S = std::vector<std::string>;
    // In the goods row three of eight pairs survive: [22, 5], the pair given by name, and [6,
    // 2.7], whose count is cut to 2 even under as_given. An unknown id or name, a negative or huge
    // count and a pair without a count drop out without costing the others. Under whole, 0.5
    // becomes a grant of 0, which is not the same as the "-" of a refused amount.
    struct Row {
        const char* what;
        json reward;
        reward::Amounts amounts;
        S expect;
    } rows[] = {
        {"all amount keys", json::parse(R"({"exp": 5, "gold": 6, "dims": 7, "adv": 8, "skill": 2})"),
         reward::Amounts::as_given, {"exp: 0 5", "gold: 1 6", "dims: 2 7", "adv: 3 8", "skill: 4 2"}},
        {"bad amounts and unknown keys keep their place",
         json::parse(R"({"gold": -1, "exp": "9", "x": 1, "adv": null})"), reward::Amounts::as_given,
         {"gold: -", "exp: -", "x: -", "adv: -"}},
        {"as given or whole", json::parse(R"({"exp": 9.9})"), reward::Amounts::as_given, {"exp: 0 9.9"}},
        {"whole part", json::parse(R"({"exp": 9.9, "gold": 0.5})"), reward::Amounts::whole, {"exp: 0 9", "gold: 1 0"}},
        {"goods by id or by name, unknown and bad pairs left out",
         json::parse(R"({"goods": [[22, 5], ["黑石宝箱", 2], [999, 1], ["无此物", 1], [22, -1], [22], [23, 1e300], [6, 2.7]]})"),
         reward::Amounts::as_given, {"goods: 5 5 22 强化石", "goods: 5 2 23 黑石宝箱", "goods: 5 2 6 中等晶石"}},
        {"not a dictionary", json::array({1, 2}), reward::Amounts::as_given, {}},
    };
    for (const auto& r : rows) EXPECT_EQ(granted(r.reward, r.amounts), r.expect) << r.what;
}

TEST_F(RewardTest, GrantPaysTheRoleAndTheBagThroughTheirOperations) {
    // Goods 22 comes once by name and once by id, and both must land on the same goods: 2 + 1 = 3
    // held.
    for (const auto& line : reward::read(json::parse(R"({"exp": 1, "gold": 30, "dims": 4, "adv": 2, "skill": 3,
                                                        "goods": [["强化石", 2], [22, 1]]})"),
                                         reward::catalogue_of(*g->goods)))
        for (const auto& gr : line.grants) reward::grant(*g->role, *g->bag, gr);
    const json& r = StoreTestAccess::role(*g->role);
    EXPECT_EQ(util::num(r, "gold"), 30);
    EXPECT_EQ(util::num(r, "dims"), 4);
    EXPECT_EQ(util::num(r, "skill_num"), 3);
    EXPECT_EQ(util::num(r, "role_exp"), 1);
    EXPECT_EQ(util::num(r["adv_attr"], "adv_exp"), 2);
    EXPECT_EQ(held(22), 3);
}

TEST_F(RewardTest, SkillPointsAreSpentOneAtATimeAndNeverBelowZero) {
    g->role->add_skill_points(2);
    // A negative or NaN amount leaves the count at 2; it is neither subtracted nor clamped to 0.
    g->role->add_skill_points(-5);   // refused
    g->role->add_skill_points(std::nan(""));
    EXPECT_EQ(util::num(StoreTestAccess::role(*g->role), "skill_num"), 2);
    EXPECT_TRUE(g->role->spend_skill_point());
    EXPECT_TRUE(g->role->spend_skill_point());
    EXPECT_FALSE(g->role->spend_skill_point());
    EXPECT_EQ(util::num(StoreTestAccess::role(*g->role), "skill_num"), 0);
}

}  // namespace
