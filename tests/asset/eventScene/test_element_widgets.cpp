// Element-domain widgets on virtual time: the skill-card hand with its refill and auto timers,
// the cards' tap, hold and tooltip, and the element buff icon with its stacks.
#include "EventsFixture.h"

#include "asset/YsAsset/YsBuff.h"
#include "asset/YsAsset/YsDataBase.h"
#include "asset/YsAsset/card/SkillCard.h"

// Runs the card hand and the buff icon against one YsDataBase that the tests fill by hand and the
// widgets read live. A test sets the hero's skills or values, creates the widget, starts it with
// loadSkill or setData, and then moves time on with seconds(). What the widgets announce to other
// parts of the game is caught by recorders that join the groups in SetUp, before any widget
// exists.
struct ElementWidgetsTest : EventsFixture {
    YsDataBase ys;
    CallRecorder* board_calls = nullptr;
    CallRecorder* ys_role = nullptr;
    CallRecorder* hurt = nullptr;
    void SetUp() override {
        EventsFixture::SetUp();
        // The {} marks in the info text are filled in order from json_array: 150 and 3 give the
        // tooltip text checked below.
        ys.ys_skill = json{{"火球", {{"name", "火球"}, {"info", "造成{}%伤害，持续{}秒"}, {"json_array", {150, 3}}}},
                           {"水盾", {{"name", "水盾"}, {"info", "护盾"}, {"json_array", {10}}}}};
        board_calls = g.tree.root()->make_child<CallRecorder>("ys_broad", std::vector<std::string>{"doSkill"});
        ys_role = g.tree.root()->make_child<CallRecorder>("role_data_ys", std::vector<std::string>{"reload"});
        hurt = g.tree.root()->make_child<CallRecorder>("player_hurt", std::vector<std::string>{"speed_update"});
    }
    YsSkillCard* hand() {
        auto* h = main->make_child<YsSkillCard>(g, ys);
        frame();
        return h;
    }
    size_t filled(YsSkillCard* h) {
        size_t n = 0;
        // A slot can be null, as after closeSkill, and then counts as empty.
        for (auto* c : h->cards()) n += c && c->has_skill();
        return n;
    }
};

TEST_F(ElementWidgetsTest, RefillPeriodFollowsTheSkillSpeed) {
    auto* h = hand();
    EXPECT_EQ(h->refill_period(), 5);
    ys.role_in_ys_buff["ys_skill_speed"] = 20;
    // 20 percent off the 5 seconds gives 4; 100 percent would give 0, so the period is held at a
    // shortest value.
    EXPECT_DOUBLE_EQ(h->refill_period(), 4);
    ys.role_in_ys_buff["ys_skill_speed"] = 100;
    EXPECT_EQ(h->refill_period(), YsSkillCard::kShortestRefill);
}

TEST_F(ElementWidgetsTest, AHeroWithoutElementSkillsKeepsFourEmptyCards) {
    auto* h = hand();
    h->loadSkill();
    // Eleven seconds cover two refill ticks of 5 seconds, so the cards stay empty for want of
    // skills, not of time.
    seconds(11);
    ASSERT_NE(h->cards()[3], nullptr);
    EXPECT_EQ(filled(h), 0u);
}

TEST_F(ElementWidgetsTest, CardsAreDealtRefilledOneATickAndCastByATap) {
    // With a single skill to deal, all four cards must carry it, whatever the random draw.
    ys.role_ys_skill = json{{"火球", {{"lv", 3}}}};
    auto* h = hand();
    h->loadSkill();
    seconds(0.3);
    EXPECT_EQ(filled(h), 4u);
    SkillCard* c0 = h->cards()[0];
    EXPECT_EQ(c0->skill_name(), "火球");
    EXPECT_EQ(c0->lv(), 3);
    EXPECT_TRUE(c0->shown());
    // A tap casts the card and empties it.
    c0->press();
    c0->release();
    frame();
    EXPECT_EQ(board_calls->calls, std::vector<std::string>{"doSkill:火球"});
    EXPECT_FALSE(c0->has_skill());
    // Casting without a press empties the card as well, which leaves two of the four filled.
    h->cards()[1]->do_skill();
    EXPECT_EQ(filled(h), 2u);
    // One card at most per refill tick, into the first empty card.
    seconds(5);
    EXPECT_EQ(filled(h), 3u);
    EXPECT_TRUE(h->cards()[0]->has_skill());
    seconds(5);
    EXPECT_EQ(filled(h), 4u);
}

TEST_F(ElementWidgetsTest, AHeldPressShowsTheTooltipAndItsReleaseDoesNotCast) {
    ys.role_ys_skill = json{{"火球", {{"lv", 1}}}};
    auto* h = hand();
    h->loadSkill();
    seconds(0.3);
    SkillCard* c = h->cards()[2];
    c->press();
    seconds(SkillCard::kHoldSeconds + 0.1);
    ASSERT_NE(c->tooltip(), nullptr);
    EXPECT_EQ(c->tooltip()->text(), "造成150%伤害，持续3秒");
    // The tooltip hangs under the hand, not under the card that opened it.
    EXPECT_EQ(c->tooltip()->parent(), h);
    c->release();
    frame();
    EXPECT_EQ(c->tooltip(), nullptr);
    EXPECT_TRUE(c->has_skill());
    EXPECT_TRUE(board_calls->calls.empty());
}

TEST_F(ElementWidgetsTest, TheAutoSwitchCastsEveryCardInOrderAndClosingClears) {
    ys.role_ys_skill = json{{"火球", {{"lv", 1}}}, {"水盾", {{"lv", 2}}}};
    auto* h = hand();
    h->loadSkill();
    seconds(0.3);
    h->set_auto(true);
    // One auto period is enough to cast the whole hand, not one card per period.
    seconds(YsSkillCard::kAutoSeconds);
    EXPECT_EQ(board_calls->calls.size(), 4u);
    EXPECT_EQ(filled(h), 0u);
    h->set_auto(false);
    seconds(5.5);
    EXPECT_EQ(filled(h), 1u);
    EXPECT_EQ(board_calls->calls.size(), 4u);
    // The recorder has to join its group before closeSkill, or the call would go unheard.
    auto* tips = g.tree.root()->make_child<CallRecorder>("ys_skill_info", std::vector<std::string>{"clear"});
    h->closeSkill();
    seconds(0.5);
    EXPECT_EQ(tips->calls, std::vector<std::string>{"clear"});
    EXPECT_EQ(h->cards()[0], nullptr);
    EXPECT_FALSE(h->visible);
}

TEST_F(ElementWidgetsTest, AnElementBuffAddsItsAttackOnceAndTakesItOffAtItsEnd) {
    auto* board = main->make_child<YsBroad>();
    board->ys_buff_array = {"烈焰", "其他"};
    auto* icon = board->make_child<YsBuff>(g, ys);
    frame();
    EXPECT_FALSE(icon->stack_count_visible());
    EXPECT_EQ(icon->bar(), 0);
    icon->setData(json{{"name", "烈焰"}, {"lv", 2}, {"json_array", {100, 10}}, {"status_type", "fire"}});
    // Level 2 lifts the base of 100 to 120, added to the fire place at index 0. The second number
    // of json_array is the length of one stack in seconds.
    EXPECT_EQ(ys.role_in_ys_data["ys_atk"][0], 120);
    EXPECT_TRUE(icon->is_in_group("烈焰"));
    EXPECT_EQ(icon->stacks(), 1);
    // Two more stacks within the first 10 s: 30 s in all, the effect applied once.
    seconds(3);
    g.tree.call_group("烈焰", "update");  // each element buff joins the group of its own name
    seconds(3);
    icon->update();
    seconds(1);
    EXPECT_NEAR(icon->bar(), 30, 2);
    EXPECT_EQ(ys.role_in_ys_data["ys_atk"][0], 120);
    // 3 + 3 + 1 + 22.8 makes 29.8 seconds, just short of the 30 that three stacks last; the 0.4
    // below crosses the end.
    seconds(22.8);
    EXPECT_EQ(ys.role_in_ys_data["ys_atk"][0], 120);
    EXPECT_EQ(icon->stacks(), 1);
    seconds(0.4);
    EXPECT_EQ(ys.role_in_ys_data["ys_atk"][0], 0);
    EXPECT_EQ(board->ys_buff_array, std::vector<std::string>{"其他"});
    EXPECT_EQ(ys_role->calls, std::vector<std::string>{"reload"});
    // The icon has removed itself from the board, so its pointer must not be used from here on.
    EXPECT_EQ(board->find_node("YsBuff"), nullptr);
}

TEST_F(ElementWidgetsTest, ASpeedSkillBuffRaisesTheBattleSpeedBySumsOfTheElementValues) {
    ys.role_in_ys_data = json{{"ys_atk", {200, 0, 0, 0, 0}}, {"ys_def", {0, 300, 0, 0, 0}}};
    g.role->role_in_atk_attr.speed = 1000;
    auto* icon = main->make_child<YsBuff>(g, ys);
    frame();
    icon->setData(json{{"name", "疾风"},
                       {"lv", 0},
                       {"json_array", {50, 2}},
                       {"status_type", {"fire_ATK", "water_def"}},
                       {"status_buff", {{"buff", "speed"}, {"is_debuff", false}}}});
    // 200 × 50 % (fire attack, "ATK" in any case) + 300 × 50 % (water resistance).
    EXPECT_EQ(g.role->role_in_atk_attr.speed, 1250);
    frame();
    ASSERT_EQ(hurt->calls.size(), 1u);
    // The end works the sum out again from the values of that moment.
    ys.role_in_ys_data["ys_atk"][0] = 100;
    seconds(2.1);
    // 100 × 50 % + 300 × 50 % = 200 comes off, against the 250 that was added, which leaves 1050.
    EXPECT_EQ(g.role->role_in_atk_attr.speed, 1250 - 200);
    EXPECT_EQ(hurt->calls.size(), 2u);
}
