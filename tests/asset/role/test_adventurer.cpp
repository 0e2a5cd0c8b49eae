// The adventurer rank panel.
#include "GrowthFixture.h"

#include "asset/script/adventurer/AdventurerLV.h"
#include "database/Groups.h"
#include "util/Utils.h"

namespace {
struct Adventurer : GrowthFixture {
    AdventurerLV* p = nullptr;
    void SetUp() override {
        GrowthFixture::SetUp();
        // The panel is built before a test edits the record, so each test calls _show() to have
        // the new values drawn.
        p = open<AdventurerLV>();
    }
};
}  // namespace

TEST_F(Adventurer, StartsHiddenAndShowsTheRankWithItsBonuses) {
    EXPECT_FALSE(p->visible);
    EXPECT_TRUE(p->is_in_group("role_data"));
    role()["adv_attr"] = json{{"adv_lv", 1}, {"adv_exp", 76}, {"adv_grade", 1}, {"adv_atk", 10},
                              {"adv_def", 5}, {"adv_hp", 100}, {"adv_speed", 5}};
    p->_show();
    EXPECT_TRUE(p->visible);
    EXPECT_EQ(p->rank_name(), "黑铁级冒险者");
    EXPECT_EQ(p->img(), "textrue/UI/lv1.png");
    EXPECT_EQ(p->atk_text(), "攻击 + 10");
    EXPECT_EQ(p->hp_text(), "血量 + 100");
    EXPECT_EQ(p->def_text(), "护甲 + 5");
    EXPECT_EQ(p->speed_text(), "速度 + 5");
    EXPECT_EQ(p->grade_text(), "阶段 ： 一阶");
    // Rank 1 at grade 1 needs 152 experience, so 76 fills half of the bar.
    EXPECT_EQ(p->bar_max(), 152);
    EXPECT_EQ(p->bar_value(), 76);
    p->press_backdrop();
    EXPECT_FALSE(p->visible);
}

// The name and the bar go on to rank 7 while the picture stops at lv6.png, so the image number
// must not be taken from adv_lv unchecked.
TEST_F(Adventurer, RankSevenShowsTheRankSixImage) {
    role()["adv_attr"]["adv_lv"] = 7;
    role()["adv_attr"]["adv_grade"] = 10;
    p->_show();
    EXPECT_EQ(p->rank_name(), "传说级冒险者");
    EXPECT_EQ(p->img(), "textrue/UI/lv6.png");
    EXPECT_EQ(p->grade_text(), "阶段 ： 十阶");
    EXPECT_EQ(p->bar_max(), 1712453);
}

TEST_F(Adventurer, RoleDataUpdatesRedrawIt) {
    p->_show();
    role()["adv_attr"]["adv_exp"] = 100;
    role()["adv_attr"]["adv_grade"] = 3;
    // Changing the record does not redraw an open panel; the broadcast does, reaching it through
    // the role_data group. Only the grade was changed, so the new maximum is that of rank 1, grade
    // 3.
    g.broadcast(groups::role_data::roleDataUpdate);
    frame();
    EXPECT_EQ(p->bar_value(), 100);
    EXPECT_EQ(p->grade_text(), "阶段 ： 三阶");
    EXPECT_EQ(p->bar_max(), RoleDataBase::get_adv_lv_exp(1, 3));
}
