/*
 * Checks the attribute structs, the set-piece counter and the name flags. The structs go to JSON
 * and back, which pins field order and defaults along with the values, and values are added by
 * name both with names a type holds and with names it lacks. The last test turns set, name and
 * quality strings into ids.
 */
#include <gtest/gtest.h>

#include "util/AttrTypes.h"
#include "util/Json.h"

using namespace attrs;

TEST(AttrTypes, JsonKeepsTableOrderAndRoundTrips) {
    CombatAttr a;
    a.atk = 12;
    a.speed = 3.5;
    EXPECT_EQ(util::dump(a.to_json()),
              R"({"atk":12,"hp":0,"mtk":0,"mp":0,"def":0,"crit":0,"uncrit":0,"speed":3.5})");
    EXPECT_EQ(CombatAttr::from_json(a.to_json()), a);

    BuffMap b;
    b.hf_buff = 7;
    json bj = b.to_json();
    ASSERT_EQ(bj.size(), 21u);
    EXPECT_EQ(bj.begin().key(), "atk_buff");
    // Stepping back from end() gives the last key, so this and the check above pin both ends of
    // the table order.
    EXPECT_EQ((--bj.end()).key(), "hf_buff");
    EXPECT_EQ(BuffMap::from_json(bj), b);

    BattleAttr c(a);
    c.max_hp = 9;
    json cj = c.to_json();
    ASSERT_EQ(cj.size(), 10u);
    EXPECT_EQ((--cj.end()).key(), "max_mp");
    EXPECT_EQ(BattleAttr::from_json(cj), c);
}

TEST(AttrTypes, FromJsonIsLenientAndFindByName) {
    // A string where a number belongs leaves atk at 0, and an unknown key is skipped; neither
    // stops hp from being read.
    auto a = CombatAttr::from_json(json::parse(R"({"atk":"x","hp":5,"other":3})"));
    EXPECT_EQ(a.atk, 0);
    EXPECT_EQ(a.hp, 5);
    EXPECT_EQ(CombatAttr::from_json(json()).hp, 0);
    EXPECT_TRUE(a.add("def", 2));
    EXPECT_FALSE(a.add("atk_buff", 2));
    EXPECT_EQ(a.def, 2);
    BuffMap b;
    EXPECT_TRUE(b.add("dodge", 4));
    EXPECT_EQ(b.dodge, 4);
    EXPECT_EQ(b.find("atk"), nullptr);
    BattleAttr c;
    EXPECT_TRUE(c.add("max_hp", 1));
    EXPECT_TRUE(c.add("speed", 1));
    EXPECT_EQ(c.max_hp + c.speed, 2);
}

TEST(AttrTypes, SetCountsAndNameFlags) {
    std::vector<std::string> tz{"熔岩套-射手之魂", "熔岩套-射手之魂", "天使圣器", "无名套", "天使套-穹光回响"};
    auto s = SetCounts::from_list(tz);
    // A repeated name is a second piece, not a duplicate to drop.
    EXPECT_EQ(s.count(SetId::LavaArcherSoul), 2);
    EXPECT_TRUE(s.has(SetId::AngelRelic, 1));
    EXPECT_TRUE(s.has(SetId::AngelSkyEcho, 1));
    EXPECT_FALSE(s.has(SetId::LavaArcherSoul, 4));
    EXPECT_EQ(std::string(set_name(SetId::AncientLegend)), "远古传奇套");
    EXPECT_EQ(kSetCount, 35u);

    auto f = NameFlags::from_json(json::parse(R"(["秘笈勇者", 3, "全能者"])"));
    static const NameId kBrave = name_id("秘笈勇者");
    EXPECT_TRUE(f.has(kBrave));
    EXPECT_TRUE(f.has("全能者"));
    EXPECT_FALSE(f.has("战前准备"));
    EXPECT_EQ(name_id("秘笈勇者"), kBrave);
    EXPECT_EQ(quality_id("远古"), Quality::Ancient);
    EXPECT_FALSE(quality_id("垃圾"));
}
