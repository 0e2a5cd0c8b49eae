// The camp's exchange shop and the crystal synthesis.
#include "CampFixture.h"

#include <fstream>

#include "database/GoodsDataBase.h"

namespace {
// Tests the two ways of trading goods for other goods: exchange rows and the merging of stones.
// Rows are built alone from hand-made offers, so prices and stock can be chosen freely, and one
// test compares the whole shop with its data file. Both read and change the same bag, and a
// successful trade is announced to the bag's group, which the recorder sees after a frame.
struct Shop : CampFixture {
    // setData has to come before a row is used, as it gives the row its product and its prices.
    ShopItem* row(const json& offer) {
        auto* r = g.tree.root()->make_child<ShopItem>(*sh);
        r->setData(offer);
        return r;
    }
    // counts and ids run in parallel: the bag pays counts[i] pieces of ids[i], and the i-th {} of
    // the text shows that count.
    static json offer(const char* name, double num, const char* info, json counts, json ids) {
        return json{{"name", name}, {"num", num}, {"info", info}, {"goods", counts}, {"ids", ids}};
    }
    json two() { return offer("强化石", 1, "消耗铁块*{}、石块*{}兑换强化石", {100, 100}, {1, 4}); }
    Synthesis* synth() { return g.tree.root()->make_child<Synthesis>(*sh); }
    int64_t id_of(const char* name) { return util::whole(g.goods->getGoods(name), "id"); }
};
}  // namespace

TEST_F(Shop, RowShowsTheProductAndFillsTheCounts) {
    ShopItem* r = row(two());
    ASSERT_TRUE(r->product_found());
    EXPECT_EQ(r->label(), "强化石  * 1");
    EXPECT_EQ(r->info(), "消耗铁块*100、石块*100兑换强化石");
    EXPECT_EQ(r->img(), util::str(g.goods->getGoods("强化石"), "img"));
    EXPECT_STREQ(ShopItem::kAllLabel, "全部");
    ShopItem* bad = row(offer("不存在的物品", 1, "{}", {1}, {1}));
    EXPECT_FALSE(bad->product_found());
    give(1, 10);
    // Enough iron for the price, so only the missing product can be what stops the exchange.
    bad->press_exchange();  // a row without its product does nothing
    EXPECT_EQ(held(1), 10);
    EXPECT_TRUE(g.toast_log.empty());
}

TEST_F(Shop, NumberOfExchangesByTheOneTickedOption) {
    ShopItem* r = row(two());
    // Iron would pay for 350 / 100 = 3 exchanges and stone for 250 / 100 = 2; the smaller number
    // decides.
    give(1, 350);
    give(4, 250);
    auto ticked = [&] {
        std::string t;
        for (auto o : {ShopItem::kOne, ShopItem::kHundred, ShopItem::kAll}) t += r->ticked(o) ? "x" : "-";
        return t;
    };
    EXPECT_EQ(r->get_buy_count(), 1);  // nothing ticked
    r->press_option(ShopItem::kAll);
    EXPECT_EQ(r->get_buy_count(), 2);  // the stone allows two
    // One choice at a time: "1次" and "100次" are never ticked together.
    r->press_option(ShopItem::kHundred);
    EXPECT_EQ(ticked(), "-x-");
    // The fixed options ignore the stock, which would allow only two here; whether the bag can pay
    // is settled when the exchange is made.
    EXPECT_EQ(r->get_buy_count(), 100);
    r->press_option(ShopItem::kOne);
    EXPECT_EQ(ticked(), "x--");
    EXPECT_EQ(r->get_buy_count(), 1);
    r->press_option(ShopItem::kOne);  // the ticked one again: nothing chosen
    EXPECT_EQ(ticked(), "---");
    EXPECT_EQ(r->get_buy_count(), 1);
    r->press_option(ShopItem::kAll);
    EXPECT_EQ(r->get_buy_count(), 2);
    // An offer that asks for nothing gives no exchange for "all".
    ShopItem* free_row = row(offer("强化石", 1, "", json::array(), json::array()));
    free_row->press_option(ShopItem::kAll);
    EXPECT_EQ(free_row->get_buy_count(), 0);
}

TEST_F(Shop, ExchangingAllTakesWholeBundlesAndGrantsTheProduct) {
    const int64_t shard = id_of("晶石碎片");
    ShopItem* r = row(offer("晶石碎片", 10, "消耗石块*{}兑换晶石碎片", {100}, {4}));
    give(4, 350);
    r->press_option(ShopItem::kAll);
    const uint64_t posts = g.sqlite->posts();
    r->press_exchange();
    EXPECT_EQ(g.sqlite->posts(), posts + 1);
    // 350 stones make three whole bundles: 300 are taken, 50 stay, and 3 * 10 pieces are granted.
    EXPECT_EQ(held(4), 50);
    EXPECT_EQ(held(shard), 30);
    EXPECT_EQ(last_toast(), "交易成功! 晶石碎片 +30");
    frame();
    ASSERT_FALSE(bag_views->calls.empty());
    EXPECT_EQ(bag_views->calls.back(), "bagDataUpdate");
}

TEST_F(Shop, ShortOrMissingIngredientsRefuseTheWholeExchange) {
    ShopItem* r = row(two());
    give(1, 350);  // no stone at all
    // With no stone "all" comes to zero exchanges, which must be told as a refusal and not pass
    // for a success.
    r->press_option(ShopItem::kAll);
    r->press_exchange();
    EXPECT_EQ(last_toast(), "物资交易失败，物资不足");
    EXPECT_EQ(held(1), 350);

    r->press_option(ShopItem::kAll);
    r->press_option(ShopItem::kHundred);
    // Stone is short as well, by one piece. Neither material may be touched, as nothing is taken
    // unless every ingredient suffices.
    give(4, 9999);
    r->press_exchange();  // a hundred need 10000 iron blocks
    EXPECT_EQ(last_toast(), "物资交易失败，物资不足");
    EXPECT_EQ(held(1), 350);
    EXPECT_EQ(held(4), 9999);
    EXPECT_EQ(held(id_of("强化石")), 0);
}

TEST_F(Shop, TheShopListsEveryShippedOfferInFileOrder) {
    std::ifstream in(shell_res_root() / "ShopDataBase.json");
    json file = json::parse(in);
    ASSERT_TRUE(file.is_array());
    auto* shop = g.tree.root()->make_child<BuildShop>(*sh);
    auto rows = shop->items();
    // Fatal, because file[i] below relies on both lists having the same length.
    ASSERT_EQ(rows.size(), file.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(rows[i]->product_found());
        EXPECT_EQ(rows[i]->label().rfind(util::str(file[i], "name") + "  * ", 0), 0u);
        // A {} left in the text would mean an offer with more placeholders than counts.
        EXPECT_EQ(rows[i]->info().find("{}"), std::string::npos);
    }
    shop->press_close();
    frame();
    EXPECT_EQ(g.tree.find_node("BuildShop"), nullptr);
}

TEST_F(Shop, SynthesisMergesFiveIntoOneOfTheNextGrade) {
    struct Case {
        // target is the grade to be made; the stones used up are those with the id one below it.
        int64_t target, count, held;
        int64_t left, made;
        const char* toast;  // "" for none
    };
    const Case cases[] = {
        {6, Synthesis::kAllCount, 24, 4, 4, "合成成功！"},
        {7, Synthesis::kAllCount, 4, 4, 0, "至少需要5个石头才能合成"},
        {8, Synthesis::kAllCount, 0, 0, 0, ""},
        {9, 2, 9, 9, 0, "合成失败，石头不足！"},
        {9, 1, 7, 2, 1, "合成成功！"},
    };
    // Each round starts with an empty bag: the four stones made in the first case would otherwise
    // join the four given in the second and make eight, enough for a merge.
    for (const Case& c : cases) {
        // Makes a number that names the case in a failure: the two rows for grade 9 read 9009 and
        // 9007.
        SCOPED_TRACE(c.target * 1000 + c.held);
        { json b = g.bag->bag_data(); b["item_array"] = json::array(); g.bag->put_bag(b); }
        g.toast_log.clear();
        if (c.held) give(c.target - 1, c.held);
        Synthesis* s = synth();
        s->press_grade(c.target);
        s->press_count(c.count);
        s->press_synthesis();
        EXPECT_EQ(held(c.target - 1), c.left);
        EXPECT_EQ(held(c.target), c.made);
        EXPECT_EQ(last_toast(), c.toast);
    }
}

TEST_F(Shop, SynthesisNeedsAGradeAndACount) {
    give(5, 10);
    Synthesis* s = synth();
    s->press_synthesis();
    s->press_grade(5);  // not a target grade
    s->press_count(1);
    s->press_synthesis();
    EXPECT_EQ(held(5), 10);
    EXPECT_TRUE(g.toast_log.empty());
    s->press_grade(6);
    // The count chosen earlier still holds although the grade pressed before it was not accepted,
    // so choosing grade 6 is enough: five of the ten stones become one.
    s->press_synthesis();
    EXPECT_EQ(held(5), 5);
    EXPECT_EQ(held(6), 1);
    frame();
    ASSERT_FALSE(bag_views->calls.empty());
    EXPECT_EQ(bag_views->calls.back(), "bagDataUpdate");
}
