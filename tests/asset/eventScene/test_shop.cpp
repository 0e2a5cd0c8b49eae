// The association and the traveller: offers drawn from their tables, buying in either currency,
// the shop reopened with the same offers, rebirth and leaving.
#include "EventsFixture.h"

#include "asset/eventScene/EventShop.h"
#include "asset/main/Breach/Breach.h"
#include "asset/main/MainScene.h"
#include "asset/main/SkillLean/SkillLean.h"
#include "database/GoodsDataBase.h"

using namespace events;

namespace {
// Gives a row's position, which is the value to script for the row draw. An unknown name is
// recorded as a failure without stopping, and row 0 is returned so that the caller can go on.
size_t row_index(const std::vector<OfferRow>& rows, const std::string& name) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (name == rows[i].name) return i;
    ADD_FAILURE() << name;
    return 0;
}
}  // namespace

struct ShopTest : EventsFixture {};

// Scripts the four draws of one offer in the order they are taken: row, currency, count, unit
// price. The tables are then checked through the finished offer.
TEST_F(ShopTest, OfferPricesFollowTheTables) {
    struct Case {
        const std::vector<OfferRow>* rows;
        const char* name;
        int currency;  // 0 绿宝石, 1 红宝石
        double count, unit_draw, price;
    };
    // Count and unit price are cut before they are multiplied: 10.9 and 950.7 give 10 × 950 =
    // 9500, while cutting only the product would give 10362.
    const Case cases[] = {
        {&traveller_rows(), "木材", 1, 51, 0, 25},              // ⌊0.5 × 51⌋
        {&association_rows(), "磨刀石", 0, 3, 100000, 300000},  // always 100000 a piece
        {&association_rows(), "协会突破证书", 0, 1, 1000000, 1000000},
        {&association_rows(), "劣等晶石", 0, 10.9, 950.7, 9500},  // counts and units cut to whole numbers
        {&association_rows(), "魂器碎片", 1, 4, 0, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Values left unused by the case before would otherwise be taken first and shift every
        // draw of this one.
        g.platform.random.clear_script();
        g.platform.random.script({static_cast<double>(row_index(*c.rows, c.name)), static_cast<double>(c.currency),
                                  c.count, c.unit_draw});
        json offers = draw_offers(g, *c.rows, 1);
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(util::str(offers[0]["goods"], "name"), c.name);
        EXPECT_EQ(util::str(offers[0], "type"), c.currency ? "红宝石" : "绿宝石");
        EXPECT_EQ(util::num(offers[0], "num"), std::trunc(c.count));
        EXPECT_EQ(util::num(offers[0], "price"), c.price);
        EXPECT_FALSE(offers[0]["is_buy"].get<bool>());
        EXPECT_TRUE(offers[0]["goods"].contains("id"));  // a catalogue copy
    }
}

// Offers carry a copy of the catalogue record, so each table name has to be found there.
TEST_F(ShopTest, EveryTableGoodsIsInTheCatalogue) {
    for (const auto* rows : {&association_rows(), &traveller_rows()})
        for (const OfferRow& r : *rows) EXPECT_TRUE(g.goods->getGoods(r.name).is_object()) << r.name;
}

// Runs the same purchase in each currency: one short of the price, exactly the price, and once
// more after the sale.
TEST_F(ShopTest, BuyingNeedsThePriceInTheOffersCurrency) {
    for (const char* currency : {"绿宝石", "红宝石"}) {
        SCOPED_TRACE(currency);
        const char* key = std::string(currency) == "绿宝石" ? "gold" : "dims";
        json goods = g.goods->getGoods("木材");
        // The item gets the shared list and an index into it, here a list of one offer at index 0.
        auto offers = std::make_shared<json>(json::array(
            {json{{"goods", goods}, {"type", currency}, {"num", 51}, {"price", 25}, {"is_buy", false}}}));
        BuyItem item(g, offers, 0);
        EXPECT_EQ(item.price_text(), std::string(currency) + ": 25");
        // The bag is not emptied between the two rounds, so the second one starts with the 51
        // pieces of the first and has to compare against its own starting amount.
        const int64_t before = held(util::whole(goods, "id"));
        // One short of 25: the refusal must leave the money, the bag and the button as they were.
        role()[key] = 24;
        item.press_buy();
        EXPECT_EQ(last_toast(), BuyItem::kPoor);
        EXPECT_EQ(util::num(role(), key), 24);
        EXPECT_TRUE(item.enabled());
        EXPECT_EQ(held(util::whole(goods, "id")), before);

        // Exactly the price is enough and leaves 0.
        role()[key] = 25;
        const auto posts = g.sqlite->posts();
        item.press_buy();
        EXPECT_EQ(util::num(role(), key), 0);
        EXPECT_EQ(held(util::whole(goods, "id")), before + 51);
        EXPECT_GT(g.sqlite->posts(), posts);
        EXPECT_FALSE(item.enabled());
        EXPECT_EQ(item.button_text(), BuyItem::kSold);
        auto shown = popups();
        ASSERT_FALSE(shown.empty());
        // The popup of the first round can still be open in the second, so only the newest one is
        // compared.
        EXPECT_EQ(shown.back()->text(), "木材 +51");
        // A sold offer cannot be bought twice.
        role()[key] = 100;
        item.press_buy();
        EXPECT_EQ(util::num(role(), key), 100);
    }
    frame();
    // One update for each of the two sales at least; the frame above lets them arrive before they
    // are counted.
    EXPECT_GE(bag_views->count("bagDataUpdate"), 2u);
}

// The traveller keeps the offers and the shop window only shows them, so a sale made in one window
// has to be seen in the next.
TEST_F(ShopTest, TheTravellersShopReopensWithTheSameOffersTheBoughtOnesSold) {
    auto* traveller = in_dialog(std::make_unique<TempEventScene>(g));
    frame();
    // Copied by value before the purchase, so it still holds the unsold offers to compare with
    // later.
    const json offers = traveller->offers();
    ASSERT_GE(offers.size(), 1u);
    ASSERT_LE(offers.size(), 6u);
    // The first offer's currency is drawn, so the role is made rich in both.
    role()["gold"] = 1e12;
    role()["dims"] = 1e12;
    traveller->press_shop();
    auto* shop = under_main<BuyEvent>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->title(), TempEventScene::kTitle);
    ASSERT_EQ(shop->items().size(), offers.size());
    shop->items()[0].press_buy();
    shop->press_backdrop();
    // The closed window leaves the tree with the frame; without it the next lookup could find the
    // old window.
    frame();
    EXPECT_EQ(under_main<BuyEvent>(), nullptr);

    traveller->press_shop();
    shop = under_main<BuyEvent>();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->items().size(), offers.size());
    EXPECT_EQ(shop->items()[0].button_text(), BuyItem::kSold);
    // Starts at 1 because offer 0 was bought; the rest must be the same goods at the same prices,
    // not a new draw.
    for (size_t i = 1; i < offers.size(); ++i) {
        EXPECT_TRUE(shop->items()[i].enabled());
        EXPECT_EQ(shop->items()[i].offer()["goods"], offers[i]["goods"]);
        EXPECT_EQ(shop->items()[i].offer()["price"], offers[i]["price"]);
    }
}

TEST_F(ShopTest, TheAssociationSellsSixOffersAndOpensItsDoors) {
    auto* assoc = static_cast<AssociationEvent*>(main->add_child(std::make_unique<AssociationEvent>(*sh)));
    frame();
    EXPECT_EQ(assoc->offers().size(), 6u);
    assoc->press_shop();
    auto* shop = under_main<BuyEvent>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->title(), AssociationEvent::kTitle);
    EXPECT_EQ(shop->items().size(), 6u);

    // Level 1000 is the lowest that may be reborn: 999 gets only the toast and no scene.
    role()["role_lv"] = 999;
    assoc->press_rebirth();
    EXPECT_EQ(last_toast(), AssociationEvent::kRebirthLevel);
    EXPECT_EQ(assoc->find_node("RebirthScene"), nullptr);

    role()["role_lv"] = 1000;
    assoc->press_rebirth();
    auto* rebirth = dynamic_cast<RebirthScene*>(assoc->find_node("RebirthScene"));
    ASSERT_NE(rebirth, nullptr);
    EXPECT_EQ(rebirth->remake_count(), 0);
    rebirth->press_rebirth();
    // A rebirth puts level and experience back to 1 and 0 and raises the remake count by one.
    EXPECT_EQ(util::num(role(), "role_lv"), 1);
    EXPECT_EQ(util::num(role(), "role_exp"), 0);
    EXPECT_EQ(g.role->get_remake_count(), 1);
    EXPECT_EQ(last_toast(), RebirthScene::kDone);

    assoc->press_breakthrough();
    EXPECT_NE(dynamic_cast<Breach*>(assoc->find_node("Breach")), nullptr);
    assoc->press_skill();
    // The skill screen is looked up under the main node, while the rebirth and breakthrough
    // screens are children of the association.
    EXPECT_NE(under_main<SkillLean>(), nullptr);
}

TEST_F(ShopTest, LeavingTheAssociationLetsTheHeroWalkOnOnceItsAnimationEnds) {
    auto* assoc = static_cast<AssociationEvent*>(main->add_child(std::make_unique<AssociationEvent>(*sh)));
    frame();
    // Idle beforehand, so that the later change to walking can be seen.
    g.role->set_walk_status(Utils::IDLE);
    // Gives the opening animation time to finish before the leave is pressed.
    seconds(0.5);
    assoc->press_leave();
    frame();
    EXPECT_EQ(g.role->walk_status(), Utils::IDLE);  // the animation runs backwards first
    seconds(0.5);
    EXPECT_EQ(g.role->walk_status(), Utils::WALK);
    // Exactly one status update: walking is resumed once, when the scene goes.
    EXPECT_EQ(status->count("roleStatusUpdate"), 1u);
    EXPECT_EQ(under_main<AssociationEvent>(), nullptr);
}
