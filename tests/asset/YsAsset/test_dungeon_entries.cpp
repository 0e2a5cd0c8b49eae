// The entry screens of the sword king, fire god, legend and angel dungeons: opened from the
// more-functions popup, entering a chosen grade starts its run on the main scene's battlefield,
// refusals are toasts that change nothing, and a damaged catalogue is told.
#include "asset/role/HeroInfoFixture.h"

#include "asset/YsAsset/DungeonEntry.h"
#include "asset/YsAsset/FbBroad.h"
#include "asset/main/Land.h"
#include "asset/main/MoreFunctions.h"
#include "asset/script/player/Player.h"
#include "database/FireFbDataBase.h"
#include "database/StoreTestAccess.h"
#include "game/HeadlessUi.h"
#include "util/Utils.h"

using S = std::vector<std::string>;

namespace {
// Runs four dungeon entry screens through one table, so that each is held to the same opening,
// entering and closing behaviour. A screen is reached through the popup or added straight under
// the main scene by the fixture; the tests then press rows and the enter button. Results are read
// from state shared with the battlefield: the current dungeon, the hero's flags, the toast log and
// the recorded calls. A started run lasts until its countdown is played out, so a test that enters
// twice must let that time pass first.
struct Kind {
    // The same number serves the popup's press_entry and make_dungeon_entry, so both ways lead to
    // the same screen.
    int entry;
    const char* scene;
    // Key of the grade list in fb_list, and also what the screen's kind() returns.
    const char* kind;
    const char* monster;
};
const Kind kKinds[] = {
    {7, "SkScene", "剑王副本", "SkMoster"},
    {10, "FkScene", "火神副本", "FkMoster"},
    {12, "LegScene", "传奇副本", "LegMoster"},
    {13, "AngelScene", "天使之怒", "AngelMoster"},
};
}  // namespace

struct DungeonEntries : HeroInfoFixture {
    hero::Player* player = nullptr;
    void SetUp() override {
        HeroInfoFixture::SetUp();
        // A fatal failure here ends SetUp and the test body is not run, so the tests may use
        // player without a check.
        ASSERT_NE(enter(), nullptr);
        player = g.role->_player.as<hero::Player>();
        ASSERT_NE(player, nullptr);
        calm();
    }
    // Puts the hero into the one state in which entry is accepted: walking, with no dungeon, fight
    // or event going on. Each refusal row breaks exactly one of these four conditions.
    void calm() {
        player->is_in_fb = false;
        player->is_atk = false;
        player->is_in_things = false;
        g.role->set_walk_status(Utils::WALK);
    }
    // The cast is unchecked and make_dungeon_entry gives null for a number it does not serve, such
    // as 5, so pass only numbers from kKinds.
    DungeonEntryScene* open(int entry) {
        auto* s = static_cast<DungeonEntryScene*>(m->add_child(make_dungeon_entry(*sh, entry)));
        frame();
        return s;
    }
    const json& catalogue(const char* kind) { return g.fb->fb_list(kind); }
};

TEST_F(DungeonEntries, EachMoreFunctionsEntryOpensItsScreenListingTheCatalogue) {
    for (const auto& k : kKinds) {
        m->press_more();
        auto* more = dynamic_cast<MoreFunctions*>(m->find_node("more_bg", false));
        ASSERT_NE(more, nullptr);
        more->press_entry(k.entry);
        frame();
        EXPECT_FALSE(more->visible) << k.kind;
        auto* s = dynamic_cast<DungeonEntryScene*>(m->find_node(k.scene, false));
        ASSERT_NE(s, nullptr) << k.kind;
        EXPECT_EQ(s->kind(), k.kind);
        // Fatal on purpose: the loop below indexes the catalogue by row number and needs equal
        // sizes.
        ASSERT_EQ(s->rows().size(), catalogue(k.kind).size()) << k.kind;
        for (size_t i = 0; i < s->rows().size(); ++i)
            EXPECT_EQ(s->rows()[i].name, util::str(catalogue(k.kind)[i], "name")) << k.kind;
        // Nothing has been entered yet, so the first row is preselected; a grade entered earlier
        // would take its place.
        EXPECT_EQ(s->selected(), 0) << k.kind;
        EXPECT_EQ(s->fb_text(), "当前副本：" + s->rows()[0].name);
        s->press_close();
        frame();
        EXPECT_EQ(m->find_node(k.scene, false), nullptr) << k.kind;
    }
    EXPECT_TRUE(g.toast_log.empty());
    EXPECT_EQ(make_dungeon_entry(*sh, 5), nullptr);  // the lava dungeon has its own screen
}

TEST_F(DungeonEntries, EnteringTheChosenGradeMakesItTheCurrentDungeonAndStartsItsRun) {
    for (const auto& k : kKinds) {
        calm();
        // Both logs are emptied for each kind, because the checks below want the first toast and
        // exactly one go_fb of this run.
        g.toast_log.clear();
        calls.clear();
        auto* s = open(k.entry);
        // An empty list would give -1 here; the ASSERT_GE below stops the test before that value
        // is used as an index.
        const int top = static_cast<int>(s->rows().size()) - 1;
        s->press_row(top);
        s->press_row(99);  // no such grade: the choice stays
        EXPECT_EQ(s->selected(), top);
        ASSERT_GE(top, 0) << k.kind;
        // Copied before entering, since the screen closes itself and its rows go with it. The
        // row's index gives the place in the catalogue, which differs from the row number once bad
        // records are left out.
        const json chosen = catalogue(k.kind)[s->rows()[size_t(top)].index];
        s->press_enter();
        frame(2);
        EXPECT_EQ(g.fb->now_fb(), chosen) << k.kind;
        EXPECT_EQ(g.toast_log.front(), "进入成功") << k.kind;
        EXPECT_EQ(count("land/go_fb"), 1u) << k.kind;
        EXPECT_EQ(m->find_node(k.scene, false), nullptr) << k.kind;  // the screen closed
        EXPECT_TRUE(player->is_in_fb) << k.kind;
        auto* board = dynamic_cast<FbBroad*>(m->find_node("FbBroad", false));
        ASSERT_NE(board, nullptr) << k.kind;
        EXPECT_EQ(board->count_text(), "数量：49") << k.kind;
        EXPECT_EQ(board->debuff_text(), FbBroad::debuff_line(chosen["debuff"])) << k.kind;
        auto* land = dynamic_cast<Land*>(g.tree.find_node("Land"));
        ASSERT_NE(land, nullptr);
        // The land keeps its own count, which must agree with the number shown on the board.
        EXPECT_EQ(land->fb_count, 49) << k.kind;
        EXPECT_NE(land->find_node(k.monster, false), nullptr) << k.kind;  // the kind's own monster
        // The board's countdown ends the run before the next kind.
        seconds(301);
        EXPECT_FALSE(player->is_in_fb) << k.kind;
        EXPECT_EQ(m->find_node("FbBroad", false), nullptr) << k.kind;
    }
}

TEST_F(DungeonEntries, RefusalsAreToastsThatChangeNothing) {
    // Only the first state has its own message; the other three share one. Each setter gets the
    // fixture as an argument because the table is built without captures.
    struct Row { const char* what; std::function<void(DungeonEntries&)> set; const char* toast; } rows[] = {
        {"in a dungeon", [](DungeonEntries& f) { f.player->is_in_fb = true; }, "已经在副本中了"},
        {"standing", [](DungeonEntries& f) { f.g.role->set_walk_status(Utils::IDLE); }, "请在空闲状态下进入副本"},
        {"fighting", [](DungeonEntries& f) { f.player->is_atk = true; }, "请在空闲状态下进入副本"},
        {"in an event", [](DungeonEntries& f) { f.player->is_in_things = true; }, "请在空闲状态下进入副本"},
    };
    for (const auto& r : rows) {
        calm();
        // A name from another kind serves as a marker: if a refused entry wrote its grade anyway,
        // the check of now_fb below would see it.
        g.fb->set_now_fb({{"name", "普通级熔岩副本"}});
        auto* s = open(13);
        s->press_row(2);
        // The state is spoilt only after the screen is open and a grade chosen, so it is the enter
        // button that must refuse.
        r.set(*this);
        g.toast_log.clear();
        calls.clear();
        s->press_enter();
        frame();
        EXPECT_EQ(g.toast_log, S{r.toast}) << r.what;
        EXPECT_EQ(count("land/go_fb"), 0u) << r.what;
        EXPECT_EQ(util::str(g.fb->now_fb(), "name"), "普通级熔岩副本") << r.what;
        EXPECT_EQ(m->find_node("AngelScene", false), s) << r.what;  // stays open
        // The next round looks up AngelScene by name, so this one has to be gone by then.
        s->press_close();
        frame();
    }
}

TEST_F(DungeonEntries, GradesShowTheirBossDebuffsAndTheHerosRecord) {
    const json& list = catalogue("火神副本");
    const std::string hard = util::str(list[1], "name");
    // Finished grades are matched by name: only the row with this name is marked, and row 0 stays
    // unfinished.
    role()["fb_over"] = json::array({hard});
    g.role->set_fb_last_clear_time(hard, 123.4);
    g.fb->set_now_fb(list[1]);  // the grade entered last stays chosen
    auto* s = open(10);
    EXPECT_EQ(s->selected(), 1);
    EXPECT_TRUE(s->rows()[1].finished);
    EXPECT_FALSE(s->rows()[0].finished);
    EXPECT_EQ(s->info_text(), "BOSS：" + util::str(list[1], "boss_name") + "\n副本限制：" +
                                  FbBroad::debuff_line(list[1]["debuff"]) + "\n已通关    最近通关用时：123.4秒");
    s->press_row(0);
    EXPECT_EQ(s->fb_text(), "当前副本：" + util::str(list[0], "name"));
    // An unfinished grade has its own last line and leaves out the clear time altogether.
    EXPECT_NE(s->info_text().find("\n未通关"), std::string::npos);
    EXPECT_EQ(s->info_text().find("最近通关用时"), std::string::npos);
}

TEST_F(DungeonEntries, ADamagedCatalogueIsToldAndItsBadRecordsLeftOut) {
    // A reference into the store itself, so the assignment below changes the very list that the
    // screen reads.
    json& list = StoreTestAccess::fb_list(*g.fb, "剑王副本");
    // Must be a copy, as the list it comes from is replaced on the next line.
    const json good = list[3];
    list = json::array({"坏记录", json{{"name", "普通级迷雾森林"}, {"id", 1}}, good});
    auto* s = open(7);
    ASSERT_EQ(s->rows().size(), 1u);  // a foreign name would spawn nothing on the battlefield
    EXPECT_EQ(s->rows()[0].name, util::str(good, "name"));
    s->press_enter();
    frame();
    // The only row stands for the third record, so entering by row number instead of the stored
    // index would pick the bare string in front.
    EXPECT_EQ(g.fb->now_fb(), good);
    EXPECT_EQ(count("land/go_fb"), 1u);
    // Plays the first run to its end, so that its board is gone before the second half.
    seconds(301);

    calm();
    StoreTestAccess::fb_list(*g.fb, "剑王副本") = nullptr;  // unreadable file
    calls.clear();
    g.toast_log.clear();
    auto* empty = open(7);
    EXPECT_TRUE(empty->rows().empty());
    // With no rows the selection is -1, and pressing enter must answer with a toast instead of
    // indexing the list.
    EXPECT_EQ(empty->selected(), -1);
    EXPECT_EQ(empty->info_text(), "暂无可进入的副本");
    empty->press_enter();
    frame();
    EXPECT_EQ(g.toast_log, S{DungeonEntryScene::kNoData});
    EXPECT_EQ(count("land/go_fb"), 0u);
    EXPECT_EQ(m->find_node("SkScene", false), empty);
}

TEST_F(DungeonEntries, ScreensDrawWithoutAWindow) {
    HeadlessUi ui(g.tree);
    for (const auto& k : kKinds) {
        auto* s = open(k.entry);
        for (int i = 0; i < 3; ++i) {
            ui.draw();
            frame();
        }
        EXPECT_EQ(m->find_node(k.scene, false), s) << k.kind;  // drawing alone closes nothing
        s->press_close();
        frame();
    }
    // An empty array, unlike the null of the test before: a screen without rows must draw as well.
    StoreTestAccess::fb_list(*g.fb, "传奇副本") = json::array();
    open(12);
    ui.draw();
    frame();
}
