// The shipped catalogues under res/ load, and hold what the stores' rules look up by name or id.
#include "platform/BuildPaths.h"
#include "StoresFixture.h"
#include "database/StoreSupport.h"

using namespace stores_test;

namespace {
// Only the resources are the real ones; saves go to the folder the caller passes, which keeps the
// source tree unwritten.
game::Game::Options shipped(const std::filesystem::path& user) {
    game::Game::Options opt;
    opt.user_data = user;
    opt.res_root = std::filesystem::path(buildpaths::source_dir()) / "res";
    return opt;
}
}  // namespace

TEST_F(StoresTest, ShippedCataloguesLoad) {
    game::Game s(shipped(dir / "shipped"));
    // ASSERT before looking inside: the checks that follow make sense only on an array.
    ASSERT_TRUE(s.goods->GoodsData().is_array());
    EXPECT_FALSE(s.goods->GoodsData().empty());
    ASSERT_TRUE(s.goods->HqData().is_array());
    for (const auto& kind : FireFbDataBase::fb_kinds()) {
        // at() throws for a kind that is missing, which fails the test instead of quietly adding a
        // null.
        ASSERT_TRUE(s.fb->fb_data().at(kind).is_array()) << kind;
        EXPECT_FALSE(s.fb->fb_data().at(kind).empty()) << kind;
    }
    EXPECT_FALSE(s.skills->all_skill().empty());
    EXPECT_FALSE(s.skills->all_book().empty());
    EXPECT_FALSE(s.skills->all_transkill().empty());
    ASSERT_TRUE(s.maps->base_data().is_array());
    EXPECT_EQ(s.maps->base_data().size(), 10u);
    ASSERT_TRUE(s.monsters->moster_data().is_array());
    EXPECT_TRUE(s.monsters->findMoster("史莱姆").is_object());
    ASSERT_TRUE(s.cards->card_data().is_array());
    EXPECT_FALSE(s.cards->card_data().empty());
    const json& bless = s.role->get_blessing_data_list();
    EXPECT_FALSE(bless.empty());
    // Comparing with an empty list makes a failure print the names that could not be read.
    EXPECT_EQ(stores::unreadable_catalogues(s), std::vector<std::string>{});

    // Ids and names the use of goods, the boxes and the seal rely on.
    struct { int64_t id; const char* name; } fixed[] = {
        {11, "招募合同"}, {12, "晶石碎片"}, {21, "磨刀石"}, {22, "强化石"}, {23, "黑石宝箱"}, {24, "秘银宝箱"},
        {25, "水晶宝箱"}, {26, "圣物宝箱"}, {27, "恶魔宝箱"}, {28, "魂器之魄"}, {29, "魂器之魄-圣"},
        {30, "魂器之魄-魔"}, {31, "魂器碎片"}, {35, "宝石精华"}, {74, "破封之钥"}, {75, "灵魂战士"}};
    // Number and name are checked as a pair, so renumbering an item or renaming it both show up
    // here.
    for (auto& f : fixed) EXPECT_EQ(util::str(s.goods->getGoodsId(f.id), "name"), f.name) << f.id;
    for (const char* n : {"中等晶石", "上等晶石", "完美晶石"}) EXPECT_TRUE(s.goods->getGoods(n).is_object()) << n;
    for (int64_t id = 5; id <= 8; ++id) EXPECT_TRUE(s.goods->getGoodsId(id).is_object()) << id;
    for (int64_t id = 14; id <= 19; ++id) EXPECT_TRUE(s.goods->getGoodsId(id).is_object()) << id;
    EXPECT_EQ(util::str(s.goods->getGoodsId(75), "type"), "称号");
    EXPECT_EQ(s.goods->getGems().size(), 14u);
    for (const char* n : {"火元素之剑", "三元素之剑", "雷元素之剑", "双生匕首", "自然之力匕首", "淬毒匕首", "精灵之弓",
                          "烈阳神枪", "神圣之翼", "神圣裁决者", "恶梦裁决者", "暗影之力", "噬魂者", "凤凰之力"})
        EXPECT_TRUE(s.goods->getHq(n).is_object()) << n;
    // These are base ids; the level is looked up with a suffix, for instance "bless_skyfall_lv2".
    for (const char* id : {"bless_double_slash", "bless_brave_heavy_slash", "bless_magic_blast", "bless_magic_burst",
                           "bless_assassin_kill", "bless_deadly_strike", "bless_blade_shield", "bless_skyfall",
                           "bless_black_blade", "bless_abyss_light", "bless_fire_bullet", "bless_flame_chain",
                           "bless_ice_impact"}) {
        EXPECT_GT(s.role->get_blessing_level(std::string(id) + "_lv2", 0), 0) << id;
        // "未祝福" is the text for no blessing, so any other name means that the id was recognised.
        EXPECT_NE(s.role->get_blessing_display_name(id, 1), "未祝福") << id;
    }
    // Each of the eight jobs owns three consecutive ids: job 0 has 1 to 3, job 1 has 4 to 6, and
    // job 7 has 22 to 24.
    for (int job = 0; job < 8; ++job) {
        for (int k = 1; k <= 3; ++k) {
            const std::string key = std::to_string(job);
            bool found = false;
            // Jobs are keyed by their number as text. The empty array as fallback turns a missing
            // job into three named failures instead of an exception.
            for (auto& t : s.skills->all_transkill().value(key, json::array()))
                found = found || util::whole(t, "id") == 3 * job + k;
            EXPECT_TRUE(found) << "transfer skill " << 3 * job + k << " of job " << job;
        }
    }
}
