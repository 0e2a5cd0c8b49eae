// The skill bar: enabling within the adventurer's limit, levelling with skill points, the cards'
// texts, and every change written through to the stored skill with a save requested.
#include <gtest/gtest.h>

#include "ScratchDir.h"
#include "asset/script/skill/Skill.h"
#include "database/RoleDataBase.h"
#include "database/SkillDataBase.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreTestAccess.h"
#include "game/Game.h"

namespace {

using json = util::json;

// Gives the game a scratch user_data directory, since the presses in these tests make the store
// request saves.
game::Game::Options temp_options() {
    game::Game::Options o;
    o.user_data = scratch::fresh_dir("skillbar");
    return o;
}

// Builds one row as the store keeps it. values stays unscaled: the first entry is the chance, and
// the second is multiplied by lv in the battle copy, so {15, 2, 5} at level 150 reads {15, 300, 5}
// there.
json stored_skill(const std::string& name, bool on, double lv, json values, const std::string& info) {
    return json{{"name", name}, {"title", "勇者"}, {"img", "textrue/skill/" + name + ".png"}, {"type", "概率触发"},
                {"job", 0}, {"skill_frames", "n"}, {"is_use", on}, {"lv", lv}, {"json_array", values},
                {"info", info}};
}

class SkillBar : public ::testing::Test {
protected:
    void SetUp() override {
        // One skill point pays for exactly one level, and adv_lv 1 goes with a limit of three
        // enabled skills, the 3 in the panel's header.
        StoreTestAccess::role(*g.role) = json{{"skill_num", 1}, {"adv_attr", {{"adv_lv", 1}}}};
        auto& S = *g.skills;
        // The one enabled skill stands second, so finding it first later proves a sort and not the
        // stored order. Its level 149 is one below the cap, and 斩击 already sits on the cap of 150.
        StoreTestAccess::skills(S) = json::array({stored_skill("二连击", false, 1, {20, 3}, "{}%概率，伤害+{}%"),
                                    stored_skill("勇者重劈", true, 149, {15, 2, 5}, "{}%概率"),
                                    stored_skill("斩击", false, 150, {10, 1}, "{}% {} {} {}"),
                                    stored_skill("破甲之刃", false, 2, {10, 1}, ""),
                                    stored_skill("攻速提升", false, 3, {10, 1, 4}, "")});
        // The rows went straight into the store, so the battle copy must be rebuilt from them
        // before a panel opens or battle() looks a skill up.
        S.reset_battle_copy();
        S.reload_in_atk();
    }
    // Call this before card(): panel is null until then. The tree owns the panel, and the pointer
    // kept here is only borrowed.
    Skill* open() {
        panel = Skill::showSkill(g, g.tree.root());
        g.tree.step(1.0 / 60);
        return panel;
    }
    // Searches the panel's current cards on each call and gives null for a name without one, so
    // callers pass only names from SetUp.
    SkillItem* card(const std::string& name) {
        for (auto* c : panel->items())
            if (c->skill_name == name) return c;
        return nullptr;
    }
    // stored() reads the kept skill and battle() the copy used in fights. Both dereference the
    // lookup directly, so the name must exist.
    const json& stored(const std::string& name) { return *g.skills->findSkill_Role(name); }
    const json& battle(const std::string& name) { return *g.skills->findSkill_Role_in_atk(name); }

    game::Game g{temp_options()};
    Skill* panel = nullptr;
};

TEST_F(SkillBar, EnabledSkillsComeFirstInThePanelAndInTheRollOrder) {
    open();
    ASSERT_EQ(panel->items().size(), 5u);
    EXPECT_EQ(panel->items()[0]->skill_name, "勇者重劈");
    EXPECT_EQ(g.skills->role_skill_in_atk()[0]["name"], "勇者重劈") << "the list the roll walks";
    EXPECT_EQ(panel->header, "已启用技能：1/3");
    EXPECT_EQ(panel->skill_num_tv, "1");
}

TEST_F(SkillBar, CardTextsFillTheMarkersWithTheLevelScaledValues) {
    open();
    auto* c = card("勇者重劈");
    EXPECT_EQ(c->name_line, "勇者▪勇者重劈 Lv.149");
    EXPECT_EQ(c->info_text, "15%概率") << "one marker: only the chance";
    EXPECT_EQ(c->caption, "已开启");
    // The second marker takes 3 × level 1 = 3.
    EXPECT_EQ(card("二连击")->info_text, "20%概率，伤害+3%");
    // Two values meet four markers: the chance 10 is not scaled, and 1 × level 150 gives 150.
    EXPECT_EQ(card("斩击")->info_text, "10% 150 {} {}") << "markers beyond the values stay";
    EXPECT_EQ(card("二连击")->caption, "已关闭");
}

TEST_F(SkillBar, EnablingStopsAtTheLimitWithAToastAndDisablingIsAlwaysAllowed) {
    open();
    // Only the difference from this count is checked, so saves posted before the first press do
    // not matter.
    const uint64_t posts0 = g.sqlite->posts();
    // One skill is already on, so these two presses fill the three places.
    card("二连击")->_on_CheckButton_pressed(true);
    card("斩击")->_on_CheckButton_pressed(true);
    EXPECT_EQ(panel->header, "已启用技能：3/3");
    EXPECT_TRUE(battle("斩击")["is_use"].get<bool>());
    EXPECT_TRUE(stored("斩击")["is_use"].get<bool>());
    // The fourth goes back off.
    card("破甲之刃")->_on_CheckButton_pressed(true);
    EXPECT_EQ(g.toast_log.back(), "升级冒险勋章解锁更多技能位置");
    // A refused press must leave no trace: the card's check mark, the battle copy, the stored
    // skill and the header's count all have to show the skill as off.
    EXPECT_FALSE(card("破甲之刃")->checked);
    EXPECT_FALSE(battle("破甲之刃")["is_use"].get<bool>());
    EXPECT_FALSE(stored("破甲之刃")["is_use"].get<bool>());
    EXPECT_EQ(panel->header, "已启用技能：3/3");
    // Disable one, enable another: within the limit.
    card("二连击")->_on_CheckButton_pressed(false);
    card("破甲之刃")->_on_CheckButton_pressed(true);
    EXPECT_EQ(panel->header, "已启用技能：3/3");
    EXPECT_FALSE(stored("二连击")["is_use"].get<bool>());
    EXPECT_TRUE(stored("破甲之刃")["is_use"].get<bool>());
    // Two enables, the refusal, one disable and the last enable make five.
    EXPECT_EQ(g.sqlite->posts() - posts0, 5u) << "every press requests a save, the refused one too";
}

TEST_F(SkillBar, LevellingSpendsAPointRescalesTheValuesAndStopsAtTheCap) {
    open();
    auto* c = card("勇者重劈");
    c->_on_skill_lvup_pressed();
    EXPECT_EQ(battle("勇者重劈")["lv"].get<double>(), 150);
    EXPECT_EQ(stored("勇者重劈")["lv"].get<double>(), 150);
    // Scaling the battle value again would compound: 2 × 149 = 298 was already there, and 298 ×
    // 150 would be 44700. The first and third values do not follow the level.
    EXPECT_EQ(battle("勇者重劈")["json_array"], json::array({15, 300, 5})) << "2 × 150, from the stored values";
    EXPECT_EQ(StoreTestAccess::role(*g.role)["skill_num"].get<double>(), 0);
    EXPECT_EQ(panel->skill_num_tv, "0");
    EXPECT_EQ(c->name_line, "勇者▪勇者重劈 Lv.150");
    // At the cap: only the toast.
    StoreTestAccess::role(*g.role)["skill_num"] = 5;
    // With five points in hand, a lack of points cannot be what stops this press, and none may be
    // spent.
    c->_on_skill_lvup_pressed();
    EXPECT_EQ(g.toast_log.back(), "技能已达到等级上限");
    EXPECT_EQ(StoreTestAccess::role(*g.role)["skill_num"].get<double>(), 5);
    // Without a point.
    StoreTestAccess::role(*g.role)["skill_num"] = 0;
    // At level 1 the cap is far away, so the missing point is the only ground for refusal.
    card("二连击")->_on_skill_lvup_pressed();
    EXPECT_EQ(g.toast_log.back(), "技能点不足");
    EXPECT_EQ(stored("二连击")["lv"].get<double>(), 1);
}

TEST_F(SkillBar, ReloadRebuildsTheCardsAndCloseFreesThePanel) {
    open();
    g.skills->addNewSkill("回复");  // the store asks the panel to reload
    g.tree.step(1.0 / 60);
    // Compared with the battle list instead of a fixed number, so the cards must match whatever
    // the list holds after the addition.
    EXPECT_EQ(panel->items().size(), g.skills->role_skill_in_atk().size());
    panel->_on_Button_pressed();
    EXPECT_TRUE(panel->help_visible);
    panel->help_pressed();
    EXPECT_FALSE(panel->help_visible);
    // Taken while the panel still lives: after the close and one frame the raw pointer must not be
    // used, whereas the reference turns false.
    const eng::NodeRef ref = panel->ref();
    panel->_on_close_pressed();
    g.tree.step(1.0 / 60);
    EXPECT_FALSE(ref) << "freed with its cards";
}

}  // namespace
