// The abyss screen: the layer, the challenge that sends the battlefield after a lord, and the
// auto flag that lives only while the screen is open.
#include "TrialFixture.h"

#include "asset/main/Groups.h"
#include "asset/main/SySence.h"
#include "database/SettingDataBase.h"

// Each test starts with the screen open under the main scene and the auto flag off. The flag is
// cleared before open() because the screen reads it when it opens.
struct AbyssTest : TrialFixture {
    SySence* sy = nullptr;
    SySence* open() {
        sy = m->make_child<SySence>(*sh);
        return sy;
    }
    void SetUp() override {
        TrialFixture::SetUp();
        g.settings->set_sy_auto(false);
        open();
    }
    // The argument of every sy_mode the battlefield received.
    std::vector<bool> sy_modes() const {
        // calls and call_args run in parallel, so the same index gives a call and its arguments.
        // The vector's length is also the number of challenges sent.
        std::vector<bool> out;
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == "land/sy_mode") out.push_back(eng::arg_bool(call_args[i], 0));
        return out;
    }
};

TEST_F(AbyssTest, ANewHeroReadsLayerZeroAndTheLayerFollowsTheLord) {
    EXPECT_EQ(sy->layer_label(), "当前深渊层数 0");
    EXPECT_FALSE(sy->toggle_pressed());
    role()["sy"] = 1;
    // The record was written directly, so the screen has to be told to read it again before the
    // label is checked.
    g.broadcast(groups::sy_scnce::reload);
    frame();
    EXPECT_EQ(sy->layer_label(), "当前深渊层数 1");
}

TEST_F(AbyssTest, AChallengeSendsTheBattlefieldAndClosesWithoutAuto) {
    g.role->set_walk_status(Utils::WALK);
    sy->press_challenge();
    // The hero is idle as soon as the button is pressed; the group calls are checked only after a
    // frame has run.
    EXPECT_EQ(g.role->walk_status(), Utils::IDLE);
    frame();
    EXPECT_EQ(count("role_status/roleStatusUpdate"), 1u);
    EXPECT_EQ(sy_modes(), std::vector<bool>{false});
    // Gives the index of the first such call. A missing call would give calls.size(), but the two
    // checks above have already shown that both are present.
    const auto at = [&](const std::string& c) { return std::find(calls.begin(), calls.end(), c) - calls.begin(); };
    EXPECT_LT(at("role_status/roleStatusUpdate"), at("land/sy_mode"));
    EXPECT_EQ(under_main<SySence>(), nullptr);
    EXPECT_TRUE(g.toast_log.empty());
}

TEST_F(AbyssTest, AChallengeDuringAFightChangesNothing) {
    player->is_atk = true;
    // The refusal text names the monster being fought, so the name set here must turn up in the
    // toast.
    player->atk_moster = shell::json{{"name", "深渊领主"}};
    g.role->set_walk_status(Utils::ATK);
    sy->press_challenge();
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"正在战斗中...（正在与深渊领主战斗，结束后再试）"});
    frame();
    EXPECT_TRUE(sy_modes().empty());
    EXPECT_EQ(g.role->walk_status(), Utils::ATK);
    EXPECT_EQ(under_main<SySence>(), sy);
}

TEST_F(AbyssTest, EveryTogglePressTurnsTheFlagOnAndTheScreenStaysForTheChain) {
    sy->press_toggle();
    EXPECT_TRUE(sy->toggle_pressed());
    EXPECT_TRUE(g.settings->sy_auto());
    // The second press flips the button back to unpressed, yet the flag stays on: the button's
    // look and the flag are separate states.
    sy->press_toggle();
    EXPECT_FALSE(sy->toggle_pressed());
    EXPECT_TRUE(g.settings->sy_auto());
    sy->press_challenge();
    frame();
    // A challenge by hand sends false even with the flag on; here the flag shows in the screen
    // staying open.
    EXPECT_EQ(sy_modes(), std::vector<bool>{false});
    EXPECT_EQ(under_main<SySence>(), sy);
    // A hero death ends the chain; the next press starts it again.
    g.broadcast(groups::land::clearMoster);  // the battlefield now answers: end the lord's fight
    frame();
    sy->press_challenge();
    frame();
    EXPECT_EQ(sy_modes(), (std::vector<bool>{false, false}));
}

TEST_F(AbyssTest, LeavingTheSceneTurnsTheFlagOff) {
    sy->press_toggle();
    // Makes sure the flag was really on, so that finding it off at the end proves that closing
    // cleared it.
    ASSERT_TRUE(g.settings->sy_auto());
    sy->press_mask();
    frame();
    EXPECT_EQ(under_main<SySence>(), nullptr);
    EXPECT_FALSE(g.settings->sy_auto());
}

TEST_F(AbyssTest, OpeningWithTheFlagOnChallengesAfterHalfASecond) {
    // The screen from SetUp must be gone before the flag is set, since a closing screen turns the
    // flag off and would undo it.
    sy->queue_free();
    frame();
    g.settings->set_sy_auto(true);  // left on by another way in
    open();
    EXPECT_TRUE(sy->toggle_pressed());
    // At 60 frames a second, 28 frames are about 0.47 s, just short of the delay, and the 4 more
    // below make about 0.53 s, just past it.
    frame(28);
    EXPECT_TRUE(sy_modes().empty());
    frame(4);
    // The delayed challenge sends true, unlike a press of the button, which sends false.
    EXPECT_EQ(sy_modes(), std::vector<bool>{true});
    EXPECT_EQ(under_main<SySence>(), sy);
}
