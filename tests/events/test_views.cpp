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
#include "shell/HeadlessUi.h"

using namespace events;

struct ViewsTest : EventsFixture {
    std::unique_ptr<HeadlessUi> ui;
    void SetUp() override {
        EventsFixture::SetUp();
        ui = std::make_unique<HeadlessUi>(g.tree);
    }
    void TearDown() override {
        // The base goes first, so whatever its teardown runs still has the ImGui context and
        // canvas; HeadlessUi then detaches the canvas from the tree.
        EventsFixture::TearDown();
        ui.reset();
    }
    // Draws, then steps the tree, so a change made by a step shows in the next round; with the
    // default of two, the first step's result still gets drawn.
    void draw(int n = 2) {
        for (int i = 0; i < n; ++i) {
            ui->draw();
            frame();
        }
    }
};

// Compares no values: it passes if the states below can be drawn without a crash or a failed ImGui
// assertion.
TEST_F(ViewsTest, EventScenesAndMenusDraw) {
    attrs::CombatAttr a;
    g.role->role_atk_attr = a;
    role()["gold"] = 1e9;
    g.bag->append_bag(5, 100);
    auto* forge = in_dialog(std::make_unique<WorkEventScene>(g));
    draw();
    forge->press_slot(0);
    draw();
    forge->press_bag_goods(0);
    draw();
    auto* traveller = in_dialog(std::make_unique<TempEventScene>(g));
    draw();
    traveller->press_shop();
    draw();
    // Relies on press_shop having opened the shop; index 0 needs at least one item in it.
    under_main<BuyEvent>()->items()[0].press_buy();
    draw();
    auto* doing = in_dialog(std::make_unique<DoingEventScene>(g));
    doing->reload(json{{"card_name", "打工赚钱"}, {"card_count", {10, 5}}, {"card_json", {{"card_dims", {1, 2}}}}});
    auto* mining = in_dialog(std::make_unique<MiningEventScene>(g));
    mining->reload(json{{"card_name", "野外开采"}, {"card_count", {1, 2}}, {"card_json", {{"count", 10}}}});
    // Ninety rounds instead of two, so both reloaded scenes are drawn at many points in time.
    draw(90);
    main->add_child(std::make_unique<AssociationEvent>(*sh));
    main->add_child(std::make_unique<AdGif>(*sh));
    auto* h = static_cast<HangupSetting*>(main->add_child(std::make_unique<HangupSetting>(*sh)));
    draw();
    h->press_card_list();
    draw();
    h->press_set_list();
    draw();
    main->add_child(std::make_unique<YsGif>(g));
    main->add_child(std::make_unique<YsSpecialization>(g));
    draw();
    YsDataBase ys;
    ys.ys_skill = json{{"火球", {{"name", "火球"}, {"info", "{}"}, {"json_array", {1}}}}};
    ys.role_ys_skill = json{{"火球", {{"lv", 1}}}};
    auto* hand = main->make_child<YsSkillCard>(g, ys);
    draw();
    hand->loadSkill();
    draw(30);
    // Index 0 needs a loaded card, so this comes after loadSkill and its thirty rounds.
    hand->cards()[0]->press();
    draw(40);
    hand->closeSkill();
    draw(30);
    hand->queue_free();  // it holds the element values of this test
    // queue_free takes effect when the tree steps, so one more round removes hand before ys, a
    // local, is destroyed.
    draw(1);
    SUCCEED();
}
