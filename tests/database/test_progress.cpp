/*
 * Checks the figures and refusals of the hero's progress: experience and levels, currencies, the
 * level seal, adventurer rank, the soul trial, dungeon times, gems, artifacts, codes and books.
 * Most tests take a live record from hero(), call an operation on g->role and read the result
 * through the same reference. flush() hands back the names of the calls posted since the last
 * flush, and save_posts() tells how many saves were asked for, so a flush often comes just before
 * the step being measured. StoreTestAccess gives writable access to the role and soul trial
 * records, which lets a test set up a late state directly or take the record away.
 */
#include "StoresFixture.h"
#include "database/StoreTestAccess.h"

#include <array>

using namespace stores_test;

namespace {
// Counts whole names that are equal, not partial matches, because a posted call may appear several
// times in one flush.
int count(const std::vector<std::string>& calls, const std::string& what) {
    return int(std::count(calls.begin(), calls.end(), what));
}
}  // namespace

TEST_F(StoresTest, ExperienceNeedTable) {
    // The rows agree with lv to the fourth power / 100 + 150, fraction dropped: level 10 gives 100
    // + 150 = 250, and level 1499 gives 50490134940.01, so 50490135090. Below level 4 the first
    // part is under 1 or just above it, which is why levels 1 and 2 cost the same. The top values
    // do not fit in 32 bits.
    struct { double lv; int64_t need; } table[] = {{1, 150}, {2, 150}, {10, 250}, {50, 62650}, {100, 1000150},
                                                   {1000, 10000000150}, {1499, 50490135090}};
    for (auto& c : table) EXPECT_EQ(RoleDataBase::get_up_lv_exp(c.lv), c.need) << c.lv;
}

TEST_F(StoresTest, LevelUpsAndTheCap) {
    json& r = hero({{"role_lv", 10}, {"role_exp", 200}});
    // Level 10 needs 250, so 200 + 49 stops one short: the experience is kept, no level is gained
    // and a single update is posted.
    g->role->addExp(49);
    EXPECT_EQ(r["role_exp"], 249);
    EXPECT_EQ(flush(), std::vector<std::string>{"role_data/roleDataUpdate"});

    // Exactly the missing amount: one level, nothing left over. Then two levels from one gain.
    g->role->addExp(1);
    EXPECT_EQ(r["role_lv"], 11);
    EXPECT_EQ(r["role_exp"], 0);
    EXPECT_EQ(r["attr_count"], 5);
    // The whole gain is 660. Levels 11 and 12 take 296 and 357 of it and 7 is left. Two levels
    // bring 5 points each, so attr_count goes from 5 to 15.
    g->role->addExp(296 + 357 + 7);  // levels 11 and 12 need 296 and 357
    EXPECT_EQ(r["role_lv"], 13);
    EXPECT_EQ(r["role_exp"], 7);
    EXPECT_EQ(r["attr_count"], 15);
    auto calls = flush();
    // Three level-ups since the last flush: one from 10 to 11, two from 11 to 13. The call is
    // posted per level, not per gain.
    EXPECT_EQ(count(calls, "role_status/roleLVup"), 3);

    // Crossing the cap levels up to it and loses the rest; at the cap every gain is lost silently.
    r["role_lv"] = 999;
    r["role_exp"] = 0;
    // The surplus of 5e12 would pay for many levels past 1000, so it shows that levelling stops at
    // the cap and does not store the rest.
    g->role->addExp(RoleDataBase::get_up_lv_exp(999) + 5e12);
    EXPECT_EQ(r["role_lv"], 1000);
    EXPECT_EQ(r["role_exp"], 0);
    // Empties the posted calls first; the check for silence below is then about the gain at the
    // cap alone.
    flush();
    g->role->addExp(1e6);
    EXPECT_EQ(r["role_exp"], 0);
    EXPECT_TRUE(flush().empty());
    EXPECT_EQ(g->role->get_max_role_lv(), 1000);
    // Breaking the seal moves the cap from 1000 to 1500 without touching the level. The experience
    // is 0 at this point, so the exact need of level 1000 buys one level.
    r["lv_seal_break"] = true;
    EXPECT_EQ(g->role->get_max_role_lv(), 1500);
    g->role->addExp(RoleDataBase::get_up_lv_exp(1000));
    EXPECT_EQ(r["role_lv"], 1001);
}

TEST_F(StoresTest, DirectLevelUpOfAnOldPlayer) {
    json& r = hero({{"role_lv", 10}, {"role_exp", 40}});
    // With skill_num missing the count starts from nothing: the first call has to leave 10, not
    // fail on the absent key.
    r.erase("skill_num");
    g->role->direct_lvup_to_1000();
    EXPECT_EQ(r["role_lv"], 1000);
    // Attribute points are paid for the levels actually skipped: 1000 - 10 = 990 levels at 5
    // points each, 4950 in all.
    EXPECT_EQ(r["attr_count"], 990 * 5);
    EXPECT_EQ(r["skill_num"], 10);
    EXPECT_EQ(r["role_exp"], 0);
    EXPECT_EQ(save_posts(), 1);
    r["role_lv"] = 1200;
    // Above 1000 the call must not pull the level down or pay attribute points again, but it still
    // adds another 10 to skill_num.
    g->role->direct_lvup_to_1000();
    EXPECT_EQ(r["role_lv"], 1200);
    EXPECT_EQ(r["skill_num"], 20);
    EXPECT_EQ(r["attr_count"], 990 * 5);
}

TEST_F(StoresTest, Currencies) {
    json& r = hero({{"gold", 5}, {"dims", 99999990}});
    // The two currencies behave differently at the top: gold goes beyond 1e12 here, while dims
    // stops at 100000000. 99999990 + 10 lands exactly on that cap and counts as a normal gain.
    g->role->addGold("绿宝石", 1e12);
    EXPECT_EQ(r["gold"], 1e12 + 5);
    g->role->addGold("红宝石", 10);  // exactly the cap: no toast
    EXPECT_EQ(r["dims"], 100000000);
    EXPECT_TRUE(toasts().empty());
    g->role->addGold("别的", 1);  // any other name is the red currency
    EXPECT_EQ(r["dims"], 100000000);
    EXPECT_EQ(toasts(), std::vector<std::string>{"红宝石已满，请及时使用"});

    // The rows share one balance, so their order matters. Gold falls from 1e12 + 5 to 1e12 and
    // then refuses 1e12 + 1; dims is spent to exactly 0 and then refuses 1. The last row refuses
    // an unknown name even for 0, unlike addGold(), which treats such a name as the red currency.
    struct { const char* type; double n; bool ok; } spends[] = {
        {"绿宝石", 5, true}, {"绿宝石", 1e12 + 1, false}, {"红宝石", 100000000, true}, {"红宝石", 1, false},
        {"金币", 0, false}};
    for (auto& s : spends) EXPECT_EQ(g->role->useGold(s.type, s.n), s.ok) << s.type << s.n;
    EXPECT_EQ(r["gold"], 1e12);
    EXPECT_EQ(r["dims"], 0);
    EXPECT_EQ(save_posts(), 0) << "currencies leave the save to the caller";
}

TEST_F(StoresTest, LevelSealChecksInOrder) {
    // Without a role record the seal answers with a text and the rebirth count is 0; neither may
    // read into the null record.
    StoreTestAccess::role(*g->role) = nullptr;
    EXPECT_EQ(g->role->break_lv_seal(), "角色数据异常");
    EXPECT_EQ(g->role->get_remake_count(), 0);
    json& r = hero();
    empty_bag();
    EXPECT_EQ(g->role->get_lv_seal_break_check(), "需要先完成转职");
    // The obstacles are removed one by one, so each new message shows which check comes next. An
    // empty array is enough to pass the first one: the key has to be there, not filled.
    r["trans"] = json::array();
    EXPECT_EQ(g->role->get_lv_seal_break_check(), "累计重生需要达到15次");
    r["tp"] = 30;  // a stored rebirth count of 0 wins over the breakthrough count
    EXPECT_EQ(g->role->get_remake_count(), 0);
    // With the stored count gone, tp takes its place and gives 30. While the key exists it wins,
    // even at 0.
    r["ach"]["ach_count"].erase("remake_count");
    EXPECT_EQ(g->role->get_remake_count(), 30);
    // 15 is exactly the number required, so the check moves on to the missing goods with id 74.
    r["ach"]["ach_count"]["remake_count"] = 15;
    EXPECT_EQ(g->role->get_lv_seal_break_check(), "缺少道具：破封之钥");
    EXPECT_FALSE(g->role->can_break_lv_seal());
    g->bag->append_bag(74, 1);
    EXPECT_TRUE(g->role->can_break_lv_seal());
    // Drops the calls made by adding the goods, so the two bag updates counted below come from
    // breaking the seal.
    flush();
    EXPECT_EQ(g->role->break_lv_seal(), "");
    EXPECT_TRUE(g->role->is_lv_seal_break());
    EXPECT_EQ(held(74), 0);
    EXPECT_EQ(save_posts(), 1);
    EXPECT_EQ(count(flush(), "bag_data/bagDataUpdate"), 2);  // the spend and the seal itself
    // A second attempt is answered before anything else is asked for: the goods are already spent,
    // yet the message says the seal is gone and not that the goods are missing.
    EXPECT_EQ(g->role->break_lv_seal(), "1000级封印已解除");
    EXPECT_FALSE(g->role->can_break_lv_seal());
}

TEST_F(StoresTest, AdventurerRankNeedAndBonusTables) {
    struct { double rank, grade; int64_t need; } needs[] = {{1, 1, 152}, {1, 10, 611}, {7, 1, 1668794}, {7, 10, 1712453}};
    for (auto& c : needs) EXPECT_EQ(RoleDataBase::get_adv_lv_exp(c.rank, c.grade), c.need) << c.rank << "/" << c.grade;

    json& r = hero();
    // Rows are rank, grade, then hp, atk, def and speed. In rank 1 hp fits 100 + 12 per grade, 112
    // at grade 1 and 220 at grade 10, while speed stays at 5.
    struct { int rank, grade; std::array<int64_t, 4> hp_atk_def_speed; } bonus[] = {
        {3, 4, {822, 222, 157, 70}}, {1, 1, {112, 22, 11, 5}}, {1, 10, {220, 40, 20, 5}}, {6, 10, {33750, 11250, 15180, 1040}},
        {7, 10, {112500, 18000, 27450, 3280}}};
    for (auto& c : bonus) {
        r["adv_attr"]["adv_lv"] = c.rank;
        r["adv_attr"]["adv_grade"] = c.grade;
        // The bonus is worked out again from rank and grade at each call and replaces the one
        // before; adding to it would spoil the second row onwards.
        g->role->advAttrUpdate();
        auto& a = r["adv_attr"];
        EXPECT_EQ((std::array<int64_t, 4>{util::whole(a["adv_hp"]), util::whole(a["adv_atk"]), util::whole(a["adv_def"]),
                                          util::whole(a["adv_speed"])}),
                  c.hp_atk_def_speed)
            << c.rank << "/" << c.grade;
    }
}

TEST_F(StoresTest, AdventurerRankGainsAndTheTop) {
    json& r = hero();
    auto& a = r["adv_attr"];
    // Grade 10 of rank 3 plus enough gives rank 4 grade 1; several grades apply one after another.
    a = json{{"adv_lv", 3}, {"adv_grade", 10}, {"adv_exp", 0}};
    // The gain pays for two grades, 3/10 to 4/1 and 4/1 to 4/2, and leaves 3. The need is looked
    // up anew after a step, since it differs from grade to grade.
    g->role->addAdvExp(double(RoleDataBase::get_adv_lv_exp(3, 10) + RoleDataBase::get_adv_lv_exp(4, 1) + 3));
    EXPECT_EQ(a["adv_lv"], 4);
    EXPECT_EQ(a["adv_grade"], 2);
    EXPECT_EQ(a["adv_exp"], 3);
    // The bonus follows the new grade at once: rank 4 grade 2 gives 3600 + 900 = 4500 hp.
    EXPECT_EQ(a["adv_hp"], 3600 + 2 * 450);
    EXPECT_EQ(count(flush(), "role_data/roleDataUpdate"), 3) << "once per grade plus once";

    // A huge gain at rank 7 grade 9 ends at the top with nothing kept; the top ignores every gain.
    a = json{{"adv_lv", 7}, {"adv_grade", 9}, {"adv_exp", 5}};
    // From 7/9 one more grade is possible. The rest of 1e15 is thrown away, as is the 5 that was
    // stored, so nothing piles up at the top.
    g->role->addAdvExp(1e15);
    EXPECT_EQ(a["adv_lv"], 7);
    EXPECT_EQ(a["adv_grade"], 10);
    EXPECT_EQ(a["adv_exp"], 0);
    flush();
    g->role->addAdvExp(100);
    EXPECT_EQ(a["adv_exp"], 0);
    EXPECT_TRUE(flush().empty());
    // Rank gains post updates but ask for no save; that is left to the caller.
    EXPECT_EQ(save_posts(), 0);
}

TEST_F(StoresTest, SoulTrialBlessingTable) {
    const json& defs = RoleDataBase::get_soul_trial_bless_defs();
    ASSERT_EQ(defs.size(), 16u);
    // In alphabetical order "barrier" or "crit" would come before "edge", so this checks that the
    // definitions keep the order they were written in.
    EXPECT_EQ(defs.begin().key(), "edge");
    EXPECT_EQ(defs["throne"]["name"], "灵魂神座");
    EXPECT_EQ(defs["quick"]["icon"], "textrue/icon/hypersonic-bolt.png");
    hero();
    g->role->get_soul_trial_data();
    // The price grows more slowly as the level rises, and the rows stand on both sides of each
    // change. It climbs by 10 a level up to level 4, by 8 from 5 to 9 (58 to 90), by 6.5 on
    // average from 10 to 14 (96 to 122) and by 5 from 15 to 19 (125 to 145).
    struct { int lv; int64_t cost; } costs[] = {{0, 10}, {1, 20}, {4, 50}, {5, 58}, {9, 90}, {10, 96}, {14, 122},
                                                {15, 125}, {19, 145}};
    for (auto& c : costs) {
        StoreTestAccess::role(*g->role)["soul_trial"]["bless"]["edge"] = c.lv;
        EXPECT_EQ(g->role->get_soul_trial_bless_cost("edge"), c.cost) << c.lv;
    }
    // An unknown key is answered with neutral values, 0, an empty text or false, so callers need
    // not look it up first.
    EXPECT_EQ(g->role->get_soul_trial_bless_cost("nope"), 0);
    EXPECT_EQ(g->role->get_soul_trial_bless_require_text("edge"), "基础赐福，无需前置条件");
    EXPECT_EQ(g->role->get_soul_trial_bless_require_text("secret"), "解锁条件： 灵魂迅脉 Lv.5，灵魂回响 Lv.5");
    EXPECT_EQ(g->role->get_soul_trial_bless_require_text("nope"), "");
    EXPECT_FALSE(g->role->is_soul_trial_bless_unlocked("nope"));
    EXPECT_FALSE(g->role->is_soul_trial_bless_max("nope"));
}

TEST_F(StoresTest, SoulTrialBlessingUpgradeRefusalsAndPurchase) {
    json& r = hero();
    r.erase("soul_trial");
    // The upgrade refuses when the soul trial section is missing and does not create it; the test
    // access on the next line does.
    EXPECT_EQ(g->role->upgrade_soul_trial_bless("edge")["msg"], "灵魂试炼数据不存在");
    json& st = *StoreTestAccess::soul_trial(*g->role);
    EXPECT_EQ(g->role->upgrade_soul_trial_bless("nope")["msg"], "赐福不存在");
    // The essence is too low here for "quick" as well as for "edge", yet "quick" is refused for
    // its requirement. So the order is existence, requirement, then price.
    EXPECT_EQ(g->role->upgrade_soul_trial_bless("quick")["msg"], "解锁条件： 灵魂锋芒 Lv.3");
    EXPECT_EQ(g->role->upgrade_soul_trial_bless("edge")["msg"], "灵魂精华不足");
    // 25 covers the first price of 10 and leaves 15.
    st["essence"] = 25;
    json ok = g->role->upgrade_soul_trial_bless("edge");
    EXPECT_EQ(ok, (json{{"ok", true}, {"cost", 10}, {"lv", 1}, {"name", "灵魂锋芒"}}));
    EXPECT_EQ(st["essence"], 15);
    EXPECT_EQ(save_posts(), 1);

    // A second-page blessing has no entry until its first upgrade.
    st["bless"]["secret"] = 3;
    st["essence"] = 1000;
    EXPECT_FALSE(st["bless"].contains("dominion"));
    EXPECT_EQ(g->role->get_soul_trial_bless_level("dominion"), 0);
    // With "secret" at 3 and 1000 essence the upgrade goes through, and the missing entry counts
    // as level 0, so the result is level 1.
    EXPECT_EQ(g->role->upgrade_soul_trial_bless("dominion")["lv"], 1);
    EXPECT_EQ(st["bless"]["dominion"], 1);
    st["bless"]["crit"] = 5;
    st["bless"]["pierce"] = 5;
    st["bless"]["immortal"] = 10;
    EXPECT_EQ(g->role->upgrade_soul_trial_bless("immortal")["msg"], "该赐福已满级");
    // An existing section without its "bless" part has a message of its own, different from the
    // one for a missing section.
    st.erase("bless");
    EXPECT_EQ(g->role->upgrade_soul_trial_bless("edge")["msg"], "赐福数据不存在");
}

TEST_F(StoresTest, SoulTrialBlessingEffects) {
    hero();
    json& st = *StoreTestAccess::soul_trial(*g->role);
    // Replaces the whole blessing set and starts from fresh totals, so a result holds the effect
    // of that one set and nothing from the run before.
    auto run = [&](json bless) {
        st["bless"] = bless;
        attrs::CombatAttr a;
        attrs::BuffMap b;
        g->role->apply_soul_trial_bless_attr(a, b);
        return std::pair{a, b};
    };
    auto [a1, b1] = run(json{{"edge", 20}});
    // The sums are written in parts to show that contributions add up: 100 + 120 = 220 from a
    // single blessing at level 20.
    EXPECT_EQ(b1.hurt_buff, 100 + 120);
    EXPECT_EQ(b1.crit_hrut, 180);
    auto [a2, b2] = run(json{{"barrier", 3}, {"quick", 30}, {"focus", 1}});
    // "barrier" gives 2.5 per level, so 3 levels make 7.5. The value must not be rounded to a
    // whole number.
    EXPECT_DOUBLE_EQ(b2.hurt_exempt, 7.5);
    // 400 for each of the 30 levels plus a flat 5000, 17000 in all.
    EXPECT_EQ(a2.speed, 400 * 30 + 5000);
    EXPECT_EQ(b2.dodge, 10);
    EXPECT_EQ(a2.crit, 20);
    EXPECT_EQ(a2.uncrit, 20);
    auto [a3, b3] = run(json{{"immortal", 10}, {"throne", 10}});
    EXPECT_EQ(b3.hurt_buff, 150 + 300);
    EXPECT_EQ(b3.skill_buff, 150 + 300);
    EXPECT_EQ(b3.hurt_exempt, 30 + 20);
    // This pair of blessings works through the buffs alone; the combat attributes stay as they
    // were created.
    EXPECT_EQ(a3, attrs::CombatAttr{});
}

TEST_F(StoresTest, SoulTrialLayersAndRebirth) {
    json& r = hero();
    empty_bag();
    json& st = *StoreTestAccess::soul_trial(*g->role);
    EXPECT_EQ(g->role->get_soul_trial_rebirth_need_layer(), 300);
    EXPECT_FALSE(g->role->can_rebirth_soul_trial());
    EXPECT_EQ(g->role->rebirth_soul_trial()["msg"], "当前未达到灵魂转生条件");
    // A grant reports the layer just cleared and moves the hero to the next one. After 300 grants
    // at 1 point and 2 essence the record holds layer 301, best layer 300, 300 points and 600
    // essence.
    for (int layer = 1; layer <= 300; ++layer) {
        json res = g->role->grant_soul_trial_reward();
        ASSERT_EQ(res, (json{{"ok", true}, {"reward", 1}, {"essence", 2}, {"layer", layer}})) << layer;
    }
    EXPECT_EQ(st["layer"], 301);
    EXPECT_EQ(st["max_layer"], 300);
    EXPECT_EQ(st["point"], 300);
    EXPECT_EQ(st["essence"], 600);
    // Past the needed layer no more rewards are given until the rebirth, and the refused call must
    // not advance the layer.
    EXPECT_EQ(g->role->grant_soul_trial_reward()["msg"], "已达到当前轮次上限，请先灵魂转生");
    EXPECT_EQ(st["layer"], 301);
    EXPECT_TRUE(g->role->can_rebirth_soul_trial());

    json first = g->role->rebirth_soul_trial();
    EXPECT_EQ(first, (json{{"ok", true}, {"point", 500}, {"essence", 500}, {"rebirth_count", 1}, {"title_reward", true}}));
    EXPECT_EQ(held(75), 1) << "the title goods on the first rebirth";
    EXPECT_EQ(st["layer"], 1);
    EXPECT_EQ(st["max_layer"], 300);
    // The 500 points of the rebirth come on top of the 300 already there. The current layer
    // returns to 1 but the best layer is kept.
    EXPECT_EQ(st["point"], 800);
    EXPECT_EQ(g->role->get_soul_trial_rebirth_need_layer(), 350);
    EXPECT_DOUBLE_EQ(g->role->get_soul_trial_difficulty_multiplier(), 1.65);
    EXPECT_EQ(g->role->grant_soul_trial_reward()["reward"], 2);

    // One layer past the 350 needed after the first rebirth, the same position 301 had for 300.
    st["layer"] = 351;
    json second = g->role->rebirth_soul_trial();
    EXPECT_EQ(second["title_reward"], false);
    EXPECT_EQ(held(75), 1) << "no second title";

    // After 14 rebirths the needed layer is 1000 and stays there.
    struct { int rebirths; int64_t need; } needs[] = {{0, 300}, {13, 950}, {14, 1000}, {20, 1000}};
    for (auto& c : needs) {
        st["rebirth_count"] = c.rebirths;
        EXPECT_EQ(g->role->get_soul_trial_rebirth_need_layer(), c.need) << c.rebirths;
    }
    // The title arrives as goods in the bag and is not learned by itself, so the list of titles
    // stays empty.
    EXPECT_EQ(r["title"], json::array());
    EXPECT_EQ(RoleDataBase::get_soul_trial_rebirth_rewards(), (json{{"point", 500}, {"essence", 500}}));
}

TEST_F(StoresTest, FirstRebirthTitleOnlyWhenNeitherLearnedNorHeld) {
    // `after` is the number of title goods in the bag. Having learned the title keeps it at 0, and
    // already holding one keeps it at 1 and does not make it 2.
    struct { bool learned, held; int64_t after; } cases[] = {{false, false, 1}, {true, false, 0}, {false, true, 1}};
    for (auto& c : cases) {
        json& r = hero();
        // The rebirth of the case before posted a save of its bag: start each case from none.
        g->sqlite->wait_idle();
        const auto bag = *g->sqlite->get_save_file_path(SqLiteDataBase::bag_table, 42);
        // The companions go together with the file, so no older bag from the previous case is left
        // in the folder. This has to come after waiting for the writer, which could otherwise put
        // the file back.
        for (const char* ext : {"", ".bak", ".tmp"}) std::filesystem::remove(bag.string() + ext);
        empty_bag();
        if (c.learned) r["title"] = json::array({75});
        if (c.held) g->bag->append_bag(75, 1);
        (*StoreTestAccess::soul_trial(*g->role))["layer"] = 301;
        // True in all three cases: the flag marks the first rebirth, not whether goods were really
        // handed over.
        EXPECT_EQ(g->role->rebirth_soul_trial()["title_reward"], true);
        EXPECT_EQ(held(75), c.after) << c.learned << c.held;
    }
}

TEST_F(StoresTest, SoulPointsAndReset) {
    json& r = hero();
    r.erase("soul_trial");
    EXPECT_FALSE(StoreTestAccess::role(*g->role).contains("soul_trial"));
    json& st = *StoreTestAccess::soul_trial(*g->role);  // created whole
    EXPECT_EQ(st["bless"].size(), 8u);
    // Refused because there are no points yet; the same kind of call succeeds once points are
    // added.
    EXPECT_FALSE(g->role->add_soul_trial_attr(0, 1));
    EXPECT_TRUE(g->role->add_soul_trial_point(10));
    // There are 10 points and five attributes, indexes 0 to 4. The first rows are refused for an
    // index outside that range, a count of 0 and a count above the points held. Then 4 + 6 use up
    // exactly 10, which works only if the refusals took nothing.
    struct { int64_t index, count; bool ok; } adds[] = {{-1, 1, false}, {5, 1, false}, {0, 0, false}, {1, 11, false},
                                                        {1, 4, true},   {4, 6, true}};
    for (auto& c : adds) EXPECT_EQ(g->role->add_soul_trial_attr(c.index, c.count), c.ok) << c.index << "," << c.count;
    EXPECT_EQ(st["attr"], json::parse("[0,4,0,0,6]"));
    EXPECT_EQ(st["point"], 0);

    EXPECT_EQ(g->role->reset_soul_trial_attr()["msg"], "灵魂精华不足100");
    // 99 and then 1 test both sides of the price: one short is refused, exactly 100 is accepted.
    // The reset gives back the 4 + 6 points that were spent.
    g->role->add_soul_trial_fragemt(99);
    EXPECT_EQ(g->role->reset_soul_trial_attr()["msg"], "灵魂精华不足100");
    g->role->add_soul_trial_fragemt(1);
    EXPECT_EQ(g->role->reset_soul_trial_attr(), (json{{"ok", true}, {"cost", 100}, {"point", 10}}));
    EXPECT_EQ(st["essence"], 0);
    // The essence is 0 as well by now, but the answer is that nothing can be reset, so that check
    // comes before the price.
    EXPECT_EQ(g->role->reset_soul_trial_attr()["msg"], "当前没有可重置的灵魂点");

    // With the whole role gone the section cannot be created either: the getter returns null, and
    // the operations answer with a message or false.
    StoreTestAccess::role(*g->role) = nullptr;
    EXPECT_EQ(g->role->get_soul_trial_data(), nullptr);
    EXPECT_EQ(g->role->reset_soul_trial_attr()["msg"], "灵魂试炼数据不存在");
    EXPECT_EQ(g->role->grant_soul_trial_reward()["msg"], "角色数据不存在");
    EXPECT_EQ(g->role->rebirth_soul_trial()["msg"], "灵魂试炼数据不存在");
    EXPECT_FALSE(g->role->add_soul_trial_point(1));
}

TEST_F(StoresTest, DungeonClearTimes) {
    json& r = hero();
    EXPECT_EQ(g->role->get_fb_last_clear_time("上神级熔岩副本"), 0.0);
    // An empty name is ignored completely: the key is not created and no save is asked for, which
    // is why two saves are expected at the end and not three.
    g->role->set_fb_last_clear_time("", 3);
    EXPECT_FALSE(r.contains("fb_last_clear_time"));
    g->role->set_fb_last_clear_time("上神级熔岩副本", 12.5);
    g->role->set_fb_last_clear_time("上神级熔岩副本", 11.25);
    EXPECT_EQ(g->role->get_fb_last_clear_time("上神级熔岩副本"), 11.25);
    EXPECT_EQ(save_posts(), 2);
}

TEST_F(StoresTest, GemsArtifactsCodesAndBooks) {
    json& r = hero();
    attrs::CombatAttr a;
    attrs::BuffMap b;
    std::array<double, 10> base{};
    // A slot can hold null, and such a slot adds nothing. The same totals are passed to the calls
    // that follow, so effects pile up over several pieces.
    json piece = {{"gems", {{"gem1", {{"id", 36}, {"lv", 3}}}, {"gem2", nullptr}}}};
    g->role->addGems(a, b, base, piece);
    EXPECT_EQ(a.atk, 240);
    piece = {{"gems", {{"gem1", {{"id", 46}, {"lv", 2}}}, {"gem2", {{"id", 41}, {"lv", 1}}}}}};
    g->role->addGems(a, b, base, piece);
    EXPECT_EQ(base[2], 16);
    EXPECT_DOUBLE_EQ(b.crit_hrut, 0.2);
    // Neither this gem nor a piece without a "gems" key may change the attack already gathered, so
    // it stays at 240.
    g->role->addGems(a, b, base, json{{"gems", {{"gem1", {{"id", 35}, {"lv", 9}}}}}});
    g->role->addGems(a, b, base, json{{"id", 1}});
    EXPECT_EQ(a.atk, 240);

    g->role->put_hq(json{{"role_id", 42},
                            {"hq_array", json::array({nullptr,
                                                      {{"name", "噬魂者"}, {"attr", json::array({{{"fire", 5}}, {{"poison", 2}}})},
                                                       {"base", json::array({{{"atk_attr", 10}}, {{"hurt_buff", 3}}, {{"mtk_buff", 9}}})}},
                                                      {{"name", "暗影之力"}, {"attr", json::array({{{"fire", 1}}})},
                                                       {"base", json::array({{{"speed_attr", 4}}})}}})}});
    attrs::CombatAttr ya;
    attrs::BuffMap yb;
    // Filled with 9 to show that the elements are set and not added to: fire becomes 5 + 1 = 6,
    // poison 2 and the others 0. The null entry in the list is passed over.
    attrs::ElementArray ys{9, 9, 9, 9, 9};
    g->role->get_ys_data(ya, yb, ys);
    EXPECT_EQ(ys, (attrs::ElementArray{6, 0, 0, 0, 2}));
    EXPECT_EQ(ya.atk, 10);
    EXPECT_EQ(ya.speed, 4);
    EXPECT_EQ(yb.hurt_buff, 3);
    EXPECT_EQ(yb.mtk_buff, 0) << "mtk_buff of an artifact adds nothing";
    const json* hq = g->role->get_hq_name("暗影之力");
    ASSERT_NE(hq, nullptr);
    // Compares addresses: the caller gets a pointer into the stored list, so it is good only as
    // long as that list is not rebuilt.
    EXPECT_EQ(hq, &g->role->role_hq()["hq_array"][2]) << "the live artifact";
    EXPECT_EQ(g->role->get_hq_name("凤凰之力"), nullptr);

    g->role->addCdk("ABC");
    // The same code twice gives two entries; the store appends and does not look for duplicates.
    g->role->addCdk("ABC");
    EXPECT_EQ(r["cdk"], json::parse(R"(["ABC","ABC"])"));
    // No book record exists at this point, and that counts as not having the skill.
    EXPECT_FALSE(g->role->hasBookSkill("书技能"));
    r["book"] = {{"lv", 1}, {"skill", json::array({"书技能"})}};
    EXPECT_TRUE(g->role->hasBookSkill("书技能"));
    EXPECT_FALSE(g->role->hasBookSkill("别的"));
}
