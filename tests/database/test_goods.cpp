/*
 * Uses items through the goods store and checks what each use leaves behind. A test sets up a hero
 * and an emptied bag, scripts the random draws the item will consume, then calls useGoods or
 * useGoodsAll and compares the bag, toasts, save posts and reward callbacks. Draws must be
 * scripted before the call and in the order the store takes them, since each value decides one
 * step of the outcome. The fixture's event queue, toast list and save counter build up within a
 * test, so later checks depend on earlier steps.
 */
#include "StoresFixture.h"
#include "database/StoreTestAccess.h"

using namespace stores_test;

namespace {
// Takes the goods record by value, so the caller's record keeps its own count. The number set here
// is what the use call is told; it adds nothing to the bag, which is why the tests also call
// append_bag.
json with_num(json goods, int64_t n) {
    goods["num"] = n;
    return goods;
}
}  // namespace

// Changing a returned record must not reach the shared goods table, so each edit is followed by a
// fresh lookup. An unknown name or id gives null rather than an error.
TEST_F(StoresTest, GoodsLookupsAreCopies) {
    json a = g->goods->getGoodsId(36);
    ASSERT_TRUE(a.is_object());
    a["name"] = "x";
    EXPECT_EQ(g->goods->getGoodsId(36)["name"], "攻击宝石");
    EXPECT_EQ(g->goods->getGoods("磨刀石")["id"], 21);
    EXPECT_TRUE(g->goods->getGoods("没有").is_null());
    EXPECT_TRUE(g->goods->getGoodsId(4242).is_null());
    EXPECT_EQ(g->goods->getGoodsImg(36), "textrue/goods/36.png");
    EXPECT_TRUE(g->goods->getGoodsImg(4242).is_null());
    auto gems = g->goods->getGems();
    ASSERT_EQ(gems.size(), 2u);
    EXPECT_EQ((*gems[0])["id"], 36);
    json hq = g->goods->getHq("噬魂者");
    hq["img"] = "y";
    EXPECT_EQ(g->goods->getHq("噬魂者")["img"], "textrue/hq/12.png");
    // Ids 35 and 50 sit just outside the listed gems and must give no base at all, which differs
    // from a base of zero.
    struct { int64_t id; std::optional<double> base; } gem_bases[] = {
        {36, 60}, {37, 220}, {38, 60}, {39, 120}, {40, 22}, {41, 0.2}, {42, 0.2}, {43, 0.1}, {44, 0.1},
        {45, 8}, {49, 8}, {35, std::nullopt}, {50, std::nullopt}};
    for (auto& c : gem_bases) EXPECT_EQ(GoodsDataBase::getGemsBase(c.id), c.base) << c.id;
}

TEST_F(StoresTest, TitleIsLearnedOnceAndSavesOnlyWhenUsed) {
    hero();
    empty_bag();
    g->bag->append_bag(75, 1);
    json title = with_num(g->goods->getGoodsId(75), 1);
    g->goods->useGoods(title);
    EXPECT_EQ(StoreTestAccess::role(*g->role)["title"], json::array({75}));
    EXPECT_EQ(held(75), 0);
    EXPECT_EQ(toasts().back(), "获得称号灵魂战士");
    EXPECT_EQ(save_posts(), 1);
    // Learning the title adds no event of its own to the queue: only bag updates are expected.
    EXPECT_EQ(flush(), (std::vector<std::string>{"bag_data/bagDataUpdate", "bag_data/bagDataUpdate"}));

    g->bag->append_bag(75, 1);
    g->goods->useGoods(title);
    EXPECT_EQ(toasts().back(), "已拥有此称号！");
    EXPECT_EQ(held(75), 1) << "nothing spent";
    // The count is still 1 from the first use, so neither the second append nor the refused use
    // posted a save.
    EXPECT_EQ(save_posts(), 1) << "the early stop does not save";
}

TEST_F(StoresTest, CrystalFragmentsRefineByTens) {
    hero();
    empty_bag();
    g->bag->append_bag(12, 9);
    g->goods->useGoods(with_num(g->goods->getGoodsId(12), 9));
    EXPECT_EQ(held(12), 9) << "fewer than ten: no draw, nothing spent";
    EXPECT_EQ(g->platform.random.scripted_left(), 0u);

    g->bag->append_bag(12, 16);  // 25 held: two draws, 20 spent
    g->platform.random.script({301, 101, 999});  // goods 5, goods 6; the third value stays unused
    g->goods->useGoods(with_num(g->goods->getGoodsId(12), 25));
    // 25 / 10 gives two whole draws, so 25 - 20 = 5 fragments stay. The values 301 and 101 are
    // consumed and 999 is left, which proves there was no third draw.
    EXPECT_EQ(held(12), 5);
    EXPECT_EQ(held(5), 1);
    EXPECT_EQ(held(6), 1);
    EXPECT_EQ(g->platform.random.scripted_left(), 1u);
    g->platform.random.clear_script();

    // The draw table, boundaries included: 300, 100, 20 and 0..5 give nothing.
    struct { int64_t r; int64_t goods; } table[] = {{999, 5}, {301, 5}, {300, 0}, {299, 6}, {101, 6}, {100, 0},
                                                    {99, 7},  {21, 7},  {20, 0},  {19, 8},  {6, 8},   {5, 0}, {0, 0}};
    // Each round resets the bag to exactly ten fragments, enough for one draw that spends them
    // all. The bag then holds just the reward, or nothing: 299 leaves one of goods 6, while 300
    // leaves an empty list.
    for (auto& c : table) {
        { json b = g->bag->bag_data(); b["item_array"] = json::parse("[[12,10]]"); g->bag->put_bag(b); }
        g->platform.random.script({double(c.r)});
        g->goods->useGoods(with_num(g->goods->getGoodsId(12), 10));
        json expect = c.goods ? json::array({json::array({c.goods, 1})}) : json::array();
        EXPECT_EQ(g->bag->bag_data()["item_array"], expect) << c.r;
    }
}

// The two refusals, no camp and no room, must both leave the contract in the bag. Only the use
// between them spends one, taking the held count from 2 to 1.
TEST_F(StoresTest, RecruitmentContractNeedsCampAndRoom) {
    hero();
    empty_bag();
    g->bag->append_bag(11, 2);
    json contract = with_num(g->goods->getGoodsId(11), 2);
    g->goods->useGoods(contract);
    EXPECT_EQ(toasts().back(), "请先创建一个营地");
    EXPECT_EQ(save_posts(), 0);

    g->camp->create();
    g->goods->useGoods(contract);
    EXPECT_EQ(toasts().back(), "营地人口+1");
    // The total and the current population rise together; the gain of one to 3 means a new camp
    // starts with 2.
    EXPECT_EQ(g->camp->camp_data()["worker"], 3);
    EXPECT_EQ(g->camp->camp_data()["worker_now"], 3);
    EXPECT_EQ(held(11), 1);

    json full = g->camp->camp_data();
    full["worker_now"] = 10;  // population at the cap
    g->camp->put_camp(full);
    g->goods->useGoods(contract);
    EXPECT_EQ(toasts().back(), "营地人口已满，请升级主城提高人口");
    EXPECT_EQ(held(11), 1);
}

// The item is handed to the screen callback and none of the three is spent by opening it.
TEST_F(StoresTest, GemEssenceOpensTheCreationScreenOnly) {
    hero();
    empty_bag();
    g->bag->append_bag(35, 3);
    int opened = 0;
    g->goods->open_gem_creation = [&] { ++opened; };
    g->goods->useGoods(with_num(g->goods->getGoodsId(35), 3));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(held(35), 3);
}

TEST_F(StoresTest, BoxesGiveTheirColumnsInOrder) {
    hero({{"role_lv", 70}, {"sy", 10}});
    empty_bag();
    json shown;
    g->goods->show_rewards = [&](const json& list) { shown = list; };

    // One black stone box at level 70 (b = 2): 19 中等晶石, 12 强化石, one kind of 14..19, one whetstone,
    // goods 32 when the 30 % draw hits.
    g->bag->append_bag(23, 1);
    g->platform.random.script({2, 1});  // kind 16, bonus hit (1 < 3)
    g->goods->useGoods(with_num(g->goods->getGoodsId(23), 1));
    EXPECT_EQ(g->bag->bag_data()["item_array"], json::parse("[[6,19],[22,12],[16,1],[21,1],[32,1]]"));
    std::vector<std::string> names;
    for (auto& s : shown) names.push_back(util::str(s, "name") + "×" + std::to_string(util::whole(s["num"])));
    EXPECT_EQ(names, (std::vector<std::string>{"中等晶石×19", "强化石×12", "杂货16×1", "磨刀石×1", "副本钥匙×1"}));

    // Ten crystal boxes at abyss layer 10 (s = 3.33): one single kind for the batch, bonus per box.
    { json b = g->bag->bag_data(); b["item_array"] = json::parse("[[25,10]]"); g->bag->put_bag(b); }
    // Eleven values are needed: one for the kind (14 + 5 = 19), then one bonus draw for each of
    // the ten boxes.
    g->platform.random.script({5, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9});  // kind 19; bonus hits for 0 and 1
    g->goods->useGoodsAll(g->goods->getGoodsId(25));
    // Fixed amounts are per box times ten, so 21 and 13 become 210 and 130; the two bonus hits
    // give goods 28 twice.
    EXPECT_EQ(g->bag->bag_data()["item_array"], json::parse("[[8,210],[22,130],[19,10],[21,10],[28,2]]"));

    // Mithril: the whetstones are one draw of 1 or 2 for the batch.
    { json b = g->bag->bag_data(); b["item_array"] = json::parse("[[24,3]]"); g->bag->put_bag(b); }
    // The order is kind, whetstone count, then three bonus draws. Swapping the first two would
    // change both the kind and the 2 × 3 = 6 whetstones.
    g->platform.random.script({0, 1, 9, 9, 9});  // kind 14, two whetstones a box, no bonus
    g->goods->useGoodsAll(g->goods->getGoodsId(24));
    EXPECT_EQ(g->bag->bag_data()["item_array"], json::parse("[[7,87],[22,51],[14,3],[21,6]]"));
    EXPECT_EQ(shown.size(), 4u) << "a bonus that came to nothing is not listed";
}

TEST_F(StoresTest, SoulArtifactItemRollsOnceAndInBulk) {
    hero();
    empty_bag();
    g->role->put_hq(json{{"role_id", 42}, {"hq_array", json::array()}});
    std::vector<std::string> popups;
    g->goods->show_hq = [&](const json& hq) { popups.push_back(util::str(hq, "name")); };
    json item = g->goods->getGoodsId(28);

    g->bag->append_bag(28, 5);
    // The first value picks the branch, and 69 here against 70 below pins the boundary between
    // fragments and an artifact. The second value sets the fragment count or selects the artifact.
    g->platform.random.script({69, 5});  // fragments: 3 + 5
    g->goods->useGoods(with_num(item, 5));
    EXPECT_EQ(toasts().back(), "获得魂器碎片 8 个");
    EXPECT_EQ(held(31), 8);

    g->platform.random.script({70, 1});  // an artifact: "三元素之剑"
    g->goods->useGoods(with_num(item, 4));
    EXPECT_EQ(toasts().back(), "获得魂器【三元素之剑】");
    EXPECT_EQ(popups, std::vector<std::string>{"三元素之剑"});
    ASSERT_EQ(g->role->role_hq()["hq_array"].size(), 1u);

    g->platform.random.script({99, 1});  // the same one again: 5 fragments
    g->goods->useGoods(with_num(item, 3));
    EXPECT_EQ(toasts().back(), "已拥有魂器【三元素之剑】，转化成5个碎片");
    // The duplicate's 5 fragments join the 8 already held, and three single uses leave 2 of the 5
    // items for the bulk case.
    EXPECT_EQ(held(31), 13);
    EXPECT_EQ(held(28), 2);

    // Bulk: the artifact gained earlier in the batch already counts as held.
    json shown;
    g->goods->show_rewards = [&](const json& list) { shown = list; };
    // The first pair adds the artifact and the second finds it already held, so it turns into 5
    // fragments: 13 + 5 = 18. The reward list therefore has one line for fragments and one for the
    // artifact.
    g->platform.random.script({80, 4, 80, 4});  // "自然之力匕首" twice
    g->goods->useGoodsAll(item);
    EXPECT_EQ(held(28), 0);
    EXPECT_EQ(held(31), 18);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]["name"], "魂器碎片");
    EXPECT_EQ(shown[0]["num"], 5);
    EXPECT_EQ(shown[1], (json{{"name", "魂器【自然之力匕首】"}, {"num", 1}, {"img", "textrue/hq/4.png"}, {"quality", "传说"}}));
    EXPECT_EQ(g->role->role_hq()["hq_array"].size(), 2u);

    // Nothing held: nothing at all happens.
    const int posts = save_posts();
    shown = nullptr;
    // Drains the events of the earlier steps, so the empty check below sees only what this last
    // call raised.
    flush();
    g->goods->useGoodsAll(item);
    EXPECT_EQ(save_posts(), posts);
    EXPECT_TRUE(shown.is_null());
    EXPECT_TRUE(flush().empty());
}

// A count of zero must stop the use before any reward, or an empty bag would gain goods from
// nothing.
TEST_F(StoresTest, UsingGoodsNotHeldChangesNothing) {
    hero();
    empty_bag();
    g->goods->useGoods(with_num(g->goods->getGoodsId(23), 0));
    g->goods->useGoods(with_num(g->goods->getGoodsId(29), 0));
    EXPECT_TRUE(g->bag->bag_data()["item_array"].empty());
    EXPECT_TRUE(toasts().empty());
}
