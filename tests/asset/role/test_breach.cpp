// Breakthrough: its refusals and what it trades.
#include "GrowthFixture.h"

#include "asset/main/Breach/Breach.h"

namespace {
struct Breakthrough : GrowthFixture {
    Breach* b = nullptr;
    void SetUp() override {
        GrowthFixture::SetUp();
        role()["role_lv"] = 200;
        b = open<Breach>();
        frame();
    }
};
}  // namespace

TEST_F(Breakthrough, RefusalsInOrderTakeNothing) {
    struct Case {
        double lv;
        json tp;
        int certificates;
        const char* toast;
    };
    // Each case breaks one condition while the other two hold, so the toast shows which check
    // refused. A null tp stands for a record without the field, as on a hero who has never broken
    // through.
    const Case cases[] = {
        {199, nullptr, 1, "等级不足200"},
        {200, 30, 1, "已达到最高突破次数"},
        {200, 29, 0, "请携带好协会突破证明再来突破"},
    };
    for (const Case& c : cases) {
        role()["role_lv"] = c.lv;
        if (c.tp.is_null()) role().erase("tp");
        else role()["tp"] = c.tp;
        // Clears what the previous case left, so that the bag holds exactly the number this case
        // asks for.
        g.bag->remove_bag_id(Breach::kCertificate);
        if (c.certificates) give(Breach::kCertificate, c.certificates);
        const json before = role();
        b->press_breach();
        EXPECT_EQ(last_toast(), c.toast);
        EXPECT_EQ(role(), before);
        EXPECT_EQ(held(Breach::kCertificate), c.certificates);
        EXPECT_FALSE(b->is_queued_for_deletion());
    }
}

TEST_F(Breakthrough, TradesTheLevelForBaseAttributesAndPoints) {
    EXPECT_EQ(b->count_text(), "");
    role()["role_exp"] = 1234;
    role()["attr_count"] = 7;
    role()["base_attr"] = json::array({5, 6, 7, 8, 9, 10, 0, 0, 0, 0});
    role()["role_attr"] = json::array({505, 6, 7, 8, 9, 10, 0, 0, 0, 0});  // 500 points allocated
    role()["skill_num"] = 1;
    give(Breach::kCertificate, 1);
    const uint64_t before = posts();
    b->press_breach();
    EXPECT_EQ(last_toast(), "突破成功");
    EXPECT_EQ(util::num(role(), "tp"), 1);
    EXPECT_EQ(b->count_text(), "突破次数:1");
    EXPECT_EQ(util::num(role(), "role_lv"), 1);
    EXPECT_EQ(util::num(role(), "role_exp"), 0);
    EXPECT_EQ(util::num(role(), "attr_count"), 0);
    // The first five values each gain 60, as in 5 + 60 = 65, although only the first had points
    // allocated; the other five stay as they were.
    EXPECT_EQ(role()["base_attr"], json::array({65, 66, 67, 68, 69, 10, 0, 0, 0, 0}));
    // The 500 allocated points are gone: the stored attributes start again from the raised base.
    EXPECT_EQ(role()["role_attr"], role()["base_attr"]);
    EXPECT_EQ(util::num(role(), "skill_num"), 3);
    EXPECT_EQ(held(Breach::kCertificate), 0);
    EXPECT_EQ(posts(), before + 1);
    EXPECT_TRUE(b->is_queued_for_deletion());
    // Reads the attributes held by the role store, not the array in the record checked above.
    EXPECT_EQ(g.role->role_attr[0], 65);  // the attributes were rebuilt
}

TEST_F(Breakthrough, TheThirtiethSucceedsAndTheNextIsRefused) {
    role()["tp"] = 29;
    give(Breach::kCertificate, 2);
    b->press_breach();
    EXPECT_EQ(util::num(role(), "tp"), 30);
    auto* again = open<Breach>();
    // The breakthrough put the level back to 1, so without this the level check would refuse first
    // and the limit would not be reached.
    role()["role_lv"] = 250;
    again->press_breach();
    EXPECT_EQ(last_toast(), "已达到最高突破次数");
    EXPECT_EQ(held(Breach::kCertificate), 1);
}

TEST_F(Breakthrough, ATalentPointOnlyBelowTenTalents) {
    const json nine = json::array({"a", "b", "c", "d", "e", "f", "g", "h", "i"});
    // Nine talents and no point leave room for one more, so 0 becomes 1. Nine talents and one
    // unspent point already make ten, so 1 stays 1.
    const std::pair<double, double> cases[] = {{0, 1}, {1, 1}};  // points before -> after
    for (auto [points, after] : cases) {
        // Set on each pass, because the breakthrough before it dropped the level to 1.
        role()["role_lv"] = 200;
        role()["talent_array"] = nine;
        role()["talent_num"] = points;
        give(Breach::kCertificate, 1);
        open<Breach>()->press_breach();
        EXPECT_EQ(last_toast(), "突破成功");
        EXPECT_EQ(util::num(role(), "talent_num"), after) << points;
    }
}
