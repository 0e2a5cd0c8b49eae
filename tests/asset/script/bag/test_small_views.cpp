// The slot widget and the goods list popup, with no window.
#include <gtest/gtest.h>

#include "database/StoresFixture.h"
#include "asset/script/bag/LiteBag.h"
#include "asset/script/bag/Item.h"
#include "asset/script/equ/EquItem.h"
#include "util/EquUtils.h"

namespace {

using stores_test::json;

// Runs the slot widget and the list popup on the stores' catalogue, which turns a bare id and
// count into a named item.
class SmallViewsTest : public stores_test::StoresTest {
protected:
    void SetUp() override {
        StoresTest::SetUp();
        hero();
        empty_bag();
    }
    // Builds a complete goods object, the long form of an entry; the tests also use the short
    // form, a pair of id and count.
    static json goods(const std::string& name, const std::string& quality, int64_t num) {
        return {{"name", name}, {"quality", quality}, {"num", num}, {"img", "x.png"}, {"class", "物品"}};
    }
};

TEST_F(SmallViewsTest, SlotWidgetShowsGoodsEquipmentAndEmptySlots) {
    // One widget is reused through empty, goods and equipment data, so anything left over from the
    // previous state would show up in the next checks.
    bag::Item it;
    it.setItemData(g->goods.get(), nullptr);
    EXPECT_TRUE(it.empty());
    EXPECT_EQ(it.frame(), bag::Item::kEmptySlot);
    // The checked style must not change the frame of an empty slot, whereas the goods below do
    // switch to the checked frame of their quality.
    it.changeStyle(true);
    EXPECT_EQ(it.frame(), bag::Item::kEmptySlot);
    EXPECT_EQ(it.count_text(), "");

    it.setItemData(g->goods.get(), json::array({22, 200}));
    EXPECT_EQ(util::whole(it.itemData(), "id"), 22);
    EXPECT_EQ(it.count_text(), "200");
    EXPECT_EQ(it.name_text(), "强化石");
    EXPECT_TRUE(it.name_visible());
    EXPECT_EQ(it.frame(), EquUtils::get_equ_box("普通").value());
    it.changeStyle(true);
    EXPECT_EQ(it.frame(), EquUtils::get_equ_box_check("普通").value());

    // Equipment: no count; a set grade names the slot, a field drop shows no name.
    for (auto [name, label] : std::vector<std::pair<std::string, std::string>>{
             {"熔岩套装 - 天神级", "天神级"}, {"黑金级暗金级之剑", "暗金级"}, {"野外掉落的武器", ""}}) {
        // The label comes from a grade found within the name. The second name holds two words that
        // look like grades, and 暗金级 is the one shown.
        json b = body(1);
        b["name"] = name;
        it.setItemData(g->goods.get(), b);
        EXPECT_EQ(it.count_text(), "") << name;
        EXPECT_EQ(it.name_text(), label) << name;
        EXPECT_EQ(it.name_visible(), !label.empty()) << name;
    }
    it.set_sql(json{{"id", 5}, {"qh", 7}});
    EXPECT_EQ(it.qh_text(), "+7");
    EXPECT_EQ(it.sql_id(), 5);
}

TEST_F(SmallViewsTest, GoodsListPopupSkipsNullEntriesAndShowsNames) {
    auto* lb = g->tree.root()->make_child<bag::LiteBag>(*g);
    // The null entry takes no place in the list, so the third entry becomes items()[1].
    lb->showLitebag(nullptr, json::array({goods("强化石", "普通", 3), nullptr, json::array({21, 4})}));
    ASSERT_EQ(lb->items().size(), 2u);
    EXPECT_TRUE(lb->items()[0].name_visible());
    EXPECT_EQ(lb->items()[1].name_text(), "磨刀石");
    EXPECT_EQ(lb->items()[1].count_text(), "4");
    // A second call replaces the list instead of adding to it.
    lb->showLitebag(nullptr, json::array());
    EXPECT_TRUE(lb->items().empty());
}

}  // namespace
