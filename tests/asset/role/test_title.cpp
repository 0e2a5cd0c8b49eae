// The title screen: the owned titles with their names and attributes, wearing and taking off
// through the pipeline, the refusals, and damaged title lists kept as they are.
#include "FieldFixture.h"

#include "asset/role/HeroInfoFixture.h"
#include "asset/role/RoleInfo.h"

namespace {
struct TitleScreen : FieldFixture {
    RoleTitle* t = nullptr;
    void SetUp() override {
        FieldFixture::SetUp();
        t = title_screen();
    }
    attrs::CombatAttr attr() const { return *g.role->role_atk_attr; }
};
}  // namespace

TEST_F(TitleScreen, AHeroWithoutTitlesIsToldHowToGetOne) {
    EXPECT_TRUE(t->rows().empty());
    EXPECT_EQ(t->notice(), RoleTitle::kEmpty);
    EXPECT_EQ(t->worn_text(), "当前称号：无");
    t->press_take_off();
    EXPECT_EQ(last_toast(), "当前未佩戴称号");
    EXPECT_FALSE(role().contains("title_up"));
}

TEST_F(TitleScreen, ListsTheOwnedTitlesWithNamesColoursAndAttributes) {
    role()["title"] = json::array({62, 75.0});
    const auto rows = t->rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "初出茅庐");
    EXPECT_EQ(rows[0].colour, "#0058ff");
    EXPECT_EQ(rows[0].attrs, (std::vector<std::string>{"攻击 +200", "血量 +1000"}));
    EXPECT_EQ(rows[1].name, "灵魂战士");
    EXPECT_EQ(rows[1].colour, "#ff3838");
    EXPECT_EQ(rows[1].attrs, (std::vector<std::string>{"攻击 +5000", "血量 +30000", "护甲 +3000", "治疗强度 10%"}));
    EXPECT_FALSE(rows[0].worn);
    EXPECT_EQ(t->notice(), "");
}

TEST_F(TitleScreen, WearingChangesTheHeroThroughThePipelineAndTakingOffRestoresIt) {
    role()["title"] = json::array({62, 75});
    const attrs::CombatAttr plain = attr();
    const uint64_t before = posts();
    t->press_wear(1);
    EXPECT_EQ(last_toast(), "已佩戴称号【灵魂战士】");
    EXPECT_EQ(role()["title_up"], 75);
    EXPECT_EQ(t->worn_text(), "当前称号：灵魂战士");
    EXPECT_TRUE(t->rows()[1].worn);
    // The title's flat amounts, give or take the job's few percent (a brave loses 3 % of each).
    EXPECT_GT(attr().atk, plain.atk + 5000 * 0.9);
    EXPECT_GT(attr().hp, plain.hp + 30000 * 0.9);
    EXPECT_GT(attr().def, plain.def + 3000 * 0.9);
    EXPECT_EQ(g.role->role_buff.hf_buff, 10);
    EXPECT_EQ(posts(), before + 1);

    t->press_wear(1);
    EXPECT_EQ(last_toast(), "已佩戴该称号");
    EXPECT_EQ(posts(), before + 1);

    t->press_wear(0);  // one worn at a time
    EXPECT_EQ(role()["title_up"], 62);
    EXPECT_EQ(g.role->role_buff.hf_buff, 0);
    EXPECT_LT(attr().atk, plain.atk + 5000);

    t->press_take_off();
    EXPECT_EQ(last_toast(), "已卸下称号");
    EXPECT_FALSE(role().contains("title_up"));
    EXPECT_EQ(attr(), plain);
    EXPECT_EQ(role()["title"], json::array({62, 75}));
    EXPECT_EQ(posts(), before + 3);
}

TEST_F(TitleScreen, DamagedListsAndUnknownTitlesAreKept) {
    // A list that is not a list: nothing to wear, the worn title can still come off.
    role()["title"] = "灵魂战士";
    role()["title_up"] = 75;
    g.role->refresh();
    EXPECT_EQ(t->notice(), RoleTitle::kDamaged);
    ASSERT_EQ(t->rows().size(), 1u);
    EXPECT_TRUE(t->rows()[0].worn);
    t->press_take_off();
    EXPECT_FALSE(role().contains("title_up"));
    EXPECT_EQ(role()["title"], "灵魂战士");
    EXPECT_TRUE(t->rows().empty());

    // An identifier the goods catalogue lacks, and an entry that is no identifier.
    role()["title"] = json::array({9999, "x", 63});
    const auto rows = t->rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, RoleTitle::kUnknown);
    EXPECT_EQ(rows[1].name, RoleTitle::kUnknown);
    EXPECT_EQ(rows[2].name, "百战勇士");
    const json before = role();
    t->press_wear(0);
    EXPECT_EQ(last_toast(), RoleTitle::kMissing);
    t->press_wear(1);
    EXPECT_EQ(last_toast(), RoleTitle::kMissing);
    EXPECT_EQ(role(), before);
    t->press_wear(2);
    EXPECT_EQ(role()["title_up"], 63);
    EXPECT_EQ(role()["title"], json::array({9999, "x", 63}));
}

// In the game: the hero information screen's title button opens it, and the worn title's name
// reaches that screen through the "role_data" broadcast.
using TitleInGame = HeroInfoFixture;
TEST_F(TitleInGame, TheHeroScreenShowsTheWornTitle) {
    enter();
    role()["title"] = json::array({63});
    auto* info = dynamic_cast<RoleInfo*>(m->menu_array()[0]);
    ASSERT_NE(info, nullptr);
    info->press_title();
    auto* t = dynamic_cast<RoleTitle*>(info->children().back().get());
    ASSERT_NE(t, nullptr);
    t->press_wear(0);
    frame();
    EXPECT_EQ(info->title_text(), "百战勇士");
    EXPECT_EQ(info->title_colour(), "#a900ff");
    EXPECT_EQ(util::num(disk_role(), "title_up"), 63);
}
