/*
 * Checks the settings store through whole game starts: a test prepares an empty user folder, may
 * write a settings file into it, builds a game, and then compares the record in memory with the
 * bytes on disk. Where a test edits the record it goes through StoreTestAccess, and the change
 * reaches the file with save(). Several tests start a second game on the same folder, since a
 * repair counts only if the next start reads the result without a message. Text in the toasts is
 * matched by fragments, so the wording around them may change.
 */
#include <gtest/gtest.h>

#include "Support.h"
#include "config/Config.h"
#include "database/StoreTestAccess.h"

using namespace testsupport;

namespace {
// The backup path is derived from this one, and the copies named .damaged1 lie beside it in the
// same folder.
fs::path settings_file(const fs::path& dir) { return dir / "batev3Config.json"; }
}

TEST(Settings, FirstStartWritesTheNineteenDefaults) {
    auto dir = fresh_dir("set_first");
    auto g = make_game(dir);
    // default_settings() is both the expectation and the source of the file, so comparing against
    // it would not notice a lost key; the count and the literal key list below pin it
    // independently.
    const json expect = SettingDataBase::default_settings();
    ASSERT_EQ(expect.size(), 19u);
    // The order is not alphabetical ("speed" comes before "gifs"), so this holds only while the
    // json type keeps insertion order. The spelling of each key is part of the file format.
    const std::vector<std::string> order = {"mute", "speed", "gifs", "is_frist", "mode", "mode_lock", "tip",
                                            "is_ad", "num_show", "is_anit", "boss_check", "equ_auto", "auto_off",
                                            "auto_trans", "tap_cloud_archive_uuid", "tap_cloud_archive_file_id",
                                            "tap_cloud_archive_name", "goods_off", "mg"};
    std::vector<std::string> keys;
    for (auto it = g->settings->setting_data().begin(); it != g->settings->setting_data().end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, order);
    EXPECT_EQ(g->settings->setting_data(), expect);
    EXPECT_EQ(g->settings->setting_data()["mute"], false);
    EXPECT_EQ(json::parse(read_raw(settings_file(dir))), expect);
    // Compact output: not even a newline at the end.
    EXPECT_EQ(read_raw(settings_file(dir)).find('\n'), std::string::npos) << "one line";
    // Run-time fields.
    EXPECT_EQ(g->settings->role(), "role1");
    EXPECT_EQ(g->settings->bgm_index(), 0);
    EXPECT_EQ(g->settings->bgm_array().size(), 1u);
    EXPECT_EQ(g->settings->fb_kill(), -50);
    EXPECT_FALSE(g->settings->auto_fight());
    EXPECT_FALSE(g->settings->sy_auto());
    EXPECT_EQ(g->settings->sys_time(), 0);
}

TEST(Settings, OldFileGainsNewKeysAndKeepsTheRest) {
    auto dir = fresh_dir("set_old");
    // Four of the nineteen defaults are present (mute, speed, tip, equ_auto), plus two keys that
    // are no defaults (policy, hp_array).
    const std::string old = R"({"mute":true,"speed":false,"tip":true,"policy":true,"hp_array":["普通"],"equ_auto":true})";
    write_raw(settings_file(dir), old);
    auto g = make_game(dir);
    const json& s = g->settings->setting_data();
    EXPECT_EQ(s["mute"], true);
    EXPECT_EQ(s["speed"], false);
    EXPECT_EQ(s["policy"], true);
    EXPECT_EQ(s["hp_array"], json::parse(R"(["普通"])"));
    std::vector<std::string> added;
    for (auto it = s.begin(); it != s.end(); ++it) added.push_back(it.key());
    // The six stored keys keep their places and seven are appended. The other eight defaults,
    // among them "gifs", "mode" and "boss_check", stay absent: loading an old file does not fill
    // in the whole default set.
    const std::vector<std::string> expect = {"mute", "speed", "tip", "policy", "hp_array", "equ_auto", "num_show",
                                             "auto_off", "tap_cloud_archive_uuid", "tap_cloud_archive_file_id",
                                             "tap_cloud_archive_name", "goods_off", "mg"};
    EXPECT_EQ(added, expect);
    EXPECT_EQ(s["num_show"], true);
    EXPECT_EQ(s["mg"], false);
    // Adding keys is no repair, so the start leaves the file byte for byte as it was.
    EXPECT_EQ(read_raw(settings_file(dir)), old) << "the added keys reach the file with the next save";
    StoreTestAccess::settings(*g->settings)["win_off"] = true;
    ASSERT_TRUE(g->settings->save());
    EXPECT_EQ(json::parse(read_raw(settings_file(dir))), g->settings->setting_data());
    // The backup holds what the file contained before the save, here the text without the added
    // keys.
    EXPECT_EQ(read_raw(plat::bak_path(settings_file(dir))), old) << "written atomically";
}

TEST(Settings, UnreadableFilesGiveDefaultsAndTheOldFileIsKeptAside) {
    struct Case {
        const char* what;
        std::string content;
    };
    // The last two parse as valid JSON, so a successful parse is not enough: the top level has to
    // be an object.
    for (const Case& c : {Case{"malformed", "{\"mute\":tr"}, Case{"empty", ""}, Case{"not a dictionary", "[1,2]"},
                          Case{"json null", "null"}}) {
        // The folder name is reused in each round, and the copy is expected as .damaged1 each
        // time, so the folder has to start out empty.
        auto dir = fresh_dir("set_bad");
        write_raw(settings_file(dir), c.content);
        auto g = make_game(dir);
        EXPECT_EQ(g->settings->setting_data(), SettingDataBase::default_settings()) << c.what;
        EXPECT_EQ(json::parse(read_raw(settings_file(dir))), SettingDataBase::default_settings()) << c.what;
        EXPECT_EQ(read_raw(dir / "batev3Config.json.damaged1"), c.content) << c.what;
        // The defaults replace the bad file without the usual step of turning the previous content
        // into the backup, which could otherwise push out a good one.
        EXPECT_FALSE(fs::exists(plat::bak_path(settings_file(dir)))) << "a damaged file never becomes the backup";
        // ASSERT, because the next lines index the first toast.
        ASSERT_EQ(g->toast_log.size(), 1u) << c.what;
        EXPECT_NE(g->toast_log[0].find("batev3Config.json"), std::string::npos) << g->toast_log[0];
        EXPECT_NE(g->toast_log[0].find("默认设置"), std::string::npos) << g->toast_log[0];
        // Told once: the next start finds a good file.
        auto again = make_game(dir);
        EXPECT_TRUE(again->toast_log.empty()) << c.what;
    }
}

TEST(Settings, DamagedFileWithAGoodBackupComesBackFromIt) {
    auto dir = fresh_dir("set_bak");
    write_raw(settings_file(dir), "{\"mute\":tr");
    // Both values differ from the defaults, which are false, so finding true proves that the
    // backup was read.
    write_raw(plat::bak_path(settings_file(dir)), R"({"mute":true,"tip":true})");
    auto g = make_game(dir);
    EXPECT_EQ(g->settings->setting_data()["mute"], true);
    EXPECT_EQ(g->settings->setting_data()["tip"], true);
    EXPECT_EQ(read_raw(dir / "batev3Config.json.damaged1"), "{\"mute\":tr");
    ASSERT_EQ(g->toast_log.size(), 1u);
    EXPECT_NE(g->toast_log[0].find("备份"), std::string::npos) << g->toast_log[0];
    ASSERT_TRUE(g->settings->save());
    // The first save after a recovery must not put the broken text where the good backup was.
    EXPECT_EQ(read_raw(plat::bak_path(settings_file(dir))), R"({"mute":true,"tip":true})");
}

// Checks repair key by key: a value of the wrong type falls back to its default, or disappears if
// the key has none, while its neighbours survive.
TEST(Settings, AValueOfTheWrongKindCostsOnlyItsKey) {
    auto dir = fresh_dir("set_types");
    write_raw(settings_file(dir),
              R"({"mute":1,"tip":"yes","mg":1,"speed":false,"mode":"2","policy":1,"hp_array":"普通","auto_array":["x"],"boss_check":true})");
    auto g = make_game(dir);
    const json& s = g->settings->setting_data();
    EXPECT_EQ(s["mute"], false);
    EXPECT_EQ(s["tip"], false);
    EXPECT_EQ(s["mg"], false);
    // The text "2" is converted instead of reset, yet "mode" is still among the keys the toast
    // names below.
    EXPECT_EQ(s["mode"], 2) << "numeric text reads as its number";
    EXPECT_FALSE(s.contains("policy")) << "a key added on first use goes back to absent";
    EXPECT_FALSE(s.contains("hp_array"));
    // The rest is kept.
    EXPECT_EQ(s["speed"], false);
    EXPECT_EQ(s["boss_check"], true);
    EXPECT_EQ(s["auto_array"], json::parse(R"(["x"])"));
    // Told once, naming the keys; the file as it was is kept aside and the repaired record written.
    ASSERT_EQ(g->toast_log.size(), 1u);
    for (const char* k : {"mute", "tip", "mg", "mode", "policy", "hp_array"})
        EXPECT_NE(g->toast_log[0].find(k), std::string::npos) << k << ": " << g->toast_log[0];
    EXPECT_EQ(g->toast_log[0].find("speed"), std::string::npos) << g->toast_log[0];
    // Unlike merely added keys, a repair is written during the start itself, without a call to
    // save().
    EXPECT_EQ(json::parse(read_raw(settings_file(dir))), s);
    EXPECT_TRUE(fs::exists(dir / "batev3Config.json.damaged1"));
    auto again = make_game(dir);
    EXPECT_TRUE(again->toast_log.empty());
    EXPECT_EQ(again->settings->setting_data(), s);
}

TEST(Settings, PhoneBuildEncryptsAndRefusesAPlainFile) {
    auto dir = fresh_dir("set_phone");
    write_raw(settings_file(dir), R"({"mute":true})");
    {
        // The block ends the first game before the second start reads the file.
        auto g = make_game(dir, "Android");
        EXPECT_EQ(g->settings->setting_data()["mute"], false) << "a plain file is unreadable on the phone build";
        const std::string raw = read_raw(settings_file(dir));
        EXPECT_TRUE(plat::Crypto::has_magic(raw));
        // The key name would be readable in a file that only had the magic put in front of plain
        // text.
        EXPECT_EQ(raw.find("mute"), std::string::npos);
        StoreTestAccess::settings(*g->settings)["mute"] = true;
        g->settings->save();
    }
    auto again = make_game(dir, "Android");
    // The default is false, so true shows that the saved record was decrypted and read back.
    EXPECT_EQ(again->settings->setting_data()["mute"], true);
}

TEST(Settings, LevelGiftTableInFileOrder) {
    auto res = fresh_dir("set_res");
    write_raw(res / "LvGifsDataBase.json",
              R"([{"name":"10级礼包","img":"a.png","lv":10,"goods":{"gold":100}},{"name":"20级礼包","img":"b.png","lv":20,"goods":{}}])");
    game::Game::Options o;
    o.user_data = fresh_dir("set_ud");
    o.res_root = res;
    game::Game g(o);
    ASSERT_EQ(g.settings->all_lv_gif().size(), 2u);
    EXPECT_EQ(g.settings->all_lv_gif()[0]["name"], "10级礼包");
    EXPECT_EQ(g.settings->all_lv_gif()[1]["lv"], 20);

    // The second game gets its own user folder and a resource root without the table. The result
    // must be an empty array, not null, so callers can loop over it without a check.
    game::Game::Options none = o;
    none.res_root = fresh_dir("set_res_empty");
    none.user_data = fresh_dir("set_ud2");
    game::Game g2(none);
    EXPECT_EQ(g2.settings->all_lv_gif(), json::array());
}

TEST(Settings, AddMgAndThePasswordStaysOutOfFiles) {
    auto dir = fresh_dir("set_mg");
    auto g = make_game(dir);
    // No save() follows: add_mg() itself has to bring the flag to both the record and the file.
    g->sqlite->add_mg();
    EXPECT_EQ(g->settings->setting_data()["mg"], true);
    EXPECT_EQ(json::parse(read_raw(settings_file(dir)))["mg"], true);
    EXPECT_EQ(g->settings->key(), ConfigClass::data_key());
    EXPECT_FALSE(g->settings->key().empty());
    EXPECT_EQ(read_raw(settings_file(dir)).find(g->settings->key()), std::string::npos);
    for (const auto& t : g->toast_log) EXPECT_EQ(t.find(g->settings->key()), std::string::npos);
    // The key encrypts; another key cannot read what it wrote.
    g->platform.set_os_name("Android");
    auto blob = g->platform.encode("{}");
    // Setting the key on the store also changes what the platform's crypto uses, so the blob made
    // under the former key no longer decrypts.
    g->settings->set_key("other-key-1");
    EXPECT_FALSE(g->platform.crypto.decrypt(*blob).has_value());
}
