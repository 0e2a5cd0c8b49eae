// The talent screen: the grids, learning with its refusals and the double-press reset.
#include "GrowthFixture.h"

#include "asset/role/role_skill/Talent.h"

namespace {
// Opens the talent screen and drives it as a player would: an icon selects an entry and shows its
// panel, then learn acts on that entry. The screen and the tests share the hero record, where
// talent_array holds the learned names, talent_num the free points and role_lv the level. Reset
// needs two presses within a short time, so those tests use seconds() to let the window run out.
struct TalentScreen : GrowthFixture {
    Talent* t = nullptr;
    void SetUp() override {
        GrowthFixture::SetUp();
        t = open<Talent>();
    }
    // The first catalogue entry whose level is above 1: {list, index}.
    std::pair<int, int> gated() const {
        for (size_t l = 0; l < t->lists().size(); ++l)
            for (size_t i = 0; i < t->lists()[l].size(); ++i)
                if (util::num(t->lists()[l][i], "lv") > 1) return {static_cast<int>(l), static_cast<int>(i)};
        // No entry above level 1 was found; the caller must check for this before using the pair
        // as indexes.
        return {-1, -1};
    }
    std::string name_at(int l, int i) const { return util::str(t->lists()[l][i], "name"); }
};
}  // namespace

TEST_F(TalentScreen, OpensOnTheThreeListsWithThePointsLabel) {
    ASSERT_EQ(t->lists().size(), 3u);
    EXPECT_EQ(t->points_text(), "可用天赋点：1");
    EXPECT_FALSE(t->info_visible());
    EXPECT_FALSE(t->learned(name_at(0, 0)));
}

TEST_F(TalentScreen, AnIconShowsItsInfoPanelAndThePanelHidesIt) {
    t->press_icon(0, 0);
    ASSERT_TRUE(t->info_visible());
    EXPECT_EQ(t->name_text(), name_at(0, 0));
    EXPECT_EQ(t->info_text(), util::str(t->lists()[0][0], "info"));
    EXPECT_EQ(t->lv_text(), "学习等级：" + util::number_text(util::num(t->lists()[0][0], "lv")));
    EXPECT_EQ(t->learn_text(), "学习");
    t->press_info_panel();
    EXPECT_FALSE(t->info_visible());
    // The panel was just closed, so it is opened again to show that a press on the screen's own
    // panel hides it as well.
    t->press_icon(1, 0);
    t->press_panel();
    EXPECT_FALSE(t->info_visible());
    t->press_backdrop();
    EXPECT_TRUE(t->is_queued_for_deletion());
}

TEST_F(TalentScreen, LearningSpendsAPointAndSaves) {
    const uint64_t before = posts();
    t->press_icon(0, 0);
    t->press_learn();
    const std::string name = name_at(0, 0);
    EXPECT_EQ(last_toast(), "已学习天赋 " + name);
    EXPECT_EQ(role()["talent_array"], json::array({name}));
    EXPECT_EQ(util::num(role(), "talent_num"), 0);
    EXPECT_EQ(t->points_text(), "可用天赋点：0");
    EXPECT_FALSE(t->info_visible());
    // The spent point and the new talent go out together in one post.
    EXPECT_EQ(posts(), before + 1);
    t->press_icon(0, 0);
    EXPECT_EQ(t->learn_text(), "已学习");
}

TEST_F(TalentScreen, RefusalsComeInOrderAndChangeNothing) {
    auto [l, i] = gated();
    ASSERT_GE(l, 0);
    const double need = util::num(t->lists()[l][i], "lv");
    struct Case {
        bool learned;
        double points, lv;
        const char* toast;
    };
    // Each case also breaks the rules after its own, so the toast shows which check comes first.
    // The first is learned with 0 points at level 1, the second has 0 points at level 1, and the
    // third has a point but is one level short.
    const Case cases[] = {
        {true, 0, 1, "已学习过此天赋！"},
        {false, 0, 1, "天赋点不足！"},
        {false, 1, need - 1, "等级不足无法学习！"},
    };
    for (const Case& c : cases) {
        role()["talent_array"] = c.learned ? json::array({name_at(l, i)}) : json::array();
        role()["talent_num"] = c.points;
        role()["role_lv"] = c.lv;
        // A full copy of the record, so a change to any field by a refused press is caught.
        const json before = role();
        t->press_icon(l, i);
        t->press_learn();
        EXPECT_EQ(last_toast(), c.toast);
        EXPECT_EQ(role(), before) << c.toast;
    }
    // The last case left one point, no talents and the entry still selected, so raising the level
    // is enough. Equal levels pass.
    role()["role_lv"] = need;  // exactly the entry's level
    t->press_learn();
    EXPECT_EQ(last_toast(), "已学习天赋 " + name_at(l, i));
}

TEST_F(TalentScreen, LearningLeavesTheCombatAttributesUntilTheNextRebuild) {
    // Copies the number, since the attributes behind the pointer are expected to change after
    // refresh().
    const double atk = g.role->role_atk_attr->atk;
    role()["talent_array"] = json::array();
    t->press_icon(0, 0);  // "初级剑技" in the shipped catalogue
    ASSERT_EQ(t->name_text(), "初级剑技");
    t->press_learn();
    EXPECT_EQ(g.role->role_atk_attr->atk, atk);
    g.role->refresh();
    EXPECT_GT(g.role->role_atk_attr->atk, atk);
}

TEST_F(TalentScreen, ResetRunsOnTheSecondQuickPressOnly) {
    role()["talent_array"] = json::array({"战意", "血雾"});
    // One free point plus one for each of the two forgotten talents gives the 3 expected below.
    role()["talent_num"] = 1;
    // Two potions are given so that a second reset would show: 1 must be left, not 0.
    give(Talent::kResetPotion, 2);
    t->press_icon(0, 0);
    const uint64_t before = posts();
    t->press_reset();
    // The first press only starts the count and leaves the talents alone.
    EXPECT_EQ(role()["talent_array"].size(), 2u);
    t->press_reset();
    t->press_reset();  // a third quick press does not reset again
    EXPECT_EQ(last_toast(), "已重置天赋");
    EXPECT_EQ(role()["talent_array"], json::array());
    EXPECT_EQ(util::num(role(), "talent_num"), 3);
    EXPECT_EQ(held(Talent::kResetPotion), 1);
    EXPECT_FALSE(t->info_visible());
    EXPECT_EQ(posts(), before + 1);
    seconds(0.35);
    // Once the window has passed the count is back at 0, so a later press starts a new pair.
    EXPECT_EQ(t->reset_presses(), 0);
}

TEST_F(TalentScreen, PressesFurtherApartThanTheWindowDoNotReset) {
    role()["talent_array"] = json::array({"战意"});
    give(Talent::kResetPotion, 1);
    t->press_reset();
    // Waits past the window, so the next press counts as a first one.
    seconds(0.35);
    t->press_reset();
    EXPECT_EQ(role()["talent_array"].size(), 1u);
    EXPECT_EQ(held(Talent::kResetPotion), 1);
}

TEST_F(TalentScreen, ResetWithoutPotionOrWithoutTalents) {
    role()["talent_array"] = json::array();
    give(Talent::kResetPotion, 1);
    const size_t n = toasts();
    t->press_reset();
    t->press_reset();
    EXPECT_EQ(toasts(), n);  // nothing learned: no toast, no potion taken
    EXPECT_EQ(held(Talent::kResetPotion), 1);

    // Lets the earlier presses expire, so that the two below form a pair of their own.
    seconds(0.35);
    // Uses up the only potion, leaving a hero with a talent to forget but nothing to pay with.
    g.bag->use_from_id(Talent::kResetPotion, 1);
    role()["talent_array"] = json::array({"战意"});
    t->press_reset();
    t->press_reset();
    EXPECT_EQ(last_toast(), "需要天赋重置药水*1");
    EXPECT_EQ(role()["talent_array"].size(), 1u);
}
