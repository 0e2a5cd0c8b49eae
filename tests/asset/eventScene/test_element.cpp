// Element gifts and specializations: claims by the highest domain layer, learning with its cost
// and its immediate write.
#include "EventsFixture.h"

#include "asset/YsAsset/Skill/YsSpecialization.h"
#include "asset/YsAsset/gif/YsGif.h"
#include "database/GoodsDataBase.h"

// Opens the gift and specialization screens under the main scene, presses the buttons of their
// rows and checks the hero record, the bag and the toasts. The rows read the hero record at the
// moment of the press, so a test can raise the layer or the money while the screen stays open.
// Each test ends by reopening its screen to see the rows rebuilt from the record.
struct ElementTest : EventsFixture {
    template <class T>
    T* open() {
        auto* s = static_cast<T*>(main->add_child(std::make_unique<T>(g)));
        frame();
        return s;
    }
    void layer(double max) { role()["ys_lv"] = json{{"max", max}}; }
};

TEST_F(ElementTest, AGiftIsClaimedOnceFromItsLayer) {
    role()["ys_task"] = json::array();
    layer(9);
    auto* gif = open<YsGif>();
    ASSERT_GE(gif->rows().size(), 2u);
    YsGifItem& ten = gif->rows()[1];  // layer 10: goods 6 ×20 and goods 35 ×100
    EXPECT_EQ(ten.name(), "元素秘境第10层奖励");
    const std::string n6 = util::str(g.goods->getGoodsId(6), "name"), n35 = util::str(g.goods->getGoodsId(35), "name");
    EXPECT_EQ(ten.text(), "元素秘境达到第10层可领取\n 奖励：" + n6 + " + 20" + n35 + " + 100");
    // The button is enabled at layer 9 although the row needs 10: the layer is checked on the
    // press, and only a claim disables the button.
    EXPECT_TRUE(ten.claim_enabled());
    ten.press_claim();
    EXPECT_EQ(last_toast(), YsGifItem::kRefused);
    EXPECT_EQ(held(6), 0);

    layer(10);
    const auto posts = g.sqlite->posts();
    ten.press_claim();
    EXPECT_EQ(last_toast(), YsGifItem::kDone);
    EXPECT_EQ(held(6), 20);
    EXPECT_EQ(held(35), 100);
    EXPECT_EQ(role()["ys_task"], json::array({"元素秘境第10层奖励"}));
    EXPECT_FALSE(ten.claim_enabled());
    EXPECT_GT(g.sqlite->posts(), posts);
    // The row's name is now in ys_task, so a press that gets past the disabled button is still
    // refused and goods 6 stays at 20.
    ten.press_claim();
    EXPECT_EQ(last_toast(), YsGifItem::kRefused);
    EXPECT_EQ(held(6), 20);
    frame();
    EXPECT_GE(bag_views->count("bagDataUpdate"), 1u);

    gif->press_close();
    frame();
    gif = open<YsGif>();
    EXPECT_FALSE(gif->rows()[1].claim_enabled());
    EXPECT_TRUE(gif->rows()[0].claim_enabled());
}

TEST_F(ElementTest, SpecializationsOfTheJobAreLearnedOnceForTheirCost) {
    role()["role_job"] = 0;
    role()["ys_sz"] = json::array();
    layer(4);
    int reloads = 0;
    auto* sz = static_cast<YsSpecialization*>(main->add_child(std::make_unique<YsSpecialization>(g)));
    // The callback is set before the first frame, which is why this screen is not made through
    // open().
    sz->reloadRoleAttr = [&reloads] { ++reloads; };
    frame();
    ASSERT_EQ(sz->rows().size(), 5u);
    YsSzItem& fire = sz->rows()[0];
    EXPECT_EQ(fire.name(), "勇者·火之专精");
    EXPECT_EQ(fire.text(), "提高火元素攻击与抗性\n学习要求：领域层数：5层\n学习花费：\n   绿宝石：100000\n   红宝石：50");
    fire.press_learn();
    EXPECT_EQ(last_toast(), YsSzItem::kLayer);
    layer(5);
    role()["gold"] = 100000;
    // Gold is exactly enough and dims is one short of 50; both are checked before either is spent,
    // so the gold must stay whole.
    role()["dims"] = 49;
    fire.press_learn();
    EXPECT_EQ(last_toast(), YsSzItem::kPoor);
    EXPECT_EQ(util::num(role(), "gold"), 100000);

    // A hero with a folder: the record is written at once.
    fs::create_directories(dir.path / shell::hero_folder(1));
    g.settings->set_role(1);
    role()["dims"] = 50;
    fire.press_learn();
    EXPECT_EQ(last_toast(), "已学习专精技能：勇者·火之专精");
    EXPECT_EQ(util::num(role(), "gold"), 0);
    EXPECT_EQ(util::num(role(), "dims"), 0);
    EXPECT_EQ(role()["ys_sz"], json::array({"勇者·火之专精"}));
    EXPECT_EQ(reloads, 1);
    // No frame runs between the press and this read, so the record can only be there if learning
    // wrote it directly.
    json disk = g.sqlite->LoadData("role_table", 1);
    ASSERT_TRUE(disk.is_object());
    EXPECT_EQ(disk["ys_sz"], json::array({"勇者·火之专精"}));
    EXPECT_EQ(fire.name(), "勇者·火之专精");  // drawn once
    fire.press_learn();
    EXPECT_EQ(last_toast(), YsSzItem::kLearned);
    sz->press_close();
    frame();
    sz = open<YsSpecialization>();
    EXPECT_EQ(sz->rows()[0].name(), "勇者·火之专精 已学习");
}
