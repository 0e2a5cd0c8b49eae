/*
 * Drives the login screen with a fake phone plugin and a temporary save folder, and checks when
 * the game entry opens, what the player is told and which hero a tile leads to. A table of event
 * scripts feeds one parameterised test, and the single tests after it cover the consent popup, the
 * save slots, deletion and the ways into the next screen. Tests act through the screen's press
 * methods and read results from the toast log, the node tree, the settings and the files on disk.
 * Platform and consent are prepared before Login is opened, and a frame runs before the outcome of
 * a screen change is looked up in the tree.
 */
#include "ShellFixture.h"

#include "asset/login/Loading.h"
#include "asset/login/Login.h"
#include "asset/role/RoleCreate.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"

using shell::json;

namespace {
// One row of the table: the starting situation, the script to play, then the state expected after
// the last step. The toasts and plugin calls are compared as whole lists, so an extra, missing or
// reordered entry fails the row.
struct GateCase {
    const char* name;
    bool phone;
    bool consent;
    std::vector<std::string> steps;  // SDK events and presses, in order
    bool entry_open;
    bool login_enabled;
    std::vector<std::string> toasts;
    std::vector<std::string> plugin_calls;
};

// The recorded call that starts the SDK. It comes first in the expected calls of the phone rows
// that have consent or give it on the way, and is absent from the others.
const std::string kInit = "initSdk:hidle0client0id000,40,0101";

// Step order matters in these rows. "account" only places a remembered account in the fake and
// emits nothing, so before "sdk_init:1" it leads to startupComplianceByCurrentAccount, while after
// it the account is not noticed and that call is missing from the expected list.
std::vector<GateCase> gate_cases() {
    return {
        {"desktop: the entry is open at once and nothing reaches a plugin", false, true, {}, true, false, {}, {}},
        {"desktop: SDK events never come, later compliance cannot close the entry", false, true, {"press_login"},
         true, false, {}, {}},
        {"phone: closed until the SDK reports", true, true, {}, false, false, {}, {kInit}},
        {"phone: init success without a remembered account waits for a press", true, true, {"sdk_init:1"}, false,
         true, {}, {kInit}},
        {"phone: remembered account starts compliance at once, 500 opens", true, true,
         {"account", "sdk_init:1", "compliance:500"}, true, true, {"防沉迷认证成功"},
         {kInit, "startupComplianceByCurrentAccount"}},
        {"phone: init failure shows its message and keeps the button disabled", true, true, {"sdk_init:0:网络错误"},
         false, false, {"TapTap 初始化失败：网络错误"}, {kInit}},
        {"phone: init failure with no message shows nothing", true, true, {"sdk_init:0:"}, false, false, {}, {kInit}},
        {"phone: press, login success, compliance 500", true, true,
         {"sdk_init:1", "press_login", "login_success", "compliance:500"}, true, true,
         {"TapTap 登录成功", "防沉迷认证成功"}, {kInit, "login", "startupComplianceByCurrentAccount"}},
        {"phone: a later code other than 500 closes the entry and logs out", true, true,
         {"sdk_init:1", "press_login", "login_success", "compliance:500", "compliance:1030"}, false, true,
         {"TapTap 登录成功", "防沉迷认证成功"}, {kInit, "login", "startupComplianceByCurrentAccount", "logout"}},
        {"phone: a code other than 500 never opens", true, true, {"sdk_init:1", "account", "compliance:1050"}, false,
         true, {}, {kInit, "logout"}},
        {"phone: login failure with and without a message, then cancel", true, true,
         {"sdk_init:1", "press_login", "login_fail:坏了", "press_login", "login_fail:", "press_login", "login_cancel"},
         false, true, {"坏了", "TapTap 登录失败", "TapTap 登录已取消"}, {kInit, "login", "login", "login"}},
        {"phone: the login press before the SDK reports does nothing", true, true, {"press_login"}, false, false, {},
         {kInit}},
        {"phone: without consent the SDK is not started; agreeing starts it", true, false, {"agree"}, false, false,
         {}, {kInit}},
        {"phone: without consent nothing is asked of the plugin", true, false, {}, false, false, {}, {}},
    };
}
}  // namespace

// Serves both the table test and the plain TEST_F cases below. GetParam() may be called only from
// the TEST_P body, because the TEST_F cases run without a parameter.
struct LoginGate : ShellFixture, ::testing::WithParamInterface<GateCase> {};

TEST_P(LoginGate, EntryFollowsBuildAndSdkEvents) {
    const GateCase& c = GetParam();
    // Both switches are set before the screen exists, so its opening already sees the right
    // platform and consent. Rows with consent false start with the popup open.
    if (c.phone) phone();
    if (c.consent) consent();
    auto* login = sh->change_to<Login>(false);
    frame();
    for (const std::string& s : c.steps) {
        if (s == "account") {
            fake->account = json{{"name", "阿强"}};
        } else if (s.rfind("sdk_init:", 0) == 0) {
            // The prefix "sdk_init:" is 9 characters, so s[9] is the result digit and a message
            // starts at 11. "sdk_init:0:网络错误" gives false and 网络错误. "sdk_init:1" and "sdk_init:0:"
            // are too short to hold a message and give an empty one.
            bool ok = s[9] == '1';
            fake->emit("sdk_init", {ok, s.size() > 11 ? s.substr(11) : std::string()});
        } else if (s == "press_login") {
            login->press_taptap_login();
        } else if (s == "login_success") {
            fake->account = json{{"name", "阿强"}};
            fake->emit("login_success", {fake->account});
        } else if (s.rfind("login_fail:", 0) == 0) {
            // An empty message is sent as an object without the "message" key, which is the case
            // where the screen falls back to its own text, TapTap 登录失败.
            std::string m = s.substr(11);
            fake->emit("login_fail", {m.empty() ? json::object() : json{{"message", m}}});
        } else if (s == "login_cancel") {
            fake->emit("login_cancel");
        } else if (s.rfind("compliance:", 0) == 0) {
            // "compliance:" is 11 characters, so "compliance:1030" emits the code 1030 as a 64-bit
            // integer.
            fake->emit("compliance_event", {int64_t(std::stoll(s.substr(11))), json::object()});
        } else if (s == "agree") {
            login->accept_dialog()->press_agree();
        }
        // A frame after each step lets its effects settle before the next one, as a real sequence
        // of events would.
        frame();
    }
    EXPECT_EQ(login->entry_open(), c.entry_open);
    // The login button and the entry exclude each other on screen. Enabled is a separate state:
    // after code 500 the button is hidden yet still counts as enabled.
    EXPECT_EQ(login->login_button_visible(), !c.entry_open);
    EXPECT_EQ(login->login_button_enabled(), c.login_enabled);
    EXPECT_EQ(g.toast_log, c.toasts);
    // Desktop rows have no fake plugin, so there is no call list to compare. The row itself must
    // then expect no calls, or it would pass without having been checked.
    if (fake)
        EXPECT_EQ(fake->calls, c.plugin_calls);
    else
        EXPECT_TRUE(c.plugin_calls.empty());
}

// Test names may hold only letters, digits and underscores, so the readable row names cannot
// serve. The index counts from 0: case3 is the fourth row.
INSTANTIATE_TEST_SUITE_P(Table, LoginGate, ::testing::ValuesIn(gate_cases()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Here the OS name says phone but no plugin was set up. The same press on a plain desktop build
// shows no toast, as the second row of the table expects.
TEST_F(LoginGate, DesktopLoginPressSaysThePluginIsMissing) {
    consent();
    g.platform.set_os_name("Android");  // a phone build whose plugin failed to load
    auto* login = sh->change_to<Login>(false);
    frame();
    login->press_taptap_login();
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"TapTap 插件未加载"});
}

// Code 1030 on an open login screen logs out, as the table shows. Once the screen has been
// replaced, the same event must cause neither a toast nor a logout, so a listener left connected
// would be caught here.
TEST_F(LoginGate, SignalsOfAClosedLoginScreenReachNoListener) {
    phone();
    consent();
    write_hero(5, "甲");
    auto* login = sh->change_to<Login>(false);
    frame();
    fake->emit("compliance_event", {int64_t(500), json::object()});
    frame();
    login->press_new_game();
    frame(2);
    EXPECT_EQ(g.tree.find_node("Login"), nullptr);
    // The earlier code 500 left its own toast, which would hide whether the late event added one.
    g.toast_log.clear();
    fake->emit("compliance_event", {int64_t(1030), json::object()});
    frame();
    EXPECT_TRUE(g.toast_log.empty());
    EXPECT_EQ(fake->count("logout"), 0u);
}

// ---- consent popup ------------------------------------------------------------------------------

TEST_F(LoginGate, ConsentShowsUntilAgreedAndRefusingQuitsLeavingItAbsent) {
    // consent() is left out on purpose, so the popup is open. Refusing only raises the quit flag
    // in this setup, which lets the same dialog be agreed to afterwards.
    auto* login = sh->change_to<Login>(false);
    frame();
    ASSERT_TRUE(login->accept_dialog()->shown());
    login->accept_dialog()->press_read();
    EXPECT_EQ(sh->opened_urls, std::vector<std::string>{sh->config.terms_url});
    EXPECT_TRUE(login->accept_dialog()->shown());
    login->accept_dialog()->press_refuse();
    EXPECT_TRUE(sh->quit_requested);
    EXPECT_FALSE(shell::settings_record(g).contains("policy"));

    login->accept_dialog()->press_agree();
    EXPECT_FALSE(login->accept_dialog()->shown());
    EXPECT_EQ(g.settings->setting_data().value("policy", json()), true);
    // The next start shows no popup.
    auto* again = sh->change_to<Login>(false);
    frame();
    EXPECT_FALSE(again->accept_dialog()->shown());
}

// ---- save slots ---------------------------------------------------------------------------------

TEST_F(LoginGate, SlotsListHeroFoldersWithARoleTableAndShowTheDamagedOnes) {
    consent();
    write_hero(111, "甲", 2);
    write_hero(222, "乙", 1);
    fs::create_directories(hero_dir(333));  // no role table
    fs::create_directories(hero_dir(444));
    // The file exists but does not parse. That separates this hero from 333, which has no table at
    // all and gets no slot.
    std::ofstream(hero_dir(444) / "batev3role_table.json") << "{broken";
    fs::create_directories(dir.path / "v1role_abc");  // not a whole-number identifier
    fs::create_directories(dir.path / "other");
    std::ofstream(dir.path / "v1role_555") << "a file, not a folder";

    auto* login = sh->change_to<Login>(false);
    frame();
    std::vector<int64_t> ids;
    for (auto& s : login->roleData()) ids.push_back(s.id);
    // Sorted because the folder listing may come in another order than the heroes were written.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int64_t>{111, 222, 444}));
    int occupied = 0;
    RoleSaveItem* damaged = nullptr;
    for (int k = 1; k <= 8; ++k) {
        auto* t = login->tile(k);
        if (k <= 3) {
            EXPECT_TRUE(t->occupied());
            EXPECT_EQ(t->frame_image(), "bd_5");
            // The damaged hero is found by its id, since listing order decides which of the first
            // three tiles it gets.
            if (t->id() == 444) {
                damaged = t;
            } else {
                // The comparison binds before the ?:, so jobs 2 and 5 preview with "run" and other
                // jobs with "idle".
                EXPECT_EQ(t->preview_anim(), t->job() == 2 || t->job() == 5 ? "run" : "idle");
                EXPECT_TRUE(t->damaged().empty());
            }
            ++occupied;
        } else {
            EXPECT_FALSE(t->occupied());
            EXPECT_EQ(t->label(), "空存档位置");
            EXPECT_EQ(t->frame_image(), "bd_1");
            EXPECT_FALSE(t->delete_visible());
        }
    }
    EXPECT_EQ(occupied, 3);
    // The damaged hero shows as damaged, names its file, and cannot be entered.
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(damaged->label(), "存档已损坏（batev3role_table.json）");
    EXPECT_EQ(damaged->preview_anim(), "");
    ASSERT_FALSE(g.toast_log.empty());
    EXPECT_NE(g.toast_log.back().find("batev3role_table.json"), std::string::npos) << g.toast_log.back();
    const json before = shell::current_role(g);
    g.toast_log.clear();
    // The continue panel has to be open, otherwise the tile press would be ignored for that reason
    // and the refusal of a damaged hero would go untested.
    login->press_next_game();
    login->press_tile(damaged->number());
    ASSERT_EQ(g.toast_log.size(), 1u);
    EXPECT_NE(g.toast_log[0].find("batev3role_table.json"), std::string::npos) << g.toast_log[0];
    frame(3);
    EXPECT_EQ(g.tree.find_node("Loading"), nullptr);
    EXPECT_EQ(shell::current_role(g), before);
    // The unreadable folder is left as it was.
    EXPECT_EQ(plat::read_file(hero_dir(444) / "batev3role_table.json").value_or(""), "{broken");
    EXPECT_EQ(hero_folders(), 6u) << "no hero was made in its place";
}

TEST_F(LoginGate, AFolderHoldingOnlyTheBackupCopyGetsATileAndItsMainFileBack) {
    consent();
    write_hero(321, "乙");
    fs::path main_file = *g.sqlite->get_save_file_path("role_table", 321);
    // Leaves the state of a save whose main file is gone while its .bak copy remains. Opening the
    // login screen is enough to bring the main file back.
    fs::rename(main_file, main_file.string() + ".bak");
    ASSERT_FALSE(fs::exists(main_file));
    auto* login = sh->change_to<Login>(false);
    frame();
    ASSERT_EQ(login->roleData().size(), 1u);
    EXPECT_EQ(login->tile(1)->label(), "乙");
    EXPECT_TRUE(fs::exists(main_file));
}

TEST_F(LoginGate, TenHeroesGiveEightTilesInListingOrder) {
    consent();
    for (int i = 1; i <= 10; ++i) write_hero(1000 + i, "h" + std::to_string(i));
    auto* login = sh->change_to<Login>(false);
    frame();
    ASSERT_EQ(login->roleData().size(), 10u);
    // Tiles count from 1 and roleData from 0, so tile 8 shows roleData()[7]. The ninth and tenth
    // hero stay in the list without a tile.
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(login->tile(k)->id(), login->roleData()[k - 1].id);
}

TEST_F(LoginGate, EnteringAHeroSetsTheCurrentRoleAndOpensLoading) {
    consent();
    write_hero(777, "甲");
    auto* login = sh->change_to<Login>(false);
    frame();
    login->press_tile(1);  // the continue panel is not open yet
    frame();
    EXPECT_NE(g.tree.find_node("Login"), nullptr);
    login->press_next_game();
    login->press_tile(2);  // empty tile: nothing
    frame();
    EXPECT_NE(g.tree.find_node("Login"), nullptr);
    login->press_tile(1);
    // The current role is set during the press itself, before the frame that swaps the screens, so
    // Loading finds it in place. Entering a hero uses no fade, unlike a new game.
    EXPECT_EQ(g.settings->role(), 777);
    EXPECT_EQ(sh->fades, 0);
    frame();
    EXPECT_EQ(g.tree.find_node("Login"), nullptr);
    EXPECT_NE(g.tree.find_node("Loading"), nullptr);
}

TEST_F(LoginGate, DeletedHeroCannotBeEnteredFromItsEmptiedTile) {
    consent();
    write_hero(777, "甲");
    auto* login = sh->change_to<Login>(false);
    frame();
    login->press_next_game();
    auto* t = login->tile(1);
    t->press_delete();
    EXPECT_TRUE(t->confirm_visible());
    // Deletion takes two confirm presses close together. This one counts 1, the wait of 0.4
    // seconds drops it back to 0, the next counts 1 again, and the press five frames later makes 2
    // and deletes.
    t->press_confirm();
    seconds(0.4);  // too slow: the count went back to 0
    t->press_confirm();
    EXPECT_TRUE(t->occupied());
    frame(5);
    t->press_confirm();
    EXPECT_FALSE(t->occupied());
    EXPECT_TRUE(login->roleData().empty());
    EXPECT_TRUE(fs::exists(hero_dir(777)));
    // Deleting empties the hero's folder but leaves the folder itself.
    EXPECT_TRUE(fs::is_empty(hero_dir(777)));
    login->press_tile(1);
    frame();
    EXPECT_NE(g.tree.find_node("Login"), nullptr);
    // The emptied folder gives no slot on the next scan.
    login->find_save();
    EXPECT_TRUE(login->roleData().empty());
}

TEST_F(LoginGate, NewGameOpensCreationWithTheFade) {
    consent();
    auto* login = sh->change_to<Login>(false);
    frame();
    login->press_new_game();
    // The fade is counted at the press, while the creation screen is in the tree one frame later.
    EXPECT_EQ(sh->fades, 1);
    frame();
    EXPECT_NE(g.tree.find_node("RoleCreate"), nullptr);
}
