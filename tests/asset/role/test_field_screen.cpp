// The field screen: choosing a field once, learning its talents with their refusals, the pipeline
// acting on every talent of the catalogue, and damaged field records kept as they are.
#include "FieldFixture.h"

#include <set>

namespace {
// Drives one open field screen through its press methods and reads the outcome from the role
// record, the last toast, the post counter and the hero's attributes. SetUp opens the screen
// before a test touches anything, so edits made through role() change the record underneath a
// screen already on display. Presses take positions, so the helpers turn names into tab and row
// numbers first. The damaged-record and catalogue tests write the field record directly instead of
// choosing, which lets them build states the screen itself would not produce.
struct FieldScreen : FieldFixture {
    RoleField* f = nullptr;
    void SetUp() override {
        FieldFixture::SetUp();
        f = field_screen<RoleField>(1);
        ASSERT_NE(f, nullptr);
    }
    // Gives -1 for an unknown name, and callers hand the result straight to press_tab, so pass a
    // name that is in fields().
    int index_of(const std::string& field) const {
        for (size_t i = 0; i < f->fields().size(); ++i)
            if (util::str(f->fields()[i], "name") == field) return static_cast<int>(i);
        return -1;
    }
    // Searches the rows of the tab in view at the time of the call. Press the talent's tab first,
    // or the lookup ends in -1.
    int row_of(const std::string& talent) const {
        auto rows = f->rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name == talent) return static_cast<int>(i);
        return -1;
    }
    // Needs a hero whose level allows the choice: below 100 press_choose shows a toast and opens
    // no confirmation. The caller therefore runs rich() beforehand.
    void choose(const std::string& field) {
        f->press_tab(index_of(field));
        f->press_choose();
        f->press_confirm();
    }
};
}  // namespace

TEST_F(FieldScreen, OpensOnTheFiveFieldsWithNoneChosen) {
    ASSERT_EQ(f->fields().size(), 5u);
    EXPECT_EQ(f->chosen_text(), "当前领域：未选择");
    EXPECT_FALSE(f->damaged());
    EXPECT_TRUE(f->choose_visible());
    // Thirteen counts the tab in view. Five fields of 13 would make 65, while the whole catalogue
    // is checked as 64 further down, so the fields are not all the same size.
    EXPECT_EQ(f->count_text(), "已学习：0/13");
    const auto rows = f->rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].name, "冰雪之灾");
    EXPECT_EQ(rows[0].info, "智力+2000");
    EXPECT_EQ(rows[0].need_text, "需要：Lv.100");
    EXPECT_EQ(rows[0].cost_text, "花费：绿宝石 100000  红宝石 50");
    for (const auto& r : rows) EXPECT_FALSE(r.learnable) << r.name;  // nothing to learn before choosing
    // The row is not learnable, yet the press is made anyway: press_learn has to refuse by itself
    // and not lean on a disabled button.
    f->press_learn(0);
    EXPECT_EQ(last_toast(), RoleField::kNotChosen);
    f->press_close();
    // f can still be read here because closing queues the deletion instead of destroying the
    // screen at once.
    EXPECT_TRUE(f->is_queued_for_deletion());
}

TEST_F(FieldScreen, ChoosingAsksFirstAndIsForGood) {
    role()["role_lv"] = 99;
    f->press_tab(index_of("火神系"));
    f->press_choose();
    EXPECT_EQ(last_toast(), "需要100级才可以选择领域");
    EXPECT_FALSE(f->confirm_visible());

    role()["role_lv"] = 100;
    f->press_choose();
    ASSERT_TRUE(f->confirm_visible());
    EXPECT_EQ(f->confirm_text(), "领域一经选择无法更改，确定选择【火神系】吗？");
    f->press_cancel();
    EXPECT_EQ(util::str(role()["field"], "type"), "");

    // Read after the cancelled attempt, so the single post expected below belongs to the confirmed
    // choice.
    const uint64_t before = posts();
    f->press_choose();
    f->press_confirm();
    EXPECT_EQ(last_toast(), "已选择领域：火神系");
    // Compares the whole object: a fresh choice holds the type and an empty array, with no further
    // key.
    EXPECT_EQ(role()["field"], (json{{"type", "火神系"}, {"array", json::array()}}));
    EXPECT_EQ(f->chosen_text(), "当前领域：火神系");
    EXPECT_EQ(posts(), before + 1);
    // The lock holds on all five tabs, the chosen one included, and press_choose must keep to it
    // even though its button is hidden.
    for (int i = 0; i < 5; ++i) {
        f->press_tab(i);
        EXPECT_FALSE(f->choose_visible()) << i;
        f->press_choose();
        EXPECT_FALSE(f->confirm_visible()) << i;
    }
    // A new screen opens on the chosen field.
    auto* again = field_screen<RoleField>(1);
    EXPECT_EQ(again->shown(), index_of("火神系"));
}

TEST_F(FieldScreen, LearningPaysAndTheHeroGrowsThroughThePipeline) {
    rich();
    choose("寒冰系");
    // Taken after choosing, so the differences below come from the learning alone, whatever
    // amounts rich() gave.
    const double gold = util::num(role(), "gold"), dims = util::num(role(), "dims");
    const double intel = g.role->role_attr[4], def = g.role->role_atk_attr->def;
    const uint64_t before = posts();
    f->press_learn(row_of("冰雪之灾"));
    EXPECT_EQ(last_toast(), "已学习领域天赋：冰雪之灾");
    EXPECT_EQ(role()["field"]["array"], json::array({"冰雪之灾"}));
    EXPECT_EQ(util::num(role(), "gold"), gold - 100000);
    EXPECT_EQ(util::num(role(), "dims"), dims - 50);
    EXPECT_EQ(g.role->role_attr[4], intel + 2000);  // refreshed at once
    EXPECT_EQ(posts(), before + 1);
    EXPECT_TRUE(f->rows()[row_of("冰雪之灾")].learned);
    EXPECT_EQ(f->count_text(), "已学习：1/13");

    // This talent is followed through role_atk_attr, the one before through role_attr, so both
    // results of the refresh are covered.
    f->press_learn(row_of("寒冰护甲"));
    EXPECT_GT(g.role->role_atk_attr->def, def);
}

// Each case starts from a rich hero of 寒冰系 with nothing learned, and its setup then spoils one
// condition. "Builds on another" needs no setup, since the empty array already lacks the talent it
// asks for.
TEST_F(FieldScreen, RefusalsComeInOrderAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(FieldScreen&)> setup;
        std::string talent;
        std::string toast;
    };
    // The limits are missed by one: level 149 against 150, 99999 gold against a price of 100000,
    // 49 dims against 50.
    const Case cases[] = {
        {"another field's tab", [](FieldScreen& t) { t.f->press_tab(t.index_of("精神系")); }, "心灵觉醒",
         RoleField::kOtherField},
        {"learned already", [](FieldScreen& t) { t.role()["field"]["array"] = json::array({"冰雪之灾"}); }, "冰雪之灾",
         RoleField::kLearned},
        {"level", [](FieldScreen& t) { t.role()["role_lv"] = 149; }, "寒气附魔", "需要150级才可以学习"},
        {"builds on another", [](FieldScreen&) {}, "冰爆之灾", "需要先学习【冰雪之灾】"},
        {"gold", [](FieldScreen& t) { t.role()["gold"] = 99999; }, "冰雪之灾", RoleField::kNoGold},
        {"dims", [](FieldScreen& t) { t.role()["dims"] = 49; }, "冰雪之灾", RoleField::kNoDims},
    };
    for (const Case& c : cases) {
        rich();
        role()["field"] = json{{"type", "寒冰系"}, {"array", json::array()}};
        // Has to come before setup, because the first case switches to another tab and that switch
        // must be the last.
        f->press_tab(index_of("寒冰系"));
        c.setup(*this);
        const int row = row_of(c.talent);
        ASSERT_GE(row, 0) << c.name;
        // Copied after setup, so the comparison shows what press_learn did and not what the case
        // prepared.
        const json before = role();
        const uint64_t saves = posts();
        f->press_learn(row);
        EXPECT_EQ(last_toast(), c.toast) << c.name;
        EXPECT_EQ(role(), before) << c.name;
        EXPECT_EQ(posts(), saves) << c.name;
    }
    // Exactly enough level and money learns.
    rich(150);
    role()["field"] = json{{"type", "寒冰系"}, {"array", json::array()}};
    f->press_tab(index_of("寒冰系"));
    // The full price of 寒气附魔: 300000 gold and 80 dims both end at 0, which shows that having
    // exactly the price is accepted.
    role()["gold"] = 300000;
    role()["dims"] = 80;
    f->press_learn(row_of("寒气附魔"));
    EXPECT_EQ(last_toast(), "已学习领域天赋：寒气附魔");
    EXPECT_EQ(util::num(role(), "gold"), 0);
    EXPECT_EQ(util::num(role(), "dims"), 0);
}

TEST_F(FieldScreen, DamagedFieldRecordsAreShownAndKept) {
    // Each entry is wrong in its own way: the record is a list, the record is a string, the type
    // is a number, the array is a string, and the type names a field that does not exist.
    const json damaged[] = {
        json::array({"冰雪之灾"}),
        json("寒冰系"),
        json{{"type", 3}, {"array", json::array()}},
        json{{"type", "寒冰系"}, {"array", "冰雪之灾"}},
        json{{"type", "远古系"}, {"array", json::array({"冰雪之灾"})}},
    };
    rich();
    for (const json& d : damaged) {
        role()["field"] = d;
        g.role->refresh();  // the pipeline copes
        auto* s = field_screen<RoleField>(1);
        EXPECT_TRUE(s->damaged()) << d;
        EXPECT_EQ(s->chosen_text(), "当前领域：数据异常") << d;
        EXPECT_FALSE(s->choose_visible()) << d;
        // The presses go through although nothing is offered, to show that the handlers leave the
        // record equal to d.
        s->press_choose();
        s->press_confirm();
        s->press_learn(0);
        EXPECT_EQ(last_toast(), RoleField::kDamaged) << d;
        EXPECT_EQ(role()["field"], d);
        for (const auto& r : s->rows()) EXPECT_FALSE(r.learnable);
        s->press_close();
        // Lets the queued deletion happen, so the next record gets its screen without this one
        // still in the tree.
        frame();
    }
    // A record without the key is a fresh one: choosing adds it.
    role().erase("field");
    auto* s = field_screen<RoleField>(1);
    EXPECT_FALSE(s->damaged());
    // No tab is pressed: the screen opens on its first tab, which is why 寒冰系 is the field expected
    // below.
    s->press_choose();
    s->press_confirm();
    EXPECT_EQ(util::str(role()["field"], "type"), "寒冰系");
}

// Every talent of the catalogue is one the attribute pipeline acts on, and each builds only on
// talents of its own field listed before it.
TEST_F(FieldScreen, EveryCatalogueTalentActsInThePipeline) {
    rich();
    // Refreshes and then packs attributes, buffs and base values into one string, so a talent
    // counts as acting when any of the three differs.
    auto snapshot = [this] {
        g.role->refresh();
        return util::dump(json{{"attr", g.role->role_atk_attr->to_json()},
                               {"buff", g.role->role_buff.to_json()},
                               {"base", g.role->role_attr}});
    };
    role()["field"] = json{{"type", ""}, {"array", json::array()}};
    // The baseline is the same rich hero with no field and no talent; level and money stay equal
    // in all the snapshots.
    const std::string plain = snapshot();
    std::set<std::string> all;
    for (const json& fd : f->fields()) {
        // Emptied for each field, so a need that points into another field fails, while `all` runs
        // across the fields to catch a repeated name.
        std::set<std::string> before;
        for (const json& t : fd["talents"]) {
            const std::string name = util::str(t, "name");
            EXPECT_TRUE(all.insert(name).second) << name << " is in two places";
            // Checked before the talent's own name goes in, so needing itself or a later talent
            // fails too.
            for (const json& n : t["need"]) EXPECT_TRUE(before.count(n.get<std::string>())) << name << " needs " << n;
            before.insert(name);
            // Gives this talent alone, without those it needs, so a difference from the baseline
            // cannot come from another talent.
            role()["field"] = json{{"type", util::str(fd, "name")}, {"array", json::array({name})}};
            EXPECT_NE(snapshot(), plain) << name << " changes nothing";
        }
    }
    EXPECT_EQ(all.size(), 64u);
}
