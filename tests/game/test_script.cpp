// Scripted presses reach the buttons of every screen headless, each doing what the button does.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "ScriptedRun.h"
#include "asset/camp/CampBuild.h"
#include "asset/login/Login.h"
#include "asset/main/GameEnv.h"
#include "asset/main/MainCard.h"
#include "asset/main/OfflineEarnings.h"
#include "asset/main/Popups.h"
#include "asset/map/MapScene.h"
#include "asset/net/Chat.h"
#include "asset/role/RoleCreate.h"
#include "asset/role/RoleInfo.h"
#include "asset/script/bag/BagScene.h"
#include "asset/script/bag/RewardBox.h"
#include "asset/script/equ/Gems.h"
#include "database/BagDataBase.h"
#include "database/Groups.h"
#include "database/MapDataBase.h"
#include "database/RoleDataBase.h"
#include "asset/main/Setting.h"
#include "asset/net/GiftCode.h"
#include "database/SettingDataBase.h"
#include "database/StoreTestAccess.h"
#include "util/Utils.h"
#include "engine/UiInput.h"
#include "util/Json.h"

using json = nlohmann::ordered_json;

namespace {

template <class T>
size_t count_of(eng::Node* n) {
    size_t k = 0;
    if (!n) return 0;
    for (auto& c : n->children()) {
        if (c->is_queued_for_deletion()) continue;
        if (dynamic_cast<T*>(c.get())) ++k;
        k += count_of<T>(c.get());
    }
    return k;
}

json& role(ScriptedRun& r) { return StoreTestAccess::role(*r.g->role); }

}  // namespace

TEST(Script, PopupsOfTheMainSceneOpenAndTheirCloseButtonsCloseThem) {
    TempFolder dir;
    ScriptedRun r(dir.user(), "play;close=tip;new_player");
    ASSERT_TRUE(r.finish());
    ASSERT_NE(r.main(), nullptr);
    MainScene& m = *r.main();
    struct Case {
        const char* open;
        const char* close;
        std::function<bool()> shown;
    };
    auto* bag = dynamic_cast<bag::BagScene*>(m.menu_array()[1]);
    auto* map = dynamic_cast<MapScene*>(m.menu_array()[4]);
    auto* info = dynamic_cast<RoleInfo*>(m.menu_array()[0]);
    ASSERT_TRUE(bag && map && info);
    const Case cases[] = {
        {"chat", "close=chat", [&] { return count_of<Chat>(&m) == 1; }},
        {"help", "close=help", [&] { return count_of<HelpScene>(&m) == 1; }},
        {"settings", "close=settings", [&] { return m.settings_visible(); }},
        {"role_jd;wait=0.5", "close=attr;wait=0.5;close=role;wait=0.5", [&] { return info->visible && info->attr_panel_visible(); }},
        {"bag_tab=equ", "close=bag", [&] { return bag->visible && bag->tab() == bag::BagScene::EQUIPMENT; }},
        {"gems", "close=gems;close=bag", [&] { return count_of<equ::YsEquGems>(&m) == 1; }},
        {"map_detail=1", "close=map_detail;close=map;wait=0.5", [&] { return count_of<MapDialog>(&m) == 1; }},
        {"menu=4;wait=0.5", "close=map;wait=0.5", [&] { return map->visible; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        ASSERT_TRUE(r.then(c.open));
        EXPECT_TRUE(c.shown());
        ASSERT_TRUE(r.then(c.close));
        r.seconds(0.1);
        EXPECT_FALSE(c.shown());
    }
    // Back on the goods tab of the bag.
    ASSERT_TRUE(r.then("bag_tab=goods"));
    EXPECT_EQ(bag->tab(), bag::BagScene::GOODS);
}

TEST(Script, GoodsAreSelectedAndUsedAndTheGoHomeAndOldPlayerButtonsWork) {
    TempFolder dir;
    ScriptedRun r(dir.user(), "play;close=tip");
    ASSERT_TRUE(r.finish());
    // The new/old player choice holds every other button until it is answered.
    ASSERT_TRUE(r.main()->new_role_choose_visible());
    ASSERT_TRUE(r.then("old_player"));
    EXPECT_FALSE(r.main()->new_role_choose_visible());
    EXPECT_GE(util::num(role(r), "role_lv"), 1000);

    // Gold in a bag of goods: the first goods of the catalogue that gives 绿宝石 when used.
    r.g->bag->append_bag(1, 3);
    r.g->broadcast(groups::bag_data::bagDataUpdate);
    r.seconds(0.1);
    ASSERT_TRUE(r.then("goods=1"));
    auto* bag = dynamic_cast<bag::BagScene*>(r.main()->menu_array()[1]);
    EXPECT_EQ(bag->selected(), 0);
    EXPECT_EQ(bag->click_id(), 1);
    const size_t toasts = r.g->toast_log.size();
    ASSERT_TRUE(r.then("use;wait=0.1"));
    EXPECT_NE(r.g->toast_log.size(), toasts) << "using goods says what it did";

    r.g->maps->set_distance(120);
    ASSERT_TRUE(r.then("close=bag;go_home;go_home"));
    EXPECT_TRUE(r.toasted("已返回至起点"));
    EXPECT_LT(util::num(r.g->maps->map_data(), "local_distance"), 120);
}

TEST(Script, ALevelGiftAnEventCardAndABuildingDialog) {
    TempFolder dir;
    ScriptedRun r(dir.user(), "play;close=tip;new_player");
    ASSERT_TRUE(r.finish());
    role(r)["role_lv"] = 200;
    role(r)["dims"] = 5000;
    const std::string gift = util::str(r.main()->lv_gif(), "name");
    ASSERT_FALSE(gift.empty());
    ASSERT_TRUE(r.then("lv_gift"));
    EXPECT_EQ(count_of<bag::CdkBox>(r.main()), 1u);
    EXPECT_EQ(role(r)["lvgif"].back(), gift);
    ASSERT_TRUE(r.then("close=reward"));
    r.seconds(0.1);
    EXPECT_EQ(count_of<bag::CdkBox>(r.main()), 0u);

    // A purse card in slot 1: using it costs 2 stamina and pays 绿宝石.
    std::vector<MainCard*> slots;
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
        for (auto& c : n->children()) {
            if (auto* mc = dynamic_cast<MainCard*>(c.get())) slots.push_back(mc);
            walk(c.get());
        }
    };
    walk(r.main());
    ASSERT_EQ(slots.size(), 4u);
    MainCard* first = slots[0]->index() == 0 ? slots[0] : nullptr;
    for (auto* s : slots)
        if (s->index() == 0) first = s;
    ASSERT_NE(first, nullptr);
    first->cardReload();
    first->set_event(json::parse(R"({"card_name":"遗落的钱袋","card_img":"textrue/card/bag.png","card_type":"货币",
                                     "card_count":[100,100],"card_json":{"name":"绿宝石"},"walk_stop":false})"));
    const double strength = util::num(role(r), "strength"), gold = util::num(role(r), "gold");
    ASSERT_TRUE(r.then("card=1;wait=0.1"));
    EXPECT_FALSE(first->is_card_event());
    EXPECT_EQ(util::num(role(r), "strength"), strength - MainCard::kStaminaCost);
    EXPECT_GT(util::num(role(r), "gold"), gold);

    ASSERT_TRUE(r.then("camp_create;building=主城"));
    EXPECT_EQ(count_of<BuildDialog>(r.main()), 1u);
    ASSERT_TRUE(r.then("close=building;close=camp"));
    r.seconds(0.1);
    EXPECT_EQ(count_of<BuildDialog>(r.main()), 0u);
}

TEST(Script, TheCreationScreensDifficultyButtonAndBoxes) {
    TempFolder dir;
    ScriptedRun r(dir.user(), "agree;new_game;mode_button");
    ASSERT_TRUE(r.finish());
    auto* create = dynamic_cast<RoleCreate*>(r.g->tree.current_scene());
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(create->mode_overlay_visible());
    ASSERT_TRUE(r.then("close=mode"));
    EXPECT_FALSE(create->mode_overlay_visible());
    ASSERT_TRUE(r.then("mode_button;mode=3"));
    EXPECT_EQ(create->mode(), 3);
    EXPECT_FALSE(create->mode_overlay_visible());
}

// A finger that taps "+" again and again at one place spends a point each time, also while the
// value grows past nine: nothing beside the value moves the buttons.
TEST(Script, TheCreationScreensPlusStaysUnderTheFinger) {
    TempFolder dir;
    ScriptedRun r(dir.user(), "agree;new_game;attr=4");  // 智力 of 勇者: 5
    ASSERT_TRUE(r.finish());
    auto* create = dynamic_cast<RoleCreate*>(r.g->tree.current_scene());
    ASSERT_NE(create, nullptr);
    eng::UiInput& ui = r.g->tree.ui_input();
    auto rect_of = [&](const char* what) {
        const eng::UiItem* it = ui.find(what);
        EXPECT_NE(it, nullptr) << what;
        return it ? it->rect : eng::Rect2{};
    };
    const eng::Rect2 plus = rect_of("RoleCreate/ + "), minus = rect_of("RoleCreate/ - ");
    const std::string at = std::to_string(plus.pos.x + plus.size.x / 2) + "," + std::to_string(plus.pos.y + plus.size.y / 2);
    for (int n = 1; n <= RoleCreate::kPoints; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(r.then("tap_at=" + at + ";wait=0.05"));
        EXPECT_EQ(create->points_left(), RoleCreate::kPoints - n);
        const eng::Rect2 now = rect_of("RoleCreate/ + "), now_minus = rect_of("RoleCreate/ - ");
        EXPECT_EQ(now.pos.x, plus.pos.x);
        EXPECT_EQ(now.pos.y, plus.pos.y);
        EXPECT_EQ(now_minus.pos.x, minus.pos.x);
    }
    EXPECT_EQ(create->attr_array()[4], 25);
}

// A tap beside the slot panel, where the title screen's 退出游戏 lies, closes the panel and
// presses nothing under it: the game goes on at the title screen.
TEST(Script, ATapBesideTheSlotPanelClosesItAndPressesNothingUnderIt) {
    TempFolder dir;
    { ScriptedRun first(dir.user(), "play"); ASSERT_TRUE(first.finish()); }
    ScriptedRun r(dir.user(), "agree;press=Login/继续游戏;wait=0.2");
    ASSERT_TRUE(r.finish());
    auto* login = dynamic_cast<Login*>(r.g->tree.current_scene());
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(login->continue_panel_visible());
    const auto quits = r.g->tree.ui_input().find_all("Login/退出游戏");
    ASSERT_EQ(quits.size(), 1u);
    const eng::UiItem* quit = quits.front();
    EXPECT_FALSE(quit->enabled()) << "the title screen's buttons take taps under the panel";
    const eng::Vec2 at = quit->centre();
    ASSERT_TRUE(r.then("tap_at=" + std::to_string(at.x) + "," + std::to_string(at.y) + ";wait=0.3", 5));
    EXPECT_FALSE(r.g->tree.quitting()) << "a tap beside the panel quit the game";
    EXPECT_FALSE(login->continue_panel_visible()) << "a tap beside the panel left it open";
    EXPECT_EQ(r.g->tree.current_scene(), login);
    // The title screen takes taps again.
    ASSERT_TRUE(r.then("press=Login/继续游戏;close=continue", 5));
}

TEST(Script, TheLoginScreensCloudBackupVersionAndDeleteButtons) {
    TempFolder dir;
    { ScriptedRun first(dir.user(), "play"); ASSERT_TRUE(first.finish()); }
    ScriptedRun r(dir.user(), "agree;cloud");
    ASSERT_TRUE(r.finish());
    auto* login = dynamic_cast<Login*>(r.g->tree.current_scene());
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->restore_panel_visible());
    EXPECT_FALSE(login->restore_log().empty());
    ASSERT_TRUE(r.then("cloud_restore;close=cloud"));
    EXPECT_FALSE(login->restore_panel_visible());

    ASSERT_TRUE(r.then("backup"));
    EXPECT_TRUE(fs::exists(login->bf()->archive_path()));
    ASSERT_FALSE(r.g->toast_log.empty());
    EXPECT_EQ(r.g->toast_log.back().rfind("备份完成：", 0), 0u) << r.g->toast_log.back();

    // No game server is set up here: the check says so rather than waiting on one.
    ASSERT_TRUE(r.then("version_check"));
    EXPECT_FALSE(login->waiting_visible());
    EXPECT_EQ(r.g->toast_log.back(), Login::kNoServer);

    // Delete: the delete button, then the confirm button twice within 0.3 s.
    fs::path hero;
    for (auto& e : fs::directory_iterator(dir.user()))
        if (e.path().filename().string().rfind("v1role_", 0) == 0) hero = e.path();
    ASSERT_FALSE(hero.empty());
    ASSERT_TRUE(r.then("delete=1;delete_cancel=1"));
    EXPECT_FALSE(fs::is_empty(hero));
    // Two quick taps on the delete button: the second lands on the cancel that took its place.
    ASSERT_TRUE(r.then("wait=0.1"));
    const eng::UiItem* del_item = r.g->tree.ui_input().find("选择存档/删除");
    ASSERT_NE(del_item, nullptr);
    const eng::Vec2 spot = del_item->centre();
    const std::string at = std::to_string(int(spot.x)) + "," + std::to_string(int(spot.y));
    ASSERT_TRUE(r.then("tap_at=" + at + ";tap_at=" + at + ";tap_at=" + at + ";wait=0.1"));
    EXPECT_FALSE(fs::is_empty(hero));
    const eng::UiItem* cancel = r.g->tree.ui_input().find("选择存档/取消");
    ASSERT_NE(cancel, nullptr) << "the third tap asks again";
    EXPECT_TRUE(cancel->rect.contains(spot)) << "the cancel sits where the delete button was";
    ASSERT_TRUE(r.then("delete_cancel=1"));
    ASSERT_TRUE(r.then("delete=1;delete_confirm=1;delete_confirm=1"));
    EXPECT_TRUE(fs::is_empty(hero));
    ASSERT_TRUE(r.then("close=continue"));
    EXPECT_FALSE(login->continue_panel_visible());
}

// Two taps that change their own button's state as they land: the first-run tip's "我知道了"
// (it closes the tip) and "兑换" with a typed code (it greys while the code is asked about).
TEST(Script, TapsThatChangeTheirOwnButtonLeaveTheGameRunning) {
    TempFolder dir;
    ScriptedRun r(dir.user(), "play;wait=2.5");
    ASSERT_TRUE(r.finish());
    auto tip = [&] {
        auto* t = dynamic_cast<tip_main*>(r.main()->find_node("tip_main"));
        return t && !t->is_queued_for_deletion() ? t : nullptr;
    };
    ASSERT_NE(tip(), nullptr) << "no first-run tip";
    ASSERT_TRUE(r.then("press=提示/我知道了;wait=0.2;new_player", 5));
    EXPECT_EQ(tip(), nullptr);

    const size_t toasts = r.g->toast_log.size();
    ASSERT_TRUE(r.then("settings;press=设置/礼包码;type=GIFT2026;press=设置/兑换", 10));
    auto* st = dynamic_cast<Setting*>(r.main()->find_node("Setting"));
    ASSERT_NE(st, nullptr);
    EXPECT_TRUE(st->visible);
    EXPECT_EQ(st->code, "GIFT2026");
    EXPECT_FALSE(st->redeem_enabled()) << "the press greys the button for a moment";
    EXPECT_EQ(r.g->toast_log.size(), toasts) << "a typed code is asked about, not refused";
    // Greyed, then back: each of its frames draws it with the state it began with.
    ASSERT_TRUE(r.then("wait=1;press=设置/兑换", 5));
    ASSERT_TRUE(r.then("close=settings", 5));
    EXPECT_FALSE(st->visible);
    // The hero walks or fights on within ten seconds.
    bool on = false;
    for (int i = 0; i < 600 && !on; ++i) {
        r.app->frame();
        const int w = r.g->role->walk_status();
        on = w == Utils::WALK || w == Utils::ATK || w == Utils::WAIT_ATK;
    }
    EXPECT_TRUE(on) << "walk status " << r.g->role->walk_status();
}

// The worn weapon's popup: what 充能, 加工 and 对比 open comes below or beside its buttons, none of
// which moves; a tap where 关闭 was closes it and leaves the weapon worn.
TEST(Script, TheEquipmentPopupsButtonsKeepTheirPlacesAsItsPanelsOpen) {
    TempFolder dir;
    ScriptedRun r(dir.user(), "play;close=tip;new_player;menu=0;press=RoleInfo/##slot0");
    ASSERT_TRUE(r.finish());
    r.seconds(0.1);
    eng::UiInput& ui = r.g->tree.ui_input();
    auto rects = [&] {
        std::map<std::string, eng::Rect2> out;
        for (const eng::UiItem& it : ui.items())
            if (it.window == "装备" && !it.clipped) out[it.id] = it.rect;
        return out;
    };
    const auto before = rects();
    ASSERT_TRUE(before.count("关闭##title")) << "no 装备 popup with its close";
    ASSERT_TRUE(before.count("充能"));
    const json worn = role(r)["equ_1"][0];
    ASSERT_FALSE(worn.is_null());
    for (const char* press : {"充能", "加工", "对比"}) {
        SCOPED_TRACE(press);
        ASSERT_TRUE(r.then(std::string("press=装备/") + press + ";wait=0.1", 5));
        const auto now = rects();
        for (const auto& [id, rect] : before) {
            auto it = now.find(id);
            if (it == now.end()) continue;  // a label that changed with the press (对比 -> 关闭对比)
            EXPECT_EQ(it->second.pos.x, rect.pos.x) << id << " moved";
            EXPECT_EQ(it->second.pos.y, rect.pos.y) << id << " moved";
        }
    }
    const eng::Rect2 close = before.at("关闭##title");
    ASSERT_TRUE(r.then("tap_at=" + std::to_string(close.pos.x + close.size.x / 2) + "," +
                       std::to_string(close.pos.y + close.size.y / 2) + ";wait=0.2", 5));
    bool shown = false;
    for (const eng::UiWindow& w : ui.windows()) shown = shown || w.title == "装备";
    EXPECT_FALSE(shown) << "a tap where 关闭 was left the popup open";
    EXPECT_EQ(role(r)["equ_1"][0], worn) << "the weapon came off";
}

// "全部使用" on a stack of boxes: the boxes are gone, and the frame and the text agree: the text names
// the goods of the framed tile, or nothing is framed and nothing named. "使用" then acts on what
// the frame shows.
TEST(Script, UsingAllOfAStackLeavesTheFrameAndTheTextOnTheSameGoods) {
    TempFolder dir;
    ScriptedRun r(dir.user(), "play;close=tip;new_player");
    ASSERT_TRUE(r.finish());
    const int64_t box = 23;  // 黑石宝箱
    r.g->bag->append_bag(box, 3);
    r.g->bag->append_bag(1, 2);
    int tile = 0;
    const json& items = r.g->bag->bag_data()["item_array"];
    for (size_t k = 0; k < items.size(); ++k)
        if (util::whole(items[k][0]) == box) tile = int(k) + 1;
    ASSERT_GT(tile, 0);
    ASSERT_TRUE(r.then("goods=" + std::to_string(tile) + ";use_all;wait=0.3", 10));
    auto* bag = dynamic_cast<bag::BagScene*>(r.main()->menu_array()[1]);
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(r.g->bag->held(box), 0) << "全部使用 left boxes";
    const int framed = bag->selected();
    if (framed >= 0 && framed < int(bag->tiles().size()) && bag->tiles()[size_t(framed)].itemData().is_object())
        EXPECT_EQ(bag->name_text(), util::str(bag->tiles()[size_t(framed)].itemData(), "name"));
    else
        EXPECT_TRUE(bag->name_text().empty()) << "the text names " << bag->name_text() << " with nothing framed";
    EXPECT_NE(bag->name_text(), "黑石宝箱");
}

// "兑换" with a typed code when no service answers: the player is told the exchange failed.
TEST(Script, AGiftCodeNobodyAnswersSaysTheExchangeFailed) {
    TempFolder dir;
    ScriptedRun r(dir.user(), "play;close=tip;new_player");
    ASSERT_TRUE(r.finish());
    auto* st = dynamic_cast<Setting*>(r.main()->find_node("Setting"));
    ASSERT_NE(st, nullptr);
    ASSERT_NE(st->gift_code(), nullptr);
    st->gift_code()->service_url = "https://127.0.0.1:1";  // nothing listens there
    const size_t toasts = r.g->toast_log.size();
    ASSERT_TRUE(r.then("settings;press=设置/礼包码;type=GIFT2026;press=设置/兑换", 10));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (st->gift_code()->request_running() && std::chrono::steady_clock::now() < until) {
        r.app->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    r.app->frame();
    ASSERT_FALSE(st->gift_code()->request_running());
    ASSERT_GT(r.g->toast_log.size(), toasts);
    EXPECT_EQ(std::vector<std::string>(r.g->toast_log.begin() + toasts, r.g->toast_log.end()),
              std::vector<std::string>{"兑换失败，无法连接到服务器！"});
    EXPECT_EQ(r.main()->find_node("CdkBox"), nullptr);
}

// "继续" on a stage-clear box over the goods bag moves the hero on and leaves the bag as it was: the
// tap reaches no tile under the box.
TEST(Script, TheStageClearBoxsContinueSelectsNothingUnderIt) {
    TempFolder dir;
    ScriptedRun r(dir.user(), "play;close=tip;new_player;bag_tab=goods");
    ASSERT_TRUE(r.finish());
    auto* bag = dynamic_cast<bag::BagScene*>(r.main()->menu_array()[1]);
    ASSERT_NE(bag, nullptr);
    const int before = bag->selected();
    BattleColumnNode* col = r.main()->column_node();
    ASSERT_NE(col, nullptr);
    col->battle_env.win_box(util::json{{"exp", 5}}, false);
    eng::UiInput& ui = r.g->tree.ui_input();
    for (int i = 0; i < 12; ++i) {
        ui.want_frames();
        r.app->frame();
    }
    const eng::UiItem* go = ui.find("通关奖励/继续");
    ASSERT_NE(go, nullptr);
    bool tile_under = false;
    for (const eng::UiItem& it : ui.items())
        tile_under = tile_under || (it.window == "背包" && it.id.find("##item") != std::string::npos && it.rect.contains(go->centre()));
    EXPECT_TRUE(tile_under) << "no bag tile under 继续 at " << go->centre().x << "," << go->centre().y;
    ASSERT_TRUE(r.then("press=通关奖励/继续;wait=0.3", 5));
    for (const auto& w : ui.windows()) EXPECT_NE(w.title, "通关奖励") << "the box stays after 继续";
    EXPECT_EQ(bag->selected(), before) << "the tap went through the box to the bag";
    EXPECT_TRUE(bag->visible);
}

// The quit question asked while the offline earnings show lies over them and takes the taps.
TEST(Script, TheQuitQuestionComesOverThePopupOpenWhenAsked) {
    TempFolder dir;
    { ScriptedRun first(dir.user(), "play;close=tip;new_player"); ASSERT_TRUE(first.finish()); }
    ScriptedRun r(dir.user(), "play", 1'800'000'000 + 7200);
    ASSERT_TRUE(r.finish());
    r.seconds(0.2);
    const eng::UiInput& ui = r.g->tree.ui_input();
    auto order = [&](const std::string& title) {
        for (size_t i = 0; i < ui.windows().size(); ++i)
            if (ui.windows()[i].title == title) return int(i);
        return -1;
    };
    ASSERT_TRUE(r.then("press=SideBar/退出游戏;wait=0.1"));
    ASSERT_GE(order("离线收益"), 0) << "no offline earnings to ask over";
    EXPECT_GT(order("退出游戏"), order("离线收益"));
    // Staying: the question goes, the earnings stay.
    ASSERT_TRUE(r.then("press=退出游戏/取消;wait=0.1", 5));
    EXPECT_FALSE(r.main()->quit_asking());
    EXPECT_EQ(order("退出游戏"), -1);
    EXPECT_GE(order("离线收益"), 0);
    // Leaving, asked again over the same popup.
    ASSERT_TRUE(r.then("quit", 5));
    r.seconds(0.5);
    EXPECT_TRUE(r.toasted("正在退出游戏..."));
}

TEST(Script, ShotDrawsTheFrameAsItsStepLeftItWithoutAWindow) {
    TempFolder dir;
    const fs::path login = dir.path / "login.png", main = dir.path / "main.png";
    ScriptedRun r(dir.user(), "agree;shot=" + login.string() + ";play;close=tip;shot=" + main.string());
    ASSERT_TRUE(r.finish());
    EXPECT_TRUE(r.g->tree.screenshot_requests.empty());
    auto picture = [](const fs::path& p) {
        SDL_Surface* s = IMG_Load(p.string().c_str());
        std::pair<int, int> size{0, 0};
        if (s) size = {s->w, s->h};
        if (s) SDL_FreeSurface(s);
        return size;
    };
    EXPECT_EQ(picture(login), std::make_pair(540, 960));
    EXPECT_EQ(picture(main), std::make_pair(540, 960));
    std::ifstream a(login, std::ios::binary), b(main, std::ios::binary);
    const std::string pa((std::istreambuf_iterator<char>(a)), {}), pb((std::istreambuf_iterator<char>(b)), {});
    EXPECT_GT(pa.size(), 2000u);
    EXPECT_NE(pa, pb);  // the login screen, then the main scene
    EXPECT_EQ(r.g->tree.canvas, nullptr);  // drawing leaves the game as it was: no window to draw on
}
