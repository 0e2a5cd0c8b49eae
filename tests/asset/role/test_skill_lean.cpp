// Skill learning: the job filter, the cards and learning for one skill point.
#include "GrowthFixture.h"

#include "asset/main/SkillLean/SkillLean.h"

namespace {
// Opens the skill screen for the fixture's hero and compares its cards with the skill catalogue,
// so the expected counts follow the data. The base SetUp() must run first, since open() needs the
// game it prepares. Tests set the hero's job and points through role(), press a card, then read
// the toast, the learned skills and the number of posts. The text and filter rules are static
// functions and are tested without the fixture.
struct SkillLearning : GrowthFixture {
    SkillLean* s = nullptr;
    void SetUp() override {
        GrowthFixture::SetUp();
        s = open<SkillLean>();
    }
    size_t count_job(int job) {
        size_t n = 0;
        // The comparison adds 0 or 1. An entry without a job counts as -1, the value for skills
        // open to all jobs.
        for (const json& k : g.skills->all_skill()) n += util::whole(k, "job", -1) == job;
        return n;
    }
    SkillLeanItem* card(const std::string& name) {
        for (auto& c : s->cards())
            if (c->name() == name) return c.get();
        // Null means the current filter doesn't list the skill. The screen owns the cards, so
        // tests look one up again for each use.
        return nullptr;
    }
    // The first catalogue skill of that job.
    std::string first_of(int job) {
        for (const json& k : g.skills->all_skill())
            if (util::whole(k, "job", -1) == job) return util::str(k, "name");
        return "";
    }
};
}  // namespace

TEST(SkillLeanRules, FilterValuesOfButtonNames) {
    // A job name without a readable number gives -2, the same value as "all".
    const std::pair<const char*, int> cases[] = {{"all", -2}, {"common", -1}, {"job_0", 0}, {"job_7", 7},
                                                 {"job_", -2}, {"job_x", -2}, {"other", -2}};
    for (auto [name, v] : cases) EXPECT_EQ(SkillLean::filter_value(name), v) << name;
}

TEST(SkillLeanRules, JobLabelsAndFilledDescriptions) {
    EXPECT_EQ(SkillLeanItem::job_label(-1), "职业不限");
    EXPECT_EQ(SkillLeanItem::job_label(0), "勇者专属");
    EXPECT_EQ(SkillLeanItem::job_label(4), "水元素专属");
    EXPECT_EQ(SkillLeanItem::job_label(7), "暗黑武士专属");
    EXPECT_EQ(SkillLeanItem::fill_info("造成{}%伤害，持续{}秒", json::array({150, 3})), "造成150%伤害，持续3秒");
    // Values fill the marks from left to right; with one value for two marks, the second mark
    // stays.
    EXPECT_EQ(SkillLeanItem::fill_info("{}与{}", json::array({1.5})), "1.5与{}");
}

TEST_F(SkillLearning, TheFilterChoosesTheListedSkills) {
    EXPECT_EQ(s->filter(), SkillLean::kAll);
    EXPECT_EQ(s->cards().size(), g.skills->all_skill().size());
    EXPECT_TRUE(s->button_pressed("all"));
    s->press_filter("common");
    EXPECT_EQ(s->cards().size(), count_job(-1));
    EXPECT_TRUE(s->button_pressed("common"));
    EXPECT_FALSE(s->button_pressed("all"));
    s->press_filter("job_2");
    EXPECT_EQ(s->cards().size(), count_job(2));
    // Stops the test before cards()[0] is read from an empty list.
    ASSERT_FALSE(s->cards().empty());
    EXPECT_EQ(s->cards()[0]->job_label(), "红帽专属");
}

TEST_F(SkillLearning, CardShowsTitleNameAndFilledInfo) {
    const json& k = g.skills->all_skill()[0];
    SkillLeanItem* c = s->cards()[0].get();
    EXPECT_EQ(c->name_line(), util::str(k, "title") + "▪" + util::str(k, "name"));
    EXPECT_EQ(c->info(), SkillLeanItem::fill_info(util::str(k, "info"), k["json_array"]));
    EXPECT_EQ(c->info().find("{}"), std::string::npos);
}

TEST_F(SkillLearning, OneSkillPointLearnsOneSkill) {
    // The hero gets job 0 so that the second skill, also of job 0, can be refused for lack of
    // points alone.
    role()["role_job"] = 0;
    role()["skill_num"] = 1;
    const std::string a = first_of(-1), b = first_of(0);
    const uint64_t before = posts();
    card(a)->press_learn();
    EXPECT_EQ(last_toast(), "已学习技能：" + a);
    EXPECT_TRUE(card(a)->learned());
    ASSERT_NE(g.skills->findSkill_Role(a), nullptr);
    EXPECT_EQ(s->points_text(), "技能点：0");
    EXPECT_EQ(posts(), before + 1);
    card(b)->press_learn();
    EXPECT_EQ(last_toast(), "技能点不足");
    EXPECT_EQ(g.skills->findSkill_Role(b), nullptr);
    // No points are left here either, so this toast shows that the learned check comes before the
    // points check.
    card(a)->press_learn();
    EXPECT_EQ(last_toast(), "已学习该技能");
}

TEST_F(SkillLearning, AnotherJobsSkillIsListedButRefused) {
    role()["role_job"] = 0;
    // With points to spare, the refusal can come only from the job.
    role()["skill_num"] = 5;
    const std::string other = first_of(3);
    s->press_filter("job_3");
    ASSERT_NE(card(other), nullptr);
    card(other)->press_learn();
    EXPECT_EQ(last_toast(), "无法学习其他职业技能");
    EXPECT_EQ(util::num(role(), "skill_num"), 5);
    EXPECT_EQ(g.skills->findSkill_Role(other), nullptr);
}
