// Every growth screen draws through one ImGui frame without a window, in its busiest state.
#include "GrowthFixture.h"

#include <imgui.h>

#include "asset/main/Breach/Breach.h"
#include "asset/main/SkillLean/SkillLean.h"
#include "asset/menu/BookScene.h"
#include "asset/role/hq/HqScript.h"
#include "asset/role/role_skill/Talent.h"
#include "asset/script/adventurer/AdventurerLV.h"
#include "engine/UiInput.h"
#include "game/HeadlessUi.h"

namespace {
// Opens growth screens on the fixture's node tree, draws them with a headless ImGui and searches
// the drawn text, so a screen with the right state but a wrong display is caught. One test walks
// through the screens in turn, putting each into a state with much to show and removing it before
// the next. The other works through taps on drawn items instead of press methods, which also
// proves that the items can be reached.
struct GrowthViews : GrowthFixture {
    std::unique_ptr<HeadlessUi> ui;
    void SetUp() override {
        GrowthFixture::SetUp();
        ui = std::make_unique<HeadlessUi>(g.tree, shell_res_root());
    }
    // The renderer is released after the base teardown, not before it, so it is still there while
    // the fixture is taken apart.
    void TearDown() override {
        GrowthFixture::TearDown();
        ui.reset();
    }
    void draw() {
        // Drawn twice because ImGui sizes windows that fit their content from the frame before;
        // the second pass has the settled layout.
        for (int i = 0; i < 2; ++i) ui->draw();
    }
};
}  // namespace

TEST_F(GrowthViews, EveryScreenDraws) {
    // Owned before any screen opens: the artifact list below needs an entry at position 0.
    g.role->add_hq(g.goods->getHq("火元素之剑"));
    auto shows = [&](const char* part) { return ui->shows(part); };
    auto* t = open<Talent>();
    t->press_icon(0, 1);
    draw();
    EXPECT_TRUE(shows("可用天赋点：1")) << ui->text;
    EXPECT_TRUE(shows("防御加强\n每10级护甲+150\n学习等级：1\n[ 学习 ]")) << ui->text;
    t->press_backdrop();
    // Carries out the queued deletion. Without it, text left by this screen could satisfy or spoil
    // a check on a later one.
    frame();

    auto* list = open<HqScript>();
    list->press_tip();
    list->items()[0]->press_detail();
    draw();
    EXPECT_TRUE(shows("火元素之剑\n1阶")) << ui->text;
    EXPECT_TRUE(shows("攻击力 +500")) << ui->text;
    list->press_backdrop();
    frame();

    auto* convert = open<HqConvert>();
    convert->press_item(0);
    draw();
    EXPECT_TRUE(shows("消耗50个魂器碎片兑换一个未拥有的魂器")) << ui->text;
    EXPECT_FALSE(shows("火元素之剑\n1阶")) << "the list closed";
    convert->press_backdrop();
    frame();

    HqShow::showHq(*sh, g.goods->getHq("双生匕首"));
    draw();
    EXPECT_TRUE(shows("获得魂器")) << ui->text;
    EXPECT_TRUE(shows("双生匕首\n1阶")) << ui->text;
    // showHq hands nothing back here, so the popup is fetched from the tree by its node name.
    dynamic_cast<HqShow*>(g.tree.find_node("HqShow"))->press_backdrop();
    frame();

    auto* adv = open<AdventurerLV>();
    adv->_show();
    draw();
    EXPECT_TRUE(shows("黑铁级冒险者")) << ui->text;
    EXPECT_TRUE(shows("0/152")) << ui->text;
    adv->queue_free();
    frame();

    open<Breach>();
    draw();
    EXPECT_TRUE(shows("达到200级后，携带协会突破证书即可突破")) << ui->text;
    EXPECT_TRUE(shows("[ 突破 ]")) << ui->text;
    g.tree.find_node("Breach")->queue_free();
    frame();

    auto* learn = open<SkillLean>();
    learn->press_filter("job_0");
    draw();
    EXPECT_TRUE(shows("技能点：3")) << ui->text;
    EXPECT_TRUE(shows("勇者▪二连击  [勇者专属]")) << ui->text;
    EXPECT_FALSE(shows("黑袍▪")) << "the filter shows the brave's skills only";
    learn->press_close();
    frame();

    auto* book = open<BookScene>(nullptr);
    book->_on_show();
    frame();
    draw();
    EXPECT_TRUE(shows("传奇之书等级：Lv.0")) << ui->text;
    EXPECT_TRUE(shows("领悟之石 * 5")) << ui->text;
}

TEST_F(GrowthViews, TheTalentDetailOpensOnScreenWithItsCloseInReach) {
    auto* t = open<Talent>();
    eng::UiInput& in = g.tree.ui_input();
    // The last talent of the last list: the one whose detail used to open below the fold.
    const size_t l = t->lists().size() - 1, i = t->lists()[l].size() - 1;
    // The item id is made of list and position, both from 0: the third talent of the second list
    // would be ##tf1_2.
    ASSERT_TRUE(ui->tap("##tf" + std::to_string(l) + "_" + std::to_string(i)));
    ASSERT_TRUE(t->info_visible());
    // The key joins window title and button caption with a slash; the loop below finds the same
    // window by its title.
    const eng::UiItem* close = in.find("天赋详情/关闭");
    ASSERT_NE(close, nullptr) << ui->text;
    EXPECT_TRUE(close->enabled());
    for (const auto& w : in.windows())
        if (w.title == "天赋详情") {
            // Top and bottom edge must both lie within 0 to 960. A window at 700 with a height of
            // 300 would end at 1000 and fail.
            EXPECT_GE(w.rect.pos.y, 0);
            EXPECT_LE(w.rect.pos.y + w.rect.size.y, 960);
        }
    ASSERT_TRUE(ui->tap("天赋详情/关闭"));
    EXPECT_FALSE(t->info_visible());
    EXPECT_FALSE(t->is_queued_for_deletion()) << "closing the detail keeps the talents open";
}
