// The soul trial screen: progress shown, the three buttons, single and automatic challenges,
// soul points, reset, rebirth and the blessing tree.
#include "TrialFixture.h"

#include "asset/main/Groups.h"
#include "asset/main/SoulTrialScene.h"
#include "database/Groups.h"
#include "database/StoreTestAccess.h"

// Opens the soul trial screen under the main scene and drives it through its press_ methods, with
// a fake battlefield whose in_trial, accept and soul_starts the tests set or read. Progress is
// edited straight in the stored record through trial(); such an edit does not redraw the screen,
// so tests follow it with refresh, refresh_buttons, refresh_bless or a press before they read a
// label.
struct SoulTrialTest : TrialFixture {
    SoulTrialScene* st = nullptr;
    SoulTrialScene* open() {
        // The finder goes in before add_child, so the screen already has its battlefield lookup
        // when it enters the tree. The main scene then owns the screen and st only points to it:
        // after press_close and a frame, st must not be used until open() sets it again.
        auto s = std::make_unique<SoulTrialScene>(*sh);
        s->field = finder();
        st = static_cast<SoulTrialScene*>(m->add_child(std::move(s)));
        return st;
    }
    void SetUp() override {
        TrialFixture::SetUp();
        open();
    }
};

TEST_F(SoulTrialTest, ANewHeroSeesLayerZeroAndNoResetNotice) {
    // Read from the role at run time, so the expected text still holds when the starting
    // attributes change.
    const std::string power = std::to_string(g.role->role_pwoer);
    EXPECT_EQ(st->info_text(),
              "当前层数：0\n转生次数：0\n本轮转生需求：300层\n当前战力：" + power +
                  "\n当前难度倍率：x1\n\n挑战成功可获得灵魂点与灵魂精华，转生可额外增加每次获得的灵魂点数量。"
                  "灵魂点永久分配到五维，灵魂赐福则提供更强的机制成长。");
    EXPECT_EQ(st->points_label(), "可用灵魂点：0");
    EXPECT_EQ(st->attr_labels(), (std::array<std::string, 5>{"0", "0", "0", "0", "0"}));
    EXPECT_EQ(st->reset_label(), "重置灵魂点");
    EXPECT_FALSE(st->bless_visible());
    EXPECT_EQ(st->add_num, 1);
    EXPECT_EQ(st->current_page, 1);
    EXPECT_EQ(st->current_bless_id, "edge");
    // The repair ran on entering (the mark is set) but had nothing to reset.
    EXPECT_EQ(StoreTestAccess::role(*g.role).value("soul_trial_cap_1000_fixed", false), true);
    EXPECT_FALSE(st->notice_visible());
}

TEST_F(SoulTrialTest, AHeroWhoseProgressWasResetSeesTheNoticeOnce) {
    // An older hero: progress and no repair mark when it reaches the main scene.
    st->press_close();
    // One frame lets the closed screen leave the tree before the record beneath it is rewritten.
    frame();
    // Both marks have to go: the first would keep the repair from running again, the second would
    // keep its notice hidden.
    StoreTestAccess::role(*g.role).erase("soul_trial_cap_1000_fixed");
    StoreTestAccess::role(*g.role).erase("soul_trial_cap_fix_notice_seen");
    // Three rebirths put the end of the cycle at 300 + 3 × 50 = 450 layers, so a stored 800 lies
    // far beyond it.
    trial()["layer"] = 800;
    trial()["max_layer"] = 800;
    trial()["rebirth_count"] = 3;
    g.role->apply_soul_trial_cap_fix_if_needed();
    EXPECT_EQ(trial()["layer"], 1);
    ASSERT_TRUE(open()->notice_visible());
    st->press_notice_close();
    EXPECT_FALSE(st->notice_visible());
    // Checked in the saved role as well, because the notice must stay away the next time the
    // screen opens, not just until this one closes.
    EXPECT_EQ(disk_role().value("soul_trial_cap_fix_notice_seen", false), true);
    st->press_close();
    frame();
    EXPECT_FALSE(open()->notice_visible());
}

TEST_F(SoulTrialTest, AFreeHeroMayChallengeOnceOrAutomatically) {
    st->refresh_buttons();
    EXPECT_FALSE(st->challenge_button().disabled);
    EXPECT_EQ(st->challenge_button().text, "挑战一次");
    EXPECT_FALSE(st->auto_button().disabled);
    EXPECT_EQ(st->auto_button().text, "自动挑战");
    EXPECT_TRUE(st->rebirth_button().disabled);
    EXPECT_EQ(st->rebirth_button().text, "灵魂转生");
}

TEST_F(SoulTrialTest, AFullCycleAllowsOnlyTheRebirth) {
    // The stored layer is the one to be fought next, and the screen shows the one below it: 301
    // means 300 layers won, which fills the first cycle, and a new hero's 1 reads as 0.
    trial()["layer"] = 301;
    st->refresh();
    EXPECT_TRUE(st->challenge_button().disabled);
    EXPECT_EQ(st->challenge_button().text, "已满层");
    EXPECT_TRUE(st->auto_button().disabled);
    EXPECT_FALSE(st->rebirth_button().disabled);
    const std::string tail = "\n\n已达到本轮300层上限，可进行灵魂转生：灵魂点+500，灵魂精华+500";
    // Guards the next line: with a text shorter than the tail the unsigned subtraction would wrap
    // round and substr would throw. Both sizes are in bytes, so the Chinese characters do no harm.
    ASSERT_GE(st->info_text().size(), tail.size());
    EXPECT_EQ(st->info_text().substr(st->info_text().size() - tail.size()), tail);
    EXPECT_NE(st->info_text().find("当前层数：300\n"), std::string::npos);
}

TEST_F(SoulTrialTest, TheScreenSaysWhyItsButtonsAreGreyed) {
    struct Case {
        const char* what;
        std::function<void()> set;
        std::string note;
    } cases[] = {
        {"a free hero short of the cap", [] {}, "通关本轮300层后可灵魂转生"},
        {"a trial fight", [&] { fake.in_trial = true; }, "灵魂试炼进行中，本层结束后可再挑战"},
        {"a walk fight", [&] { player->is_atk = true; player->atk_moster = json{{"name", "哥布林"}}; },
         "正在与哥布林战斗，结束后可挑战"},
        {"a dungeon", [&] { player->is_in_fb = true; }, "副本进行中，结束后可挑战"},
        {"a full cycle", [&] { trial()["layer"] = 301; }, "本轮已满层，灵魂转生后可继续挑战"},
    };
    // The cases share one screen and one hero, so each starts from a free hero on layer 1.
    // atk_moster keeps its value after the walk fight, and the later notes still must not name it,
    // since is_atk is off again.
    for (const Case& c : cases) {
        fake.in_trial = false;
        player->is_atk = player->is_in_fb = false;
        trial()["layer"] = 1;
        c.set();
        st->refresh_buttons();
        EXPECT_EQ(st->buttons_note(), c.note) << c.what;
    }
}

TEST_F(SoulTrialTest, RebirthsRaiseTheNeedLayerAndTheMultiplier) {
    const std::vector<std::tuple<int, std::string, std::string>> cases = {
        {0, "300", "1"}, {1, "350", "1.65"}, {2, "400", "2.72"}, {3, "450", "4.49"}, {14, "1000", "1108.6"},
        {20, "1000", "22370.66"}};
    // The need is 300 + 50 per rebirth, held at 1000: 14 rebirths reach it exactly, and 20 would
    // give 1300 but stay there. The multiplier is 1.65 to the power of the rebirths, rounded to
    // two decimals with no cap: 1.65² = 2.7225 reads 2.72, and 14 rebirths read 1108.6 without a
    // trailing zero.
    for (const auto& [n, need, mult] : cases) {
        trial()["rebirth_count"] = n;
        st->refresh();
        EXPECT_NE(st->info_text().find("本轮转生需求：" + need + "层\n"), std::string::npos) << n;
        EXPECT_NE(st->info_text().find("当前难度倍率：x" + mult + "\n"), std::string::npos) << st->info_text();
        EXPECT_NE(st->info_text().find("转生次数：" + std::to_string(n) + "\n"), std::string::npos) << n;
    }
}

TEST_F(SoulTrialTest, TheButtonsFollowTheFightAndTheHero) {
    fake.in_trial = true;
    st->refresh_buttons();
    EXPECT_TRUE(st->challenge_button().disabled);
    EXPECT_EQ(st->challenge_button().text, "挑战中");
    EXPECT_FALSE(st->auto_button().disabled);  // it may still be stopped during the fight
    EXPECT_TRUE(st->rebirth_button().disabled);

    fake.in_trial = false;
    player->is_atk = true;  // busy outside a trial fight
    st->refresh_buttons();
    EXPECT_TRUE(st->challenge_button().disabled);
    EXPECT_EQ(st->challenge_button().text, "挑战一次");
    EXPECT_TRUE(st->auto_button().disabled);
    player->is_atk = false;
    player->is_in_fb = true;
    // A full cycle alone does not open the rebirth: it stays greyed while the hero is in a dungeon
    // and opens once that flag drops.
    trial()["layer"] = 301;
    st->refresh_buttons();
    EXPECT_TRUE(st->rebirth_button().disabled);
    player->is_in_fb = false;
    st->refresh_buttons();
    EXPECT_FALSE(st->rebirth_button().disabled);

    // Without a battlefield no trial fight counts as running.
    trial()["layer"] = 1;
    fake.in_trial = true;
    field_present = false;
    st->refresh_buttons();
    EXPECT_FALSE(st->challenge_button().disabled);
}

TEST_F(SoulTrialTest, ChallengeOnceStartsTheFightOrSaysWhyNot) {
    st->press_challenge();
    EXPECT_EQ(fake.soul_starts, 1);
    EXPECT_TRUE(g.toast_log.empty());
    // The label has already changed without a frame or a refresh from the test, so the press
    // itself must redraw the buttons.
    EXPECT_EQ(st->challenge_button().text, "挑战中");

    fake.in_trial = false;
    fake.accept = false;
    fake.refusal_toast = "已经在副本中了";
    st->press_challenge();
    // The order counts: the battlefield gives its own reason first, then the screen adds its
    // general line. With no battlefield, below, only the screen's line is left.
    EXPECT_EQ(g.toast_log, (std::vector<std::string>{"已经在副本中了", "当前无法进入灵魂试炼"}));

    g.toast_log.clear();
    field_present = false;
    st->press_challenge();
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"当前无法进入灵魂试炼"});
}

TEST_F(SoulTrialTest, ChallengeOnceTurnsTheAutoModeOff) {
    st->press_auto();
    ASSERT_TRUE(st->is_auto_challenge);
    // Ends the fight the auto mode began; otherwise the single challenge would meet a trial still
    // running.
    fake.in_trial = false;
    st->press_challenge();
    EXPECT_FALSE(st->is_auto_challenge);
}

TEST_F(SoulTrialTest, TheAutoModeTriesAtOnceThenPollsAndWaitsForABusyHero) {
    st->press_auto();
    EXPECT_TRUE(st->is_auto_challenge);
    EXPECT_EQ(st->auto_button().text, "停止自动");
    EXPECT_EQ(fake.soul_starts, 1);
    // While the fight runs every attempt waits.
    seconds(2);
    EXPECT_EQ(fake.soul_starts, 1);
    // Fight over, hero still busy: the poll waits and keeps the mode on.
    fake.in_trial = false;
    player->is_in_fb = true;
    // Two seconds hold three polls of 0.6 s, so the unchanged count shows that attempts were made
    // and held back, not that none fell due.
    seconds(2);
    EXPECT_EQ(fake.soul_starts, 1);
    EXPECT_TRUE(st->is_auto_challenge);
    // Free again: the next poll (at most 0.6 s) starts the next layer.
    player->is_in_fb = false;
    // At 60 frames a second, 37 frames are about 0.617 s, just past one poll interval, and too
    // short for a second one.
    frame(37);
    EXPECT_EQ(fake.soul_starts, 2);
    // A second press stops it.
    st->press_auto();
    EXPECT_FALSE(st->is_auto_challenge);
    EXPECT_EQ(st->auto_button().text, "自动挑战");
    fake.in_trial = false;
    seconds(2);
    EXPECT_EQ(fake.soul_starts, 2);
}

TEST_F(SoulTrialTest, ARoleUpdateStartsTheNextFightInTheSameFrame) {
    st->press_auto();
    ASSERT_EQ(fake.soul_starts, 1);
    frame();
    // The won layer: the battlefield drops its flag, the hero is free, the store refreshes.
    fake.in_trial = false;
    st->auto_challenge_wait = 100;  // no poll in between
    // Sent only after in_trial is dropped: an attempt made while the fight still counts as running
    // would merely wait, and with the poll put off no other would follow in this frame.
    g.broadcast(groups::role_data::roleDataUpdate);
    frame();
    EXPECT_EQ(fake.soul_starts, 2);
}

TEST_F(SoulTrialTest, TheAutoModeStopsByItself) {
    // A lost fight.
    st->press_auto();
    g.broadcast(groups::soul_trial_ui::soul_trial_auto_stop);
    frame();
    EXPECT_FALSE(st->is_auto_challenge);
    // A refused start.
    fake.in_trial = false;
    // A refusal by the battlefield ends the mode at once, unlike a busy hero, for whom the mode
    // stays on and waits.
    fake.accept = false;
    st->press_auto();
    EXPECT_FALSE(st->is_auto_challenge);
    // A full cycle, at its next attempt.
    fake.accept = true;
    st->press_auto();
    ASSERT_TRUE(st->is_auto_challenge);
    fake.in_trial = false;
    trial()["layer"] = 301;
    frame(40);
    EXPECT_FALSE(st->is_auto_challenge);
    // The three are the first press, the refused one, which the fake counts too, and the press
    // after it. The attempt on the full cycle stops at the screen and never reaches the
    // battlefield.
    EXPECT_EQ(fake.soul_starts, 3);
    // No battlefield.
    trial()["layer"] = 1;
    st->press_auto();
    ASSERT_TRUE(st->is_auto_challenge);
    fake.in_trial = false;
    field_present = false;
    frame(40);
    EXPECT_FALSE(st->is_auto_challenge);
}

TEST_F(SoulTrialTest, ClosingDuringAnAutoFightStartsNoOther) {
    st->press_auto();
    ASSERT_EQ(fake.soul_starts, 1);
    st->press_close();
    // Read before the next frame, while the screen still exists; from there on the test looks only
    // at the main scene and the fake.
    EXPECT_FALSE(st->is_auto_challenge);
    frame();
    EXPECT_EQ(under_main<SoulTrialScene>(), nullptr);
    fake.in_trial = false;
    g.broadcast(groups::role_data::roleDataUpdate);
    seconds(2);
    EXPECT_EQ(fake.soul_starts, 1);
}

TEST_F(SoulTrialTest, SoulPointsGoByTheStep) {
    struct Case {
        int64_t point, step;
        int index;
        bool spent;
    };
    // A step of -1 spends everything: 7 points all go to attribute 2 and leave 0. A fixed step is
    // all or nothing: 7 points with a step of 10 spend none, while 12 leave 2. Spending everything
    // with 0 points is refused like any other shortage.
    const std::vector<Case> cases = {{0, -1, 0, false}, {7, 10, 1, false}, {7, -1, 2, true}, {12, 10, 4, true}};
    for (const Case& c : cases) {
        trial()["point"] = c.point;
        // Cleared for each case, so the attribute must equal the amount spent rather than a
        // running sum.
        trial()["attr"] = json::array({0, 0, 0, 0, 0});
        g.toast_log.clear();
        st->press_step(c.step);
        st->press_add(c.index);
        if (c.spent) {
            const int64_t n = c.step == -1 ? c.point : c.step;
            EXPECT_TRUE(g.toast_log.empty());
            EXPECT_EQ(util::whole(trial()["attr"][static_cast<size_t>(c.index)]), n);
            EXPECT_EQ(util::whole(trial(), "point"), c.point - n);
            EXPECT_EQ(st->attr_labels()[static_cast<size_t>(c.index)], std::to_string(n));
            EXPECT_EQ(st->points_label(), "可用灵魂点：" + std::to_string(c.point - n));
        } else {
            EXPECT_EQ(g.toast_log, std::vector<std::string>{"灵魂点不足"}) << c.point << " " << c.step;
            EXPECT_EQ(util::whole(trial(), "point"), c.point);
        }
    }
}

TEST_F(SoulTrialTest, ResetGivesThePointsBackForEssence) {
    // A new hero has neither spent points nor essence, so this toast shows that the spent points
    // are checked before the price.
    st->press_reset();
    EXPECT_EQ(last_toast(), "当前没有可重置的灵魂点");
    trial()["attr"] = json::array({10, 10, 10, 5, 5});
    trial()["essence"] = 99;
    st->press_reset();
    EXPECT_EQ(last_toast(), "灵魂精华不足100");
    trial()["essence"] = 100;
    st->press_reset();
    EXPECT_EQ(last_toast(), "重置成功，消耗100灵魂精华");
    EXPECT_EQ(util::whole(trial(), "essence"), 0);
    // All five attributes come back in full: 10 + 10 + 10 + 5 + 5 = 40. The price is paid in
    // essence, not in points.
    EXPECT_EQ(util::whole(trial(), "point"), 40);
    EXPECT_EQ(st->points_label(), "可用灵魂点：40");
}

TEST_F(SoulTrialTest, RebirthToastsItsRewardsAndTheTitleOnce) {
    st->press_rebirth();
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"当前未达到灵魂转生条件"});
    g.toast_log.clear();
    trial()["layer"] = 301;
    st->press_auto();  // refused by the full cycle: off again
    // Set by hand, because a full cycle does not let the mode start; this way the rebirth itself
    // has to switch it off.
    st->is_auto_challenge = true;
    st->press_rebirth();
    EXPECT_FALSE(st->is_auto_challenge);
    // The log was not cleared after press_auto, so the exact list also shows that the refused auto
    // press gives no toast.
    EXPECT_EQ(g.toast_log,
              (std::vector<std::string>{"灵魂转生成功", "灵魂点 +500", "灵魂精华 +500", "获得称号【灵魂战士】"}));
    EXPECT_EQ(util::whole(trial(), "layer"), 1);
    EXPECT_NE(st->info_text().find("转生次数：1\n本轮转生需求：350层"), std::string::npos);
    EXPECT_EQ(st->points_label(), "可用灵魂点：500");
    g.toast_log.clear();
    // The second cycle ends at 350 layers, so the stored layer must be 351; 301 would no longer
    // do. The rewards repeat, the title does not.
    trial()["layer"] = 351;
    st->press_rebirth();
    EXPECT_EQ(g.toast_log, (std::vector<std::string>{"灵魂转生成功", "灵魂点 +500", "灵魂精华 +500"}));
}

TEST_F(SoulTrialTest, TheBlessingPanelShowsThePageAndTheDetail) {
    st->press_bless_open();
    EXPECT_TRUE(st->bless_visible());
    EXPECT_EQ(st->essence_label(), "灵魂精华：0");
    EXPECT_TRUE(st->page_button_disabled(1));
    EXPECT_FALSE(st->page_button_disabled(2));
    const auto& s0 = st->slots()[0];
    EXPECT_EQ(s0.text, "锋芒");
    EXPECT_EQ(s0.lv_label, "Lv.0");
    EXPECT_FALSE(s0.icon_visible);
    // The selected slot is drawn larger, and the others stay at 1.0.
    EXPECT_DOUBLE_EQ(s0.scale, 1.08);
    EXPECT_EQ(s0.tint, SoulTrialScene::QUALITY_COLOR("稀有"));
    EXPECT_DOUBLE_EQ(st->slots()[1].scale, 1.0);
    // A locked blessing: grey, still selectable.
    const auto& s2 = st->slots()[2];
    EXPECT_EQ(s2.text, "迅脉");
    EXPECT_EQ(s2.tint, SoulTrialScene::locked_tint());
    // Locking greys only the tint; the bar keeps the quality colour, so the player can still tell
    // how rare the blessing is.
    EXPECT_EQ(s2.quality_bar, SoulTrialScene::QUALITY_COLOR("史诗"));
    EXPECT_TRUE(s2.enabled);
    EXPECT_EQ(st->quality_label(), "当前品质：稀有");
    EXPECT_EQ(st->bless_info(), "赐福说明：\n每级提高5%最终伤害\n\n当前效果：\n最终伤害 +0%\n\n满级追加：\n额外提高120%最终伤害和180%暴击伤害");
    EXPECT_EQ(st->bless_tip(), "下一级效果：\n最终伤害 +5%\n\n升级消耗：10灵魂精华");
    EXPECT_EQ(st->upgrade_button().text, "升级赐福");
    EXPECT_FALSE(st->upgrade_button().disabled);

    st->press_page(2);
    // Changing the page also moves the selection to that page's first blessing, so the detail
    // never describes one that is out of sight.
    EXPECT_EQ(st->current_bless_id, "dominion");
    EXPECT_TRUE(st->page_button_disabled(2));
    EXPECT_EQ(st->slots()[0].text, "王权");
    // TREE_SLOTS does not follow the page: its first entry is still edge while slot 0 shows the
    // second page.
    EXPECT_EQ(SoulTrialScene::TREE_SLOTS[0], std::string("edge"));
    EXPECT_EQ(st->slots()[7].text, "神座");
    st->press_page(1);
    EXPECT_EQ(st->current_bless_id, "edge");
    st->press_bless_close();
    EXPECT_FALSE(st->bless_visible());
}

TEST_F(SoulTrialTest, ALockedBlessingNamesItsPrerequisites) {
    st->press_bless_open();
    st->press_slot(6);
    EXPECT_EQ(st->current_bless_id, "secret");
    EXPECT_DOUBLE_EQ(st->slots()[6].scale, 1.08);
    EXPECT_DOUBLE_EQ(st->slots()[0].scale, 1.0);
    EXPECT_EQ(st->quality_label(), "当前品质：传说");
    EXPECT_EQ(st->quality_colour(), SoulTrialScene::QUALITY_COLOR("传说"));
    // While a blessing is locked, the prerequisites take the place of the next effect and the
    // cost.
    EXPECT_EQ(st->bless_tip(), "解锁条件： 灵魂迅脉 Lv.5，灵魂回响 Lv.5\n\n未满足前置条件时，赐福节点会保持灰色。");
    EXPECT_EQ(st->upgrade_button().text, "未解锁");
    EXPECT_TRUE(st->upgrade_button().disabled);
}

TEST_F(SoulTrialTest, TheImmortalBlessingReadsInactiveThenItsNumbers) {
    st->press_bless_open();
    st->press_slot(7);
    EXPECT_NE(st->bless_info().find("当前效果：\n未激活\n"), std::string::npos);
    trial()["bless"]["crit"] = 5;
    trial()["bless"]["pierce"] = 5;
    // Pressed again to redraw from the edited record. With crit and pierce at 5 the blessing is
    // unlocked, so the tip now shows the first level's numbers instead of the prerequisites.
    st->press_slot(7);
    EXPECT_EQ(st->bless_tip(), "下一级效果：\n低于20%生命时恢复18%生命，并获得2.8秒34%减伤\n\n升级消耗：30灵魂精华");
}

TEST_F(SoulTrialTest, UpgradeCostsGrowByStage) {
    st->press_bless_open();
    // The cost starts at 10 per level, 10 at level 0 and 20 at level 1, then grows more slowly
    // than that: level 5 costs 58 rather than 60, level 10 costs 96 rather than 110, level 15
    // costs 125 rather than 160.
    for (auto [lv, cost] : std::vector<std::pair<int, int>>{{0, 10}, {5, 58}, {10, 96}, {15, 125}}) {
        trial()["bless"]["edge"] = lv;
        st->refresh_bless();
        EXPECT_NE(st->bless_tip().find("升级消耗：" + std::to_string(cost) + "灵魂精华"), std::string::npos) << lv;
    }
}

TEST_F(SoulTrialTest, AMaxedBlessingCannotBeRaised) {
    // edge at 5 keeps quick unlocked; without it the button could read as locked instead of full.
    trial()["bless"]["edge"] = 5;
    trial()["bless"]["quick"] = 30;
    st->press_bless_open();
    st->press_slot(2);
    // The cost line stays even at the top level, so the expected number is taken from the role's
    // own cost function.
    EXPECT_EQ(st->bless_tip(), "下一级效果：\n已满级\n\n升级消耗：" +
                                   std::to_string(g.role->get_soul_trial_bless_cost("quick")) + "灵魂精华");
    EXPECT_EQ(st->upgrade_button().text, "已满级");
    EXPECT_TRUE(st->upgrade_button().disabled);
    EXPECT_EQ(st->slots()[2].tint, SoulTrialScene::QUALITY_COLOR("史诗"));
}

TEST_F(SoulTrialTest, UpgradingSpendsEssenceAndRefreshes) {
    st->press_bless_open();
    st->press_upgrade();
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"灵魂精华不足"});
    g.toast_log.clear();
    trial()["essence"] = 25;
    st->press_upgrade();
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"灵魂锋芒 提升到 Lv.1"});
    // The first level costs 10, so 25 leaves 15. The next costs 20, and the tip shows that price
    // although the hero cannot pay it yet.
    EXPECT_EQ(util::whole(trial(), "essence"), 15);
    EXPECT_EQ(st->essence_label(), "灵魂精华：15");
    EXPECT_EQ(st->slots()[0].lv_label, "Lv.1");
    EXPECT_NE(st->bless_info().find("当前效果：\n最终伤害 +5%\n"), std::string::npos);
    EXPECT_EQ(st->bless_tip(), "下一级效果：\n最终伤害 +10%\n\n升级消耗：20灵魂精华");
}

// These text functions are static and need no screen or role, hence a plain TEST without the
// fixture.
TEST(SoulTrialTexts, EveryBlessingHasItsEffectText) {
    const std::vector<std::tuple<std::string, int, std::string>> cases = {
        {"edge", 3, "最终伤害 +15%"},
        {"barrier", 3, "伤害免疫 +7.5%"},
        {"quick", 2, "速度 +800"},
        {"crit", 2, "暴击 +24，暴击伤害 +20%"},
        {"echo", 2, "技能伤害 +20%"},
        {"pierce", 2, "攻击破甲 +8%"},
        {"secret", 2, "攻击附带魔力 +60%"},
        {"immortal", 10, "低于20%生命时恢复45%生命，并获得5秒70%减伤"},
        {"dominion", 2, "最终伤害 +16%"},
        {"sanctuary", 2, "生命加成 +10%，护甲加成 +10%"},
        {"overdrive", 2, "速度 +1200，技能伤害 +16%"},
        {"focus", 2, "暴击 +40，抗暴 +40"},
        {"burst", 2, "攻击加成 +16%，魔力加成 +16%"},
        {"truth", 2, "真实伤害 +10000"},
        {"tide", 2, "攻击回血 +400，攻击回蓝 +80"},
        {"throne", 3, "最终伤害 +45%，技能伤害 +45%，伤害免疫 +9%"},
        {"nothing", 3, ""},
    };
    // Most effects grow by a fixed amount per level: edge 3 × 5 = 15%, barrier 3 × 2.5 = 7.5%. An
    // unknown id gives an empty effect text, while the level and maximum texts below answer 无.
    for (const auto& [id, lv, text] : cases) EXPECT_EQ(SoulTrialScene::bless_effect_text(id, lv), text) << id;
    EXPECT_EQ(SoulTrialScene::bless_level_text("nothing"), "无");
    EXPECT_EQ(SoulTrialScene::bless_max_text("nothing"), "无");
    EXPECT_EQ(SoulTrialScene::bless_max_text("throne"), "额外提高300%最终伤害、300%技能伤害和20%伤害免疫");
    EXPECT_EQ(SoulTrialScene::bless_short_name("nothing"), "");
    EXPECT_EQ(SoulTrialScene::QUALITY_COLOR("普通"), SoulTrialScene::Colour{});
    // Trailing zeros are dropped, so whole percentages print without a decimal point and 7.5 keeps
    // its one decimal.
    EXPECT_EQ(SoulTrialScene::fmt(2.75), "2.75");
    EXPECT_EQ(SoulTrialScene::fmt(1.0 / 3), "0.333333");
    EXPECT_EQ(SoulTrialScene::fmt(5.0), "5");
}
