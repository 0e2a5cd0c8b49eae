// The main scene's own behaviours end to end, headless, through the shell the game starts with:
// offline earnings after time away, autosave, the pause, close and focus saves, level gifts, the
// automatic use of event cards, and the offline-time sync against the stand-in server's clock.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "ScriptedRun.h"
#include "asset/main/MainCard.h"
#include "asset/main/OfflineEarnings.h"
#include "asset/main/OfflineSync.h"
#include "asset/net/StandinServer.h"
#include "asset/script/bag/RewardBox.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreTestAccess.h"
#include "util/Json.h"
#include "util/Utils.h"

using json = nlohmann::ordered_json;

namespace {

// Start of the device clock in unix seconds, fixed so that stored times can be checked against
// known numbers.
constexpr int64_t kT = 1'800'000'000;

// Collects matching nodes depth first, a parent before its own descendants, and gives an empty
// list for a null root.
template <class T>
std::vector<T*> all_of(eng::Node* n) {
    std::vector<T*> out;
    if (!n) return out;
    for (auto& c : n->children()) {
        // A node waiting to be deleted is skipped with its whole subtree, so a dialog that was
        // just closed already counts as gone.
        if (c->is_queued_for_deletion()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (T* d : all_of<T>(c.get())) out.push_back(d);
    }
    return out;
}

// Reads one table from the first folder whose name starts with v1role_. Directory order is
// unspecified, so this is only definite while the user folder holds a single hero. No such folder,
// or text that does not parse, gives a null value.
json disk(const fs::path& user, const std::string& table) {
    for (auto& e : fs::directory_iterator(user))
        if (e.path().filename().string().rfind("v1role_", 0) == 0) {
            std::ifstream f(e.path() / ("batev3" + table + ".json"));
            auto j = util::parse(std::string((std::istreambuf_iterator<char>(f)), {}));
            return j ? *j : json(nullptr);
        }
    return nullptr;
}

// A device with one hero that has played ten seconds and left at about `clock` + 10.
void first_run(const fs::path& user, int64_t clock) {
    ScriptedRun r(user, "play;close=tip;new_player;wait=10", clock);
    ASSERT_TRUE(r.finish());
}

// Builds the expected text with the game's own formatter, so the comparisons check the number of
// seconds and not the wording of the time.
std::string away_text(double s) { return "本次离线时长：" + Utils::get_time_string(s); }

// Matches on the card's own index, counted from 0, because the order of nodes in the tree need not
// be the slot order. Null when no card has it.
MainCard* slot(MainScene* m, int index) {
    for (MainCard* c : all_of<MainCard>(m))
        if (c->index() == index) return c;
    return nullptr;
}

const json kPurse = json::parse(R"({"card_name":"遗落的钱袋","card_img":"textrue/card/bag.png","card_type":"货币",
                                   "card_count":[100,100],"card_json":{"name":"绿宝石"},"walk_stop":false})");

}  // namespace

// The runs share one folder and each ends with its block before the next starts, so only the saved
// role_table carries time between them. Later clocks are set relative to the stored time, not to
// kT.
TEST(MainPlay, TimeAwayPaysOfflineEarningsOnceAndAClockSetBackPaysNothing) {
    TempFolder dir;
    first_run(dir.user(), kT);
    const int64_t left = util::whole(disk(dir.user(), "role_table"), OfflineSync::kKey);
    ASSERT_GE(left, kT + 10);
    const double gold0 = util::num(disk(dir.user(), "role_table"), "gold");

    {  // An hour later.
        ScriptedRun r(dir.user(), "play", left + 3600);
        ASSERT_TRUE(r.finish());
        r.seconds(0.2);
        auto dialogs = all_of<LoginGifs>(r.main());
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0]->time_text(), away_text(3600));
        EXPECT_GT(dialogs[0]->gold_granted(), 0);
        // At least, not exactly: the scene has been running for a moment and may have added gold
        // of its own.
        EXPECT_GE(util::num(StoreTestAccess::role(*r.g->role), "gold"), gold0 + dialogs[0]->gold_granted());
        ASSERT_TRUE(r.then("close=offline"));
        r.seconds(0.1);
        EXPECT_TRUE(all_of<LoginGifs>(r.main()).empty());
        r.seconds(40);  // the 30-second sync runs on: no second dialog
        EXPECT_TRUE(all_of<LoginGifs>(r.main()).empty());
    }
    const json after = disk(dir.user(), "role_table");
    const int64_t left2 = util::whole(after, OfflineSync::kKey);
    // This run began 3600 s after the stored time and played for more than 40 s, so the time it
    // leaves behind must have moved on by at least both.
    EXPECT_GE(left2, left + 3600 + 40);

    {  // The device clock set two hours back: nothing paid, the stored time follows the clock.
        ScriptedRun r(dir.user(), "play", left2 - 7200);
        ASSERT_TRUE(r.finish());
        const double gold = util::num(StoreTestAccess::role(*r.g->role), "gold");
        r.seconds(2);
        EXPECT_TRUE(all_of<LoginGifs>(r.main()).empty());
        // The two hours it went back are held: a clock put right later pays only the real stretch away.
        const json& rec = StoreTestAccess::role(*r.g->role);
        EXPECT_LT(util::whole(rec, OfflineSync::kKey), left2);
        // The stored time and the held seconds must add up to the old stored time. If the stored
        // time reads left2 - 7200, the held part has to be 7200.
        EXPECT_EQ(util::whole(rec, OfflineSync::kKey) + util::whole(rec, OfflineSync::kHeldKey), left2);
        EXPECT_GE(util::num(StoreTestAccess::role(*r.g->role), "gold"), gold);
    }
    const json back = disk(dir.user(), "role_table");
    // Read again from disk after the run has closed, since its last save may have changed either
    // value. The sum is the moment up to which time is already accounted for.
    const int64_t held_until = util::whole(back, OfflineSync::kKey) + util::whole(back, OfflineSync::kHeldKey);
    {  // Put right ten minutes later: the ten minutes, not the two hours.
        ScriptedRun r(dir.user(), "play", left2 + 600);
        ASSERT_TRUE(r.finish());
        r.seconds(0.2);
        auto dialogs = all_of<LoginGifs>(r.main());
        ASSERT_EQ(dialogs.size(), 1u);
        // If held_until equals left2 the dialog shows 600 s; if it had moved on by 2 s, 598 s. The
        // next check therefore allows 600 as the upper limit.
        EXPECT_EQ(dialogs[0]->time_text(), away_text(left2 + 600 - held_until));
        EXPECT_LE(left2 + 600 - held_until, 600);
    }
}

TEST(MainPlay, AutosaveWritesTheHeroAtEveryPeriod) {
    TempFolder dir;
    ScriptedRun r(dir.user(), "play;close=tip;new_player");
    // Set before finish() plays the script through, so the short period is in place when the
    // autosaves are timed.
    shell::shell_of(*r.g)->config.autosave_seconds = 7;
    ASSERT_TRUE(r.finish());
    const double t0 = shell::play_state(*r.g)->started_at;
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        while (r.g->tree.time() < t0 + 7 * k - 0.1) r.app->frame();
        // The count is taken about 0.1 s before a period ends and the next 0.2 s step over that
        // end. For k = 2 that is roughly 13.9 s to 14.1 s after the start.
        const uint64_t posts = r.g->sqlite->posts();
        r.seconds(0.2);
        EXPECT_GT(r.g->sqlite->posts(), posts);
        // A post only hands the write over; the file can be compared once the queue is empty.
        r.g->sqlite->wait_idle();
        EXPECT_EQ(util::dump(disk(dir.user(), "role_table")), util::dump(StoreTestAccess::role(*r.g->role)));
    }
}

TEST(MainPlay, PauseCloseAndFocusLossSaveTheHero) {
    struct Case {
        const char* what;
        bool phone;
        std::function<void(game::Game&)> act;
        bool at_once;  // written before the call returns (a forced save)
    };
    const Case cases[] = {
        {"the game paused", false, [](game::Game& g) { shell::playing_scene(g)->on_pause(); }, true},
        {"the window's close button", false, [](game::Game& g) { g.tree.on_quit_request(); }, true},
        {"the window losing the focus", false, [](game::Game& g) { g.tree.on_focus_changed(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        shell::ShellArgs args;
        args.fake_phone = c.phone;
        ScriptedRun r(dir.user(), c.phone ? "agree;taptap_login;play" : "play", kT, {}, args);
        ASSERT_TRUE(r.finish(60));
        ASSERT_NE(r.main(), nullptr);
        r.seconds(1);
        // Earlier writes are drained first, so none of them can land later and be mistaken for the
        // save under test.
        r.g->sqlite->wait_idle();
        // Planted straight into the record in memory. The check after it shows the disk does not
        // have it yet, so finding it there later proves that the action saved.
        StoreTestAccess::role(*r.g->role)["gold"] = 424242;
        EXPECT_NE(util::num(disk(dir.user(), "role_table"), "gold"), 424242);
        c.act(*r.g);
        // Forced saves are read back without waiting, so one that was merely queued could fail
        // here.
        if (!c.at_once) r.g->sqlite->wait_idle();
        const json back = disk(dir.user(), "role_table");
        EXPECT_EQ(util::num(back, "gold"), 424242);
        EXPECT_NEAR(double(util::whole(back, OfflineSync::kKey)), double(r.g->platform.clock.unix_time()), 1);
    }
}

TEST(MainPlay, LevelGiftsAreClaimedInOrderFromTheLevelTheyNeedAndStayClaimed) {
    TempFolder dir;
    {
        ScriptedRun r(dir.user(), "play;close=tip;new_player");
        ASSERT_TRUE(r.finish());
        EXPECT_EQ(util::str(r.main()->lv_gif(), "name"), "10级礼包");
        ASSERT_TRUE(r.then("lv_gift"));
        EXPECT_TRUE(r.toasted("需要10级才可以领取"));
        EXPECT_TRUE(all_of<bag::CdkBox>(r.main()).empty());
        // Level 35 reaches the gifts for 10 and 30 but not the one for 50, so two claims succeed
        // and a third is refused.
        StoreTestAccess::role(*r.g->role)["role_lv"] = 35;
        const double skills = util::num(StoreTestAccess::role(*r.g->role), "skill_num");
        ASSERT_TRUE(r.then("lv_gift;close=reward;lv_gift;close=reward"));
        EXPECT_EQ(util::dump(StoreTestAccess::role(*r.g->role)["lvgif"]), R"(["10级礼包","30级礼包"])");
        EXPECT_GE(util::num(StoreTestAccess::role(*r.g->role), "skill_num"), skills);
        EXPECT_EQ(util::str(r.main()->lv_gif(), "name"), "50级礼包");
        ASSERT_TRUE(r.then("lv_gift"));  // level 35 is not enough for the next
        EXPECT_TRUE(r.toasted("需要50级才可以领取"));
    }
    // The block above has ended its run, so this reads what was left on disk, and the next run has
    // to load the same claims.
    EXPECT_EQ(util::dump(disk(dir.user(), "role_table")["lvgif"]), R"(["10级礼包","30级礼包"])");
    ScriptedRun again(dir.user(), "play");
    ASSERT_TRUE(again.finish());
    EXPECT_EQ(util::str(again.main()->lv_gif(), "name"), "50级礼包");
}

TEST(MainPlay, ChosenCardKindsAreUsedOnTheNextWalkingTickAndOthersWait) {
    TempFolder dir;
    ScriptedRun r(dir.user(), "play;close=tip;new_player");
    StoreTestAccess::settings(*r.g->settings)["sq_array"] = json::array({"type_1"});  // materials and currencies
    ASSERT_TRUE(r.finish());
    MainCard* purse = slot(r.main(), 0);
    MainCard* chest = slot(r.main(), 1);
    ASSERT_TRUE(purse && chest);
    purse->cardReload();
    chest->cardReload();
    // The two cards differ only in name and type, so the chosen kind alone decides which one is
    // used.
    purse->set_event(kPurse);
    json potion = kPurse;
    potion["card_name"] = "体力药水";
    potion["card_type"] = "药水";
    chest->set_event(potion);
    const double gold = util::num(StoreTestAccess::role(*r.g->role), "gold");
    const double strength = util::num(StoreTestAccess::role(*r.g->role), "strength");
    // Used on a walking tick (the slot may be dealt a new card in the same tick).
    auto purse_held = [&] { return purse->is_card_event() && purse->name_text() == "遗落的钱袋"; };
    // Gives up after 600 frames, about ten seconds at 60 frames a second, and stops as soon as the
    // slot no longer shows the purse.
    for (int i = 0; i < 10 * 60 && purse_held(); ++i) r.app->frame();
    EXPECT_FALSE(purse_held());
    EXPECT_GT(util::num(StoreTestAccess::role(*r.g->role), "gold"), gold);
    // At most, because a card dealt into a slot meanwhile may be used too and cost stamina of its
    // own.
    EXPECT_LE(util::num(StoreTestAccess::role(*r.g->role), "strength"), strength - MainCard::kStaminaCost);
    r.seconds(5);
    EXPECT_EQ(chest->name_text(), "体力药水");  // potions were not chosen
}

TEST(MainPlay, TheOfflineSyncMeasuresTimeAwayOnTheStandInServersClock) {
    // Declared before the run, so it is destroyed after it and outlives the game's connections.
    net::StandinServer server;
    constexpr int64_t kNow = 1'700'000'000;  // Tue, 14 Nov 2023 22:13:20 GMT
    server.set_date("Tue, 14 Nov 2023 22:13:20 GMT");
    TempFolder dir;
    // Ten seconds of play from kNow - 3612 end near kNow - 3602, which is within the 2 s allowed
    // around an hour before kNow.
    first_run(dir.user(), kNow - 3600 - 12);
    const int64_t left = util::whole(disk(dir.user(), "role_table"), OfflineSync::kKey);
    ASSERT_NEAR(double(left), double(kNow - 3600), 2);
    // The device clock runs a day ahead; the time source says otherwise.
    ScriptedRun r(dir.user(), "play", kNow + 86400, [&](game::App& app) {
        json& s = StoreTestAccess::settings(*app.game().settings);
        s["server_host"] = "127.0.0.1";
        s["server_api_port"] = server.api_port();
        s["server_user_port"] = server.user_port();
        s["server_chat_port"] = server.chat_port();
        s["time_url"] = "http://127.0.0.1:" + std::to_string(server.api_port()) + "/";
    });
    ASSERT_TRUE(r.finish());
    // The deadline is in real time, because the answers come over real sockets while frame()
    // advances the game's own clock. The short sleeps give the network threads time to work.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (all_of<LoginGifs>(r.main()).empty() && std::chrono::steady_clock::now() < deadline) {
        r.app->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    auto dialogs = all_of<LoginGifs>(r.main());
    ASSERT_EQ(dialogs.size(), 1u);
    // With left at kNow - 3600 the server's clock gives 3600 s, while the device clock would give
    // 90000 s, so the text shows which clock was used.
    EXPECT_EQ(dialogs[0]->time_text(), away_text(double(kNow - left)));
    EXPECT_EQ(util::whole(StoreTestAccess::role(*r.g->role), OfflineSync::kKey), kNow);
    // The user channel connects on its own thread: the dialog can come first.
    while (server.user_connections() == 0 && std::chrono::steady_clock::now() < deadline) {
        r.app->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(server.user_connections(), 1u);  // the user channel announced the hero on the same server
}
