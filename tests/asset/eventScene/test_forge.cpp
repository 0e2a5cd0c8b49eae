// The field forge: material counts by level, the slots and their refusals, the level field and
// forging with its cost.
#include "EventsFixture.h"

#include "asset/eventScene/WorkEventScene.h"
#include "database/GoodsDataBase.h"
#include "util/EquUtils.h"

using namespace events;

// Works one forge scene, which SetUp opens inside its dialog, through its slots, level field and
// forge button. A test hands out goods and gold, fills slots with put, presses the forge button
// and compares the toast, the held goods, the gold and the equipment list. The level starts at the
// hero's 100, where a forge needs 100 crystals and 1000 gold, so many tests sit exactly on or one
// below those amounts.
struct ForgeTest : EventsFixture {
    WorkEventScene* forge = nullptr;
    void SetUp() override {
        EventsFixture::SetUp();
        forge = in_dialog(std::make_unique<WorkEventScene>(g));
        frame();
    }
    int64_t id(const std::string& name) { return util::whole(g.goods->getGoods(name), "id"); }
    void give(const std::string& name, int64_t n) { g.bag->append_bag(id(name), n); }
    // Puts the held goods of that name into the slot through the bag popup.
    void put(size_t slot, const std::string& name) {
        forge->press_slot(slot);
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(forge->bag_open());
        // This is a reference into the scene, so the loop returns right after its press, which may
        // change the list.
        const json& list = forge->bag_goods();
        for (size_t i = 0; i < list.size(); ++i)
            if (util::str(list[i], "name") == name) return forge->press_bag_goods(i);
        FAIL() << name << " not offered";
    }
    size_t equ_count() { return g.bag->equ()["equ_array"].size(); }
};

TEST_F(ForgeTest, MaterialCountFollowsTheLevel) {
    // The pairs sit on both sides of each step: 1 below level 10, then the level rounded down to
    // tens (57 gives 50) up to 100, which holds to 409, then 200 to 809 and 300 above.
    const std::pair<int64_t, int64_t> cases[] = {{0, 1},     {9, 1},     {10, 10},   {57, 50},  {109, 100},
                                                 {110, 100}, {409, 100}, {410, 200}, {809, 200}, {810, 300},
                                                 {5000, 300}};
    for (auto [v, n] : cases) EXPECT_EQ(WorkEventScene::material_count(v), n) << v;
    forge->set_level_text("57");
    EXPECT_EQ(forge->slot_text(0), "材料*50");
}

TEST_F(ForgeTest, TheLevelFieldStartsAtTheHerosLevelAndRefusesOthers) {
    EXPECT_EQ(forge->level_text(), "100");
    forge->set_level_text("101");
    EXPECT_EQ(last_toast(), WorkEventScene::kTooHigh);
    EXPECT_EQ(forge->level_text(), "100");
    forge->set_level_text("0");
    EXPECT_EQ(last_toast(), WorkEventScene::kNotNumber);
    EXPECT_EQ(forge->level_text(), "100");
    // A negative level is put back without a message, unlike 0 or a level above the hero's, so the
    // number of toasts must not move.
    const size_t toasts = g.toast_log.size();
    forge->set_level_text("-5");
    EXPECT_EQ(forge->level_text(), "100");
    EXPECT_EQ(g.toast_log.size(), toasts);
    forge->set_level_text("");
    EXPECT_EQ(forge->level_text(), "");  // an empty field is left for the forge button to refuse
    // Gold and crystals are more than enough, so the empty level is the only reason left to
    // refuse.
    role()["gold"] = 5000;
    give("劣等晶石", 200);
    put(0, "劣等晶石");
    forge->press_forge();
    EXPECT_EQ(last_toast(), WorkEventScene::kNoLevel);
    forge->set_level_text("50");
    EXPECT_EQ(forge->level(), 50);
}

TEST_F(ForgeTest, OneOfEachGoodsOneCrystalAndOneBlueprint) {
    give("劣等晶石", 5);
    give("中等晶石", 5);
    give("武器部件图纸", 1);
    give("护甲部件图纸", 1);
    give("铁块", 5);
    put(0, "劣等晶石");
    EXPECT_EQ(forge->slot_text(0), "劣等晶石");
    EXPECT_FALSE(forge->bag_open());
    put(1, "中等晶石");
    EXPECT_EQ(last_toast(), WorkEventScene::kSame);
    EXPECT_FALSE(forge->slots()[1].is_object());
    put(0, "中等晶石");  // not even into the crystal's own slot
    EXPECT_EQ(last_toast(), WorkEventScene::kSame);
    EXPECT_EQ(forge->slot_text(0), "劣等晶石");
    put(1, "武器部件图纸");
    put(2, "护甲部件图纸");
    EXPECT_EQ(last_toast(), WorkEventScene::kSame);
    put(2, "铁块");
    put(3, "铁块");
    EXPECT_EQ(last_toast(), WorkEventScene::kSame);
    // To change the crystal, cancel its slot first.
    forge->press_cancel(0);
    // An emptied slot shows the needed amount again, 100 at the hero's level of 100.
    EXPECT_EQ(forge->slot_text(0), "材料*100");
    put(0, "中等晶石");
    EXPECT_EQ(forge->slot_text(0), "中等晶石");
    // Only materials, crystals and blueprints are offered.
    give("强化石", 3);
    forge->press_slot(3);
    for (const auto& gd : forge->bag_goods()) EXPECT_NE(util::str(gd, "name"), "强化石");
}

TEST_F(ForgeTest, ForgingRefusalsChangeNothing) {
    // Both the crystals and the gold are one short, yet the first refusal names the gold: it is
    // checked before the materials.
    give("劣等晶石", 99);
    give("武器部件图纸", 1);
    role()["gold"] = 999;
    put(0, "劣等晶石");
    forge->press_forge();
    EXPECT_EQ(last_toast(), WorkEventScene::kNoGold);
    role()["gold"] = 1000;
    forge->press_cancel(0);
    forge->press_forge();
    EXPECT_EQ(last_toast(), WorkEventScene::kNoMaterial);
    put(1, "武器部件图纸");
    forge->press_forge();
    EXPECT_EQ(last_toast(), WorkEventScene::kOnlyParts);
    put(0, "劣等晶石");  // 99 held, 100 needed at level 100
    forge->press_forge();
    EXPECT_EQ(last_toast(), WorkEventScene::kShort);
    EXPECT_EQ(held(id("劣等晶石")), 99);
    EXPECT_EQ(held(id("武器部件图纸")), 1);
    EXPECT_EQ(util::num(role(), "gold"), 1000);
    EXPECT_EQ(equ_count(), 0u);
}

TEST_F(ForgeTest, ACrystalAndABlueprintAtLevel250Cost100And1) {
    // The scene was opened while the hero was at level 100; 250 is accepted because the limit is
    // read from the record when the text is set.
    role()["role_lv"] = 300;
    role()["gold"] = 2500;
    give("中等晶石", 150);
    give("武器部件图纸", 2);
    forge->set_level_text("250");
    put(0, "中等晶石");
    put(1, "武器部件图纸");
    forge->press_forge();
    // Level 250 lies in the band that needs 100, so 150 crystals leave 50; a blueprint costs one
    // whatever the level.
    EXPECT_EQ(held(id("中等晶石")), 50);
    EXPECT_EQ(held(id("武器部件图纸")), 1);
    EXPECT_EQ(util::num(role(), "gold"), 1500);
    ASSERT_EQ(equ_count(), 1u);
    const json& piece = forge->last_piece();
    ASSERT_TRUE(piece.is_object());
    // The blueprint decides the kind of piece, and the name checked below begins with the hero's
    // own name.
    EXPECT_EQ(util::str(piece, "type"), "武器");
    EXPECT_EQ(util::num(piece, "lv"), 250);
    EXPECT_EQ(util::str(piece, "name"), "测试锻造的武器");
    auto shown = popups();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(util::str(shown[0]->list()[0], "name"), "测试锻造的武器");
    EXPECT_EQ(util::num(shown[0]->list()[0], "num"), 1);
    EXPECT_TRUE(forge->forge_enabled());
    EXPECT_EQ(forge->forge_text(), WorkEventScene::kIdle);
    EXPECT_EQ(forge->animation(), "idle");
    // The slots keep their goods; a second forge needs the materials again.
    EXPECT_EQ(forge->slot_text(0), "中等晶石");
    forge->press_forge();
    // 1500 gold would still pay for another forge, but only 50 of the 100 crystals are left.
    EXPECT_EQ(last_toast(), WorkEventScene::kShort);
    EXPECT_EQ(equ_count(), 1u);
    frame();
}

TEST_F(ForgeTest, AFullEquipmentBagTakesNothing) {
    json full = g.bag->equ();
    // The fillers carry nothing but an id: what matters here is how many entries the list has.
    for (int64_t i = 0; i < BagDataBase::EQU_MAX_SIZE; ++i) full["equ_array"].push_back(json{{"id", i + 1}});
    g.bag->put_equ(full);
    // Gold and crystals are exactly enough, so only the full bag can stop the forge, and neither
    // may be spent by the attempt.
    role()["gold"] = 1000;
    give("劣等晶石", 100);
    put(0, "劣等晶石");
    forge->press_forge();
    EXPECT_EQ(last_toast(), "装备背包已满，最多可存放1000件装备");
    EXPECT_EQ(held(id("劣等晶石")), 100);
    EXPECT_EQ(util::num(role(), "gold"), 1000);
    EXPECT_TRUE(forge->forge_enabled());
    EXPECT_EQ(forge->forge_text(), WorkEventScene::kIdle);
}
