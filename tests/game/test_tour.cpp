// Every screen and popup a player reaches, at three stages of a hero: opened by a tap, every
// enabled button in it tapped once (what those open is closed again by its own button), then closed
// by its close button. Nothing may crash, every window stays within the 540 px window, the popup
// is gone once closed, and the hero walks or fights on within ten game seconds.
#include "game/Tour.h"

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstdlib>

#include "asset/login/Login.h"
#include "asset/main/MainCard.h"
#include "asset/role/RoleCreate.h"
#include "asset/role/RoleInfo.h"
#include "database/BagDataBase.h"
#include "database/CampDataBase.h"
#include "database/CardDataBase.h"
#include "database/StoreTestAccess.h"

using namespace tour;

namespace {

struct Screen {
    const char* name;
    const char* open;  // script steps that open it by its buttons
    bool card = false;  // an event card: its use may do its work without a popup
    const char* event = nullptr;  // an event card put in the first slot first: its use opens a dialog
    void (*setup)(HeroRun&) = nullptr;  // what the hero must hold first
};

// Gems to set: the inlay lists them with their buttons.
void some_gems(HeroRun& run) { run.g().bag->append_bag_gems(36, 1, 2); }  // 攻击宝石

// Two boxes in the first tile of the bag: their use opens the goods popup.
void boxes_first(HeroRun& run) {
    util::json bag = run.g().bag->bag_data();
    bag["item_array"].insert(bag["item_array"].begin(), util::json::array({23, 2}));  // 黑石宝箱
    run.g().bag->put_bag(bag);
}

struct Group {
    const char* name;
    std::vector<Screen> screens;
    bool camp = false;  // its screens need a camp: the hero gets one first, by its button
};

const std::vector<Group>& groups() {
    static const std::vector<Group> g = {
        {"SideBar",
         {{"领域", "field=1"}, {"成就", "field=2"}, {"暗黑领域", "field=3"}, {"聊天", "chat"}, {"帮助", "help"},
          {"设置", "settings"}, {"退出游戏", "press=SideBar/退出游戏"}}},
        {"Menus",
         {{"角色", "menu=0"}, {"属性点", "role_jd"}, {"背包", "menu=1"}, {"装备背包", "bag_tab=equ"},
          {"宝石背包", "gems"}, {"营地", "menu=2"}, {"传奇之书", "menu=3"}, {"地图", "menu=4"},
          {"地图详情", "map_detail=1"}}},
        {"MoreA",
         {{"更多", "press=SideBar/更多"}, {"天赋", "more=1"}, {"深渊领主", "more=2"}, {"挂机设置", "more=3"},
          {"每日签到", "more=4"}, {"熔岩副本", "more=5"}, {"召唤史莱姆", "more=6"}, {"剑王副本", "more=7"}}},
        {"MoreB",
         {{"转职", "more=8"}, {"每日奖励", "more=9"}, {"火神副本", "more=10"}, {"排行榜", "more=11"},
          {"传奇副本", "more=12"}, {"天使之怒", "more=13"}, {"灵魂试炼", "more=14"}, {"世界BOSS", "more=15"}}},
        {"Cards", {{"等级礼包", "lv_gift"}, {"事件卡1", "card=1", true}, {"事件卡2", "card=2", true}, {"事件卡3", "card=3", true}}},
        {"Events", {{"神秘旅行者", "card=1", false, "神秘旅行者"}, {"野外锻造所", "card=1", false, "野外锻造所"}}},
        {"Camp",
         {{"主城", "building=主城"}, {"矿洞", "building=矿洞"}, {"伐木厂", "building=伐木厂"}, {"炼铁厂", "building=炼铁厂"},
          {"炼金厂", "building=炼金厂"}, {"锻造工厂", "building=锻造工厂"}, {"商会", "building=商会"}, {"花园", "building=花园"}},
         true},
        {"Equipment",
         {{"宝石镶嵌", "menu=0;press=RoleInfo/##slot0;press=装备/宝石", false, nullptr, some_gems},
          {"获得物品", "goods=1;use", false, nullptr, boxes_first},
          {"装备", "menu=0;press=RoleInfo/##slot0"}}},
    };
    return g;
}

const Stage kStages[] = {{"New", 0}, {"OneHour", 1}, {"TenHours", 10}};

// Buttons a tour leaves alone: leaving the game, and the answer that makes a hero a veteran.
// The close buttons are pressed last, to close the screen.
bool skipped(const std::string& label) {
    static const std::set<std::string> s = {"退出游戏", "退出", "拒绝并退出", "老玩家"};
    const auto& close = HeroRun::close_words();
    return s.count(label) != 0 || std::find(close.begin(), close.end(), label) != close.end();
}

bool last_pressed(const std::string& label) { return label == "卸下" || label == "出售"; }

bool in_main(HeroRun& run) { return run.main() != nullptr && run.g().tree.current_scene() == run.main(); }

// The walking world hands such a card out by chance: the first slot gets it, with the stamina a use
// takes, once the hero walks (a card of an event is not used in a fight).
void give_event_card(HeroRun& run, const std::string& name) {
    auto* slot = dynamic_cast<MainCard*>(run.main()->find_node("card_1"));
    ASSERT_NE(slot, nullptr);
    bool walking = false;
    for (int i = 0; i < 60 * 60 && !walking; ++i) {
        run.frame();
        walking = run.g().role->walk_status() == Utils::WALK;
    }
    ASSERT_TRUE(walking) << "the hero never walks to use " << name;
    slot->cardReload();
    for (const auto& c : run.g().cards->card_data())
        if (util::str(c, "card_name") == name) slot->set_event(c);
    ASSERT_EQ(util::str(slot->card_data(), "card_name"), name);
    auto& role = StoreTestAccess::role(*run.g().role);
    if (util::num(role, "strength") < 10) role["strength"] = 10;
}

void tour_screen(HeroRun& run, const Screen& s) {
    SCOPED_TRACE(s.name);
    run.frames(2);
    const std::set<std::string> before = run.titles();
    const size_t toasts = run.g().toast_log.size();
    if (s.setup) s.setup(run);
    if (s.event) {
        give_event_card(run, s.event);
        if (::testing::Test::HasFatalFailure()) return;
    }
    ASSERT_TRUE(run.r->then(s.open, 30)) << "opening " << s.name << " by its button";
    run.frames(3);
    run.expect_fits(std::string("when ") + s.name + " opened");
    std::set<std::string> opened;
    for (const std::string& t : run.titles())
        if (!before.count(t)) opened.insert(t);
    if (s.event) { ASSERT_FALSE(opened.empty()) << "the card " << s.name << " opened no dialog"; }
    if (opened.empty()) {
        if (s.card) {
            // A card that works at once (a purse pays, a monster comes) opens nothing: the hero goes on.
            EXPECT_TRUE(run.moves_on(before)) << "the hero walks or fights on within 10 s after " << s.name;
            return;
        }
        // A press that opens nothing says why (a toast): the tour goes on.
        EXPECT_GT(run.g().toast_log.size(), toasts) << s.name << " opened nothing and said nothing";
        return;
    }
    std::set<std::string> known = before;
    known.insert(opened.begin(), opened.end());

    // Each enabled button of what opened, once, by where it was when the screen opened.
    struct Target {
        std::string query, label;
    };
    std::vector<Target> targets;
    for (const std::string& w : opened) {
        std::map<std::string, int> seen;
        for (const eng::UiItem& it : run.ui().items()) {
            if (it.window != w) continue;
            const int k = ++seen[it.id];
            if (it.enabled() && !skipped(it.label)) targets.push_back({w + "/" + it.id + "@" + std::to_string(k), it.label});
        }
    }
    // What takes the piece away (and so closes its popup) goes last.
    std::stable_partition(targets.begin(), targets.end(), [](const Target& t) { return !last_pressed(t.label); });
    int pressed = 0;
    for (const Target& t : targets) {
        if (!in_main(run)) break;  // a press took the hero elsewhere (a dungeon's own screen)
        bool still_open = false;
        for (const std::string& w : opened) still_open = still_open || run.titles().count(w);
        if (!still_open) break;  // a press closed it
        const eng::UiItem* it = run.ui().find(t.query);
        if (!it || !it->enabled()) continue;  // the screen changed under it: that button is gone
        run.tap(*it);
        ++pressed;
        run.expect_fits("after " + t.query);
        run.close_new(known, "by " + t.query);
    }
    // Closed by its own close button, front-most first.
    for (int n = 0; n < 4; ++n) {
        run.close_new(known, "while " + std::string(s.name) + " is open");  // an event that came meanwhile
        std::string w;
        const auto& ws = run.ui().windows();
        for (size_t k = ws.size(); k-- > 0 && w.empty();)
            if (opened.count(ws[k].title)) w = ws[k].title;
        if (w.empty()) break;
        const eng::UiItem* c = run.close_of(w);
        if (!c) {
            std::string seen;
            for (const eng::UiItem& it : run.ui().items())
                if (it.window == w)
                    seen += " [" + it.label + (it.disabled ? " disabled" : "") + (it.covered ? " covered" : "") +
                            (it.clipped ? " clipped" : "") + "]";
            const eng::UiWindow* over = nullptr;
            for (const eng::UiItem& it : run.ui().items())
                if (it.window == w && it.covered) over = run.ui().window_at(it.centre());
            FAIL() << "\"" << w << "\" shows no close button:" << seen << (over ? " under " + over->title : "");
        }
        if (s.event) { EXPECT_EQ(c->label, "关闭") << "an event's dialog closes by its 关闭"; }
        run.tap(*c);
        run.frames(3);
    }
    if (std::getenv("TOUR_VERBOSE")) {
        std::string names;
        for (const std::string& w : opened) names += " " + w;
        std::printf("tour: %s opened%s; %d of %zu buttons pressed\n", s.name, names.c_str(), pressed, targets.size());
    }
    // A screen may play itself out before it goes (the slime's last animation): two seconds at most.
    for (int i = 0; i < 120; ++i) {
        bool any = false;
        for (const std::string& w : opened) any = any || run.titles().count(w);
        if (!any) break;
        run.frame();
    }
    for (const std::string& w : opened) EXPECT_FALSE(run.titles().count(w)) << "\"" << w << "\" still shows after its close";
    run.close_new(before, "after closing");
    EXPECT_TRUE(run.moves_on(before)) << "the hero walks or fights on within 10 s after " << s.name;
}

class Tour : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(Tour, EveryButtonOnceAndClosedByItsOwnButton) {
    const Stage& st = kStages[std::get<0>(GetParam())];
    const Group& gr = groups()[size_t(std::get<1>(GetParam()))];
    HeroRun run(st);
    ASSERT_TRUE(run.r->finish(40)) << "entering play";
    ASSERT_NE(run.main(), nullptr);
    if (gr.camp && !run.g().camp->camp_data().is_object()) {
        if (util::num(StoreTestAccess::role(*run.g().role), "dims") < 100) run.g().role->addGold("红宝石", 100);
        ASSERT_TRUE(run.r->then("camp_create;close=camp", 30)) << "creating the camp by its button";
        ASSERT_TRUE(run.g().camp->camp_data().is_object()) << "no camp after 创建营地";
    }
    for (const Screen& s : gr.screens) {
        tour_screen(run, s);
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(in_main(run)) << "back on the main scene after " << s.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, Tour, ::testing::Combine(::testing::Range(0, 3), ::testing::Range(0, 8)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& i) {
                             return std::string(kStages[std::get<0>(i.param)].name) + "_" +
                                    groups()[size_t(std::get<1>(i.param))].name;
                         });


// The creation screen at each stage of a hero's device (empty, then one hero in a slot): opened by
// 新的游戏, every enabled button tapped once, every popup a tap opens toured the same way (opened
// again by its button when one of its buttons closed it) and closed by its own button; a tap
// beside a popup closes it and presses nothing under it. 创建角色 says why it refuses until a name
// is typed and the points are spent; then the new hero walks or fights within ten game seconds.
class CreateTour : public ::testing::TestWithParam<int> {};

TEST_P(CreateTour, EveryButtonAndPopupOnceThenTheNewHeroPlays) {
    const Stage& st = kStages[GetParam()];
    HeroRun run(st, "agree;new_game");
    ASSERT_TRUE(run.r->finish(20)) << "the creation screen by 新的游戏";
    RoleCreate* create = nullptr;
    auto live = [&] {  // once the screen takes taps (the change of scene has faded in)
        const eng::UiItem* make = run.ui().find("RoleCreate/创建角色");
        return make && make->enabled();
    };
    for (int i = 0; i < 600 && !(create && live()); ++i) {
        run.frame();
        create = dynamic_cast<RoleCreate*>(run.g().tree.current_scene());
    }
    ASSERT_NE(create, nullptr);
    ASSERT_TRUE(live()) << "the creation screen takes no taps";
    run.expect_fits("when the creation screen opened");
    const std::set<std::string> known = run.titles();
    const size_t heroes = create->role_array().size();
    EXPECT_EQ(heroes, st.hours > 0 ? 1u : 0u);

    auto verbose = std::getenv("TOUR_VERBOSE") != nullptr;
    // Each enabled button of `window` not tapped yet (by its place among its like), the close
    // words and `also_skip` aside.
    auto targets_in = [&](const std::string& window, const std::set<std::string>& done, const std::set<std::string>& also_skip) {
        std::vector<std::string> out;
        std::map<std::string, int> seen;
        for (const eng::UiItem& it : run.ui().items()) {
            if (it.window != window) continue;
            const std::string q = window + "/" + it.id + "@" + std::to_string(++seen[it.id]);
            if (it.enabled() && !skipped(it.label) && !also_skip.count(it.label) && !done.count(q)) out.push_back(q);
        }
        return out;
    };
    // A popup opened by the tap at `opener`: each of its buttons once, then its close, then a tap
    // beside it.
    auto tour_popup = [&](const std::string& opener, const std::string& popup) {
        SCOPED_TRACE(popup);
        auto shows = [&] { return run.titles().count(popup) != 0; };
        auto reopen = [&] {
            if (shows()) return true;
            const eng::UiItem* o = run.ui().find(opener);
            if (!o || !o->enabled()) return false;
            run.tap(*o);
            return shows();
        };
        std::set<std::string> done;
        for (int pass = 0; pass < 3; ++pass)
            for (const std::string& q : targets_in(popup, done, {})) {
                ASSERT_TRUE(reopen()) << "\"" << popup << "\" opens again by " << opener;
                const eng::UiItem* it = run.ui().find(q);
                if (!it || !it->enabled()) continue;
                done.insert(q);
                if (verbose) std::printf("tour: creation: %s: tap %s\n", popup.c_str(), q.c_str());
                run.tap(*it);
                ASSERT_EQ(run.g().tree.current_scene(), create) << q << " left the creation screen";
                run.expect_fits("after " + q);
            }
        EXPECT_FALSE(done.empty()) << "\"" << popup << "\" shows no button to press";
        ASSERT_TRUE(reopen());
        const eng::UiItem* c = run.close_of(popup);
        ASSERT_NE(c, nullptr) << "\"" << popup << "\" shows no close button";
        run.tap(*c);
        EXPECT_FALSE(shows()) << "\"" << popup << "\" still shows after its " << c->label;
        // A tap beside it, where a button of the screen lies, closes it and presses nothing.
        ASSERT_TRUE(reopen());
        const eng::UiWindow* win = nullptr;
        for (const eng::UiWindow& w : run.ui().windows())
            if (w.title == popup) win = &w;
        ASSERT_NE(win, nullptr);
        const eng::UiItem* beside = nullptr;
        for (const eng::UiItem* it : run.ui().find_all("RoleCreate/ + ")) beside = it;
        ASSERT_NE(beside, nullptr);
        const eng::Vec2 at = beside->centre();
        const bool outside = at.x < win->rect.pos.x || at.x > win->rect.pos.x + win->rect.size.x ||
                             at.y < win->rect.pos.y || at.y > win->rect.pos.y + win->rect.size.y;
        ASSERT_TRUE(outside) << "\" + \" lies under \"" << popup << "\"";
        {
            const int left = create->points_left();
            run.ui().tap(at);
            for (int i = 0; i < 10 && run.ui().tapping(); ++i) run.frame();
            run.frames(3);
            EXPECT_FALSE(shows()) << "a tap beside \"" << popup << "\" leaves it open";
            EXPECT_EQ(create->points_left(), left) << "a tap beside \"" << popup << "\" pressed \" + \" under it";
        }
        if (shows()) {
            const eng::UiItem* again = run.close_of(popup);
            if (again) run.tap(*again);
        }
        EXPECT_FALSE(shows());
    };

    std::set<std::string> tapped;
    for (int pass = 0; pass < 3; ++pass) {  // buttons that a tap brings up (a tile's 双击删除) too
        for (const std::string& q : targets_in("RoleCreate", tapped, {"创建角色"})) {
            const eng::UiItem* it = run.ui().find(q);
            if (!it || !it->enabled()) continue;
            tapped.insert(q);
            const std::set<std::string> before = run.titles();
            if (verbose) std::printf("tour: creation: tap %s\n", q.c_str());
            run.tap(*it);
            ASSERT_EQ(run.g().tree.current_scene(), create) << q << " left the creation screen";
            run.expect_fits("after " + q);
            const std::string popup = run.newest(before);
            if (!popup.empty()) {
                tour_popup(q, popup);
                if (HasFatalFailure()) return;
            }
            run.close_new(known, "by " + q);
        }
    }
    EXPECT_GE(tapped.size(), 20u) << "the arrows, ten attributes, - and +, 选择难度, the name and eight tiles";
    // A tile's delete question is closed by its 取消, and the hero stays.
    for (int n = 0; n < 8; ++n) {
        const eng::UiItem* cancel = run.ui().find("RoleCreate/取消");
        if (!cancel) break;
        run.tap(*cancel);
    }
    EXPECT_EQ(create->role_array().size(), heroes) << "a tap of each button deleted a hero";
    EXPECT_TRUE(run.ui().find_all("RoleCreate/双击删除").empty()) << "a delete question still open";
    if (heroes) { EXPECT_NE(run.ui().find("RoleCreate/删除"), nullptr); }
    for (const std::string& w : run.titles()) EXPECT_TRUE(known.count(w)) << "\"" << w << "\" still shows";

    const int create_mode = create->mode();
    // 创建角色 refuses while no name is typed, and says so.
    ASSERT_TRUE(create->name().empty());
    ASSERT_TRUE(run.r->then("create", 5));
    EXPECT_EQ(run.g().tree.current_scene(), create);
    EXPECT_TRUE(run.r->toasted("请输入名称"));
    // Then a name, the points and 创建角色, each by its button.
    ASSERT_TRUE(run.r->then("name=巡游者;spend;create;wait_main", 40)) << "entering play with the new hero";
    ASSERT_NE(run.main(), nullptr);
    // The popups a new hero meets, each answered by its own button: the difficulty chosen last on
    // the overlay is above 普通, so its notice shows too.
    const std::set<std::string> met = run.answer_entry_popups();
    EXPECT_GT(create_mode, 1);
    EXPECT_TRUE(met.count("难度提示")) << "no difficulty notice for mode " << create_mode;
    EXPECT_TRUE(met.count("新手选择")) << "no new or old player question";
    if (st.hours == 0) { EXPECT_TRUE(met.count("提示")) << "no first-run tip on a new device"; }
    EXPECT_EQ(util::str(StoreTestAccess::role(*run.g().role), "role_name"), "巡游者");
    EXPECT_EQ(util::num(StoreTestAccess::role(*run.g().role), "attr_count"), 0);
    EXPECT_EQ(shell::find_save(run.g()).size(), heroes + 1);
    run.expect_fits("in play");
    EXPECT_TRUE(run.moves_on(run.titles())) << "the new hero walks or fights on within 10 s";
}

INSTANTIATE_TEST_SUITE_P(Stages, CreateTour, ::testing::Range(0, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(kStages[i.param].name); });

// The hero panel and the top bar name one maximum of hit points while the hero walks.
class HpTour : public ::testing::TestWithParam<int> {};

TEST_P(HpTour, TheHeroPanelAndTheTopBarAgree) {
    const Stage& st = kStages[GetParam()];
    HeroRun run(st);
    ASSERT_TRUE(run.r->finish(40));
    ASSERT_TRUE(run.r->then("wait_walk;menu=0", 60));
    auto* info = dynamic_cast<RoleInfo*>(run.main()->menu_array()[0]);
    ASSERT_NE(info, nullptr);
    int samples = 0;
    for (int i = 0; i < 60 * 60 && samples < 5; ++i) {
        run.frame();
        if (i % 20 != 0 || run.g().role->walk_status() != Utils::WALK) continue;
        ++samples;
        EXPECT_NE(run.main()->hp_bar().label.find("/ " + info->combat_values()[1]), std::string::npos)
            << "hero panel HP " << info->combat_values()[1] << ", top bar " << run.main()->hp_bar().label;
    }
    EXPECT_GE(samples, 3) << "the hero hardly walked in a minute";
}

INSTANTIATE_TEST_SUITE_P(Stages, HpTour, ::testing::Range(0, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(kStages[i.param].name); });

// Back after two hours away: the time-away popup shows over the entry's others, fits, and closes by
// its own button like them; the hero plays on.
class AwayTour : public ::testing::TestWithParam<int> {};

TEST_P(AwayTour, TheTimeAwayPopupClosesByItsButtonAndTheHeroPlaysOn) {
    const Stage& st = kStages[GetParam()];
    HeroRun run(st, "play", 2 * 3600);
    ASSERT_TRUE(run.r->finish(40)) << "entering play";
    ASSERT_NE(run.main(), nullptr);
    const std::set<std::string> met = run.answer_entry_popups();
    EXPECT_TRUE(met.count("离线收益")) << "no time-away popup after two hours";
    EXPECT_TRUE(run.moves_on(run.titles())) << "the hero walks or fights on within 10 s";
}

INSTANTIATE_TEST_SUITE_P(Stages, AwayTour, ::testing::Range(1, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(kStages[i.param].name); });

// The consent popup of a new device: 阅读协议 leaves it up, 同意 closes it and the title screen's
// buttons take taps.
TEST(ConsentTour, ReadingLeavesItUpAndAgreeingClosesIt) {
    HeroRun run(kStages[0], "");
    const char* kConsent = "用户协议与隐私政策";
    for (int i = 0; i < 600 && !run.ui().find(std::string(kConsent) + "/同意"); ++i) run.frame();
    const eng::UiItem* read = run.ui().find(std::string(kConsent) + "/阅读协议");
    ASSERT_NE(read, nullptr) << "no consent popup on a new device";
    ASSERT_TRUE(read->enabled());
    run.expect_fits("while the consent shows");
    run.tap(*read);
    EXPECT_TRUE(run.titles().count(kConsent)) << "阅读协议 closed the consent";
    ASSERT_NE(dynamic_cast<Login*>(run.g().tree.current_scene()), nullptr);
    const eng::UiItem* agree = run.close_of(kConsent);
    ASSERT_NE(agree, nullptr);
    EXPECT_EQ(agree->label, "同意");
    run.tap(*agree);
    EXPECT_FALSE(run.titles().count(kConsent)) << "the consent still shows after 同意";
    const eng::UiItem* fresh = run.ui().find("Login/新的游戏");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->enabled()) << "新的游戏 takes no tap after 同意";
}

// The login screen's panels at each stage of a hero's device: each opened by its button, every
// enabled button in it tapped once (a tile, which enters the game, aside), closed by its own button.
class LoginTour : public ::testing::TestWithParam<int> {};

TEST_P(LoginTour, EveryPanelOpensByItsButtonAndClosesByItsOwn) {
    const Stage& st = kStages[GetParam()];
    HeroRun run(st, "agree");
    ASSERT_TRUE(run.r->finish(10)) << "the login screen";
    const std::vector<Screen> panels = {{"云存档恢复", "cloud"}, {"选择存档", "press=Login/继续游戏"},
                                        {"备份存档", "backup"}, {"版本检查", "version_check"}};
    auto is_tile = [](const std::string& label) {
        return !label.empty() && std::isdigit(static_cast<unsigned char>(label[0])) && label.find(". ") != std::string::npos;
    };
    for (const Screen& s : panels) {
        SCOPED_TRACE(s.name);
        run.frames(2);
        const std::set<std::string> before = run.titles();
        const size_t toasts = run.g().toast_log.size();
        ASSERT_TRUE(run.r->then(s.open, 10)) << "opening " << s.name << " by its button";
        run.frames(3);
        run.expect_fits(std::string("when ") + s.name + " opened");
        std::set<std::string> opened;
        for (const std::string& t : run.titles())
            if (!before.count(t)) opened.insert(t);
        if (opened.empty()) {
            EXPECT_GT(run.g().toast_log.size(), toasts) << s.name << " opened nothing and said nothing";
            continue;
        }
        std::set<std::string> known = before;
        known.insert(opened.begin(), opened.end());
        std::vector<std::string> targets;
        for (const std::string& w : opened) {
            std::map<std::string, int> seen;
            for (const eng::UiItem& it : run.ui().items()) {
                if (it.window != w) continue;
                const int k = ++seen[it.id];
                if (it.enabled() && !skipped(it.label) && !is_tile(it.label))
                    targets.push_back(w + "/" + it.id + "@" + std::to_string(k));
            }
        }
        for (const std::string& q : targets) {
            const eng::UiItem* it = run.ui().find(q);
            if (!it || !it->enabled()) continue;
            if (std::getenv("TOUR_VERBOSE")) std::printf("tour: %s: tap %s\n", s.name, q.c_str());
            run.tap(*it);
            ASSERT_NE(dynamic_cast<Login*>(run.g().tree.current_scene()), nullptr) << q << " left the login screen";
            run.expect_fits("after " + q);
            run.close_new(known, "by " + q);
        }
        for (const std::string& w : opened) {
            if (!run.titles().count(w)) continue;
            const eng::UiItem* c = run.close_of(w);
            ASSERT_NE(c, nullptr) << "\"" << w << "\" shows no close button";
            run.tap(*c);
            run.frames(3);
            EXPECT_FALSE(run.titles().count(w)) << "\"" << w << "\" still shows after its close";
        }
    }
    // The hero the device held is still there to play.
    if (st.hours > 0) {
        ASSERT_TRUE(run.r->then("continue=1;wait_main", 20)) << "continuing after the tour";
        EXPECT_NE(run.main(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, LoginTour, ::testing::Range(0, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(kStages[i.param].name); });

}  // namespace
