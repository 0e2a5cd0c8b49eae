// Jobs 4 to 7 in the job table and in the shipped data: each job gets its own class, its frame set
// holds every frame the class acts on, and its chance skills name no animation the set lacks.
#include "platform/BuildPaths.h"
#include "ClassHarness.h"

#include "asset/script/player/BloodKing/BloodKingScript.h"
#include "asset/script/player/SalamanderWitch/SalamanderWitch.h"
#include "asset/script/player/SwordMaster/SwordMaster.h"
#include "asset/script/player/darksword/DarkSword.h"
#include "platform/Files.h"

namespace herotest {
namespace {

TEST(Classes2Table, EachJobGetsItsOwnClassAndFreshCopiesStayThatClass) {
    game::Game g(Fight::options());
    hero::HeroEnv env(g);
    auto is = [&](int job, auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        auto s = hero::create_base_script(env, job);
        auto f = s->fresh();
        return dynamic_cast<T*>(s.get()) != nullptr && dynamic_cast<T*>(f.get()) != nullptr;
    };
    EXPECT_TRUE(is(4, static_cast<hero::BloodKingScript*>(nullptr)));
    EXPECT_TRUE(is(5, static_cast<hero::SwordMaster*>(nullptr)));
    EXPECT_TRUE(is(6, static_cast<hero::SalamanderWitch*>(nullptr)));
    EXPECT_TRUE(is(7, static_cast<hero::DarkSword*>(nullptr)));
}

TEST(Classes2Data, ShippedFramesHoldEveryFrameTheClassesUse) {
    const auto res = std::filesystem::path(buildpaths::source_dir()) / "res";
    // The last frame each class acts on in its "atk" animation.
    const std::pair<int, int> last_frame[] = {{4, 5}, {5, 4}, {6, 5}, {7, 11}};
    auto skills = util::parse(plat::read_file(res / "database" / "SkillData.json").value_or(""));
    ASSERT_TRUE(skills && skills->is_array());
    for (const auto& [job, last] : last_frame) {
        SCOPED_TRACE(job);
        const auto frames = eng::SpriteFrames::load(res, hero::job_row(job).anim_set);
        ASSERT_TRUE(frames.ok());
        EXPECT_GT(frames.frame_count("atk"), last);
        for (const char* a : {"run", "idle", "atk", "die"}) EXPECT_TRUE(frames.has(a)) << a;
        for (const auto& s : *skills) {
            if (util::whole(s, "job", -1) != job || util::str(s, "type") != "概率触发") continue;
            const std::string f = util::str(s, "skill_frames");
            EXPECT_TRUE(f == "n" || frames.has(f)) << util::str(s, "name");
        }
    }
    const auto archer = eng::SpriteFrames::load(res, "archer");
    ASSERT_TRUE(archer.ok());
    EXPECT_GT(archer.frame_count("atk"), 0);
}

class DarkSwordHeal : public JobFight {};

TEST_F(DarkSwordHeal, BothStrikesOfALoopHealInTheNormalWorldOnly) {
    for (const int mode : {hero::NOR, hero::DARK}) {
        SCOPED_TRACE(mode);
        next_case();
        add_job_hero(7);
        player->set_world_mode(mode);
        engage();
        env->buff().atk_hf_hp = 10;
        env->buff().hf_buff = 50;
        env->attr().hp = 100;
        // One loop of 12 frames at 16 a second.
        run_for(0.75);
        EXPECT_DOUBLE_EQ(env->attr().hp, mode == hero::NOR ? 130 : 100);
    }
}

}  // namespace
}  // namespace herotest
