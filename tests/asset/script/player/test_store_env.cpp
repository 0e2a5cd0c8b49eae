// The hero on the game's own stores: walk status, skills, settings and the battle copies come from them.
#include "HeroHarness.h"

#include "asset/script/player/Groups.h"
#include "asset/script/player/StoreHeroEnv.h"
#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SkillDataBase.h"
#include "database/StoreTestAccess.h"

namespace herotest {
namespace {

// Runs a Player on the real stores in place of a test environment. SetUp seeds them directly, and
// each monster hit is collected as text in hits.
class OnStores : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed repeats the same rolls on every run.
        g.platform.random.seed(3);
        StoreTestAccess::role(*g.role) = json{{"role_job", 0}, {"role_lv", 1}, {"talent_array", json::array()}};
        g.role->set_walk_status(hero::WALK);
        StoreTestAccess::settings(*g.settings)["num_show"] = false;
        StoreTestAccess::settings(*g.settings)["mute"] = false;
        // The chance is 100, so only is_use keeps this skill out of the fight. That makes the flag
        // the one thing the first stretch of hits tests.
        StoreTestAccess::battle_skills(*g.skills) = json::array(
            {json{{"name", "勇者重劈"}, {"title", "勇者"}, {"img", "x.png"}, {"type", "概率触发"}, {"job", 0},
                  {"skill_frames", "skill_2"}, {"is_use", false}, {"lv", 1}, {"json_array", {100, 20}}}});
        // The trace sees the tree's group calls; only the hurt calls sent to the monster group are
        // kept.
        g.tree.set_trace([this](const std::string& gr, const std::string& m, eng::Node*, const eng::Args& a) {
            if (gr == "moster_hurt" && m == "hurt") hits.push_back(hit_text(eng::arg_json(a, 0)));
        });
    }
    void TearDown() override {
        // The trace lambda captures this fixture, so it is dropped first. The nodes then leave the
        // tree, last child first, while the game still exists.
        g.tree.set_trace(nullptr);
        while (!g.tree.root()->children().empty()) g.tree.root()->remove_child(g.tree.root()->children().back().get());
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) g.tree.step(1.0 / 60);
    }
    // Must stay above g, which binds to the object it owns: members are initialised in the order
    // they are declared.
    std::unique_ptr<game::Game> gp = std::make_unique<game::Game>(Fight::options());
    game::Game& g = *gp;
    std::vector<std::string> hits;
};

TEST_F(OnStores, FightsOnTheStores) {
    auto p = hero::Player::create(g);
    p->sprite->frames = eng::SpriteFrames::from_json("hero_0", kFrames);
    auto* player = static_cast<hero::Player*>(g.tree.root()->add_child(std::move(p)));
    EXPECT_EQ(g.role->_player.get(), player);
    auto& A = player->env.attr();
    // Clears whatever attributes the stores produced, so the expected hits rest only on the attack
    // of 1000 set next.
    A = attrs::BattleAttr{};
    A.atk = 1000;
    A.hp = A.max_hp = 5000;
    auto* m = g.tree.root()->make_child<TestMonster>(1e9);
    // The status has to be WAIT_ATK before the group call. From there the hero goes to IDLE, and
    // attack_mode takes it on to ATK, each within one frame.
    g.role->set_walk_status(hero::WAIT_ATK);
    g.tree.call_group(groups::role_status::wait_atk, {m->ref(), m->record});
    step(1);
    EXPECT_EQ(g.role->walk_status(), hero::IDLE);
    g.tree.call_group(groups::player_hurt::attack_mode);
    step(1);
    EXPECT_EQ(g.role->walk_status(), hero::ATK);
    // 240 frames are four seconds of fighting, enough for basic strikes to land.
    step(240);
    ASSERT_FALSE(hits.empty());
    for (const auto& h : hits) EXPECT_EQ(h, "无 1000") << "the disabled skill never rolls";
    // The skill bar enables it during the fight: the next roll sees it.
    ASSERT_TRUE(g.skills->set_in_use("勇者重劈", true));
    hits.clear();
    step(240);
    EXPECT_NE(std::find(hits.begin(), hits.end(), "无 1500"), hits.end());
    // Damage taken wears the battle copy; the settings' sound switch is read.
    g.platform.random.script({50});
    player->hurt(1000, "基础");
    // Of the 1000 damage 900 gets through, leaving 4100.
    EXPECT_DOUBLE_EQ(player->env.attr().hp, 5000 - 900);
    EXPECT_FALSE(player->env.sound_on());
    // The key reads against its name: true means that sound plays.
    StoreTestAccess::settings(*g.settings)["mute"] = true;
    EXPECT_TRUE(player->env.sound_on());
    player->hurt_over();
    EXPECT_EQ(g.role->walk_status(), hero::WALK);
    player->set_world_mode(hero::DARK);
    // The mode is written through to the role's record, not just held by the player.
    EXPECT_EQ(StoreTestAccess::role(*g.role)["last_mode"], hero::DARK);
}

}  // namespace
}  // namespace herotest
