// The bonus rules one row at a time, as tables of cases over the stage functions.
#include <gtest/gtest.h>

#include <cmath>

#include "database/RoleTalent.h"
#include "pipeline_fixture.h"

using json = util::json;
using attrs::BuffMap;
using attrs::CombatAttr;

namespace {
// The round numbers keep the tables easy to check by hand: atk 1000 with 12.5 percent more is
// 1125. delta compares against a fresh copy of this set, so a changed number here changes the
// expected rows of the tests that start from it.
CombatAttr base_attr() {
    CombatAttr a;
    a.atk = 1000; a.hp = 2000; a.mtk = 400; a.mp = 300; a.def = 500; a.crit = 200; a.uncrit = 100; a.speed = 1000;
    return a;
}
// Repeats each name n times, one entry per worn piece, which is the form the set counts are built
// from. A pair with 2 gives two entries and a pair with 0 gives none, which the cap table uses for
// its rows without the set.
std::vector<std::string> pieces(std::initializer_list<std::pair<const char*, int>> sets) {
    std::vector<std::string> out;
    for (auto [name, n] : sets)
        for (int i = 0; i < n; ++i) out.push_back(name);
    return out;
}
// Without the rounding, a product such as 1000 x 1.15 could keep a stray last digit and make the
// dumped text differ from the table.
double r6(double v) { return std::round(v * 1e6) / 1e6; }
// Result of one stage on the standard attribute set: {"attr": changed attrs, "buff": non-zero buffs},
// values to six decimals.
json delta(const CombatAttr& before, const CombatAttr& after, const BuffMap& buff) {
    // Both groups exist from the start, so a stage without effect still gives
    // {"attr":{},"buff":{}} and can match a table row.
    json out = {{"attr", json::object()}, {"buff", json::object()}};
    json b = before.to_json(), a = after.to_json();
    // The new value is reported, not the difference: atk raised from 1000 to 1125 shows as 1125.
    // Whether it changed is decided on the unrounded numbers.
    for (auto it = a.begin(); it != a.end(); ++it)
        if (*it != b[it.key()]) out["attr"][it.key()] = r6(it->get<double>());
    json f = buff.to_json();
    // Zero buffs are left out to keep the rows short. A negative one stays, as def_buff -20 does
    // in the cap table.
    for (auto it = f.begin(); it != f.end(); ++it)
        if (it->get<double>() != 0) out["buff"][it.key()] = r6(it->get<double>());
    return out;
}
}  // namespace

// The row with six 极速者 and four 圣裁之翼 pins the order of the steps: speed 1000 x 1.15 = 1150, then
// atk 1000 + 5 x 1150 = 6750, then speed 1150 x 1.25 = 1437.5. Read after the last step, the speed
// would give atk 8187.5.
TEST(PipelineRules, SetBonusesAndConversionsTable) {
    // A row needs at least one piece or one book, because the failure label takes the first of
    // either.
    struct Case { std::vector<std::string> tz; std::vector<const char*> books; const char* want; };
    const Case cases[] = {
        {pieces({{"熔岩套-恶魔之眼", 2}}), {}, R"({"attr":{},"buff":{"hurt_buff":350}})"},
        {pieces({{"熔岩套-恶魔之眼", 4}}), {}, R"({"attr":{},"buff":{"hurt_buff":350,"atk_def":98}})"},
        {pieces({{"熔岩套-恶魔之眼", 6}}), {}, R"({"attr":{},"buff":{"hurt_buff":350,"skill_buff":350,"atk_def":98}})"},
        {pieces({{"熔岩套-暴虐者", 6}}), {}, R"({"attr":{},"buff":{"crit_hrut":750}})"},
        {pieces({{"熔岩套-秘能大师", 4}}), {}, R"({"attr":{},"buff":{"mtk_buff":25,"atk_mtk":250}})"},
        {pieces({{"熔岩套-射手之魂", 4}}), {}, R"({"attr":{},"buff":{"hurt_buff":200}})"},
        {pieces({{"熔岩套-血之铠甲", 6}}), {}, R"({"attr":{},"buff":{"def_buff":25,"hp_buff":25}})"},
        {pieces({{"剑王套-火焰之力", 6}}), {}, R"({"attr":{},"buff":{"atk_buff":25,"atk_def":99.5,"atk_pass":10}})"},
        {pieces({{"剑王套-魔剑", 6}}), {}, R"({"attr":{},"buff":{"mtk_buff":35,"atk_mtk":300,"mtk_pass":15}})"},
        {pieces({{"剑王套-防御者", 4}}), {}, R"({"attr":{},"buff":{"def_buff":30,"hp_buff":30}})"},
        {pieces({{"剑王套-剑王随从", 2}}), {}, R"({"attr":{},"buff":{"mtk_buff":25}})"},
        {pieces({{"剑王套-无心者", 4}}), {}, R"({"attr":{},"buff":{"hurt_buff":300,"crit_hrut":300}})"},
        {pieces({{"火神套-火冠", 2}}), {}, R"({"attr":{},"buff":{"mtk_pass":70,"atk_pass":70}})"},
        {pieces({{"火神套-法皇", 6}}), {}, R"({"attr":{"hp":6000,"mtk":2400,"def":1500},"buff":{"skill_buff":30,"mtk_pass":70}})"},
        {pieces({{"火神套-燃烧者", 2}}), {}, R"({"attr":{},"buff":{"skill_buff":200}})"},
        {pieces({{"火神套-破坏者", 6}}), {}, R"({"attr":{},"buff":{"hurt_buff":750}})"},
        {pieces({{"火神套-极速者", 2}}), {}, R"({"attr":{"speed":1150},"buff":{}})"},
        // the attack bonus takes the speed after x 1.15 and before x 1.25
        {pieces({{"火神套-极速者", 6}, {"天使套-圣裁之翼", 4}}), {},
         R"({"attr":{"atk":6750,"speed":1437.5},"buff":{"def_buff":25,"hp_buff":25,"mtk_pass":35,"atk_pass":35}})"},
        {pieces({{"火神套-火焰神格", 6}}), {}, R"({"attr":{},"buff":{"atk_mtk":200}})"},
        {pieces({{"天使套-圣裁之翼", 6}}), {},
         R"({"attr":{"speed":1250},"buff":{"def_buff":25,"hp_buff":25,"atk_true":8000,"atk_mtk":300,"hurt_exempt":50,"mtk_pass":35,"atk_pass":35}})"},
        {pieces({{"天使套-炽羽祷歌", 2}}), {}, R"({"attr":{},"buff":{"atk_buff":35,"mtk_buff":35,"def_buff":35}})"},
        {pieces({{"天使套-圣域壁垒", 2}}), {}, R"({"attr":{},"buff":{"def_buff":30,"hp_buff":30}})"},
        {pieces({{"熔岩套-邪能", 6}, {"剑王套-毁灭者", 6}}), {}, R"({"attr":{},"buff":{}})"},  // battle-only sets
        {pieces({{"火神套-破坏者", 1}}), {}, R"({"attr":{},"buff":{}})"},
        // conversions, in order
        {pieces({{"火神套-破坏者", 2}, {"熔岩套-暴虐者", 2}}), {"暴虐者", "暴虐者二"},
         R"({"attr":{},"buff":{"hurt_buff":450,"crit_hrut":300}})"},
        {{}, {"平衡转换"}, R"({"attr":{"atk":1300,"mtk":100},"buff":{}})"},
        {{}, {"速度平衡转换"}, R"({"attr":{"atk":1120,"speed":900},"buff":{}})"},
        {{}, {"暴击平衡转换"}, R"({"attr":{"atk":1020,"crit":180},"buff":{}})"},
        {{}, {"抗暴平衡转换"}, R"({"attr":{"atk":1010,"uncrit":90},"buff":{}})"},
        {{}, {"攻击平衡转换"}, R"({"attr":{"atk":990,"hp":2010,"def":510},"buff":{}})"},
    };
    for (const auto& c : cases) {
        // A new pipeline per row keeps the buffs of one row out of the next, since the stage adds
        // to role_buff.
        RoleAttrPipeline p;
        p.role_attr = {10, 20, 30, 40, 50, 0, 0, 0, 0, 0};
        // The set counts and book flags are filled in by hand because set_tz_attr is called alone,
        // without the rest of compute.
        p.hit.sets = attrs::SetCounts::from_list(c.tz);
        json books = json::array();
        for (auto* b : c.books) books.push_back(b);
        p.hit.books = attrs::NameFlags::from_json(books);
        CombatAttr a = base_attr();
        p.set_tz_attr(a);
        // The wanted text is parsed and dumped again, so spacing inside the table plays no part in
        // the comparison.
        EXPECT_EQ(util::dump(delta(base_attr(), a, p.role_buff)), util::dump(json::parse(c.want)))
            << (c.tz.empty() ? c.books[0] : c.tz[0]);
    }
}

// The stage handles talents of the field list and some book skills together. The row with the
// three 精通 books shows one shared rate: atk 1000, hp 2000 and def 500 each grow by 30 percent, to
// 1300, 2600 and 650.
TEST(PipelineRules, FieldTalentsAndBookSkillsTable) {
    // The field is a whole JSON value, not a list of names, because the last row has to leave
    // "array" out. An empty array is a different case: the book rows pass one and still get their
    // bonuses.
    struct Case { json field; std::vector<const char*> books; const char* want; };
    auto arr = [](std::initializer_list<const char*> n) { json a = json::array(); for (auto* x : n) a.push_back(x); return json{{"type", 0}, {"array", a}}; };
    const Case cases[] = {
        {arr({"寒冰护甲", "寒冰护甲二阶"}), {}, R"({"attr":{"def":3500},"buff":{}})"},
        {arr({"寒气领域", "急速烈焰"}), {}, R"({"attr":{"speed":3000},"buff":{}})"},
        {arr({"寒气领域二阶", "急速烈焰", "急速烈焰二阶"}), {}, R"({"attr":{"speed":8000},"buff":{}})"},
        {arr({"寒冰领域"}), {}, R"({"attr":{"mtk":1400,"def":1000},"buff":{}})"},
        {arr({"火焰附体", "魔焰"}), {}, R"({"attr":{"atk":1365},"buff":{}})"},
        {arr({"火神领域"}), {}, R"({"attr":{"atk":1200,"hp":2080},"buff":{}})"},
        {arr({"绝对防御", "灭世之躯"}), {}, R"({"attr":{"def":1650},"buff":{}})"},
        {arr({"灭世领域", "灭世者之剑", "灭世者之剑二阶"}), {}, R"({"attr":{"atk":1400,"hp":2940,"def":780},"buff":{}})"},
        {arr({"迅捷领域", "迅捷者之魂"}), {}, R"({"attr":{"atk":1600,"speed":1080},"buff":{}})"},  // x 1.05 row first
        {arr({"精神领域"}), {}, R"({"attr":{"mtk":1120,"def":820,"speed":1040},"buff":{}})"},
        {arr({"寒气爆魔", "魔能外泄", "高级魔能外泄", "灵魂穿透", "寒冰能量体", "极寒能量体", "灵魂共鸣"}), {},
         R"({"attr":{},"buff":{"mtk_buff":3,"atk_mtk":70,"mtk_pass":15}})"},
        {arr({"穿透烈焰", "穿透烈焰二阶", "爆点", "意识震荡", "巨人", "灭世巨人", "绝对免疫"}), {},
         R"({"attr":{},"buff":{"hp_buff":15,"crit_hrut":270,"hurt_exempt":5,"atk_pass":7}})"},
        {arr({"斥候冲击", "斥候冲击二阶", "迅捷者之力", "迅捷者之魄", "冥想", "深度冥想"}), {},
         R"({"attr":{},"buff":{"atk_buff":10,"hurt_buff":100,"skill_buff":55,"atk_def":25}})"},
        {arr({"心神稳固", "转世者之躯", "精神灌注"}), {}, R"({"attr":{"hp":4000,"mtk":1200,"uncrit":1600},"buff":{}})"},
        {arr({}), {"绝对输出", "射手之魂"}, R"({"attr":{},"buff":{"hurt_buff":250,"crit_hrut":450}})"},
        {arr({}), {"狂暴之力"}, R"({"attr":{"atk":1550,"hp":3100,"def":775,"speed":1750},"buff":{}})"},
        {arr({}), {"格斗精通", "防御精通", "生命精通"}, R"({"attr":{"atk":1300,"hp":2600,"def":650},"buff":{}})"},
        // without the field list, even the book skills of this stage do nothing
        {json{{"type", 0}}, {"绝对输出", "狂暴之力", "格斗精通"}, R"({"attr":{},"buff":{}})"},
    };
    for (const auto& c : cases) {
        RoleAttrPipeline p;
        p.role_attr = {10, 20, 30, 40, 50, 0, 0, 0, 0, 0};
        json role = {{"field", c.field}};
        // The talent names reach the stage by two ways, as flags here and inside the role record.
        // Where the record has no "array", the flags are built from an empty list.
        p.hit.fields = attrs::NameFlags::from_json(c.field.value("array", json::array()));
        json books = json::array();
        for (auto* b : c.books) books.push_back(b);
        p.hit.books = attrs::NameFlags::from_json(books);
        CombatAttr a = base_attr();
        p.set_field_attr(a, role);
        json got = delta(base_attr(), a, p.role_buff);
        // compare numbers to the digit the table shows
        EXPECT_EQ(util::dump(got), util::dump(json::parse(c.want))) << c.field.dump();
    }
}

// In row 0 the cuts to whole numbers show: 12.7 becomes 12, and a fifth of that, 2.4, becomes 2.
// So atk is 1000 + 30 + 2 = 1032 and def is 500 - 15 - 2 = 483.
TEST(PipelineRules, JobTermsTable) {
    // attr before: atk 1000 hp 2000 mtk 400 mp 300 def 500; B = 10 20 30 40 50 (B[0] 12.7 tests W(W(B0)/5)).
    struct Case { int job; const char* want; double B2; };
    const Case cases[] = {
        {0, R"({"atk":1032,"hp":1940,"def":483})", 30},
        {1, R"({"mtk":448,"mp":308})", 30},
        {2, R"({"atk":1036,"def":485})", 30},  // B2 30 -> 30 + W(0.6) = 30: W(30/5) = 6
        {3, R"({"atk":970,"hp":2140,"def":525})", 30},
        {4, R"({"atk":900,"hp":2500,"mtk":440,"def":515})", 30},
        {5, R"({"atk":950,"hp":2100,"mtk":420,"def":525})", 30},
        {6, R"({})", 30},
        {7, R"({})", 30},
    };
    for (const auto& c : cases) {
        RoleAttrPipeline p;
        p.role_attr = {12.7, 20, 30, 40, 50, 0, 0, 0, 0, 0};
        CombatAttr a = base_attr();
        p.set_job_attr(a, json{{"role_job", c.job}});
        // The table covers the attribute half of the result; buffs are not compared here.
        EXPECT_EQ(util::dump(delta(base_attr(), a, p.role_buff)["attr"]), util::dump(json::parse(c.want))) << c.job;
        EXPECT_EQ(p.role_attr[2], c.B2);
    }
    // Job 2 raises agility for later readers; job 3 may leave fractional hit points.
    RoleAttrPipeline p;
    // The value 260 is large enough for the two percent of job 2 to show: 5.2, cut to 5, gives
    // 265. The attack term then reads the raised value, 265 / 5 = 53, where the old one would give
    // 52, so the raise has to come first.
    p.role_attr = {0, 7, 260, 0, 0, 0, 0, 0, 0, 0};
    CombatAttr a = base_attr();
    p.set_job_attr(a, json{{"role_job", 2}});
    EXPECT_EQ(p.role_attr[2], 265);
    EXPECT_EQ(a.atk, 1000 + 30 + 53);
    // The attributes start again from the base set while the pipeline is kept. Job 3 adds five
    // percent of 1001, which is 50.05 and is not cut, and twice role_attr[1], 2 x 7 = 14.
    a = base_attr();
    a.hp = 1001;
    p.set_job_attr(a, json{{"role_job", 3}});
    EXPECT_DOUBLE_EQ(a.hp, 1001 + 50.05 + 14);
}

// In the first row atk gains 12.5 percent and hp 10 percent. The negative def_buff leaves def at
// 500, and 0.1 percent of mtk 400 is 0.4, too little to move mtk.
TEST(PipelineRules, PercentBuffsAndCaps) {
    // stigma is the number of worn 审判圣痕 pieces. With two of them the limit of atk_max_hp is 15
    // instead of 10, so 12 is cut to 10 in the second row, kept in the third, and 40 is cut to 15
    // in the fourth.
    struct Case { BuffMap in; int stigma; const char* want_attr; const char* want_buff; };
    auto b = [](std::initializer_list<std::pair<const char*, double>> kv) { BuffMap m; for (auto [k, v] : kv) m.add(k, v); return m; };
    const Case cases[] = {
        {b({{"atk_buff", 12.5}, {"hp_buff", 10}, {"def_buff", -20}, {"mtk_buff", 0.1}}), 0,
         R"({"atk":1125,"hp":2200})", R"({"atk_buff":12.5,"mtk_buff":0.1,"def_buff":-20,"hp_buff":10})"},
        {b({{"hurt_exempt", 70}, {"dodge", 24.9}, {"atk_def", 99.5}, {"atk_max_hp", 12}}), 0, "{}",
         R"({"atk_def":95,"atk_max_hp":10,"hurt_exempt":70,"dodge":24.9})"},
        {b({{"hurt_exempt", 120}, {"dodge", 60}, {"atk_max_hp", 12}}), 2, "{}",
         R"({"atk_max_hp":12,"hurt_exempt":70,"dodge":25})"},
        {b({{"atk_max_hp", 40}}), 2, "{}", R"({"atk_max_hp":15})"},
    };
    for (const auto& c : cases) {
        RoleAttrPipeline p;
        p.role_buff = c.in;
        p.hit.sets = attrs::SetCounts::from_list(pieces({{"天使套-审判圣痕", c.stigma}}));
        CombatAttr a = base_attr();
        p.set_buff_attr(a);
        // The buffs are read from the pipeline after the call because the caps are written back
        // into role_buff itself.
        json d = delta(base_attr(), a, p.role_buff);
        EXPECT_EQ(util::dump(d["attr"]), util::dump(json::parse(c.want_attr)));
        EXPECT_EQ(util::dump(d["buff"]), util::dump(json::parse(c.want_buff)));
    }
}

// The level counts in whole tens with a minimum of one: level 5 counts as 1 and gives atk +100,
// level 39 counts as 3 and gives atk +300.
TEST(PipelineRules, PassiveTalents) {
    struct Case { double lv; const char* talent; const char* want; };
    const Case cases[] = {
        {5, "初级剑技", R"({"attr":{"atk":1100},"buff":{}})"},   // L at least 1
        {39, "初级剑技", R"({"attr":{"atk":1300},"buff":{}})"},
        {25, "防御加强", R"({"attr":{"def":800},"buff":{}})"},
        {25, "魔能提升", R"({"attr":{"mtk":540},"buff":{}})"},
        {25, "魔能强化", R"({"attr":{"mtk":775},"buff":{}})"},
        {25, "血雾", R"({"attr":{},"buff":{"atk_hf_xx":5}})"},
        {25, "坚不可摧", R"({"attr":{},"buff":{"hurt_exempt":5}})"},
        {25, "剑意突破", R"({"attr":{},"buff":{}})"},
    };
    for (const auto& c : cases) {
        CombatAttr a = base_attr();
        BuffMap buff;
        // The talent code is called without a pipeline and changes the attributes and buffs handed
        // to it, so both are made anew for each row.
        RoleTalent::addRoleAttr(json{{"role_lv", c.lv}, {"talent_array", {c.talent}}}, a, buff);
        EXPECT_EQ(util::dump(delta(base_attr(), a, buff)), util::dump(json::parse(c.want))) << c.talent;
    }
}

// These cases run the whole of compute and look inside through on_stage, which passes the
// attribute list along with the name of the stage.
TEST(PipelineRules, EdgeCasesOfTheWholeRun) {
    FixtureHero h;
    // An empty role_attr computes from base_attr; book level 0 adds nothing; a short list is padded.
    h.role["role_attr"] = json::array();
    h.role["book"] = {{"lv", 0}};
    h.role["base_attr"] = {3, 3, 3};
    h.role.erase("field");
    h.role.erase("soul_trial");
    h.p.role_equ = json::array();
    std::vector<double> seen;
    h.p.on_stage = [&](const char* s, const CombatAttr&, const BuffMap&, const std::vector<double>& B) {
        // The list is copied at the "base" stage alone; a copy from a later stage could already
        // hold additions.
        if (std::string(s) == "base") seen = B;
    };
    h.p.compute(h.role, h.stages);
    EXPECT_EQ(seen, (std::vector<double>{3, 3, 3, 0, 0, 0, 0, 0, 0, 0}));

    // Taking off the fourth 射手之魂: the next run still counts it, the one after does not.
    FixtureHero g;
    // The set counts follow the worn pieces one run late. Two runs bring both into agreement, so
    // the removal below starts from a settled state.
    g.p.compute(g.role, g.stages);
    g.p.compute(g.role, g.stages);
    // Index 3 is the fourth piece. The run right after the removal still gives 9318 and the one
    // after that 318, so 9000 goes away one run later than the piece.
    g.p.role_equ.erase(3);
    std::vector<double> B5;
    g.p.on_stage = [&](const char* s, const CombatAttr&, const BuffMap&, const std::vector<double>& B) {
        if (std::string(s) == "set_base_five") B5 = B;
    };
    g.p.compute(g.role, g.stages);
    EXPECT_EQ(B5[2], 9318);
    g.p.compute(g.role, g.stages);
    EXPECT_EQ(B5[2], 318);  // neither 射手之魂 4 nor six 远古
    EXPECT_EQ(B5[0], 645);

    // A title that names no goods record adds nothing; a run without change shows no popup line
    // (the popup is handed the equal sets, it shows nothing for them).
    g.role["title_up"] = 999;
    // A run adds one entry to changes even when nothing differs, hence before + 2. The first of
    // the two runs takes in the new title and the second repeats it, so the last pair must be
    // equal.
    auto before = g.stages.changes.size();
    g.p.compute(g.role, g.stages);
    g.p.compute(g.role, g.stages);
    ASSERT_EQ(g.stages.changes.size(), before + 2);
    EXPECT_EQ(g.stages.changes.back().first, g.stages.changes.back().second);
}
