// The brave class: its skills frame by frame, the transfer skills, the damage cut.
#include "platform/BuildPaths.h"
#include "HeroHarness.h"

#include <algorithm>
#include <map>

#include "asset/script/player/brave/BraveScript.h"
#include "platform/Files.h"

namespace herotest {
namespace {

// Plays one encounter with the brave and returns its trace, a flat list in which a frame entry
// such as skill_1:4 comes before the hits that land on that frame. The tests compare slices of
// that list, so order counts and so does the absence of extra entries.
class Brave : public Fight {
protected:
    // Fights until `n` entries of the trace after contact, from the first roll on.
    std::vector<std::string> fight(int ticks) {
        // Hero and monster get a step together before contact, and frame recording starts just
        // ahead of it. Clearing the trace after the contact step drops the approach, so the result
        // covers the given ticks alone.
        add_hero();
        spawn();
        step();
        frames_on = true;
        contact();
        step();
        trace.clear();
        step(ticks);
        return trace;
    }
    static std::string join(const std::vector<std::string>& v) {
        std::string s;
        for (const auto& x : v) s += x + "\n";
        return s;
    }
};

// The part of the trace from the skill's first frame to its end frame.
std::vector<std::string> skill_window(const std::vector<std::string>& t, const std::string& anim) {
    // Stays empty when the animation never starts, so the comparison with the expected frames
    // fails. The first basic attack frame closes the window, which keeps a later cast out of it.
    std::vector<std::string> out;
    bool in = false;
    for (const auto& x : t) {
        if (x == anim + ":0") in = true;
        if (!in) continue;
        if (x.rfind("atk:", 0) == 0) break;
        out.push_back(x);
    }
    return out;
}

// Builds the expected window: frames 0 to n - 1 in order, each with its hits right behind it. The
// map is taken by value because at[f] inserts an empty list for a frame without hits.
std::vector<std::string> frames_with(const std::string& anim, int n, std::map<int, std::vector<std::string>> at) {
    std::vector<std::string> out;
    for (int f = 0; f < n; ++f) {
        out.push_back(anim + ":" + std::to_string(f));
        for (const auto& h : at[f]) out.push_back("hit " + h);
    }
    return out;
}

// One cast and what it must produce. The keys of hits are frame numbers and must stay below
// frames, since frames_with never looks at later ones; the values are kind and amount as the trace
// writes them.
struct SkillCase {
    const char* label;
    const char* skill;
    const char* anim;
    std::vector<double> vals;
    std::vector<const char*> books;
    double crit;
    std::vector<std::pair<const char*, double>> blessing;
    int frames;  // frames from the skill's first to its end frame
    std::map<int, std::vector<std::string>> hits;
};

// The armour break rows show the factors: strikes of 600 and 1000 become 1800 and 3000 with the
// two books, or 900 and 1500 on a crit at x 1.5, and the books raise the break from 400 to 300400.
// The slash row sets 20 under the cleave's name and 50 under its own, so reading the wrong entry
// would change the 1800.
TEST_F(Brave, EachSkillStrikesOnItsFramesAndEndsOnItsEndFrame) {
    const std::vector<SkillCase> cases{
        {"double slash", "二连击", "skill_1", {100, 40}, {}, 0, {}, 12, {{4, {"无 1000"}}, {8, {"无 1000"}}}},
        {"double slash, perfect book", "二连击", "skill_1", {100, 40}, {"完美二连击"}, 0, {}, 12,
         {{4, {"无 2000"}}, {8, {"无 2000"}}}},
        {"double slash, star burst: true damage, never a crit", "二连击", "skill_1", {100, 40}, {"星爆气流斩", "传奇二连击"},
         8000, {}, 12, {{4, {"真伤 6000"}}, {8, {"真伤 6000"}}}},
        {"cleave, sky fall book", "勇者重劈", "skill_2", {100, 20}, {"天崩地裂", "强化重劈"}, 0, {}, 9,
         {{5, {"无 9750"}}}},
        {"slash uses the cleave's blessing", "斩击", "skill_2", {100, 20}, {}, 0, {{"勇者重劈", 20}, {"斩击", 50}}, 9,
         {{5, {"无 1800"}}}},
        {"armour break, shatter book", "破甲之刃", "skill_3", {100, 10, 100, 5}, {"碎甲之剑", "强力破甲"}, 0, {}, 7,
         {{1, {"无 1800"}}, {4, {"无 3000 破甲(300400,5)"}}}},
        {"armour break, crit", "破甲之刃", "skill_3", {100, 10, 100, 5}, {}, 8000, {}, 7,
         {{1, {"暴击 900"}}, {4, {"暴击 1500 破甲(400,5)"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto& d = next_case([&c](auto& h) { h.pipeline.crit = c.crit; });
        d.skills = json::array({skill(c.skill, "概率触发", c.anim, c.vals, 0, "勇者")});
        for (const char* b : c.books) set_book(b);
        for (const auto& [n, v] : c.blessing) d.blessing[n] = v;
        trace_calls();
        const auto t = fight(400);
        EXPECT_EQ(skill_window(t, c.anim), frames_with(c.anim, c.frames, c.hits));
        // Back to basic attacks after the end frame.
        auto it = std::find(t.begin(), t.end(), std::string(c.anim) + ":" + std::to_string(c.frames - 1));
        // Guards the read of the entry behind the end frame, which also needs enough ticks for the
        // trace to run past that frame. Finding atk:0 there shows that the basic loop restarts
        // from its first frame.
        ASSERT_NE(it, t.end());
        EXPECT_EQ(*(it + 1), "atk:0");
    }
}

// The count must be exactly one, so the 140 ticks have to hold a single cast; a longer run can let
// a second one in.
TEST_F(Brave, SkillNameFloatsOnceWhenTheSkillStarts) {
    env->data.skills = json::array({skill("勇者重劈", "概率触发", "skill_2", {100, 20}, 0, "勇者")});
    keep_texts = true;
    const auto t = fight(140);
    EXPECT_EQ(std::count(t.begin(), t.end(), "showSkillTv 勇者▪勇者重劈"), 1);
}

// The level picks the row of the array: level 2 of transfer 1 reads {3, 25}, and {9, 9} is there
// to expose a wrong index. 25 % of an attack of 1000 gives the true hit of 250.
TEST_F(Brave, SecondTransferReplacesTheMultiplierAndFirstStrikesTrueDamage) {
    env->data.trans = json{{"1", {{"lv", 2}, {"array", {{9, 9}, {3, 25}}}}}, {"2", {{"lv", 1}, {"array", {{30, 2}}}}}};
    add_hero();
    spawn();
    step();
    contact();
    step();
    // Per basic attack: the transfer-2 draw, then the crit roll.
    g.platform.random.script({29, 0, 30, 0, 0, 0});
    trace.clear();
    step(240);
    const auto h = hits_only();
    ASSERT_GE(h.size(), 4u);
    // The draws 29, 30 and 0 meet a chance of 30 %: 29 and 0 lie below it and double the strike,
    // while 30 itself misses.
    EXPECT_EQ(h[0], "无 2000");
    EXPECT_EQ(h[1], "无 1000");
    EXPECT_EQ(h[2], "无 2000");
    EXPECT_EQ(h[3], "真伤 250") << "after the third basic attack, on frame 5";
}

TEST_F(Brave, ThirdTransferCutsDamageTakenForItsSecondsAndTheIconComesAndGoes) {
    env->data.trans = json{{"3", {{"lv", 1}, {"array", {{2, 40}}}}}};
    add_hero();
    spawn();
    step();
    // The player owns the script, so this raw pointer is good only while the battle's script
    // lives. _hurt returns the reduced amount, which lets the cut be read without going through a
    // whole hit.
    auto* S = static_cast<hero::BraveScript*>(player->roleAtkScript.get());
    EXPECT_DOUBLE_EQ(S->_hurt(1000, "基础"), 900) << "10 % off before contact";
    trace.clear();
    contact();
    step();
    EXPECT_DOUBLE_EQ(S->_hurt(1000, "基础"), 540);
    run_for(2);
    EXPECT_DOUBLE_EQ(S->_hurt(1000, "元素"), 900);
    std::vector<std::string> icons;
    for (const auto& x : trace)
        if (x.rfind("land.", 0) == 0) icons.push_back(x);
    EXPECT_EQ(icons, (std::vector<std::string>{"land.addRoleBuff textrue/skill/ys/release_v1.2_61.png",
                                               "land.removeRoleBuff textrue/skill/ys/release_v1.2_61.png"}));
}

TEST_F(Brave, AttackSoundsPlayOnlyWithSoundOn) {
    add_hero();
    spawn();
    step();
    contact();
    step();
    run_for(2);
    EXPECT_EQ(player->audio->plays, 0);
    // Switched on in mid-fight: the setting is read while attacks run, so no new contact is needed
    // for sounds to start.
    env->data.sound_on = true;
    run_for(2);
    EXPECT_GT(player->audio->plays, 0);
    EXPECT_EQ(player->audio->last.rfind("asset/audio/attack", 0), 0u);
}

}  // namespace
}  // namespace herotest

namespace herotest {
namespace {

// The brave's strike, roll and end frames exist in the shipped frame set, and the shipped skills
// name animations that the set has.
TEST(BraveData, ShippedFramesHoldEveryFrameTheClassUses) {
    auto o = Fight::options();
    o.res_root = std::filesystem::path(buildpaths::source_dir()) / "res";  // wherever the test runs from
    game::Game g(o);
    const auto frames = eng::SpriteFrames::load(g.platform.paths.res_root(), hero::job_row(0).anim_set);
    ASSERT_TRUE(frames.ok()) << g.platform.paths.res_root();
    // Each minimum is the last frame used plus one. The skill counts must match the frames column
    // of the skill cases above, where skill_1 ends on frame 11 and so needs 12.
    EXPECT_GE(frames.frame_count("atk"), 6);
    EXPECT_GE(frames.frame_count("skill_1"), 12);
    EXPECT_GE(frames.frame_count("skill_2"), 9);
    EXPECT_GE(frames.frame_count("skill_3"), 7);
    for (const char* a : {"run", "idle", "atk", "die"}) EXPECT_TRUE(frames.has(a)) << a;
    auto skills = util::parse(plat::read_file(g.platform.paths.res("database/SkillData.json")).value_or(""));
    ASSERT_TRUE(skills && skills->is_array());
    for (const auto& s : *skills) {
        // The default of -1 keeps an entry without a job from being taken for job 0, the brave.
        if (util::whole(s, "job", -1) != 0) continue;
        const std::string f = util::str(s, "skill_frames");
        // An empty name or "n" stands for a skill without an animation of its own, so there is
        // nothing to look up.
        if (!f.empty() && f != "n") {
            EXPECT_TRUE(frames.has(f)) << util::str(s, "name");
        }
    }
}

}  // namespace
}  // namespace herotest
