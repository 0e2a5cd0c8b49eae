// Timed work events on virtual time: working and training (DoingEventScene) and field mining
// (MiningEventScene) in their dialogs, the countdown, the skip, the goods popup and the end.
#include "EventsFixture.h"

#include "asset/eventScene/WorkEvents.h"

using namespace events;

namespace {
// Both pairs are a low bound and a span, not a low and a high bound: {1, 5} draws from 1 to 5, and
// {10, 5} from 10 to 14.
json work_card(json count, json dims = json::array({1, 5})) {
    return json{{"card_name", "打工赚钱"},
                {"card_type", "事件"},
                {"card_count", std::move(count)},
                {"card_json", {{"name", "打工赚钱"}, {"card_dims", std::move(dims)}, {"card_adv", {1, 5}}}}};
}
// The first pair feeds the hero's experience and card_adv the medal's, so each kind of reward can
// be worked out on its own.
json train_card() {
    return json{{"card_name", "历练"},
                {"card_type", "事件"},
                {"card_count", {10, 20}},
                {"card_json", {{"name", "历练"}, {"card_dims", {1, 5}}, {"card_adv", {5, 10}}}}};
}
// The pair sets the worth of a dig, while the inner count of 10 sets the length of the bar, 6 × 10
// = 60.
json mine_card(json count = json::array({5, 10})) {
    return json{{"card_name", "野外开采"},
                {"card_type", "事件"},
                {"card_count", std::move(count)},
                {"card_json", {{"name", "野外开采"}, {"count", 10}}}};
}
}  // namespace

// Builds a hero and then a scene in a dialog. The dialog pointer belongs to the scene opened last
// and must not be used once that dialog has closed; dialog_open() is asked instead.
struct WorkEventsTest : EventsFixture {
    Dialog* dialog = nullptr;
    // Speed sets how often rewards come and the attribute list how large they are. Called before
    // the scene is opened.
    void hero(double speed, std::vector<double> attr) {
        attrs::CombatAttr a;
        a.speed = speed;
        g.role->role_atk_attr = a;
        g.role->role_attr = std::move(attr);
    }
    DoingEventScene* doing(const json& card) {
        auto* s = in_dialog(std::make_unique<DoingEventScene>(g), &dialog);
        s->reload(card);
        return s;
    }
    MiningEventScene* mining(const json& card) {
        auto* s = in_dialog(std::make_unique<MiningEventScene>(g), &dialog);
        s->reload(card);
        return s;
    }
};

// With a span of 100 the highest draw is 99, so the upper end, 10 + 100, is never reached.
TEST_F(WorkEventsTest, DrawOverIsTheLowBoundPlusASpan) {
    g.platform.random.script({3, 99});
    EXPECT_EQ(draw_over(g.platform.random, json::array({10, 5})), 13);
    EXPECT_EQ(draw_over(g.platform.random, json::array({10, 100})), 109);
    EXPECT_EQ(draw_over(g.platform.random, json::array({7, 0})), 7);  // an empty span draws 0
}

TEST_F(WorkEventsTest, WorkingPaysItsPoolsAtTheEndThroughTheGoodsPopup) {
    hero(0, {100, 0, 0, 0, 0});
    auto* s = doing(work_card(json::array({50, 100})));
    frame();
    EXPECT_EQ(s->title(), "打工赚钱");
    EXPECT_EQ(s->time_text(), "还剩时间：5s");
    seconds(4.9);
    EXPECT_EQ(s->time(), 1);
    // Rewards pile up in the pools; the hero has none of them yet.
    const double gold = s->pools()[0].num, dims = s->pools()[1].num;
    EXPECT_GT(gold + dims, 0);
    EXPECT_EQ(util::num(role(), "gold"), 0);
    // 4.9 seconds are 294 frames, and 294 / 50 leaves five whole rewards.
    EXPECT_EQ(s->floats().size(), 5u);  // one reward a 50 frames at speed 0
    // Passes the fifth second, at which the pools are paid out in one go.
    seconds(0.1);
    EXPECT_TRUE(s->granted());
    EXPECT_EQ(util::num(role(), "gold"), gold);
    EXPECT_EQ(util::num(role(), "dims"), dims);
    auto shown = popups();
    ASSERT_EQ(shown.size(), 1u);
    // The dialog stays open behind the popup until the popup closes.
    EXPECT_TRUE(dialog_open());
    // The popup closes by itself after 3 seconds, and the scene ends with it.
    const auto posts = g.sqlite->posts();
    seconds(3.1);
    EXPECT_FALSE(dialog_open());
    EXPECT_GT(g.sqlite->posts(), posts);
    EXPECT_EQ(g.role->walk_status(), Utils::WALK);
}

TEST_F(WorkEventsTest, WorkingWithBothPoolsEmptyShowsNoPopupAndEndsAtOnce) {
    hero(0, {0, 0, 0});
    // With zero attributes both kinds of reward come to 0: the low bound of -1 makes up for the 1
    // that is added to a "红宝石" reward.
    auto* s = doing(work_card(json::array({0, 0}), json::array({-1, 0})));
    frame();
    seconds(4.9);
    EXPECT_EQ(s->pools()[0].num + s->pools()[1].num, 0);
    seconds(0.2);  // the scene is gone with its dialog
    EXPECT_TRUE(popups().empty());
    EXPECT_FALSE(dialog_open());
}

// The script holds pairs, first the kind and then the amount. Of the attributes only the largest
// counts: 250 / 10 = 25, so (50 + 7 + 25) × 3.3 = 270.6 is cut to 270, and 5 × 3.3 = 16.5 to 16.
TEST_F(WorkEventsTest, WorkingRewardsFollowTheDrawAndTheLargestAttribute) {
    hero(0, {40, 250, 10});
    auto* s = doing(work_card(json::array({50, 100})));
    frame();
    // Not 5: a "绿宝石" reward of ⌊(50 + 7 + 250 / 10) × 3.3⌋; then 5: "红宝石" ⌊(1 + 2 + 1 + 1) × 3.3⌋.
    g.platform.random.script({0, 7, 5, 2});
    // 100 frames, two rewards at one per 50 frames.
    seconds(100.0 / 60);
    ASSERT_GE(s->floats().size(), 2u);
    EXPECT_EQ(s->floats()[0], "绿宝石 + 270");
    EXPECT_EQ(s->floats()[1], "红宝石 + 16");
}

// Training has no pools to wait for: each reward is granted when it is drawn, so the end needs no
// popup.
TEST_F(WorkEventsTest, TrainingPaysAtOnceAndASkipEndsIt) {
    hero(0, {0});
    auto* s = doing(train_card());
    frame();
    // Not 1: experience ⌊(10 + 4) × 100 × 100 / 2 × 3.3⌋ at once.
    g.platform.random.script({0, 4});
    seconds(50.0 / 60);
    ASSERT_EQ(s->floats().size(), 1u);
    EXPECT_EQ(s->floats()[0], "人物经验 + 231000");
    // A level gained may use up experience, so the sum of both is checked and not the experience
    // alone.
    EXPECT_GT(util::num(role(), "role_exp") + util::num(role(), "role_lv"), 100);  // granted, maybe levelled
    frame();
    EXPECT_GE(role_views->count("top_bar_reload"), 1u);
    // 1: medal experience (5 + 3) × medal level 2 × 3.3.
    g.platform.random.script({1, 3});
    seconds(50.0 / 60);
    ASSERT_EQ(s->floats().size(), 2u);
    // Medal experience keeps its fraction: 8 × 2 × 3.3 = 52.8, where the other rewards are cut.
    EXPECT_EQ(s->floats()[1], "勋章经验 + 52.8");
    // Four seconds left: a skip pays ⌈10 / 5 × 3⌉ = 6 more rewards and ends the scene.
    EXPECT_EQ(s->time(), 4);
    s->press_skip();
    // The two rewards paid so far and the six of the skip.
    EXPECT_EQ(s->floats().size(), 8u);
    EXPECT_TRUE(s->ended());
    frame();
    EXPECT_FALSE(dialog_open());
    EXPECT_TRUE(popups().empty());
}

// One second left less the running one is 0, so the skip adds no reward and only pays out the
// pools.
TEST_F(WorkEventsTest, ASkipWithOneSecondLeftPaysNothingMoreAndTheBarStops) {
    hero(0, {0});
    auto* s = doing(work_card(json::array({50, 100})));
    frame();
    seconds(4.5);
    ASSERT_EQ(s->time(), 1);
    const size_t paid = s->floats().size();
    const double progress = s->progress();
    s->press_skip();
    EXPECT_EQ(s->floats().size(), paid);
    EXPECT_TRUE(s->granted());
    // Shorter than the popup's 3 seconds, so the scene still exists and can be read.
    seconds(2);
    EXPECT_EQ(s->progress(), progress);
    EXPECT_EQ(s->floats().size(), paid);
    EXPECT_EQ(s->time(), 1);  // the countdown stopped too
}

// The scene ends when its own popup closes; one that belongs to something else must not be taken
// for it.
TEST_F(WorkEventsTest, AnotherPopupClosingDoesNotCutTheWorkShort) {
    hero(0, {0});
    auto* s = doing(work_card(json::array({50, 100})));
    frame();
    seconds(1.5);
    // A material card's popup, used automatically, closes while the work runs.
    auto* other = show_goods(g, *main, json::array({goods_entry(g, "铁块", 3)}), 0.5);
    ASSERT_NE(other, nullptr);
    seconds(1);
    EXPECT_FALSE(s->granted());
    EXPECT_TRUE(dialog_open());
    // 5.5 seconds in all: past the end of the work but well before its own popup closes, so the
    // scene can still be asked.
    seconds(3);
    EXPECT_TRUE(s->granted());
    EXPECT_GT(util::num(role(), "gold") + util::num(role(), "dims"), 0);
}

// The empty rewards make the dialog close without a popup. The status stays idle, where the same
// end otherwise sets the hero walking.
TEST_F(WorkEventsTest, WithAutoOffTheDialogIsInvisibleAndTheWalkStatusStays) {
    settings()["auto_off"] = true;
    hero(0, {0});
    g.role->set_walk_status(Utils::IDLE);
    doing(work_card(json::array({0, 0}), json::array({-1, 0})));
    frame();
    EXPECT_FALSE(dialog->visible);
    seconds(5.1);
    EXPECT_FALSE(dialog_open());
    EXPECT_EQ(g.role->walk_status(), Utils::IDLE);
}

// Each speed is tried as it is and a hair above. If two branches of the formula did not meet at
// such a speed, the second check would show the jump: 78 at 5000 must still be 78 just past it.
TEST_F(WorkEventsTest, MiningFrameRateIsContinuousInTheSpeed) {
    struct Case {
        double speed, fps;
    } cases[] = {{0, 13}, {5000, 78}, {20000, 168}, {200000, 528}, {1200000, 628}};
    for (const Case& c : cases) {
        EXPECT_NEAR(MiningEventScene::frame_rate(c.speed), c.fps, 1e-9) << c.speed;
        EXPECT_NEAR(MiningEventScene::frame_rate(c.speed + 1e-6), c.fps, 1e-6) << c.speed;
    }
}

TEST_F(WorkEventsTest, MiningDigsEachCycleAndGrantsItsPoolsIntoTheBag) {
    hero(5000, {110});
    auto* s = mining(mine_card());
    frame();
    EXPECT_EQ(s->fps(), 78);
    EXPECT_EQ(s->progress_max(), 60);
    // The bar starts at 10 and not at its full 60.
    EXPECT_EQ(s->progress(), 10);
    // One dig: ⌊(5 + 2 + 1 + 110 / 11) × 3.3⌋ = 59 into the third pool (木材).
    g.platform.random.script({2, 2});
    s->dig();
    EXPECT_EQ(s->do_work_count(), 59);
    // Each dig takes its worth off the bar, which may go below zero, here to -49.
    EXPECT_EQ(s->progress(), 10 - 59);
    EXPECT_EQ(s->pools()[2].num, 59);
    EXPECT_EQ(s->floats().back(), "木材 + 59");

    const double before = s->do_work_count();
    // The one dig made by hand and about 7.8 from 78 frames; the tolerance of 1 covers where in
    // the cycle the second begins.
    seconds(1);
    // 78 frames a second, ten a dig.
    EXPECT_NEAR(s->floats().size(), 1 + 78 / 10.0, 1.0);
    EXPECT_GT(s->do_work_count(), before);
    seconds(4.1);
    ASSERT_TRUE(s->granted());
    EXPECT_FALSE(s->animating());
    int64_t total = 0;
    for (int64_t id : {1, 2, 3, 4}) total += held(id);
    // Goods 1 to 4 are the four pools; their sum in the bag must equal the running total, so
    // nothing is lost or paid twice.
    EXPECT_EQ(total, s->do_work_count());
    frame();
    EXPECT_GE(bag_views->count("bagDataUpdate"), 1u);
    ASSERT_EQ(popups().size(), 1u);
    seconds(3.1);
    EXPECT_FALSE(dialog_open());
}

TEST_F(WorkEventsTest, MiningSkipPaysTheRestOnceAndASecondSkipOnlyCloses) {
    hero(0, {0});
    // A span of 1 can only draw 0, so each dig has the same worth and the total is exact whatever
    // pool is drawn.
    auto* s = mining(mine_card(json::array({5, 1})));
    frame();
    ASSERT_EQ(s->fps(), 13);
    ASSERT_EQ(s->time(), 5);
    s->press_skip();
    // ⌈13 / 5 × 4 × 3.3⌉ = 35 more digs of ⌊5 + 0 + 1⌋ = 6 each.
    int64_t total = 0;
    for (int64_t id : {1, 2, 3, 4}) total += held(id);
    // In a skip the factor 3.3 raises the number of digs and not the worth of each, which stays at
    // 6: 35 × 6 = 210.
    EXPECT_EQ(total, 35 * 6);
    EXPECT_TRUE(s->granted());
    EXPECT_EQ(popups().size(), 1u);
    // The goods are already granted, so this press only closes the dialog, without waiting for the
    // popup.
    s->press_skip();
    frame();
    EXPECT_FALSE(dialog_open());
    int64_t again = 0;
    for (int64_t id : {1, 2, 3, 4}) again += held(id);
    EXPECT_EQ(again, total);
}

TEST_F(WorkEventsTest, MiningThatDugNothingClosesTheDialogAtTheEnd) {
    hero(0, {0});
    // -1 + 0 + 1 with a zero attribute is 0.
    auto* s = mining(mine_card(json::array({-1, 0})));  // every dig is worth nothing
    frame();
    seconds(4.9);
    EXPECT_TRUE(dialog_open());
    // Digs did take place; it is their worth that is zero, and that alone keeps the popup away.
    EXPECT_GT(s->floats().size(), 0u);
    EXPECT_EQ(s->do_work_count(), 0);
    seconds(0.2);  // the scene is gone with its dialog
    EXPECT_TRUE(popups().empty());
    EXPECT_FALSE(dialog_open());
}
