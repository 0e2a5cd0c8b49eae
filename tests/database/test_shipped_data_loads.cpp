// The stores read the shipped catalogues from their real paths: a file moved or reshaped under
// res/ would leave a store empty without any message, so check what each store ends up holding.
#include "platform/BuildPaths.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "ScratchDir.h"
#include "database/CardDataBase.h"
#include "database/FireFbDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/MapDataBase.h"
#include "database/MosterDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SkillDataBase.h"
#include "game/Game.h"

namespace fs = std::filesystem;

// Looks for particular entries as well as non-empty tables, because a reshaped file may still load
// and yet answer no lookup.
TEST(ShippedData, EveryStoreLoadsItsCatalogue) {
    const scratch::ScratchDir scratch("shipped_data");
    const fs::path& user = scratch.path;
    {
        game::Game::Options opt;
        opt.user_data = user;
        opt.res_root = fs::path(buildpaths::source_dir()) / "res";
        game::Game g(opt);

        ASSERT_TRUE(g.goods->GoodsData().is_array());
        // Goods are looked up in both directions here, from id to name and then from name to id.
        EXPECT_EQ(g.goods->getGoodsId(76).value("name", ""), "世界之心");
        EXPECT_EQ(g.goods->getGoods("黑石宝箱").value("id", 0), 23);
        EXPECT_EQ(g.goods->getGems().size(), 14u);
        EXPECT_FALSE(g.goods->getHq("凤凰之力").is_null());

        ASSERT_TRUE(g.maps->base_data().is_array());
        EXPECT_EQ(g.maps->base_data().size(), 10u);
        EXPECT_FALSE(g.monsters->findMoster("暗影傀儡").is_null());
        // Crosses two catalogues: the boss named by the tenth map has to exist among the monsters.
        EXPECT_FALSE(g.monsters->findMoster(g.maps->base_data()[9].value("boss_name", "")).is_null());
        ASSERT_TRUE(g.cards->card_data().is_array());
        // A lower bound, so adding cards does not break the test.
        EXPECT_GE(g.cards->card_data().size(), 18u);

        EXPECT_GT(g.skills->all_skill().size(), 50u);
        // "7" is the highest job number, and the tables are keyed by text, not by integer.
        EXPECT_TRUE(g.skills->all_book().contains("7"));
        EXPECT_TRUE(g.skills->all_transkill().contains("7"));

        EXPECT_FALSE(g.settings->all_lv_gif().empty());

        // get_fb() selects an entry and now_fb() then reads the selection, so each pair has to
        // stay in this order. Only part of the name is compared.
        g.fb->get_fb("熔岩副本");
        EXPECT_NE(g.fb->now_fb().value("name", "").find("熔岩"), std::string::npos);
        g.fb->get_fb("天使之怒");
        EXPECT_NE(g.fb->now_fb().value("name", "").find("天使之怒"), std::string::npos);

        const auto& bless = g.role->get_blessing_data_list();
        EXPECT_TRUE(bless.is_array() && !bless.empty());
    }
}
