// Soul artifacts: the card's upgrade, the list, the conversion and the reveal popup.
#include "GrowthFixture.h"

#include "asset/role/hq/HqScript.h"
#include "database/StoreTestAccess.h"

namespace {
// Follows artifacts from fragments to attributes: cards raise an owned entry, the conversion buys
// a new one, and the popup reveals it. Payment is measured with give() and held(), and an upgrade
// is read back through the entry own() returns, which lies in the hero's record. Writing the
// record and rebuilding the attributes are separate steps, so the tests also check when the new
// values begin to count.
struct Hq : GrowthFixture {
    // The result refers into hq_array. Adding another artifact may move the entries, so do not
    // keep an earlier reference across a second call.
    const json& own(const std::string& name) {
        g.role->add_hq(g.goods->getHq(name));
        return g.role->role_hq()["hq_array"].back();
    }
};
}  // namespace

TEST_F(Hq, UpgradeCostsGradeTimesFifteenAndRaisesEveryElementByFive) {
    const json& e = own("三元素之剑");
    // A copy on purpose, since e itself changes with the upgrade.
    const json before = e["attr"];
    // With a single element the loop could not show that all of them are raised.
    ASSERT_GE(before.size(), 2u);
    HqItem card(*sh, e);
    give(HqItem::kFragment, 20);
    card.press_upgrade();
    // Grade 1 costs 1 × 15, so 20 fragments leave 5.
    EXPECT_EQ(held(HqItem::kFragment), 5);
    EXPECT_EQ(util::num(e, "lv"), 2);
    EXPECT_EQ(card.lv_text(), "2阶");
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(util::num(e["attr"][i].begin().value()), util::num(before[i].begin().value()) + 5);
    EXPECT_EQ(card.elements()[0].value, "+" + util::number_text(util::num(e["attr"][0].begin().value())));
}

TEST_F(Hq, UpgradeRefusals) {
    const json& e = own("火元素之剑");
    HqItem card(*sh, e);
    // Written through the store because e is const. The card exists already, so it has to read the
    // grade at the press.
    StoreTestAccess::hq(*g.role)["hq_array"].back()["lv"] = 119;
    // One short of the price at grade 119, which is 119 × 15 = 1785.
    give(HqItem::kFragment, 1784);
    card.press_upgrade();
    EXPECT_EQ(last_toast(), "需要1785个碎片才能升级");
    EXPECT_EQ(held(HqItem::kFragment), 1784);
    give(HqItem::kFragment, 1);
    card.press_upgrade();
    EXPECT_EQ(util::num(e, "lv"), 120);
    EXPECT_EQ(held(HqItem::kFragment), 0);
    // Far more than any price here, so the refusal can only be due to the grade, and the whole
    // amount must remain.
    give(HqItem::kFragment, 100000);
    card.press_upgrade();
    EXPECT_EQ(last_toast(), "已达到最大等级");
    EXPECT_EQ(util::num(e, "lv"), 120);
    EXPECT_EQ(held(HqItem::kFragment), 100000);
}

TEST_F(Hq, CardTextsAndDetailPanel) {
    json e = g.goods->getHq("火元素之剑");
    e["base"] = json::array({json{{"atk_attr", 500}}, json{{"mtk_buff", 7}}});
    HqItem card(*sh, e);  // not owned: the card keeps its copy
    EXPECT_EQ(card.name(), "火元素之剑");
    ASSERT_EQ(card.base_texts().size(), 2u);
    EXPECT_NE(card.base_texts()[0].find("500"), std::string::npos);
    EXPECT_NE(card.base_texts()[1].find("7"), std::string::npos);  // shown, though it adds nothing
    // A leftover {attr} would mean that the placeholder in the text was never filled in.
    EXPECT_EQ(card.base_texts()[1].find("{attr}"), std::string::npos);
    EXPECT_FALSE(card.detail_visible());
    card.press_detail();
    EXPECT_TRUE(card.detail_visible());
    card.press_detail_panel();
    EXPECT_FALSE(card.detail_visible());
}

TEST_F(Hq, ClosingTheListAppliesItsUpgrades) {
    own("火元素之剑");
    own("双生匕首");
    // Counts both artifacts before measuring, so that the upgrade is all that can move the value
    // later.
    g.role->refresh();
    const double fire = g.role->role_ys_attr[0];
    auto* list = open<HqScript>();
    ASSERT_EQ(list->items().size(), 2u);
    EXPECT_EQ(list->items()[1]->name(), "双生匕首");
    give(HqItem::kFragment, 15);
    list->items()[0]->press_upgrade();
    // The upgrade is in the record by now, but the attribute waits for the list to close: it reads
    // fire here and fire + 5 after the backdrop press.
    EXPECT_EQ(g.role->role_ys_attr[0], fire);
    list->press_tip();
    EXPECT_TRUE(list->tip_visible());
    list->press_tip();
    EXPECT_FALSE(list->tip_visible());
    list->press_backdrop();
    EXPECT_TRUE(list->is_queued_for_deletion());
    EXPECT_EQ(g.role->role_ys_attr[0], fire + 5);
}

// Shows the order of the checks: selection, ownership, price. With 49 fragments held throughout,
// the owned artifact is refused for being owned although the fragments are short as well.
TEST_F(Hq, ConversionRefusalsTakeNothing) {
    auto* c = open<HqConvert>();
    ASSERT_EQ(c->entries().size(), g.goods->HqData().size());
    give(HqItem::kFragment, 49);
    c->press_convert();
    EXPECT_EQ(last_toast(), "请选择一个魂器");
    // Added while the screen is open, so the ownership check has to look at the hero's present
    // artifacts.
    own("火元素之剑");
    c->press_item(0);
    ASSERT_EQ(c->selection(), "火元素之剑");
    c->press_convert();
    EXPECT_EQ(last_toast(), "你已经拥有这个魂器了");
    c->press_item(1);
    c->press_convert();
    EXPECT_EQ(last_toast(), "碎片不足，无法兑换");
    EXPECT_EQ(held(HqItem::kFragment), 49);
    EXPECT_EQ(g.role->role_hq()["hq_array"].size(), 1u);
}

TEST_F(Hq, ConversionWithExactlyFiftyFragmentsRevealsTheArtifact) {
    auto* c = open<HqConvert>();
    give(HqItem::kFragment, 50);
    const std::string name = util::str(c->entries()[2], "name");
    c->press_item(2);
    const uint64_t before = posts();
    c->press_convert();
    EXPECT_EQ(last_toast(), "获得魂器【" + name + "】");
    EXPECT_EQ(held(HqItem::kFragment), 0);
    ASSERT_NE(g.role->get_hq_name(name), nullptr);
    // Payment and artifact go out together in one post.
    EXPECT_EQ(posts(), before + 1);
    auto* show = dynamic_cast<HqShow*>(g.tree.find_node("HqShow"));
    ASSERT_NE(show, nullptr);
    ASSERT_NE(show->card(), nullptr);
    EXPECT_EQ(show->card()->name(), name);
    // The reveal rebuilt the attributes: the new artifact's elements count already.
    double sum = 0;
    // Summed over all elements, because the test does not fix which of them this artifact raises.
    for (double v : g.role->role_ys_attr) sum += v;
    EXPECT_GT(sum, 0);
    show->press_backdrop();
    EXPECT_TRUE(show->is_queued_for_deletion());
}

TEST_F(Hq, TheGoodsStoreRevealsThroughThePopupOnceInstalled) {
    // Has to come first: it puts the popup behind g.goods->show_hq, which the store side then
    // calls without naming the screen.
    HqShow::install(*sh);
    ASSERT_TRUE(static_cast<bool>(g.goods->show_hq));
    g.goods->show_hq(g.goods->getHq("噬魂者"));
    auto* show = dynamic_cast<HqShow*>(g.tree.find_node("HqShow"));
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->card()->name(), "噬魂者");
}
