// The settings screen of the main scene: switches written through the settings store, the
// messages they send, music, quit and the backdrop.
#include "HeroInfoFixture.h"

#include "asset/main/Groups.h"
#include "asset/main/Setting.h"
#include "asset/net/CloudSave.h"
#include "database/StoreTestAccess.h"

// Drives the settings screen inside a running main scene and checks each press in several places.
// open() seeds the settings record, enters the game and leaves the screen in st. After a press the
// tests read the record in memory, the saved record through file(), and the broadcasts the fixture
// logged in calls and call_args. Broadcasts and their effects on the main scene are checked after
// a frame().
struct SettingTest : HeroInfoFixture {
    Setting* st = nullptr;
    // Enters the game with these keys in the settings record (erased where null).
    void open(const json& keys = json::object()) {
        // The record is changed before enter(), because the screen takes its switch states from it
        // while the scene is built.
        json& rec = StoreTestAccess::settings(*g.settings);
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            // A stored null would still be a key in the record, so erasing is what gives a test a
            // truly absent key.
            if (it->is_null()) rec.erase(it.key());
            else rec[it.key()] = *it;
        }
        // ASSERT macros need a void function, so open() hands the screen over through st instead
        // of returning it.
        ASSERT_NE(enter(), nullptr);
        st = dynamic_cast<Setting*>(m->find_node("Setting", false));
        ASSERT_NE(st, nullptr);
    }
    // Loads the record again from its file, so a comparison with it covers the save and not just
    // the change in memory.
    json file() { return g.settings->LoadData(g.settings->file()); }
    // The arguments of every update_setting delivered to the main scene.
    std::vector<json> messages() {
        std::vector<json> out;
        // calls and call_args run in parallel: entry i of one belongs to entry i of the other, so
        // they must be cleared together.
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == "setting/update_setting") out.push_back(eng::arg_json(call_args[i], 0));
        return out;
    }
};

// A group call needs a member to land on. The bound handler does nothing; the test counts the
// delivery in the fixture's log.
struct Probe : eng::Node {
    Probe() : eng::Node("talent_probe") {
        bind(groups::talent::call_talent, [](const eng::Args&) {});
        add_to_group(groups::talent::group);
    }
};

TEST_F(SettingTest, CreatedHiddenWithItsSwitchesReadFromTheRecord) {
    // goods_off stored, win_off never written, equ_auto from an older record, is_ad stored on.
    open({{"mute", true}, {"speed", false}, {"num_show", true}, {"goods_off", true}, {"win_off", nullptr},
          {"equ_auto", nullptr}, {"auto_off", nullptr}, {"is_ad", true}});
    EXPECT_FALSE(st->visible);
    EXPECT_FALSE(m->settings_visible());
    EXPECT_TRUE(st->on(Setting::kMute));
    EXPECT_FALSE(st->on(Setting::kSpeed));
    EXPECT_TRUE(st->on(Setting::kNumShow));
    EXPECT_TRUE(st->on(Setting::kGoodsOff));
    // An erased key reads as off, the same as a stored false.
    EXPECT_FALSE(st->on(Setting::kWinOff));
    EXPECT_FALSE(st->on(Setting::kEquAuto));
    EXPECT_FALSE(st->on(Setting::kAutoOff));
    EXPECT_FALSE(st->on(Setting::kIsAd));   // never read from the record
    EXPECT_FALSE(st->on(Setting::kBackup));
    EXPECT_EQ(st->backup_text(), "已关闭");
}

TEST_F(SettingTest, TheTalentGroupIsCalledOnceWhenTheMainSceneIsBuilt) {
    // The probe must be in the tree before the main scene is built, or the call would find no
    // probe to reach.
    g.tree.root()->make_child<Probe>();
    consent();
    auto* rc = sh->change_to<RoleCreate>(false);
    frame();
    rc->set_name("乙");
    while (rc->points_left() > 0) rc->press_plus();
    ASSERT_TRUE(rc->press_create());
    calls.clear();
    for (int i = 0; i < 30 && !g.tree.find_node("MainScene"); ++i) frame();
    // Three more frames give a repeated call the chance to show up in the count.
    frame(3);
    EXPECT_EQ(count("talent/call_talent"), 1u);
}

TEST_F(SettingTest, EverySwitchWritesItsKeyAndSavesTheRecordAtOnce) {
    open();
    struct Case {
        Setting::Switch sw;
        const char* key;
        json message;  // null: no broadcast
    };
    const std::vector<Case> cases = {
        {Setting::kMute, "mute", json{{"type", "mute"}, {"is_play", true}}},
        {Setting::kSpeed, "speed", json{{"type", "speed"}, {"speed", true}}},
        {Setting::kNumShow, "num_show", nullptr},
        {Setting::kEquAuto, "equ_auto", nullptr},
        {Setting::kAutoOff, "auto_off", nullptr},
        {Setting::kWinOff, "win_off", nullptr},
        {Setting::kGoodsOff, "goods_off", nullptr},
        {Setting::kIsAd, "is_ad", json{{"type", "ad"}, {"ad", true}}},
        {Setting::kBackup, "bf", nullptr},
    };
    for (const auto& c : cases) {
        for (bool value : {true, false}) {
            calls.clear();
            call_args.clear();
            st->press_switch(c.sw, value);
            EXPECT_EQ(st->on(c.sw), value) << c.key;
            // The default is a null json, which equals neither true nor false, so a key that was
            // never written fails here.
            EXPECT_EQ(g.settings->setting_data().value(c.key, json()), value) << c.key;
            EXPECT_EQ(file()[c.key], value) << c.key;  // saved at once
            frame();
            std::vector<json> want;
            if (!c.message.is_null()) {
                json msg = c.message;
                // Puts the pressed value into the template: for mute and false, is_play becomes
                // false while the string under type stays.
                for (auto it = msg.begin(); it != msg.end(); ++it)
                    if (it->is_boolean()) *it = value;
                want.push_back(msg);
            }
            // For a switch without a message, want is empty, so a stray broadcast fails too.
            EXPECT_EQ(messages(), want) << c.key;
        }
    }
}

TEST_F(SettingTest, SwitchesReachTheMainSceneAndTheBackupSwitchNamesItsState) {
    open();
    st->press_switch(Setting::kIsAd, true);
    // On means the music plays: the switch sends its value as is_play.
    st->press_switch(Setting::kMute, true);
    frame();
    EXPECT_TRUE(m->ad_gift_visible());
    EXPECT_TRUE(m->music_playing());
    st->press_switch(Setting::kMute, false);
    st->press_switch(Setting::kSpeed, false);  // nobody acts on it
    frame();
    EXPECT_FALSE(m->music_playing());
    EXPECT_TRUE(m->ad_gift_visible());
    st->press_backup_panel();
    EXPECT_TRUE(st->backup_panel_visible());
    st->press_switch(Setting::kBackup, true);
    EXPECT_EQ(st->backup_text(), "已开启");
    st->press_switch(Setting::kBackup, false);
    EXPECT_EQ(st->backup_text(), "已关闭");
    st->press_backup_close();
    EXPECT_FALSE(st->backup_panel_visible());
}

TEST_F(SettingTest, MusicButtonStepsThroughTheTrackList) {
    open();
    // The steps below count on starting with a single track.
    ASSERT_EQ(g.settings->bgm_array().size(), 1u);
    st->press_music();  // one track: the same one again
    EXPECT_EQ(g.settings->bgm_index(), 0);
    frame();
    EXPECT_EQ(messages(), (std::vector<json>{json{{"type", "bgm"}}}));
    EXPECT_TRUE(m->music_playing());
    StoreTestAccess::bgm_array(*g.settings).push_back("asset/audio/bgm2.wav");
    st->press_music();
    // With two tracks the index goes from 0 to 1, and the next press wraps it back to 0.
    EXPECT_EQ(g.settings->bgm_index(), 1);
    st->press_music();
    EXPECT_EQ(g.settings->bgm_index(), 0);
}

TEST_F(SettingTest, BackdropHidesAndTheSwitchesKeepTheirPlaces) {
    open();
    m->press_settings();
    EXPECT_TRUE(st->visible);
    st->press_switch(Setting::kWinOff, true);
    st->press_backdrop();
    EXPECT_FALSE(m->settings_visible());
    m->press_settings();
    EXPECT_TRUE(st->on(Setting::kWinOff));
}

TEST_F(SettingTest, QuitWritesTheHeroAndLeavesAtOnce) {
    open();
    role()["gold"] = 4321;
    st->press_quit();
    EXPECT_TRUE(sh->quit_requested);  // at once, no wait
    // Read back without a frame in between, so the write has to happen inside press_quit().
    EXPECT_EQ(util::num(disk_role(), "gold"), 4321);
}

TEST_F(SettingTest, GiftCodesAndCloudSaveAnswerOnTheDesktopBuild) {
    open();
    st->code = "";
    st->press_redeem();
    st->press_cloud_save();
    // Compares the whole log, so one extra toast or a swapped order fails.
    EXPECT_EQ(g.toast_log, (std::vector<std::string>{"请输入兑换码", cloud::kNeedsPhone}));
}
