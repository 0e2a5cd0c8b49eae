// The job table hands each of jobs 1 to 3 its own class behaviour, and every battle a fresh copy.
#include "ClassHarness.h"

#include "asset/script/player/Blademaster/BlademasterScript.h"
#include "asset/script/player/blackHero/BlackHeroScript.h"
#include "asset/script/player/redhood/RedHood.h"

namespace herotest {
namespace {

class JobTable : public ClassFight {};

TEST_F(JobTable, JobsOneToThreeFightWithTheirOwnClassAndAFreshCopyPerBattle) {
    struct Row {
        int job;
        bool (*is)(hero::BaseAtkScript*);
    };
    const Row rows[] = {
        {1, [](hero::BaseAtkScript* s) { return dynamic_cast<hero::BlackHeroScript*>(s) != nullptr; }},
        {2, [](hero::BaseAtkScript* s) { return dynamic_cast<hero::RedHood*>(s) != nullptr; }},
        {3, [](hero::BaseAtkScript* s) { return dynamic_cast<hero::BlademasterScript*>(s) != nullptr; }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.job);
        auto made = hero::create_base_script(*env, r.job);
        EXPECT_TRUE(r.is(made.get()));
        EXPECT_TRUE(r.is(made->fresh().get()));
    }
}

TEST_F(JobTable, BlademasterHardeningCompoundsInADungeonRunOnly) {
    env->data.pipeline.def = 1000;
    env->reload_atk_attr();
    set_trans(10, {20});
    add_job_hero(3);
    player->is_in_fb = true;
    for (double want : {1200.0, 1440.0}) {
        spawn_c(10);
        step();
        EXPECT_DOUBLE_EQ(env->data.attr.def, want);
        contact();
        step();
        run_for(3);  // the monster of 10 hit points falls; the copy is kept for the next battle
        ASSERT_TRUE(cm->dead);
    }
    // Outside a run the copy is rebuilt after each battle: one hardening per battle.
    player->is_in_fb = false;
    player->hurt_over();
    for (int i = 0; i < 2; ++i) {
        spawn_c(10);
        step();
        EXPECT_DOUBLE_EQ(env->data.attr.def, 1200);
        contact();
        step();
        run_for(3);
        ASSERT_TRUE(cm->dead);
    }
}

}  // namespace
}  // namespace herotest
