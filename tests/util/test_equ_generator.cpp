/*
 * Checks how equipment is generated, filtered, stored and rerolled. The fixture ties a random
 * source, a test host and the generator together: the host supplies hero level, settings, bag and
 * gold, and the generator reads these and puts finished items in the bag. Some tests draw from a
 * fixed seed and check bounds; others script the draws and check exact values. A script must
 * follow the order in which the generator draws, so adding, dropping or moving a draw in the
 * generator means changing the scripts here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include <unistd.h>

#include "ScratchDir.h"
#include "equ_test_host.h"

using json = util::json;

namespace {
// Member order matters: host is built from rnd, and equ from both, so each has to be declared
// after what it is built from.
struct Gen : ::testing::Test {
    plat::Random rnd;
    TestEquHost host{rnd};
    EquUtils equ{rnd, host};
    void SetUp() override {
        rnd.seed(7);
        equ.set_bands(read_fixture("equip/EquDataBase.json"));
        // One icon a slot makes the image path predictable from the item's type.
        for (const char* s : EquUtils::kSlots) equ.set_icons(s, {std::string("textrue/") + s + "/a.png"});
    }
    // Dereferences the lookup result, so call it just for levels that a loaded band covers.
    const json& band(double lv) { return *equ.findAttr(lv); }
};

// Distance from the nearest multiple, measured in steps: 0.523 with step 0.1 is 5.23 steps, which
// gives 0.23. Callers compare with a small tolerance because decimal steps are not exact in
// binary.
double multiple_of(double v, double step) { return std::fabs(v / step - std::round(v / step)); }
}  // namespace

TEST_F(Gen, FieldDropsStayInsideTheirBandsAndSteps) {
    std::set<int64_t> ids;
    std::map<std::string, int> slots;
    const std::set<std::string> base_stats{"power", "strong", "agile", "spirit", "intel"};
    for (const char* q : {"普通", "精良", "极品", "史诗", "传说", "神器", "远古"}) {
        // Sixty items for each of seven qualities, 420 in all, are enough draws for the six slots
        // to turn up under the fixed seed.
        for (int n = 0; n < 60; ++n) {
            json e = equ.createEqu("野外掉落的", q);
            ASSERT_TRUE(e.is_object());
            EXPECT_TRUE(ids.insert(e["id"].get<int64_t>()).second) << "duplicate id";
            EXPECT_EQ(e["quality"], q);
            EXPECT_EQ(e["class"], "装备");
            EXPECT_EQ(e["sell"], 100);
            EXPECT_EQ(e["lv"], 20);
            EXPECT_EQ(e["name"], "野外掉落的" + e["type"].get<std::string>());
            EXPECT_EQ(e["img"], "textrue/" + e["type"].get<std::string>() + "/a.png");
            slots[e["type"]]++;
            ASSERT_EQ(e["other_attr"].size(), static_cast<size_t>(EquUtils::getQualitySize(q)));
            double F = EquUtils::getLvNumber(20), qf = *EquUtils::getQuality2Attr(q);
            const json& b = band(20)["base_attr"];
            for (const auto& a : e["base_attr"]) {
                // Each attribute is an object with a single key, so the first entry holds both
                // name and value.
                std::string k = a.begin().key();
                double v = a.begin().value().get<double>();
                EXPECT_EQ(v, std::trunc(v));
                EXPECT_GE(v, 1);
                // hp of an off-hand draws from the def range; mtk and intel from atk and power
                double hi = 0;
                for (const char* r : {"atk", "power", "speed", "agile", "def", "strong", "hp", "uncrit", "mtk",
                                      "intel", "crit"})
                    hi = std::max(hi, b[r][1].get<double>());
                // Using the highest ceiling in the band keeps the bound valid whichever range the
                // value was drawn from. The five base stats are scaled to a fifth.
                double cap = hi * F * qf * (base_stats.count(k) ? 0.2 : 1.0);
                EXPECT_LE(v, cap) << k;
            }
            double bs = EquUtils::getLvNumberBs(2.0);
            for (const auto& a : e["other_attr"]) {
                std::string k = a.begin().key();
                double v = a.begin().value().get<double>();
                double step = (k == "dodge" || k == "hurt_exempt" || k == "atk_max_hp") ? 0.001 : 0.1;
                EXPECT_LT(multiple_of(v, step), 1e-6) << k << " " << v;
                const json& r = band(20)["other_attr"][k];
                // The factor for an attribute's position in the table grows from about 0.139 at
                // position 0 to 0.254 at position 20, so 0.13 and 0.26 enclose it. One step is
                // allowed for rounding.
                EXPECT_LE(v, r[1].get<double>() * bs * 0.26 + step) << k;
                EXPECT_GE(v, r[0].get<double>() * bs * 0.13 - step) << k;
            }
            EXPECT_EQ(e["point"], EquUtils::get_point(e["base_attr"]));
        }
    }
    EXPECT_EQ(slots.size(), 6u);
    // Unique ids and the bag must agree in number: no item was sold or lost on the way.
    EXPECT_EQ(host.bag.size(), ids.size());
}

TEST_F(Gen, ScriptedRollFixesEveryDraw) {
    // slot 2 = 副手, icon 0, id +42, variant r 7 (guard), then three base values, then one extra.
    rnd.script({2, 0, 42, 7, 1e9, 0, 0, /*extra key*/ 2, /*value*/ 0.2});
    host.role_rec["role_lv"] = 5;
    json e = equ.createEqu("奖励获取的", "普通");
    ASSERT_TRUE(e.is_object());
    EXPECT_EQ(e["type"], "副手");
    EXPECT_EQ(e["id"], host.clock_ms + 42);
    double F = EquUtils::getLvNumber(5);
    // hp from the def range (clamped to its top), def at its floor, strong x 0.2
    EXPECT_EQ(e["base_attr"], json::parse("[{\"hp\":" + std::to_string(int64_t(16 * F * 0.95)) + "},{\"def\":" +
                                          std::to_string(int64_t(8 * F * 0.95)) + "},{\"strong\":" +
                                          std::to_string(int64_t(10 * F * 0.95 * 0.2)) + "}]"));
    double bs = EquUtils::getLvNumberBs(0.5);
    // The drawn key has index 2, so the position argument is 10 x 2 + 1 = 21. Adding 0.5 before
    // floor rounds to the three decimals that dodge keeps.
    double want = std::floor(0.2 * bs * (0.1 + EquUtils::getDarkNumber(0.3, 0.36, 21) / 100) * 1000 + 0.5) / 1000;
    EXPECT_EQ(e["other_attr"], json::parse("[{\"dodge\":" + util::number_text(want) + "}]"));
    // An empty script shows that the item took at least these nine draws; one draw fewer would
    // leave a value behind.
    EXPECT_EQ(rnd.scripted_left(), 0u);
}

TEST_F(Gen, WeakRollsBecomeOneAndCopiesAreSeparate) {
    // Ranges of 0 to 0 force each base value to 0, which the generator must raise to 1.
    json tiny = json::parse(R"([{"lv":[1,9],"base_attr":{"def":[0,0],"agile":[0,0],"speed":[0,0]},
                                 "other_attr":{"atk_buff":[1,1]}}])");
    equ.set_bands(tiny);
    host.role_rec["role_lv"] = 3;
    rnd.script({5});  // 鞋子
    json e = equ.createEqu("野外掉落的", "普通");
    EXPECT_EQ(e["base_attr"], json::parse(R"([{"def":1},{"agile":1},{"speed":1}])"));
    // Changing the returned record must not reach the stored one, so the two may not share data.
    e["num"] = 1;
    json& stored = host.bag.back();
    EXPECT_FALSE(stored["last_equ"].contains("num"));
    // The band covers levels 1 to 9, so level 10 yields null, and the bag must not have grown.
    host.role_rec["role_lv"] = 10;  // no band holds it
    size_t before = host.bag.size();
    EXPECT_TRUE(equ.createEqu("野外掉落的", "普通").is_null());
    EXPECT_EQ(host.bag.size(), before);
}

TEST_F(Gen, AutoSellAndFullBagReturnNull) {
    host.settings_rec = json::parse(R"({"hp_array":["精良"]})");
    EXPECT_TRUE(equ.createEqu("野外掉落的", "精良").is_null());
    EXPECT_EQ(host.gold, 1000);
    EXPECT_TRUE(host.bag.empty());
    host.bag_max = 0;
    // 史诗 is not on the sell list, so this null comes from the full bag. Gold stays at the 1000 of
    // the earlier sale: an item that finds no room is not paid for.
    EXPECT_TRUE(equ.createEqu("奖励获取的", "史诗").is_null());
    EXPECT_EQ(host.gold, 1000);
}

TEST_F(Gen, GradeWeightsFollowTheBonus) {
    struct Row { int64_t gl; std::array<int, 5> weights; };  // 天神 上神 暗金 黑金 白金
    const Row rows[] = {{0, {20, 150, 720, 4000, 5110}},
                        {20, {36, 194, 840, 4220, 4710}},
                        {60, {68, 282, 1080, 4660, 3910}},
                        {300, {260, 810, 2520, 6410, 0}},
                        {900, {260, 810, 2520, 6410, 0}}};
    const char* order[] = {"天神级", "上神级", "暗金级", "黑金级", "白金级"};
    for (const auto& r : rows) {
        std::map<std::string, int> seen;
        // Feeding each roll from 0 to 9999 once counts the exact weights, with no sampling error.
        // A bonus of 20 lifts 天神级 from 20 to 36 and 黑金级 from 4000 to 4220, and 白金级 gives up the
        // difference. At 300 白金级 is down to 0 and 黑金级 gets what the three rarer grades leave,
        // 10000 - 3590 = 6410. The row for 900 equals the one for 300, so a higher bonus has no
        // further effect.
        for (int x = 0; x < 10000; ++x) {
            rnd.script({double(x)});
            seen[equ.get_name_qz_v2(r.gl)]++;
        }
        for (int i = 0; i < 5; ++i) EXPECT_EQ(seen[order[i]], r.weights[i]) << r.gl << " " << order[i];
    }
}

TEST_F(Gen, SetItemsCarryGradeSetAndDungeonFactors) {
    std::set<int64_t> ids;
    for (int n = 0; n < 40; ++n) {
        json e = equ.createEqu_tz("天使套装", "神器", 300, json::array(), 4);
        ASSERT_TRUE(e.is_object());
        EXPECT_TRUE(ids.insert(e["id"].get<int64_t>()).second);
        EXPECT_EQ(e["tz"], "天使圣器");
        ASSERT_EQ(e["tz_array"].size(), 2u);
        EXPECT_NE(e["tz_array"][0], e["tz_array"][1]);
        std::string name = e["name"];
        EXPECT_EQ(name.rfind("天使套装" + e["type"].get<std::string>() + " - ", 0), 0u);
        EXPECT_EQ(name.find("白金级"), std::string::npos);  // bonus 300 never gives 白金级
        EXPECT_EQ(e.back(), e["tz_array"]);                  // the set names close the record
    }
    json lava = equ.createEqu_tz("熔岩套装", "神器", 0, json::array(), 1);
    EXPECT_FALSE(lava.contains("tz_array"));
    EXPECT_EQ(std::string(lava["tz"]).rfind("熔岩套-", 0), 0u);
    // An unknown set name still produces an item; its tz is null.
    json other = equ.createEqu_tz("无名套装", "神器", 0, json::array(), 1);
    EXPECT_TRUE(other["tz"].is_null());
}

TEST_F(Gen, SetItemBaseValuesOfTopGrade) {
    // 武器 (atk variant), icon, id, grade roll 0 = 天神级, tz draw, then value/grade pairs per attribute.
    host.role_rec["role_lv"] = 20;
    // Each 1e9 is clamped to the top of its range, so the expected values start from the band's
    // upper bound. The number after it is that attribute's own grade multiplier.
    rnd.script({0, 0, 0, 0, 3, /*variant*/ 0, 1e9, 1.65, 1e9, 1.75, 1e9, 1.7});
    json e = equ.createEqu_tz("火神套装", "神器", 0, json::array(), 3);
    ASSERT_TRUE(e.is_object());
    // The shared factor is 1.3 x 2 x 1.1 = 2.86, where 1.3 is the quality factor of 神器.
    double F = EquUtils::getLvNumber(20), f = 1.3 * 2 * 1.1;
    const json& b = band(20)["base_attr"];
    EXPECT_EQ(e["base_attr"][0]["atk"], int64_t(b["atk"][1].get<double>() * F * f * 1.65));
    EXPECT_EQ(e["base_attr"][1]["power"], int64_t(b["power"][1].get<double>() * F * f * 1.75 * 0.2));
    EXPECT_EQ(e["base_attr"][2]["speed"], int64_t(b["speed"][1].get<double>() * F * f * 1.7));
    EXPECT_EQ(e["tz"], "火神套-阳炎");
    EXPECT_EQ(e["name"], "火神套装武器 - 天神级");
}

TEST_F(Gen, FilteredGradeStoresAndPaysNothing) {
    host.settings_rec = json::parse(R"({"hp_array":["神器"]})");
    for (int n = 0; n < 20; ++n) {
        // Passing the five grade names filters out whichever grade is rolled. 神器 is also on the
        // sell list, yet gold stays 0, so a filtered item is dropped without a sale.
        json e = equ.createEqu_tz("熔岩套装", "神器", 0, json::parse(R"(["白金级","黑金级","暗金级","上神级","天神级"])"), 1);
        EXPECT_TRUE(e.is_null());
    }
    EXPECT_TRUE(host.bag.empty());
    EXPECT_EQ(host.gold, 0);
}

TEST_F(Gen, RandomTzArray) {
    EXPECT_TRUE(equ.get_random_tz_array({}).empty());
    EXPECT_EQ(equ.get_random_tz_array({"a"}), (std::vector<std::string>{"a", "a"}));
    // A 1 names b and a 0 names a; draws that would repeat a name are made again until the two
    // differ. A single name cannot differ from itself, so it is returned twice.
    rnd.script({1, 1, 1, 0});
    EXPECT_EQ(equ.get_random_tz_array({"a", "b"}), (std::vector<std::string>{"b", "a"}));
}

TEST_F(Gen, ForgeQualityTables) {
    auto g = [](std::initializer_list<const char*> names) {
        json a = json::array();
        for (auto* n : names) a.push_back({{"name", n}});
        return a;
    };
    // The forging value is added to the roll before the lookup, and a row's upper bound is
    // inclusive: 500 is still 普通 and 501 is 精良.
    struct Row { json goods; double forging; double roll; const char* want; };
    const Row rows[] = {
        {g({}), 0, 500, "普通"},
        {g({}), 0, 501, "精良"},
        {g({"铁块"}), 0, 999, "极品"},
        {g({"上等晶石"}), 0, 951, "传说"},
        {g({"中等晶石"}), 0, 997, "史诗"},
        {g({"上等晶石", "劣等晶石"}), 0, 950, "史诗"},  // the later crystal's table
        {g({"劣等晶石", "上等晶石"}), 0, 950, "史诗"},
        {g({"劣等晶石", "上等晶石"}), 0, 960, "传说"},
        {g({"完美晶石x"}), 0, 300, "极品"},
        {g({"神级晶石"}), 0, 801, "神器"},
        {g({"神级晶石"}), 200, 850, "史诗"},  // 1050 is above every row: the first row
        {g({"神级晶石"}), 200, 700, "神器"},
    };
    for (const auto& r : rows) {
        host.role_rec["role_attr"][6] = r.forging;
        rnd.script({r.roll});
        EXPECT_EQ(equ.getQuality(r.goods), r.want) << r.goods.dump() << " " << r.roll;
    }
}

TEST_F(Gen, ForgedItemsAreNamedByHeroAndNeverAutoSold) {
    // These are the qualities that goods without a crystal gave in the table above, so the stored
    // item and the unchanged gold show that the sell list is not applied to forged items.
    host.settings_rec = json::parse(R"({"hp_array":["普通","精良","极品"]})");
    json goods = json::parse(R"([{"name":"头盔部件图纸"},{"name":"铁块"},{"name":"鞋子部件图纸"}])");
    json e = equ.createEquFromGoods(goods, 15);
    ASSERT_TRUE(e.is_object());
    // Two drawings are among the goods and the later one decides the slot.
    EXPECT_EQ(e["type"], "鞋子");
    EXPECT_EQ(e["name"], "阿澈锻造的鞋子");
    EXPECT_EQ(e["sell"], 1000);
    EXPECT_EQ(e["lv"], 15);
    EXPECT_EQ(host.bag.size(), 1u);
    EXPECT_EQ(host.gold, 0);
    json z = equ.createEquFromGoods(json::array(), 0);
    // Level 0 is raised to 1.
    EXPECT_EQ(z["lv"], 1);
}

TEST_F(Gen, RerollKeepsLockedPositions) {
    json e = equ.createEqu("野外掉落的", "史诗");
    json entry = host.bag.back();
    json old = entry["last_equ"]["other_attr"];
    json local = entry["local_equ"];
    // A 史诗 item has four extra attributes, so positions 0 and 2 are kept and the lock on 9 matches
    // nothing. The reroll touches last_equ and leaves local_equ as it was.
    ASSERT_TRUE(equ.change_other_attr(entry, json::array({0, 2, 9})));
    const json& now = entry["last_equ"]["other_attr"];
    ASSERT_EQ(now.size(), 4u);
    EXPECT_EQ(now[0], old[0]);
    EXPECT_EQ(now[2], old[2]);
    EXPECT_EQ(entry["local_equ"], local);
    entry["last_equ"]["lv"] = 5000;  // no band: unchanged
    json before = entry;
    // A failed reroll must leave the whole entry as it was, not half rewritten.
    EXPECT_FALSE(equ.change_other_attr(entry, json::array()));
    EXPECT_EQ(entry, before);
}

TEST_F(Gen, IconsAreListedOnceFromTheFolders) {
    namespace fs = std::filesystem;
    const scratch::ScratchDir scratch("equ_icons");
    const fs::path& root = scratch.path;
    fs::create_directories(root / "textrue/boots");
    for (const char* f : {"b.png", "a.PNG", "c.txt"}) std::ofstream(root / "textrue/boots" / f) << "x";
    equ.load_icons(root);
    // The extension matches in either case, other files are skipped and the result is sorted by
    // name.
    EXPECT_EQ(equ.icons("鞋子"), (std::vector<std::string>{"textrue/boots/a.PNG", "textrue/boots/b.png"}));
    // The fixture had given 武器 an icon, so an empty list shows that loading replaces earlier
    // icons.
    EXPECT_TRUE(equ.icons("武器").empty());
}
