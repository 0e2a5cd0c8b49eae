// The whole pipeline on the fixture hero: every stage's attribute set, non-zero buffs and base
// points, for the first run after start and the run after it, against a golden file.
// Regenerate after an intended change with HEROIDLE_UPDATE_GOLDEN=1.
#include "platform/BuildPaths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "pipeline_fixture.h"

using json = util::json;

namespace {
json run_traced(FixtureHero& h) {
    json trace = json::array();
    h.p.on_stage = [&](const char* stage, const attrs::CombatAttr& a, const attrs::BuffMap& b,
                       const std::vector<double>& B) {
        json buffs = json::object();
        json all = b.to_json();
        for (auto it = all.begin(); it != all.end(); ++it)
            if (it->get<double>() != 0) buffs[it.key()] = *it;
        trace.push_back({{"stage", stage}, {"attr", a.to_json()}, {"buff", buffs},
                         {"B", json(std::vector<double>(B.begin(), B.begin() + 5))}});
    };
    h.p.compute(h.role, h.stages);
    return trace;
}
// One stage a line; numbers as the game writes them.
std::string golden_text(const json& g) {
    std::string out = "{\n";
    for (const char* run : {"first", "second"}) {
        out += std::string(" \"") + run + "\": [\n";
        for (size_t i = 0; i < g[run].size(); ++i)
            out += "  " + util::dump(g[run][i]) + (i + 1 < g[run].size() ? ",\n" : "\n");
        out += " ],\n";
    }
    out += " \"power\": " + util::dump(g["power"]) + ",\n \"role_tz\": " + util::dump(g["role_tz"]) +
           ",\n \"ys\": " + util::dump(g["ys"]) + "\n}\n";
    return out;
}
}  // namespace

TEST(PipelineGolden, StagesOfTwoRunsMatchTheGoldenFile) {
    FixtureHero h;
    json got = {{"first", run_traced(h)}, {"second", run_traced(h)}};
    got["power"] = h.p.role_pwoer;
    got["role_tz"] = h.p.role_tz;
    got["ys"] = h.p.role_ys_attr;
    const std::string path = std::string(buildpaths::fixtures_dir()) + "/equip/pipeline_golden.json";
    if (std::getenv("HEROIDLE_UPDATE_GOLDEN")) std::ofstream(path) << golden_text(got);
    json want = read_fixture("equip/pipeline_golden.json");
    ASSERT_FALSE(want.is_null()) << "missing golden file";
    // Compare line by line (one stage a line) so that a difference names its stage.
    std::istringstream a(golden_text(got)), b(golden_text(want));
    std::string la, lb;
    int line = 0;
    while (std::getline(b, lb)) {
        ++line;
        ASSERT_TRUE(std::getline(a, la)) << "missing line " << line;
        EXPECT_EQ(la, lb) << "line " << line;
    }
    EXPECT_FALSE(std::getline(a, la)) << "extra line " << la;
}

TEST(PipelineGolden, HandCheckedPoints) {
    FixtureHero h;
    std::map<std::string, json> first;
    h.p.on_stage = [&](const char* s, const attrs::CombatAttr& a, const attrs::BuffMap& b, const std::vector<double>& B) {
        first[s] = {{"attr", a.to_json()}, {"buff", b.to_json()}, {"B", B}};
    };
    h.p.compute(h.role, h.stages);

    // Book level 1 adds W(getDarkNumber(0.5, 2.22, 1)) = 5 to each of the five.
    EXPECT_EQ(first["base"]["B"], json::parse("[15,15,15,15,15,5,0,0,0,0]"));
    // Soul trial (five of six) [16,17,18,19,20]; the worn sets count from the first run: 射手之魂
    // 4 pieces +3000 agility; 真气烈焰 +500 power then 超能量体 x 1.25 = 645; 刺客专精 +300
    // agility = 3318; six 远古 +6000 on each of the five.
    EXPECT_EQ(first["set_base_five"]["B"], json::parse("[6645,6017,9318,6019,6020,5,0,0,0,0]"));
    // Pieces: power 20 + 8, strong 15 + 10 + 0, agile 12, intel 9. Gem: atk +200.
    EXPECT_EQ(first["get_equ_base_attr"]["B"], json::parse("[6673,6042,9330,6019,6029,5,0,0,0,0]"));
    EXPECT_EQ(first["get_equ_base_attr"]["attr"]["atk"], 500 + 120 + 200);
    // Charge 3 = 26 % of the first-stored body (atk 300, power 10, speed 30), not truncated.
    EXPECT_DOUBLE_EQ(first["get_equ_dark_attr"]["attr"]["atk"].get<double>(), 820 + 78);
    EXPECT_DOUBLE_EQ(first["get_equ_dark_attr"]["B"][0].get<double>(), 6673 + 2.6);
    EXPECT_DOUBLE_EQ(first["get_equ_dark_attr"]["attr"]["speed"].get<double>(), 30 + 45 + 7.8);
    // Base points to attributes: crit += 3 x agility 9330.
    EXPECT_DOUBLE_EQ(first["get_base_to_attr"]["attr"]["crit"].get<double>(), 60 + 27990);
    // Job 2 raises agility by W(9330 x 0.02) = 186 after the conversion: crit unchanged.
    EXPECT_EQ(first["job"]["B"][2], 9516);
    EXPECT_EQ(first["job"]["attr"]["crit"], first["apply_soul_trial_bless_attr"]["attr"]["crit"]);
    // Passive talents: 初级剑技 at level 25 gives 200 attack; 血雾 5 lifesteal.
    EXPECT_DOUBLE_EQ(first["addRoleAttr"]["attr"]["atk"].get<double>() - first["set_other_attr"]["attr"]["atk"].get<double>(), 200);
    EXPECT_EQ(first["addRoleAttr"]["buff"]["atk_hf_xx"], 5);
    // 寒气领域 and 急速烈焰 add 2000 speed once.
    EXPECT_DOUBLE_EQ(first["set_field_attr"]["attr"]["speed"].get<double>() - first["addRoleAttr"]["attr"]["speed"].get<double>(), 2000);
    // Caps: dodge 5.5 + 30 -> 25; immunity 80 -> 70; pierce 100 + 3 -> 95; max-hp share 12 stays with two 审判圣痕.
    const json& caps = first["set_buff_attr"]["buff"];
    EXPECT_EQ(caps["dodge"], 25);
    EXPECT_EQ(caps["hurt_exempt"], 70);
    EXPECT_EQ(caps["atk_def"], 95);
    EXPECT_EQ(caps["atk_max_hp"], 12);
    // 暴虐者: crit damage += normal-attack damage (射手之魂 2 pieces 200 + 恶魔之眼 2 pieces 350 + 10).
    EXPECT_EQ(caps["hurt_buff"], 560);
    EXPECT_EQ(caps["crit_hrut"], 560);
    // Percentage buffs: atk_buff 10 -> W(atk x 0.1); a negative def_buff leaves def alone.
    double atk_before = first["set_tz_attr"]["attr"]["atk"].get<double>();
    EXPECT_DOUBLE_EQ(first["set_buff_attr"]["attr"]["atk"].get<double>(), atk_before + std::trunc(atk_before * 0.1));
    EXPECT_EQ(first["set_buff_attr"]["attr"]["def"], first["set_tz_attr"]["attr"]["def"]);
    EXPECT_TRUE(h.stages.changes.empty());  // first run: no popup
    EXPECT_EQ(h.p.hit.sets.count(attrs::SetId::LavaArcherSoul), 4);
    EXPECT_EQ(h.p.hit.quality_count(attrs::Quality::Ancient), 6);
    const attrs::CombatAttr first_result = *h.p.role_atk_attr;

    // Second run, nothing changed: the same points, and the popup is handed two equal sets.
    std::map<std::string, json> second;
    h.p.on_stage = [&](const char* s, const attrs::CombatAttr& a, const attrs::BuffMap& b, const std::vector<double>& B) {
        second[s] = {{"attr", a.to_json()}, {"B", B}};
    };
    h.p.compute(h.role, h.stages);
    EXPECT_EQ(second["set_base_five"]["B"], json::parse("[6645,6017,9318,6019,6020,5,0,0,0,0]"));
    ASSERT_EQ(h.stages.changes.size(), 1u);
    EXPECT_EQ(h.stages.changes[0].first, first_result);
    EXPECT_EQ(h.stages.changes[0].second, first_result);
    EXPECT_EQ(h.p.role_pwoer, EquUtils::get_point_role(*h.p.role_atk_attr));
    EXPECT_EQ(h.p.hit.sets.count(attrs::SetId::LavaArcherSoul), 4);
    EXPECT_EQ(h.p.hit.quality_count(attrs::Quality::Ancient), 6);
    EXPECT_TRUE(h.p.hit.talents.has("战前准备"));
}
