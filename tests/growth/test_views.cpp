// Every growth screen draws through one ImGui frame without a window, in its busiest state.
#include "GrowthFixture.h"

#include <imgui.h>

#include "asset/main/Breach/Breach.h"
#include "asset/main/SkillLean/SkillLean.h"
#include "asset/menu/BookScene.h"
#include "asset/role/hq/HqScript.h"
#include "asset/role/role_skill/Talent.h"
#include "asset/script/adventurer/AdventurerLV.h"
#include "shell/HeadlessUi.h"

namespace {
// Pairs the growth fixture with a HeadlessUi on the same tree, so a test can press controls and
// then draw the result.
struct Views : GrowthFixture {
    std::unique_ptr<HeadlessUi> ui;
    void SetUp() override {
        GrowthFixture::SetUp();
        // Built after the base SetUp because it takes the fixture's tree.
        ui = std::make_unique<HeadlessUi>(g.tree, shell_res_root());
    }
    void TearDown() override {
        GrowthFixture::TearDown();
        ui.reset();
    }
    void draw() {
        // Two passes because ImGui keeps window state between frames: an auto-sized window is
        // measured in one frame and fitted in the next.
        for (int i = 0; i < 2; ++i) ui->draw();
    }
};
}  // namespace

// The body compares no output, so a screen fails here by breaking while it is opened, pressed or
// drawn.
TEST_F(Views, EveryScreenDraws) {
    g.role->role_hq["hq_array"].push_back(g.goods->getHq("火元素之剑"));
    auto* t = open<Talent>();
    t->press_icon(0, 1);
    draw();
    t->press_backdrop();
    frame();

    auto* list = open<HqScript>();
    list->press_tip();
    // Needs at least one entry in the list, since the first is used directly.
    list->items()[0]->press_detail();
    draw();
    list->press_backdrop();
    frame();

    auto* convert = open<HqConvert>();
    convert->press_item(0);
    draw();
    convert->press_backdrop();
    frame();

    HqShow::showHq(*sh, g.goods->getHq("双生匕首"));
    draw();
    // The call above gives no pointer to keep, so the screen is found by its node name.
    dynamic_cast<HqShow*>(g.tree.find_node("HqShow"))->press_backdrop();
    frame();

    auto* adv = open<AdventurerLV>();
    adv->_show();
    draw();
    adv->queue_free();
    frame();

    open<Breach>();
    draw();
    g.tree.find_node("Breach")->queue_free();
    frame();

    auto* learn = open<SkillLean>();
    learn->press_filter("job_0");
    draw();
    learn->press_close();
    frame();

    auto* book = open<BookScene>(nullptr);
    book->_on_show();
    frame();
    draw();
    SUCCEED();
}
