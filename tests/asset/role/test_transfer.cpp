// The job transfer and the transfer-skill screen on a hero of the shipped game data.
#include <gtest/gtest.h>

#include "asset/role/RoleTransfer.h"
#include "asset/role/RoleTransferSkill.h"
#include "asset/script/player/StoreHeroEnv.h"
#include "asset/script/player/brave/BraveScript.h"
#include "database/BagDataBase.h"
#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SkillDataBase.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreTestAccess.h"
#include "game/HeadlessUi.h"
#include "GrowthFixture.h"

using util::json;

namespace {

// Drives the two transfer screens through their press methods and checks the hero record, the bag,
// the toasts, the save posts and the broadcasts that follow. The fixture records broadcasts while
// a test runs, and open() builds whichever screen the hero's record calls for: the job transfer
// first, the transfer skills once a "trans" list is there. Closing a screen and delivering a
// broadcast take a frame(), so tests step one before they look for either.
struct Transfer : GrowthFixture {
    // Broadcasts seen so far as "group/method". Tests clear it just before the press they want to
    // count.
    std::vector<std::string> calls;

    void SetUp() override {
        GrowthFixture::SetUp();
        // A hero view listening as the top bar and the hero screen do.
        auto* view = g.tree.root()->make_child<eng::Node>("hero_view");
        view->add_to_group(groups::role_data::group);
        view->bind(groups::role_data::roleDataUpdate, [](const eng::Args&) {});
        // The trace captures this, so TearDown has to replace it before the fixture is gone.
        g.tree.set_trace([this](const std::string& gr, const std::string& m, eng::Node*, const eng::Args&) {
            calls.push_back(gr + "/" + m);
        });
    }
    void TearDown() override {
        g.tree.set_trace({});
        ShellFixture::TearDown();
    }
    int64_t crystals() { return held(RoleTransferSkill::kCrystal); }
    // The screen entry 8 would open, added under the root.
    eng::Node* open() { return g.tree.root()->add_child(make_transfer_screen(*sh)); }
    // Looks only at direct children of the root and returns the first match. Screens queued for
    // deletion are skipped, so a closed one does not count as open.
    template <class T>
    T* find() {
        for (auto& c : g.tree.root()->children())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->is_queued_for_deletion()) return t;
        return nullptr;
    }
    size_t count(const std::string& call) const { return static_cast<size_t>(std::count(calls.begin(), calls.end(), call)); }
    // A transferred hero of job 0 with the given levels.
    void transferred(int64_t l1, int64_t l2, int64_t l3) {
        // Each entry is a pair of skill id and level. Ids 1 to 3 are the skills of job 0, so this
        // fits only a hero of that job.
        role()["trans"] = json::array({json::array({1, l1}), json::array({2, l2}), json::array({3, l3})});
    }
};

TEST_F(Transfer, EveryJobTransfersIntoItsThreeSkillsAtLevelOne) {
    struct Row {
        int64_t job;
        const char* from;
        const char* to;
        const char* skills[3];
    } rows[] = {
        {0, "勇者", "剑圣", {"勇者之魂", "勇者之力", "勇者之盾"}},
        {1, "黑袍", "法尊", {"魔能屏障", "魔能附着", "魔能穿透"}},
        {2, "红帽", "烈阳", {"狙击姿态", "陷阱专家", "致命本能"}},
        {3, "女武神", "神启", {"钢铁之躯", "风暴之心", "生命抹除"}},
        {4, "水元素", "水神", {"元素增幅", "寒冰壁障", "射手传承"}},
        {5, "剑术大师", "剑皇", {"剑意积累", "不灭剑魂", "剑刃风暴"}},
        {6, "爆裂法师", "炎狱", {"炎术强化", "火焰护体", "元素洞悉"}},
        {7, "暗黑武士", "魔渊", {"暗影穿刺", "魔刃回响", "双极连斩"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.from);
        // A new hero for each row has no transfer yet, which is why open() gives the transfer
        // screen again.
        make_hero(r.job);
        auto* t = dynamic_cast<RoleTransfer*>(open());
        ASSERT_NE(t, nullptr) << "no transfer yet: the job-transfer screen";
        EXPECT_EQ(t->job_text(), std::string("当前职业：") + r.from);
        EXPECT_EQ(t->new_job_text(), std::string("转职职业：") + r.to);
        EXPECT_EQ(t->need_text(), "转职条件：无");
        ASSERT_EQ(t->lines().size(), 3u);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(t->lines()[k].name, r.skills[k]);
        EXPECT_EQ(t->lines()[0].info.find("{}"), std::string::npos) << "filled from the level-1 row";

        // Saves are checked as a difference from this count, since making heroes may already have
        // posted some.
        const uint64_t posts = g.sqlite->posts();
        frame();  // the new hero's own broadcast
        // Cleared after the frame above, so that the count of one further down covers the transfer
        // alone.
        calls.clear();
        t->press_transfer();
        frame();
        // Skill ids run on in threes by job: job 0 has 1 to 3, job 5 has 16 to 18, job 7 has 22 to
        // 24.
        const int64_t first = 3 * r.job + 1;
        EXPECT_EQ(role()["trans"], json::array({json::array({first, 1}), json::array({first + 1, 1}),
                                                json::array({first + 2, 1})}));
        for (int k = 0; k < 3; ++k) {
            // Reads the skill back by id through the role store, which shows that the stored pair
            // resolves to a catalogue entry with its level.
            json s = g.role->getTransSkill(first + k);
            ASSERT_TRUE(s.is_object());
            EXPECT_EQ(s["name"], r.skills[k]);
            EXPECT_EQ(util::whole(s, "lv"), 1);
        }
        EXPECT_EQ(last_toast(), std::string("转职成功，当前职业：") + r.to);
        EXPECT_EQ(g.sqlite->posts(), posts + 1);
        EXPECT_EQ(count("role_data/roleDataUpdate"), 1u);
        EXPECT_EQ(find<RoleTransfer>(), nullptr);
        auto* skills = find<RoleTransferSkill>();
        ASSERT_NE(skills, nullptr) << "the transfer goes on to the transfer-skill screen";
        EXPECT_EQ(skills->job_text(), std::string("转职职业：") + r.to);
        ASSERT_EQ(skills->lines().size(), 3u);
        EXPECT_EQ(skills->lines()[2].name, r.skills[2]);
        EXPECT_EQ(skills->lines()[2].lv_text, "Lv.1/10");
        // The skill screen must be gone before the next row, because find() would return this
        // job's screen ahead of the new one.
        skills->press_close();
        frame();
    }
}

// Follows the transfer into the fight: the class script reads its transfer skills from the stores,
// so a script built before the transfer owns none and one built afterwards owns all three.
TEST_F(Transfer, TheClassFightsWithTheTransferredSkillsAndTheirRaisedLevel) {
    hero::StoreHeroEnv env(g);
    EXPECT_FALSE(hero::BraveScript(env).trans_1.owned) << "before the transfer";
    dynamic_cast<RoleTransfer*>(open())->press_transfer();
    frame();
    hero::BraveScript s(env);
    ASSERT_TRUE(s.trans_1.owned && s.trans_2.owned && s.trans_3.owned);
    EXPECT_EQ(s.trans_1[0], 8);    // every 8 basic attacks
    EXPECT_EQ(s.trans_1[1], 100);  // 100 % of attack as true damage
    EXPECT_EQ(s.trans_3[1], 20);
    // Ten crystals are exactly the price of going from level 1 to level 2.
    g.bag->append_bag(RoleTransferSkill::kCrystal, 10);
    find<RoleTransferSkill>()->press_upgrade(0);
    // The raised level is read from a script made by fresh() after the upgrade. The one built
    // above is not expected to change.
    auto next = hero::BraveScript(env).fresh();
    EXPECT_EQ(static_cast<hero::BraveScript&>(*next).trans_1[1], 156) << "the level-2 row";
}

// Two transfer screens are opened while the hero has no transfer. Once one has done its work, the
// other must decide by the record as it is at the press, not as it was when it opened.
TEST_F(Transfer, ASecondTransferIsRefusedAndKeepsTheRaisedLevels) {
    auto* early = dynamic_cast<RoleTransfer*>(open());  // a screen left open from before
    auto* t = dynamic_cast<RoleTransfer*>(open());
    t->press_transfer();
    frame();
    // Level 4 makes a repeated transfer visible, since that would write the skill back to level 1.
    role()["trans"][0][1] = 4;
    const uint64_t posts = g.sqlite->posts();
    early->press_transfer();
    EXPECT_EQ(last_toast(), "已经完成转职");
    EXPECT_EQ(role()["trans"][0][1], 4);
    EXPECT_EQ(g.sqlite->posts(), posts);
    EXPECT_NE(dynamic_cast<RoleTransferSkill*>(open()), nullptr) << "entry 8 now opens the skills";
}

TEST_F(Transfer, ATransferThatCannotBeCompletedIsRefusedWithoutMarkingItDone) {
    struct Case {
        const char* what;
        // Run after the hero and the catalogue have been set up again, so each case breaks one
        // thing only.
        std::function<void()> damage;
        const char* toast;
    } cases[] = {
        {"job outside the eight", [&] { role()["role_job"] = 9; }, "转职技能数据缺失，无法转职"},
        {"catalogue lacks a skill", [&] { StoreTestAccess::transfer_catalogue(*g.skills)["0"].erase(1); }, "转职技能数据缺失，无法转职"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_hero(0);
        // Loads the catalogue again, so that a case does not inherit what an earlier one erased.
        g.skills->load();
        c.damage();
        const uint64_t posts = g.sqlite->posts();
        // The screen opens even for damaged data. The refusal comes at the press.
        auto* t = dynamic_cast<RoleTransfer*>(open());
        ASSERT_NE(t, nullptr);
        t->press_transfer();
        frame();
        EXPECT_EQ(last_toast(), c.toast);
        // With one of three skills lacking nothing is written, not even the two that exist. A
        // partial list would count as a finished transfer and block a later attempt.
        EXPECT_FALSE(role().contains("trans"));
        EXPECT_EQ(g.sqlite->posts(), posts);
        EXPECT_NE(find<RoleTransfer>(), nullptr) << "the screen stays";
        t->press_close();
        frame();
    }
    // The last case left a hole in the catalogue. Without this load the press below would have two
    // reasons to be refused.
    g.skills->load();
    make_hero(0);
    auto* t = dynamic_cast<RoleTransfer*>(open());
    // The record is taken away only after the screen was built with a valid hero, so the press
    // itself has to notice that it is gone.
    StoreTestAccess::role(*g.role) = nullptr;
    t->press_transfer();
    EXPECT_EQ(last_toast(), "角色数据异常");
}

// The price is ten times the level held: 10 from level 1, 20 from level 2. The bag goes 0, 9
// (refused), 50, 40, 20.
TEST_F(Transfer, ALevelCostsTenCrystalsPerLevelHeld) {
    transferred(1, 1, 1);
    auto* s = dynamic_cast<RoleTransferSkill*>(open());
    ASSERT_NE(s, nullptr);
    // A copy, so it has to be read again after an upgrade to see the new texts.
    RoleTransferSkill::Line l = s->lines()[0];
    EXPECT_EQ(l.lv_text, "Lv.1/10");
    EXPECT_EQ(l.info, "每8次普攻追加一次攻击100%的真实伤害");
    EXPECT_EQ(l.next_info, "每8次普攻追加一次攻击156%的真实伤害");
    EXPECT_EQ(l.cost_text, "升级消耗：永恒水晶×10");
    EXPECT_EQ(s->crystal_text(), "永恒水晶：0");

    // One crystal short of the price. The refusal must leave both the nine crystals and the level
    // alone.
    g.bag->append_bag(RoleTransferSkill::kCrystal, 9);
    s->press_upgrade(0);
    EXPECT_EQ(last_toast(), "永恒水晶不足");
    EXPECT_EQ(crystals(), 9);
    EXPECT_EQ(util::whole(g.role->getTransSkill(1), "lv"), 1);

    // Brings the bag to 50, enough for the next two levels with 20 left over.
    g.bag->append_bag(RoleTransferSkill::kCrystal, 41);
    const uint64_t posts = g.sqlite->posts();
    calls.clear();
    s->press_upgrade(0);
    frame();
    EXPECT_EQ(last_toast(), "勇者之魂 提升至Lv.2");
    EXPECT_EQ(crystals(), 40);
    EXPECT_EQ(role()["trans"][0], json::array({1, 2}));
    EXPECT_EQ(g.sqlite->posts(), posts + 1);
    EXPECT_EQ(count("role_data/roleDataUpdate"), 1u);
    l = s->lines()[0];
    EXPECT_EQ(l.lv_text, "Lv.2/10");
    EXPECT_EQ(l.info, "每8次普攻追加一次攻击156%的真实伤害");
    EXPECT_EQ(l.cost_text, "升级消耗：永恒水晶×20");
    // No frame follows this press: the level and crystal texts are already up to date when it
    // returns.
    s->press_upgrade(0);
    EXPECT_EQ(crystals(), 20);
    EXPECT_EQ(s->lines()[0].lv_text, "Lv.3/10");
    EXPECT_EQ(s->crystal_text(), "永恒水晶：20");
    EXPECT_EQ(s->lines()[1].lv_text, "Lv.1/10") << "the others keep their level";
}

// Every case holds 1000 crystals, far more than a level costs, so the refusal cannot come from the
// price. Record, bag and save count must stay as they were.
TEST_F(Transfer, RefusedLevelUpsChangeNothing) {
    struct Case {
        const char* what;
        json trans;
        int index;
        const char* lv_text;
        const char* toast;
    } cases[] = {
        {"top level", json::parse("[[1,10],[2,1],[3,1]]"), 0, "Lv.10/10", "已达到最大等级"},
        {"skill missing from the record", json::parse("[[1,1],[3,1]]"), 1, "未获得", "未获得该转职技能"},
        {"skill held at level 0", json::parse("[[1,1],[2,0],[3,1]]"), 1, "未获得", "未获得该转职技能"},
        {"empty transfer list", json::array(), 2, "未获得", "未获得该转职技能"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        role()["trans"] = c.trans;
        { json b = g.bag->bag_data(); b["item_array"] = json::array({json::array({RoleTransferSkill::kCrystal, 1000})}); g.bag->put_bag(b); }
        auto* s = dynamic_cast<RoleTransferSkill*>(open());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->lines()[static_cast<size_t>(c.index)].lv_text, c.lv_text);
        const uint64_t posts = g.sqlite->posts();
        s->press_upgrade(c.index);
        EXPECT_EQ(last_toast(), c.toast);
        EXPECT_EQ(role()["trans"], c.trans);
        EXPECT_EQ(crystals(), 1000);
        EXPECT_EQ(g.sqlite->posts(), posts);
        // Closed before the next case replaces the record, so screens do not pile up under the
        // root.
        s->press_close();
        frame();
    }
    // A skill the catalogue lost is named so and cannot be raised.
    transferred(1, 1, 1);
    // Erased before the screen opens, so the line is built without its catalogue entry although
    // the record still holds skill 3.
    StoreTestAccess::transfer_catalogue(*g.skills)["0"].erase(2);
    auto* s = dynamic_cast<RoleTransferSkill*>(open());
    EXPECT_EQ(s->lines()[2].info, "转职技能数据缺失");
    s->press_upgrade(2);
    EXPECT_EQ(last_toast(), "转职技能数据缺失");
    EXPECT_EQ(role()["trans"][2], json::array({3, 1}));
}

TEST_F(Transfer, SkillTextsFillEveryPlaceholder) {
    // One pair of values serves both effects of the undying sword soul.
    make_hero(5);
    // Job 5 owns ids 3 * 5 + 1 = 16 to 18.
    role()["trans"] = json::parse("[[16,1],[17,1],[18,1]]");
    auto* s = dynamic_cast<RoleTransferSkill*>(open());
    ASSERT_NE(s, nullptr);
    // The values 5 and 2 fill the first two placeholders and are then used again for the next two.
    EXPECT_EQ(s->lines()[1].info, "普攻5%概率造成2倍伤害；致命伤害时5秒内不死并提高攻击2%");
    EXPECT_EQ(s->lines()[2].info, "战斗开始3秒内每1秒斩击一次，造成攻击20%的伤害");
    // With no values to insert, the template comes back unchanged, placeholders included.
    EXPECT_EQ(transfer::fill_info("{}与{}", json::array()), "{}与{}");
}

TEST_F(Transfer, BothScreensDraw) {
    HeadlessUi ui(g.tree, shell_res_root().string());
    auto* t = dynamic_cast<RoleTransfer*>(open());
    ui.draw();
    ui.draw();
    t->press_transfer();
    frame();
    // Five crystals are below the price of a level, and the line after this puts the third skill
    // at its top level. Both states are thereby drawn.
    g.bag->append_bag(RoleTransferSkill::kCrystal, 5);
    role()["trans"][2][1] = 10;
    ui.draw();
    ui.draw();
    EXPECT_NE(find<RoleTransferSkill>(), nullptr);
}

}  // namespace
