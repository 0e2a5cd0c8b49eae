// The hero information screen on a hero loaded into the main scene.
#include "HeroInfoFixture.h"

#include "asset/role/RoleInfo.h"
#include "asset/role/RoleTitle.h"
#include "asset/script/adventurer/AdventurerLV.h"
#include "asset/script/equ/EquItem.h"
#include "asset/script/player/AttrBuff.h"
#include "asset/script/skill/Skill.h"
#include "database/Groups.h"
#include "util/EquUtils.h"
#include "util/Json.h"

// Checks the hero information screen that the main scene builds as its first menu, using the role
// record as input and the screen's texts, toasts and saves as output. Record edits reach the
// screen by a broadcast, a reload, a refresh or opening a panel, so tests change the record first
// and trigger one of these afterwards. The attribute panel works on a pending copy of the points
// until it is saved, and many tests turn on the difference between that copy and the record.
// Panels close with an animation, which seconds() lets run out.
struct RoleInfoTest : HeroInfoFixture {
    RoleInfo* ri = nullptr;
    void SetUp() override {
        HeroInfoFixture::SetUp();
        ASSERT_NE(enter(), nullptr);
        ri = dynamic_cast<RoleInfo*>(m->menu_array()[0]);
        ASSERT_NE(ri, nullptr);
    }
    // Opens the attribute-point panel on a record holding `points` unspent points.
    void open_panel(double points) {
        // Must be written before the panel opens, because the panel takes its pool from the record
        // at that moment.
        role()["attr_count"] = points;
        ri->_on_re_attr_pressed();
    }
    std::string last_toast() const { return g.toast_log.empty() ? "" : g.toast_log.back(); }
};

TEST_F(RoleInfoTest, IsFilledFromTheStoresAndHiddenAtStart) {
    EXPECT_FALSE(ri->visible);
    EXPECT_TRUE(ri->is_in_group("role_data"));
    EXPECT_NE(ri->attr_buff(), nullptr);
    EXPECT_EQ(ri->name_text(), "测试");
    EXPECT_EQ(ri->level_text(), "Lv.1");
    EXPECT_EQ(ri->power_text(), "综合评分:" + std::to_string(g.role->role_pwoer));
    EXPECT_EQ(ri->set_text(), "套装 1");
    const attrs::CombatAttr a = *g.role->role_atk_attr;
    // Fixes the order in which combat_values() lists its texts; a change of order there has to be
    // made here too. The values are cut and not rounded, so 12.9 would show as 12.
    const double combat[8] = {a.atk, a.hp, a.mtk, a.mp, a.def, a.crit, a.uncrit, a.speed};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ri->combat_values()[i], util::number_text(std::trunc(combat[i]))) << i;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ri->base_values()[i], util::number_text(std::trunc(g.role->role_attr[i]))) << i;
    EXPECT_EQ(ri->element_values()[0], "0");
    EXPECT_EQ(ri->adv_name(), "黑铁级冒险者");
    EXPECT_EQ(ri->adv_img(), "textrue/UI/lv1.png");
    // The starter weapon in slot 0, placeholders elsewhere.
    const auto& w = ri->slots()[0];
    EXPECT_EQ(w.frame, *EquUtils::get_equ_box("普通"));
    EXPECT_EQ(w.level, "Lv.1");
    EXPECT_EQ(w.qh, "");
    EXPECT_FALSE(w.icon.empty());
    for (int i = 1; i < 6; ++i) {
        // Slots count from 0 and the placeholder pictures from 1: slot 2 shows equ_3.png.
        EXPECT_EQ(ri->slots()[i].icon, "textrue/UI/equ_" + std::to_string(i + 1) + ".png");
        EXPECT_EQ(ri->slots()[i].frame, "");
        EXPECT_EQ(ri->slots()[i].level, "");
    }
    EXPECT_EQ(ri->seal_button_text(), "等级封印");
    EXPECT_EQ(ri->title_text(), "");
}

TEST_F(RoleInfoTest, FollowsRoleDataBroadcastsAndShowsTheWornTitleInItsQualityColour) {
    role()["role_lv"] = 57;
    role()["title_up"] = 75;
    g.broadcast(groups::role_data::roleDataUpdate);
    // The texts are read after a frame, which gives the broadcast time to arrive.
    frame();
    EXPECT_EQ(ri->level_text(), "Lv.57");
    EXPECT_EQ(ri->title_text(), "灵魂战士");
    EXPECT_EQ(ri->title_colour(), "#ff3838");
    // Without title_up the label keeps what it shows.
    role().erase("title_up");
    ri->reload();
    EXPECT_EQ(ri->title_text(), "灵魂战士");
}

TEST_F(RoleInfoTest, ShowAndCloseWithTheAnimation) {
    m->press_menu(0);
    EXPECT_TRUE(ri->visible);
    ri->press_close();
    EXPECT_TRUE(ri->visible);  // the animation plays backwards first
    EXPECT_TRUE(ri->closing());
    // Slightly longer than the animation, since the screen hides at its end and not at the press.
    seconds(RoleInfo::kAnimSeconds + 0.05);
    EXPECT_FALSE(ri->visible);
    EXPECT_FALSE(ri->closing());
}

TEST_F(RoleInfoTest, AttributeShortcutOpensThePanelAFractionOfASecondAfterTheScreen) {
    role()["attr_count"] = 12;
    m->press_role_jd();
    EXPECT_TRUE(ri->visible);
    EXPECT_FALSE(ri->attr_panel_visible());
    // The panel is still shut after 0.3 seconds and open after 0.4 in total, so the delay lies
    // between the two.
    seconds(0.3);
    EXPECT_FALSE(ri->attr_panel_visible());
    seconds(0.1);
    EXPECT_TRUE(ri->attr_panel_visible());
    EXPECT_EQ(ri->pending_pool(), 12);
}

TEST_F(RoleInfoTest, StepAllMovesEveryPointAndBackButNeverBeyond) {
    const double agile = util::num(role()["role_attr"][2]);
    open_panel(37);
    // A step of -1 stands for as many points as possible: plus moves the whole pool of 37 at once,
    // and minus gives back all that was added.
    ri->press_step(-1);
    ri->press_attr_plus(2);
    EXPECT_EQ(ri->pending(2), agile + 37);
    EXPECT_EQ(ri->pending_pool(), 0);
    ri->press_attr_plus(0);
    EXPECT_EQ(last_toast(), "属性点不足");
    ri->press_attr_minus(2);
    EXPECT_EQ(ri->pending(2), agile);
    EXPECT_EQ(ri->pending_pool(), 37);
    // Both refusals have the same text, so the log is cleared to make sure the second press
    // produced its own.
    g.toast_log.clear();
    ri->press_attr_minus(2);
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"属性点不足"});
    EXPECT_EQ(ri->pending(2), agile);
}

TEST_F(RoleInfoTest, RefusalsOfThePlusAndMinusButtons) {
    struct Case {
        const char* what;
        double points;
        std::vector<std::pair<int64_t, int>> plus;  // (step, attribute) pressed first
        int64_t step;
        bool minus;
        int attr;
        const char* toast;
    };
    // Minus has two refusals. With nothing added anywhere it says the points are short; with
    // points added elsewhere it says that saved points cannot be taken back. In the last case
    // attribute 4 received 1, so a step of 10 is refused as a whole and does not give back the 1.
    const std::vector<Case> cases = {
        {"minus with nothing added", 10, {}, 1, true, 3, "属性点不足"},
        {"plus beyond the pool", 5, {}, 10, false, 0, "属性点不足"},
        {"plus with an empty pool", 0, {}, 1, false, 0, "属性点不足"},
        {"minus below the saved value", 10, {{1, 1}}, 1, true, 2, "无法回退已经加点的属性"},
        {"minus of more than was added", 30, {{10, 1}, {1, 4}}, 10, true, 4, "无法回退已经加点的属性"},
    };
    for (const auto& c : cases) {
        // Drops what the previous case left pending and waits for the animation, so the next panel
        // starts from the record. On the first pass there is no open panel to close.
        ri->press_attr_close();
        seconds(RoleInfo::kAnimSeconds + 0.05);
        open_panel(c.points);
        for (auto [st, at] : c.plus) {
            ri->press_step(st);
            ri->press_attr_plus(at);
        }
        // Taken after the preparing presses and before the refused one, which must leave both
        // numbers as they are.
        const double pool = ri->pending_pool();
        const double value = ri->pending(c.attr);
        g.toast_log.clear();
        ri->press_step(c.step);
        if (c.minus)
            ri->press_attr_minus(c.attr);
        else
            ri->press_attr_plus(c.attr);
        EXPECT_EQ(g.toast_log, std::vector<std::string>{c.toast}) << c.what;
        EXPECT_EQ(ri->pending_pool(), pool) << c.what;
        EXPECT_EQ(ri->pending(c.attr), value) << c.what;
    }
}

TEST_F(RoleInfoTest, SaveWritesTheAllocationRebuildsTheAttributesAndCloses) {
    const double power = util::num(role()["role_attr"][0]);
    const double atk = g.role->role_atk_attr->atk;
    open_panel(20);
    // Plus 10, plus 1 and minus 1 make 10 of the 20 points, so 10 remain after the save.
    ri->press_step(10);
    ri->press_attr_plus(0);
    ri->press_step(1);
    ri->press_attr_plus(0);
    ri->press_attr_minus(0);
    EXPECT_EQ(role()["attr_count"], 20);  // nothing is written before the save
    const uint64_t before = saves();
    ri->press_attr_save();
    EXPECT_EQ(util::num(role(), "attr_count"), 10);
    EXPECT_EQ(util::num(role()["role_attr"][0]), power + 10);
    EXPECT_GT(g.role->role_atk_attr->atk, atk + 29);  // 3 attack a point of power, and the job's share
    // Gives the screen a frame to take over the rebuilt values before its texts are compared.
    frame();
    EXPECT_EQ(ri->combat_values()[0], util::number_text(std::trunc(g.role->role_atk_attr->atk)));
    // The save, the rebuilt attributes and the closing panel together cost one write.
    EXPECT_EQ(saves(), before + 1);
    EXPECT_EQ(util::num(disk_role(), "attr_count"), 10);
    seconds(RoleInfo::kAnimSeconds + 0.05);
    EXPECT_FALSE(ri->attr_panel_visible());
}

TEST_F(RoleInfoTest, PointsOfALevelGainedWhileThePanelIsOpenSurviveTheSave) {
    role()["role_lv"] = 10;
    open_panel(6);
    ri->press_step(-1);
    ri->press_attr_plus(1);
    g.role->addExp(1e6);  // the fight goes on: levels and their points arrive meanwhile
    // The six points are pending but still in the record, so whatever exceeds six came from the
    // new levels.
    const double gained = util::num(role(), "attr_count") - 6;
    ASSERT_GT(gained, 0);
    ri->press_attr_save();
    // The save has to take the spent points off the present count. Writing back the panel's own
    // pool, which is 0 here, would lose the points gained meanwhile.
    EXPECT_EQ(util::num(role(), "attr_count"), gained);
}

TEST_F(RoleInfoTest, ResetGivesBackEveryPointOfTheLevelsAndStaysOpen) {
    role()["role_lv"] = 120;
    // A raised value that the reset must throw away: the attributes return to base_attr and are
    // not reduced by the points spent.
    role()["role_attr"][1] = 300;
    open_panel(3);
    ri->press_attr_reset();
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"属性已重置"});
    // Five points for each level after the first: (120 - 1) × 5 = 595. The 3 unspent points are
    // not added on top.
    EXPECT_EQ(util::num(role(), "attr_count"), 595);
    EXPECT_EQ(role()["role_attr"], role()["base_attr"]);
    EXPECT_TRUE(ri->attr_panel_visible());
    EXPECT_EQ(ri->pending_pool(), 595);
    EXPECT_EQ(ri->pending(1), util::num(role()["base_attr"][1]));
    // The reset is on disk at once, without a press on save.
    EXPECT_EQ(util::num(disk_role(), "attr_count"), 595);
}

TEST_F(RoleInfoTest, ClosingTheScreenDropsThePendingAllocation) {
    m->press_menu(0);
    open_panel(8);
    // Moves one point, leaving 7 pending in the pool; the reopened panel must show the record's 8
    // again.
    ri->press_attr_plus(3);
    ri->press_close();
    EXPECT_FALSE(ri->attr_panel_visible());
    // Lets the closing animation finish before the same menu button is used to open the screen
    // again.
    seconds(RoleInfo::kAnimSeconds + 0.05);
    m->press_menu(0);
    ri->_on_re_attr_pressed();
    EXPECT_EQ(ri->pending_pool(), 8);
    EXPECT_EQ(ri->pending(3), util::num(role()["role_attr"][3]));
    EXPECT_EQ(ri->step(), 1);
}

TEST_F(RoleInfoTest, SetsCycleOneTwoThreeOneWithoutASaveOfTheirOwn) {
    // The piece is worn in set 3 alone, while set 1 holds the starter weapon and set 2 nothing, so
    // the slots tell which set is on display.
    add_piece(501, 2, "史诗", 3, 1);
    role()["equ_3"][2] = 501;
    role()["equ_index"] = 2;
    g.role->refresh();
    frame();
    EXPECT_EQ(ri->set_text(), "套装 2");
    EXPECT_EQ(ri->slots()[0].level, "");  // set 2 holds nothing
    const uint64_t before = saves();
    // From 2 to 3; the next press wraps from 3 to 1.
    ri->press_set();
    EXPECT_EQ(role()["equ_index"], 3);
    EXPECT_EQ(ri->slots()[2].frame, *EquUtils::get_equ_box("史诗"));
    EXPECT_EQ(ri->slots()[2].level, "Lv.1");
    EXPECT_EQ(ri->slots()[2].qh, "+3");
    EXPECT_EQ(ri->slots()[2].icon, "textrue/helms/1.png");
    ri->press_set();
    EXPECT_EQ(role()["equ_index"], 1);
    EXPECT_EQ(ri->set_text(), "套装 1");
    EXPECT_EQ(ri->slots()[2].icon, "textrue/UI/equ_3.png");  // placeholder, no level, no mark
    EXPECT_EQ(ri->slots()[2].level, "");
    EXPECT_EQ(ri->slots()[2].qh, "");
    EXPECT_EQ(ri->slots()[0].level, "Lv.1");
    frame();
    // At least one broadcast for each of the two switches. The exact number is left open, as the
    // refresh above may have sent its own.
    EXPECT_GE(count("role_data/roleDataUpdate"), 2u);
    // Switching changes the record in memory and relies on some later save to store it.
    EXPECT_EQ(saves(), before);
}

TEST_F(RoleInfoTest, ASlotOpensTheEquipmentPopupOfItsPieceOnly) {
    ri->press_slot(1);  // empty slot
    role()["equ_1"][4] = 999;  // an identifier the equipment list does not hold
    ri->press_slot(4);
    // Checked once for both presses: neither the empty slot nor the unknown identifier may have
    // opened a popup.
    EXPECT_EQ(ri->find_node("EquItem"), nullptr);
    ri->press_slot(0);
    auto* popup = ri->find<equ::EquItem>("EquItem");
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->entry(), nullptr);
    EXPECT_EQ((*popup->entry())["id"], 1);
    EXPECT_FALSE(popup->chat_mode());
    EXPECT_EQ(popup->equip_text(), "卸下");
    // Taking the weapon off shows in the slot.
    popup->press_equip();
    // One frame covers both effects checked next, the refilled slot and the removal of the popup.
    frame();
    EXPECT_EQ(ri->slots()[0].level, "");
    EXPECT_EQ(ri->find_node("EquItem"), nullptr);
}

TEST_F(RoleInfoTest, ButtonsOpenTheBuffListTheSkillPanelTheRankTheArtifactsAndTheTitles) {
    ri->press_buff();
    EXPECT_TRUE(ri->attr_buff()->visible);
    // The list has a line for every entry of attrs::kBuffFields, even for a new hero.
    EXPECT_EQ(ri->attr_buff()->lines().size(), attrs::kBuffFields.size());
    ri->press_buff();
    EXPECT_FALSE(ri->attr_buff()->visible);
    ri->press_skill();
    ASSERT_NE(ri->find<Skill>("Skill"), nullptr);
    // A new hero has learned nothing yet: the panel says where skills come from.
    EXPECT_EQ(ri->find<Skill>("Skill")->empty_note(),
              "还没有学会技能。\n遇到「冒险者协会」事件时，可在「技能学习」中消耗技能点学习技能。");
    ri->press_adv();
    ASSERT_NE(ri->adventurer(), nullptr);
    EXPECT_TRUE(ri->adventurer()->visible);
    ri->press_hq();
    // The panels opened before are left in place, so each lookup is for its own node and does not
    // rely on the others being gone.
    EXPECT_NE(ri->find_node("HqScript"), nullptr);
    ri->press_title();
    EXPECT_NE(ri->find<RoleTitle>("RoleTitle"), nullptr);
}

TEST_F(RoleInfoTest, SealPanelTellsWhatIsMissing) {
    ri->press_seal();
    EXPECT_TRUE(ri->seal_panel_visible());
    EXPECT_EQ(ri->seal_title(), "1000级封印");
    EXPECT_EQ(ri->seal_text(),
              "破除1000级封印后，等级上限将开放至1500级\n\n转职：未完成\n累计重生：0/15\n破封之钥：未持有\n\n"
              "破封之钥可通过击杀上神级传奇副本Boss概率获得");
    EXPECT_EQ(ri->seal_break_text(), "解除封印");
    EXPECT_FALSE(ri->seal_break_enabled());
    ri->press_seal_break();  // disabled: nothing
    EXPECT_TRUE(g.toast_log.empty());
    role()["trans"] = json::array({json::array({1, 1})});
    // One short of the 15 that are needed. The other two conditions are met, so this alone keeps
    // the button disabled.
    role()["ach"]["ach_count"]["remake_count"] = 14;
    g.bag->append_bag(74, 1);
    ri->press_seal_backdrop();
    EXPECT_FALSE(ri->seal_panel_visible());
    ri->press_seal();  // refilled on every opening
    EXPECT_NE(ri->seal_text().find("转职：已完成\n累计重生：14/15\n破封之钥：已持有"), std::string::npos);
    EXPECT_FALSE(ri->seal_break_enabled());
}

TEST_F(RoleInfoTest, BreakingTheSealTakesTheKeyAndARefusalRefillsThePanel) {
    role()["trans"] = json::array({json::array({1, 1})});
    // Exactly the number required, which must be enough.
    role()["ach"]["ach_count"]["remake_count"] = 15;
    g.bag->append_bag(74, 1);
    ri->press_seal();
    ASSERT_TRUE(ri->seal_break_enabled());
    // The key is gone by the time of the press.
    g.bag->use_from_id(74, 1);
    // The button was enabled when the panel was filled, but the key has left the bag since. The
    // press has to check again, refuse, and refill the panel, whose text then reads 未持有.
    ri->press_seal_break();
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"缺少道具：破封之钥"});
    EXPECT_TRUE(ri->seal_panel_visible());
    EXPECT_NE(ri->seal_text().find("破封之钥：未持有"), std::string::npos);
    EXPECT_FALSE(ri->seal_break_enabled());
    // With the key.
    g.bag->append_bag(74, 1);
    // The key is back in the bag, but the panel is filled on opening, so it has to be closed and
    // opened to offer the button again.
    ri->press_seal_close();
    ri->press_seal();
    g.toast_log.clear();
    ri->press_seal_break();
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"封印解除成功，等级上限提升至1500级"});
    EXPECT_FALSE(ri->seal_panel_visible());
    EXPECT_EQ(role()["lv_seal_break"], true);
    // The key is used up by the break.
    EXPECT_EQ(g.bag->find_in_bag(74), nullptr);
    EXPECT_EQ(ri->seal_button_text(), "封印已解除");
    // With the seal broken the same button still opens the panel, which now reports the result and
    // offers nothing to press.
    ri->press_seal();
    EXPECT_EQ(ri->seal_title(), "等级封印已解除");
    EXPECT_EQ(ri->seal_text(), "1000级封印已经解除\n当前等级上限提升至1500级");
    EXPECT_EQ(ri->seal_break_text(), "已解除");
    EXPECT_FALSE(ri->seal_break_enabled());
    EXPECT_EQ(disk_role()["lv_seal_break"], true);
}

TEST_F(RoleInfoTest, HiddenItMissesUpdatesAndShowsTheLatestStateWhenOpened) {
    ASSERT_FALSE(ri->visible);
    // Runs 39 level changes with a broadcast after each; what counts is that the last one, 40,
    // shows once the screen opens.
    for (int lv = 2; lv <= 40; ++lv) {
        role()["role_lv"] = lv;
        g.broadcast(groups::role_data::roleDataUpdate);
        frame();
    }
    // The starter weapon taken off while hidden: its slot shows empty once the screen opens.
    const std::string key = "equ_" + std::to_string(util::whole(role(), "equ_index", 1));
    // A null entry is an empty slot. The key is built from the set now worn, the one whose slots
    // the screen shows.
    role()[key][0] = nullptr;
    g.broadcast(groups::role_data::roleDataUpdate);
    frame();
    m->press_menu(0);
    frame();
    ASSERT_TRUE(ri->visible);
    EXPECT_EQ(ri->level_text(), "Lv.40");
    EXPECT_EQ(ri->slots()[0].level, "");
    EXPECT_EQ(ri->slots()[0].icon, "textrue/UI/equ_1.png");
}
