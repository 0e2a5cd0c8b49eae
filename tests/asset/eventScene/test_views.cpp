// Every view draws through the UI host without a window, in its main states.
#include "EventsFixture.h"

#include "asset/YsAsset/Skill/YsSpecialization.h"
#include "asset/YsAsset/YsDataBase.h"
#include "asset/YsAsset/card/SkillCard.h"
#include "asset/YsAsset/gif/YsGif.h"
#include "asset/eventScene/EventShop.h"
#include "asset/eventScene/WorkEventScene.h"
#include "asset/eventScene/WorkEvents.h"
#include "asset/menu/AdGif.h"
#include "asset/menu/HangupSetting.h"
#include "game/HeadlessUi.h"

using namespace events;

// Draws the whole scene tree as text. The UI is made after the base set-up because it needs the
// tree, and it is released only after the base has been taken down.
struct ViewsTest : EventsFixture {
    std::unique_ptr<HeadlessUi> ui;
    void SetUp() override {
        EventsFixture::SetUp();
        ui = std::make_unique<HeadlessUi>(g.tree);
    }
    void TearDown() override {
        EventsFixture::TearDown();
        ui.reset();
    }
    // Each round draws and then steps one frame. What a frame changes is therefore seen by the
    // next draw only, which is why two rounds are the default.
    void draw(int n = 2) {
        for (int i = 0; i < n; ++i) {
            ui->draw();
            frame();
        }
    }
};

// Opens the screens one after another and leaves them open, so that the last checks can look for
// all their titles in a single drawing. The text is that of the latest draw and does not pile up,
// so a missing part really is gone from view.
TEST_F(ViewsTest, EventScenesAndMenusDraw) {
    attrs::CombatAttr a;
    g.role->role_atk_attr = a;
    role()["gold"] = 1e9;
    // Goods 5 are the crystals that the material list shows below with their count of 100.
    g.bag->append_bag(5, 100);
    auto shows = [&](const char* part) { return ui->shows(part); };
    auto* forge = in_dialog(std::make_unique<WorkEventScene>(g), nullptr, "野外锻造所");
    draw();
    EXPECT_TRUE(shows("花费：1000绿宝石\n[ 开始锻造 ]")) << ui->text;
    EXPECT_FALSE(shows("选择材料"));
    forge->press_slot(0);
    draw();
    EXPECT_TRUE(shows("选择材料（第1格）\n[ 劣等晶石 x100 ]")) << ui->text;
    forge->press_bag_goods(0);
    draw();
    EXPECT_TRUE(shows("[ 劣等晶石 ]\n[ 取消 ]")) << ui->text;
    EXPECT_FALSE(shows("选择材料")) << "the material list closes on a choice";
    auto* traveller = in_dialog(std::make_unique<TempEventScene>(g), nullptr, "神秘旅行者");
    draw();
    EXPECT_TRUE(shows("一位神秘的旅行者向你展示了他的收藏品。\n[ 查看收藏品 ]")) << ui->text;
    traveller->press_shop();
    draw();
    EXPECT_TRUE(shows("神秘旅行者的收藏品")) << ui->text;
    EXPECT_FALSE(shows("[ 已出售 ]"));
    under_main<BuyEvent>()->items()[0].press_buy();
    draw();
    EXPECT_TRUE(shows("[ 已出售 ]")) << ui->text;
    EXPECT_TRUE(shows("获得物品")) << "the bought goods are shown";
    auto* doing = in_dialog(std::make_unique<DoingEventScene>(g));
    doing->reload(json{{"card_name", "打工赚钱"}, {"card_count", {10, 5}}, {"card_json", {{"card_dims", {1, 2}}}}});
    auto* mining = in_dialog(std::make_unique<MiningEventScene>(g));
    mining->reload(json{{"card_name", "野外开采"}, {"card_count", {1, 2}}, {"card_json", {{"count", 10}}}});
    draw();
    EXPECT_TRUE(shows("打工赚钱\n还剩时间：5s")) << ui->text;
    EXPECT_TRUE(shows("铁块 0 金块 0 木材 0 石块 0")) << ui->text;
    // 90 frames are 1.5 seconds, enough for rewards and digs to be drawn. Both events last 5
    // seconds, or 300 frames, and about 200 are used up to the end. Some hundred more frames here
    // or below would end them and take their titles off the screen.
    draw(90);
    main->add_child(std::make_unique<AssociationEvent>(*sh));
    main->add_child(std::make_unique<AdGif>(*sh));
    auto* h = static_cast<HangupSetting*>(main->add_child(std::make_unique<HangupSetting>(*sh)));
    draw();
    EXPECT_TRUE(shows("欢迎来到冒险者协会，冒险者！")) << ui->text;
    EXPECT_TRUE(shows("每日广告上限: 10/10")) << ui->text;
    EXPECT_TRUE(shows("自动出售以下品质的装备（获得1000绿宝石）")) << ui->text;
    // The label that folds a list appears only while a list is open, so it is absent until a list
    // button is pressed.
    EXPECT_FALSE(shows("[ 收起 ]"));
    h->press_card_list();
    draw();
    // Opening the set list closes the card list, so each is drawn in its own turn.
    h->press_set_list();
    draw();
    EXPECT_TRUE(shows("[x] 熔岩套-恶魔之眼")) << ui->text;
    EXPECT_TRUE(shows("[ 收起 ]")) << ui->text;
    main->add_child(std::make_unique<YsGif>(g));
    main->add_child(std::make_unique<YsSpecialization>(g));
    draw();
    EXPECT_TRUE(shows("元素秘境第5层奖励\n元素秘境达到第5层可领取")) << ui->text;
    EXPECT_TRUE(shows("勇者·火之专精")) << ui->text;
    // A local store with one skill at level 1, so the hand has a card to show. It must outlive the
    // hand that is given it.
    YsDataBase ys;
    ys.ys_skill = json{{"火球", {{"name", "火球"}, {"info", "{}"}, {"json_array", {1}}}}};
    ys.role_ys_skill = json{{"火球", {{"lv", 1}}}};
    auto* hand = main->make_child<YsSkillCard>(g, ys);
    draw();
    hand->loadSkill();
    draw(30);
    // The card is pressed after the hand has been loaded and drawn for half a second; the longer
    // draws around the press cover the cards in motion.
    hand->cards()[0]->press();
    draw(40);
    hand->closeSkill();
    draw(30);
    hand->queue_free();  // it holds the element values of this test
    // The queued deletion is carried out by a frame, so one must pass before the local store goes
    // out of scope.
    draw(1);
    // Every screen opened above is still on show, none drew an empty window; an event's dialog is
    // titled with its card, never with the name of the scene inside it.
    for (const char* inner : {"WorkEventScene", "TempEventScene", "DoingEventScene", "MiningEventScene"})
        EXPECT_FALSE(shows(inner)) << inner;
    for (const char* title : {"野外锻造所", "神秘旅行者", "神秘旅行者的收藏品", "冒险者协会", "每日奖励", "挂机设置",
                              "元素秘境奖励", "元素专精"})
        EXPECT_TRUE(shows(title)) << title;
}
