// The world boss screen (the list, today's tries, the fight and the one-tap challenge) and its
// shop of world hearts.
#include "TrialFixture.h"

#include "asset/main/WorldBossScene.h"
#include "asset/script/bag/GoodsShow.h"
#include "database/SettingDataBase.h"
#include "database/StoreTestAccess.h"

// Opens the screen over the main scene with a fixture list of three bosses: one with the id wb_a,
// one without an id, and one with the number 7 as its id and a level out of reach. The hero is
// level 10 unless a test changes it.
struct WorldBossTest : TrialFixture {
    WorldBossScene* wb = nullptr;
    WorldBossScene* open(bool fixture_list = true) {
        auto s = std::make_unique<WorldBossScene>(*sh);
        // The finder is set before the scene joins the tree, so the screen has its way to the
        // battlefield from the start.
        s->field = finder();
        wb = static_cast<WorldBossScene*>(m->add_child(std::move(s)));
        // Loading after add_child replaces the list the scene opened with. Passing false keeps the
        // shipped list.
        if (fixture_list) wb->load(fixture("bosses.json"));
        return wb;
    }
    void SetUp() override {
        TrialFixture::SetUp();
        role()["role_lv"] = 10;
        open();
    }
    // Uses up tries directly in the role store. The key may be a string or a number, and its type
    // has to match what boss_key returns for the boss.
    void use_tries(const json& key, int n) { g.role->consume_world_boss_challenges(key, n); }
};

TEST_F(WorldBossTest, TheShippedListOpensWithItsFirstBossSelected) {
    // SetUp has already opened a screen with the fixture list. This opens a second one, and wb
    // points to the new one from here on.
    open(false);
    ASSERT_EQ(wb->boss_list().size(), 5u);
    EXPECT_EQ(wb->selected(), 0);
    EXPECT_EQ(wb->info_text(),
              "名称：远古树人\n需求等级：50\n奖励：世界之心 x1\n今日剩余挑战次数：10/10\n世界之心持有：0\n快速挑战：首通后解锁\n\n"
              "森林深处苏醒的远古树人，皮糙肉厚，适合初出茅庐的冒险者挑战");
    EXPECT_EQ(wb->challenge_text(), "挑战");
    EXPECT_EQ(wb->quick_text(), "首通后解锁");
}

TEST_F(WorldBossTest, TheInfoShowsTriesHeartsAndTheFirstClear) {
    // Goods id 76 is the world heart, the currency counted in the info text and spent in the shop.
    g.bag->append_bag(76, 12);
    use_tries("wb_a", 4);
    g.role->mark_world_boss_first_clear("wb_a");
    // The hearts, tries and first clear were changed behind the screen's back, so it has to
    // refresh before its text is compared: 10 - 4 leaves 6/10.
    wb->refresh();
    EXPECT_EQ(wb->info_text(),
              "名称：试炼树人\n需求等级：1\n奖励：世界之心 x3\n今日剩余挑战次数：6/10\n世界之心持有：12\n快速挑战：已解锁\n\n第一个");
    EXPECT_EQ(wb->quick_text(), "一键挑战");
    // No reward list: one heart; the level needed as a whole number.
    wb->press_boss(1);
    EXPECT_EQ(wb->selected(), 1);
    EXPECT_NE(wb->info_text().find("需求等级：1\n奖励：世界之心 x1\n"), std::string::npos);
    wb->press_boss(2);
    EXPECT_NE(wb->info_text().find("奖励：世界之心 x1\n"), std::string::npos);
    wb->press_boss(9);  // out of range: the selection stays
    EXPECT_EQ(wb->selected(), 2);
}

TEST_F(WorldBossTest, ABossWithoutIdCountsUnderItsName) {
    // The key is the id where there is one, else the name. The id keeps its JSON type, so boss 7
    // is counted under the number 7 and not under a string.
    EXPECT_EQ(WorldBossScene::boss_key(wb->boss_list()[1]), json("无名巨龙"));
    EXPECT_EQ(WorldBossScene::boss_key(wb->boss_list()[2]), json(7));
    use_tries("无名巨龙", 10);
    // Selecting a boss also brings its texts up to date, so the tries used on the line above show
    // without a call to refresh.
    wb->press_boss(1);
    EXPECT_EQ(wb->challenge_text(), "今日次数已用完");
    EXPECT_NE(wb->info_text().find("今日剩余挑战次数：0/10"), std::string::npos);
    wb->press_boss(0);
    EXPECT_EQ(wb->challenge_text(), "挑战");
}

TEST_F(WorldBossTest, AChallengeStartsTheFightWithACopyAndCloses) {
    wb->press_challenge();
    ASSERT_EQ(fake.fights.size(), 1u);
    // The screen is queued for deletion but still exists until the next frame, so its list can be
    // read for the comparison.
    EXPECT_EQ(fake.fights[0], wb->boss_list()[0]);
    EXPECT_TRUE(g.toast_log.empty());
    EXPECT_TRUE(wb->is_queued_for_deletion());
}

TEST_F(WorldBossTest, ARefusedOrMissingBattlefieldLeavesTheScreenOpen) {
    fake.accept = false;
    wb->press_challenge();
    // The fight was offered once and refused. The screen closes after an accepted fight, so here
    // the player can choose again.
    EXPECT_EQ(fake.fights.size(), 1u);
    EXPECT_FALSE(wb->is_queued_for_deletion());
    // Now the finder yields no battlefield at all. The outcome is the same: the screen stays and
    // no toast appears.
    field_present = false;
    wb->press_challenge();
    EXPECT_FALSE(wb->is_queued_for_deletion());
    EXPECT_TRUE(g.toast_log.empty());
}

TEST_F(WorldBossTest, ChallengeChecksInOrder) {
    struct Case {
        std::function<void()> set;
        std::string toast;
    };
    // Each refusal says why: what runs, and the level a boss needs when the hero lacks it.
    const std::vector<Case> cases = {
        {[&] { g.role->_player = eng::NodeRef(); }, "当前无法挑战世界BOSS"},
        {[&] { player->is_in_fb = true; use_tries("wb_a", 10); }, "当前无法挑战世界BOSS（副本进行中）"},
        {[&] { player->is_atk = true; }, "当前无法挑战世界BOSS（正在战斗）"},
        {[&] {
             player->is_atk = true;
             player->atk_moster = json{{"name", "哥布林"}};
         },
         "当前无法挑战世界BOSS（正在与哥布林战斗）"},
        {[&] {
             player->is_atk = true;
             // The one case where two reasons are joined: the level shortfall is added to the
             // fight message, so the player learns both at once.
             wb->press_boss(2);
         },
         "当前无法挑战世界BOSS（正在战斗；需要等级9999，当前10）"},
        {[&] { wb->press_boss(2); use_tries(7, 10); }, "等级不足，无法挑战（需要等级9999，当前10）"},
        {[&] { use_tries("wb_a", 10); }, "该世界BOSS今日挑战次数已用完"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Every case starts from a free hero with full tries and boss 0 selected. Without this
        // reset, a reason left over from the case before could win over the one under test.
        g.role->_player = player->ref();
        player->is_atk = player->is_in_fb = false;
        player->atk_moster = json::object();
        role()["world_boss_daily_count"] = json::object();
        wb->press_boss(0);
        // Runs after boss 0 is selected, because some cases select another boss themselves.
        cases[i].set();
        g.toast_log.clear();
        wb->press_challenge();
        EXPECT_EQ(g.toast_log, std::vector<std::string>{cases[i].toast}) << i;
    }
    EXPECT_TRUE(fake.fights.empty());
    // After the last refusal the button already shows that no tries are left, without a refresh by
    // the test.
    EXPECT_EQ(wb->challenge_text(), "今日次数已用完");
    EXPECT_FALSE(wb->is_queued_for_deletion());
}

TEST_F(WorldBossTest, LevelsCompareAsWholeNumbers) {
    // Both levels are cut to whole numbers before they are compared. As fractions, 1.5 would be
    // below 1.9 and the fight would be refused.
    role()["role_lv"] = 1.5;  // against 1.9: 1 and 1
    wb->press_boss(1);
    wb->press_challenge();
    EXPECT_TRUE(g.toast_log.empty());
    ASSERT_EQ(fake.fights.size(), 1u);
    EXPECT_EQ(util::str(fake.fights[0], "name"), "无名巨龙");
}

TEST_F(WorldBossTest, AnEmptyListAsksForASelection) {
    // An object instead of a list counts as no bosses, and the selection becomes -1, which both
    // buttons answer with the same request.
    wb->load(json::object());
    EXPECT_TRUE(wb->boss_list().empty());
    EXPECT_EQ(wb->selected(), -1);
    wb->press_challenge();
    wb->press_quick();
    EXPECT_EQ(g.toast_log, (std::vector<std::string>{"请先选择一个世界BOSS", "请先选择一个世界BOSS"}));
}

TEST_F(WorldBossTest, TheOneTapChallengeNeedsAFirstClearAndATry) {
    // The first clear is missing too, but the toast is about the hero, so that check comes first.
    // The steps below remove one obstacle at a time to show the order: hero, first clear, tries.
    g.role->_player = eng::NodeRef();  // no hero
    wb->press_quick();
    EXPECT_EQ(last_toast(), "当前无法挑战世界BOSS");
    g.role->_player = player->ref();
    wb->press_quick();
    EXPECT_EQ(last_toast(), "请先首通该世界BOSS");
    EXPECT_TRUE(fake.quicks.empty());
    g.role->mark_world_boss_first_clear("wb_a");
    use_tries("wb_a", 10);
    wb->press_quick();
    EXPECT_EQ(last_toast(), "该世界BOSS今日挑战次数已用完");
    // The quick button's text depends on the first clear and not on the tries, so it does not
    // change when they run out.
    EXPECT_EQ(wb->quick_text(), "一键挑战");
    EXPECT_TRUE(fake.quicks.empty());

    role()["world_boss_daily_count"] = json::object();
    g.toast_log.clear();
    wb->press_quick();
    ASSERT_EQ(fake.quicks.size(), 1u);
    EXPECT_EQ(fake.quicks[0], wb->boss_list()[0]);
    // Unlike a normal challenge, the one-tap challenge leaves the screen open.
    EXPECT_FALSE(wb->is_queued_for_deletion());
    EXPECT_TRUE(g.toast_log.empty());
}

TEST_F(WorldBossTest, TenWinsUseUpOneBossButNotAnother) {
    use_tries("wb_a", 10);
    wb->refresh();
    EXPECT_EQ(wb->challenge_text(), "今日次数已用完");
    g.role->mark_world_boss_first_clear("wb_a");
    wb->press_challenge();
    wb->press_quick();
    EXPECT_EQ(g.toast_log, (std::vector<std::string>{"该世界BOSS今日挑战次数已用完", "该世界BOSS今日挑战次数已用完"}));
    // Tries are counted per boss key, so the second boss still has its full ten.
    wb->press_boss(1);
    EXPECT_NE(wb->info_text().find("今日剩余挑战次数：10/10"), std::string::npos);
}

TEST_F(WorldBossTest, TheShopOpensOverTheMainSceneAndTheScreenCloses) {
    wb->press_shop();
    auto* shop = under_main<WorldBossShopScene>();
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(wb->is_queued_for_deletion());
    shop->press_close();
    wb->press_close();
    // Both scenes are only queued for deletion until this frame runs.
    frame();
    EXPECT_EQ(under_main<WorldBossShopScene>(), nullptr);
    EXPECT_EQ(under_main<WorldBossScene>(), nullptr);
}

struct WorldBossShopTest : TrialFixture {
    WorldBossShopScene* shop = nullptr;
    std::vector<json> shown;
    void SetUp() override {
        TrialFixture::SetUp();
        auto s = std::make_unique<WorldBossShopScene>(*sh);
        // Collects each list of rewards in place of the goods popup, so a test can check what
        // would be revealed and how often.
        s->reveal = [this](const json& list) { shown.push_back(list); };
        shop = static_cast<WorldBossShopScene*>(m->add_child(std::move(s)));
    }
    // Looks the item up anew on each call, because a rebuild replaces the item objects and an old
    // pointer must not be used after it.
    WorldBossShopItem* item(size_t i) { return shop->items().at(i); }
};

TEST_F(WorldBossShopTest, TheShopListsTheFourOffersByTheCatalogueName) {
    EXPECT_EQ(shop->header(), "当前世界之心：0");
    ASSERT_EQ(shop->items().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const json& offer = WorldBossShopScene::SHOP_ITEMS()[i];
        const json goods = g.goods->getGoodsId(util::whole(offer, "reward_id"));
        EXPECT_EQ(item(i)->label(), util::str(goods, "name") + " x" + util::number_text(util::num(offer, "reward_num")));
        EXPECT_EQ(item(i)->img(), util::str(goods, "img"));
        EXPECT_EQ(item(i)->info(), util::str(offer, "info"));
        EXPECT_EQ(item(i)->choice(), WorldBossShopItem::kOne);
    }
    // A fixed text beside the loop, which takes its expected values from the same catalogue and
    // offers as the shop does.
    EXPECT_EQ(item(0)->label(), "领悟之石 x50");
    EXPECT_EQ(WorldBossShopItem::choice_text(WorldBossShopItem::kAll), std::string("全部"));
}

TEST_F(WorldBossShopTest, BuyingCountsByTheChoice) {
    struct Case {
        size_t offer;
        WorldBossShopItem::Choice choice;
        int64_t hearts;
        int64_t bought;  // 0: refused
    };
    // Offer 2 costs 10 hearts, so buying all with 25 gives two and leaves 5, and 9 hearts buy
    // nothing. Offer 3 costs 5: ten of them need 50, and 49 hearts are refused outright, not
    // turned into a purchase of nine.
    const std::vector<Case> cases = {
        {2, WorldBossShopItem::kAll, 25, 2}, {2, WorldBossShopItem::kAll, 9, 0}, {3, WorldBossShopItem::kTen, 49, 0},
        {3, WorldBossShopItem::kTen, 50, 10}, {0, WorldBossShopItem::kOne, 1, 1}, {1, WorldBossShopItem::kOne, 0, 0},
    };
    for (const Case& c : cases) {
        { json b = g.bag->bag_data(); b["item_array"] = json::array(); g.bag->put_bag(b); }
        if (c.hearts) g.bag->append_bag(76, c.hearts);
        // The bag was changed directly, so the shop is rebuilt before the purchase.
        shop->rebuild();
        frame();
        shown.clear();
        g.toast_log.clear();
        calls.clear();
        const json& offer = WorldBossShopScene::SHOP_ITEMS()[c.offer];
        const int64_t reward_id = util::whole(offer, "reward_id");
        item(c.offer)->press_choice(c.choice);
        item(c.offer)->press_buy();
        frame();
        if (c.bought == 0) {
            EXPECT_EQ(g.toast_log, std::vector<std::string>{"世界之心不足"}) << c.offer << " " << c.hearts;
            // A refusal takes no hearts and hands out nothing.
            EXPECT_EQ(held(76), c.hearts);
            EXPECT_EQ(held(reward_id), 0);
            EXPECT_TRUE(shown.empty());
            continue;
        }
        const int64_t reward = util::whole(offer, "reward_num") * c.bought;
        EXPECT_EQ(g.toast_log, std::vector<std::string>{"兑换成功！"});
        EXPECT_EQ(held(76), c.hearts - util::whole(offer, "cost_num") * c.bought);
        EXPECT_EQ(held(reward_id), reward);
        EXPECT_GE(count("bag_data/bagDataUpdate"), 1u);
        // One purchase reveals one entry with the total amount, however many units were bought:
        // ten units of offer 3 give a single list with a single item.
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_EQ(shown[0].size(), 1u);
        EXPECT_EQ(util::whole(shown[0][0], "id"), reward_id);
        EXPECT_EQ(util::whole(shown[0][0], "num"), reward);
    }
}

TEST_F(WorldBossShopTest, APurchaseRebuildsTheHeaderAndEveryItemAndIsSaved) {
    g.bag->append_bag(76, 25);
    shop->rebuild();
    frame();
    const uint64_t before = saves();
    // These pointers are kept for comparison with the new ones and are not followed after the
    // purchase.
    auto old = shop->items();
    item(1)->press_choice(WorldBossShopItem::kTen);
    item(2)->press_choice(WorldBossShopItem::kAll);
    item(2)->press_buy();
    EXPECT_EQ(shop->header(), "当前世界之心：5");
    auto now = shop->items();
    ASSERT_EQ(now.size(), 4u);
    // Each item is a new object, and its choice is back at one. That includes item 1, which was
    // set to ten but not bought.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(now[i], old[i]);
        EXPECT_EQ(now[i]->choice(), WorldBossShopItem::kOne);
    }
    frame();
    // The count is checked again after the frame that clears away the old items, so the new four
    // are the ones that remain.
    EXPECT_EQ(shop->items().size(), 4u);
    EXPECT_GT(saves(), before);
}

TEST_F(WorldBossTest, APurchaseRevealsTheRewardInTheGoodsPopup) {
    // Lets the goods popup appear. This shop is opened from the boss screen and has no reveal
    // function set by the test.
    StoreTestAccess::settings(*g.settings)["goods_off"] = false;
    g.bag->append_bag(76, 3);
    wb->press_shop();
    auto* shop = under_main<WorldBossShopScene>();
    ASSERT_NE(shop, nullptr);
    shop->items().at(0)->press_choice(WorldBossShopItem::kAll);
    shop->items().at(0)->press_buy();
    auto* popup = under_main<bag::GoodsShow>();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->list().size(), 1u);
    EXPECT_EQ(util::str(popup->list()[0], "name"), "领悟之石");
    // Three hearts at one heart each buy three units of 50 stones.
    EXPECT_EQ(util::whole(popup->list()[0], "num"), 150);
}

TEST_F(WorldBossTest, ADeviceDateSetBackReopensNoTries) {
    const int64_t day_ms = 86'400'000;
    const int64_t now = g.platform.clock.system_ms();
    use_tries("wb_a", 10);
    wb->refresh();
    EXPECT_EQ(wb->challenge_text(), "今日次数已用完");
    struct Step {
        const char* what;
        int64_t shift_days;
        const char* challenge;
    };
    // Each date is set from the same starting time, so the steps are one day back, the starting
    // day and one day ahead. Only a date later than the day of use gives the tries back.
    for (const Step& s : {Step{"date set back a day", -1, "今日次数已用完"}, Step{"and forward again", 0, "今日次数已用完"},
                          Step{"the next day", 1, "挑战"}}) {
        g.platform.clock.pin_unix_ms(now + s.shift_days * day_ms);
        wb->refresh();
        EXPECT_EQ(wb->challenge_text(), s.challenge) << s.what;
    }
    EXPECT_NE(wb->info_text().find("今日剩余挑战次数：10/10\n"), std::string::npos);
}

TEST_F(WorldBossTest, ADeviceDateFarAheadLocksTheTriesOneRealDayAtMost) {
    const int64_t day_ms = 86'400'000;
    // The real time is read before the clock is pinned to the far date, otherwise the later steps
    // would count from 2106.
    const int64_t now = g.platform.clock.system_ms();
    g.platform.clock.pin_unix_ms(4'300'000'000'000);  // a device clock in 2106
    use_tries("wb_a", 10);
    struct Step {
        const char* what;
        int64_t at_ms;
        const char* challenge;
    };
    // The tries are used in 2106, and returning to the real date does not free them. They come
    // back one day after that, so the player does not have to wait until the far date arrives.
    for (const Step& s : {Step{"in 2106", 4'300'000'000'000, "今日次数已用完"},
                          Step{"back on the real date", now, "今日次数已用完"},
                          Step{"the next real day", now + day_ms, "挑战"}}) {
        g.platform.clock.pin_unix_ms(s.at_ms);
        wb->refresh();
        EXPECT_EQ(wb->challenge_text(), s.challenge) << s.what;
    }
    // Tries of the new day are used up as usual, and the far date opens nothing more.
    use_tries("wb_a", 10);
    g.platform.clock.pin_unix_ms(4'300'000'000'000);
    wb->refresh();
    EXPECT_EQ(wb->challenge_text(), "今日次数已用完");
}
