// The legend book: its curve, the upgrade roll with the extra chance, and the book skills.
#include "GrowthFixture.h"

#include "asset/menu/BookScene.h"

namespace {
struct Book : GrowthFixture {
    BookScene* b = nullptr;
    void SetUp() override {
        GrowthFixture::SetUp();
        // Removed before the screen opens, so that a test can see the screen itself add the field
        // with the value 0.
        role().erase("book_prg");
        b = open<BookScene>(nullptr);
    }
    void set_lv(double lv) { role()["book"]["lv"] = lv; }
    // One attempt with the draw given and enough stones.
    void attempt(double draw) {
        // Gives exactly the price of one attempt at the current level, so a bag that held no
        // stones before is empty again afterwards, whether the roll succeeds or fails.
        give(BookScene::kStone, BookScene::stones_needed(b->book_lv()));
        // An attempt succeeds when this draw lies below the chance plus the extra chance, both in
        // percent.
        g.platform.random.script({draw});
        b->press_upgrade();
    }
};
}  // namespace

TEST(BookCurve, StonesChanceAndBonus) {
    EXPECT_EQ(BookScene::stones_needed(0), 5);
    EXPECT_EQ(BookScene::success_chance(0), 100);
    EXPECT_EQ(BookScene::attr_bonus(0), 0);
    EXPECT_EQ(BookScene::success_chance(400), 0.5);
    EXPECT_GT(BookScene::stones_needed(100), 5);
    EXPECT_GT(BookScene::attr_bonus(10), 0);
    const double c = BookScene::success_chance(10);
    EXPECT_LT(c, 100);
    // A value with two decimals becomes whole when multiplied by 100; the tolerance absorbs
    // floating-point error.
    EXPECT_NEAR(c * 100, std::round(c * 100), 1e-6);  // two decimals
}

TEST_F(Book, BuildAddsTheExtraChanceAndListsTheJobsBookSkills) {
    EXPECT_TRUE(role().contains("book_prg"));
    EXPECT_EQ(util::num(role(), "book_prg"), 0);
    EXPECT_FALSE(b->visible);
    // The book skills are listed under the job number as text, and the fixture's hero has job 0.
    EXPECT_EQ(b->items().size(), g.skills->all_book()["0"].size());
    EXPECT_EQ(b->level_text(), "传奇之书等级：Lv.0");
    EXPECT_EQ(b->attempt_text(), "领悟之石 * 5\n成功率：100% + 额外：0%");
    EXPECT_EQ(b->attr_text(), "0");
}

TEST_F(Book, UpgradeAtLevelZeroCostsFiveStones) {
    give(BookScene::kStone, 4);
    b->press_upgrade();
    EXPECT_EQ(last_toast(), "道具不足！");
    EXPECT_EQ(held(BookScene::kStone), 4);
    give(BookScene::kStone, 1);
    g.platform.random.script({99.9});
    b->press_upgrade();
    EXPECT_EQ(b->book_lv(), 1);
    EXPECT_EQ(held(BookScene::kStone), 0);
}

TEST_F(Book, FailuresFromLevel150RaiseTheExtraChanceUntilASuccess) {
    set_lv(400);
    // The draw of 99 is far above the 0.5 base chance plus any extra gathered here, so all twenty
    // attempts fail. Together they add 2.0, or 0.1 each on average.
    for (int i = 0; i < 20; ++i) attempt(99);
    EXPECT_EQ(last_toast(), "升级失败！");
    EXPECT_EQ(util::num(role(), "book_prg"), 2.0);
    EXPECT_EQ(held(BookScene::kStone), 0);  // stones go on failure too
    EXPECT_EQ(b->book_lv(), 400);
    // Without the extra chance 2.4 would fail against 0.5, so this success shows that the extra is
    // counted in the roll. It is then cleared.
    attempt(2.4);  // below 0.5 + 2.0
    EXPECT_EQ(b->book_lv(), 401);
    EXPECT_EQ(util::num(role(), "book_prg"), 0);
}

TEST_F(Book, AFailureBelowLevel150LeavesTheExtraChance) {
    set_lv(149);
    role()["book_prg"] = 0.3;
    // Makes sure that a draw of 99.99 really is a failure at this level; otherwise the checks
    // below would test a success.
    ASSERT_LT(BookScene::success_chance(149) + 0.3, 99.99);
    attempt(99.99);
    EXPECT_EQ(last_toast(), "升级失败！");
    EXPECT_EQ(b->book_lv(), 149);
    EXPECT_EQ(util::num(role(), "book_prg"), 0.3);
}

TEST_F(Book, TheCapIsLevel5000) {
    set_lv(4999);
    attempt(0);
    EXPECT_EQ(b->book_lv(), 5000);
    give(BookScene::kStone, 1000000);
    // The cap is checked before anything is paid, so the million stones stay in the bag.
    b->press_upgrade();
    EXPECT_EQ(last_toast(), "当前传奇之书等级已达上限");
    EXPECT_EQ(held(BookScene::kStone), 1000000);
}

TEST_F(Book, HidingTheMenuAppliesTheBook) {
    const double power = g.role->role_attr[0];
    set_lv(10);
    b->_on_show();
    frame();
    EXPECT_TRUE(b->visible);
    // The new level does not reach the attributes while the menu is open; they change once the
    // closing animation has finished and the menu is hidden.
    EXPECT_EQ(g.role->role_attr[0], power);
    b->_on_show();  // plays backwards, then hides
    EXPECT_TRUE(b->closing());
    seconds(BookScene::kAnimSeconds + 0.05);
    EXPECT_FALSE(b->visible);
    EXPECT_EQ(g.role->role_attr[0], power + static_cast<double>(BookScene::attr_bonus(10)));
}

TEST_F(Book, BookSkillsNeedTheLevelAndTheGoods) {
    ASSERT_FALSE(b->items().empty());
    BookSkillItem& it = *b->items()[0];
    const json& entry = g.skills->all_book()["0"][0];
    const double need = util::num(entry, "lv");
    set_lv(need - 1);
    it.press_learn();
    EXPECT_EQ(last_toast(), "传奇之书等级不足");
    set_lv(need);
    it.press_learn();
    EXPECT_EQ(last_toast(), "道具不足！");
    for (const json& p : entry["goods"]) give(util::whole(p[0]), util::whole(p[1]));
    // Taken after the goods are handed out, so the difference counts only the save made by
    // learning.
    const uint64_t before = posts();
    it.press_learn();
    EXPECT_EQ(last_toast(), "已领悟：" + it.name());
    EXPECT_TRUE(g.role->hasBookSkill(it.name()));
    EXPECT_TRUE(it.held());
    EXPECT_EQ(it.button_text(), "已领悟");
    EXPECT_EQ(posts(), before + 1);
    // The goods are spent by now, yet the toast speaks of the known skill, so that check comes
    // before the one for goods.
    it.press_learn();
    EXPECT_EQ(last_toast(), "已领悟该技能");
}
