// Hang-up settings: the five keys of the settings record, each press saved at once.
#include "EventsFixture.h"

#include <fstream>
#include <sstream>

#include "asset/menu/HangupSetting.h"
#include "database/CardDataBase.h"
#include "database/FireFbDataBase.h"
#include "util/EquUtils.h"

struct HangupTest : EventsFixture {
    HangupSetting* open() {
        auto* h = static_cast<HangupSetting*>(main->add_child(std::make_unique<HangupSetting>(*sh)));
        frame();
        return h;
    }
    // The settings file as written.
    json on_disk() {
        std::ifstream in(g.settings->file());
        std::stringstream ss;
        ss << in.rdbuf();
        auto j = util::parse(ss.str());
        return j ? *j : json();
    }
};

TEST_F(HangupTest, TheFirstOpeningKeepsEverySetAndSavesIt) {
    ASSERT_FALSE(settings().contains("auto_tz_array"));
    auto* h = open();
    const auto names = HangupSetting::all_set_names();
    // The dungeon sets, then the angel ones not among them, each once.
    std::vector<std::string> expected = FireFbDataBase::tz_array();
    for (const auto& n : FireFbDataBase::angel_tz_array())
        if (std::find(expected.begin(), expected.end(), n) == expected.end()) expected.push_back(n);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(h->set_names(), expected);
    ASSERT_TRUE(settings()["auto_tz_array"].is_array());
    EXPECT_EQ(settings()["auto_tz_array"].size(), expected.size());
    EXPECT_EQ(on_disk()["auto_tz_array"], settings()["auto_tz_array"]);
    for (const auto& n : expected) EXPECT_TRUE(h->listed("auto_tz_array", n));
    // Cleared one by one, the list stays empty: then no item is sold for its sets.
    for (const auto& n : expected) h->toggle("auto_tz_array", n);
    EXPECT_TRUE(settings()["auto_tz_array"].empty());
    EXPECT_TRUE(on_disk()["auto_tz_array"].empty());
    json body = {{"quality", "史诗"}, {"tz_array", json::array({expected[0]})}};
    EXPECT_FALSE(EquUtils::should_auto_sell_equ(body, &settings()));
    h->press_backdrop();
    frame();
    open();  // an existing (empty) list is kept
    EXPECT_TRUE(settings()["auto_tz_array"].empty());
}

TEST_F(HangupTest, TogglesAddAndRemoveNamesAndCreateMissingKeys) {
    auto* h = open();
    struct Case {
        const char* key;
        const char* name;
    } cases[] = {{"hp_array", "普通"}, {"hp_array", "远古"}, {"sq_array", "type_2"}, {"auto_array", "历练"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + c.name);
        settings().erase(c.key);
        h->toggle(c.key, c.name);
        EXPECT_EQ(settings()[c.key], json::array({c.name}));
        EXPECT_EQ(on_disk()[c.key], json::array({c.name}));
        EXPECT_TRUE(h->listed(c.key, c.name));
        h->toggle(c.key, c.name);
        EXPECT_EQ(settings()[c.key], json::array());
        EXPECT_EQ(on_disk()[c.key], json::array());
    }
    h->press_boss(true);
    EXPECT_TRUE(h->boss_check());
    EXPECT_EQ(on_disk()["boss_check"], true);
    h->press_boss(false);
    EXPECT_EQ(on_disk()["boss_check"], false);
}

TEST_F(HangupTest, TheBoxesAndListsShowWhatIsStored) {
    settings()["hp_array"] = json::array({"史诗", "传说"});
    settings()["sq_array"] = json::array({"type_4"});
    settings()["auto_array"] = json::array({"历练", "一张已移除的卡"});
    settings()["boss_check"] = true;
    auto* h = open();
    EXPECT_TRUE(h->listed("hp_array", "史诗"));
    EXPECT_FALSE(h->listed("hp_array", "普通"));
    EXPECT_TRUE(h->listed("sq_array", "type_4"));
    EXPECT_TRUE(h->boss_check());
    // "传说" has no box, but stays in the list and is still read by the equipment rule.
    bool box = false;
    for (const auto& b : HangupSetting::quality_boxes()) box = box || std::string(b.name) == "传说";
    EXPECT_FALSE(box);
    EXPECT_TRUE(EquUtils::should_auto_sell_equ(json{{"quality", "传说"}}, &settings()));
    h->toggle("hp_array", "史诗");
    EXPECT_EQ(settings()["hp_array"], json::array({"传说"}));
    // The card list follows the card table; a removed card keeps its name without a toggle.
    std::vector<std::string> names;
    for (const auto& c : g.cards->card_data()) names.push_back(util::str(c, "card_name"));
    EXPECT_EQ(h->card_names(), names);
    EXPECT_TRUE(h->listed("auto_array", "历练"));
    h->toggle("auto_array", "历练");
    EXPECT_EQ(settings()["auto_array"], json::array({"一张已移除的卡"}));
}

TEST_F(HangupTest, TheListButtonsShowOneListAtATime) {
    auto* h = open();
    h->press_card_list();
    EXPECT_TRUE(h->card_list_visible());
    EXPECT_FALSE(h->set_list_visible());
    h->press_set_list();
    EXPECT_TRUE(h->set_list_visible());
    EXPECT_FALSE(h->card_list_visible());
    h->press_set_list();
    EXPECT_FALSE(h->set_list_visible());
    h->press_card_list();
    h->press_list_empty();
    EXPECT_FALSE(h->card_list_visible());
}
