// The login screen's version check, cloud restore and backup export.
#include "OnlineFixture.h"

#include "asset/login/Login.h"
#include "asset/net/LocalBackup.h"
#include "config/Config.h"
#include "database/StoreTestAccess.h"
#include "platform/Files.h"
#include "database/SettingDataBase.h"
#include "platform/sdk/StoragePermission.h"

namespace {

// Three identical lines, a line naming where updates are found, and a blank line. The server's
// announcement follows directly after it.
const std::string kWarning =
    "【版本过低，请更新版本！】\n【版本过低，请更新版本！】\n【版本过低，请更新版本！】\nTAPTAP|好游快爆|QQ群均可更新\n\n";

// The screen is opened by each test and not in SetUp, because the heroes, the settings and the
// phone plugin often have to be in place before it is built.
struct LoginOnline : OnlineFixture {
    Login* login = nullptr;
    void open() {
        consent();
        login = sh->change_to<Login>(false);
        frame();
    }
    // Returns when the waiting notice is gone, whether by a reply or a failure. A failed ASSERT in
    // a helper leaves only the helper; the calling test runs on.
    void check_version() {
        login->press_version_check();
        ASSERT_TRUE(pump_until([&] { return !login->waiting_visible(); }));
    }
};

// ---------------------------------------------------------------- version and announcement

TEST_F(LoginOnline, SameVersionShowsTheAnnouncementAloneWithTheLatestVersionInTheLabel) {
    open();
    // 1.0.0 is also the local version, as the first line of the label shows, so neither toast nor
    // warning is due.
    server.set_version("1.0.0", "新活动开启");
    check_version();
    EXPECT_EQ(login->version_label(), "本地版本：1.0.0\n最新版本：1.0.0");
    EXPECT_TRUE(login->announcement_visible());
    EXPECT_EQ(login->announcement_text(), "新活动开启");
    EXPECT_TRUE(g.toast_log.empty());
    EXPECT_TRUE(login->entry_open());  // the check closes nothing
    login->press_lb();
    EXPECT_FALSE(login->announcement_visible());
}

TEST_F(LoginOnline, AnOtherVersionToastsThreeTimesAndPutsTheWarningFirst) {
    open();
    // The versions only have to differ for the warning. The announcement itself is still shown,
    // below it.
    server.set_version("1.0.1", "请前往更新");
    check_version();
    EXPECT_EQ(g.toast_log, std::vector<std::string>(3, "版本过低，请更新版本！"));
    EXPECT_EQ(login->announcement_text(), kWarning + "请前往更新");
    EXPECT_EQ(login->version_label(), "本地版本：1.0.0\n最新版本：1.0.1");
}

TEST_F(LoginOnline, UnreadableOrMissingRepliesSayTheServerIsBusy) {
    // Each reply breaks one requirement while the rest is in order. The last body would be
    // accepted with a 200, so there the status alone decides.
    const std::vector<std::pair<int, std::string>> replies = {
        {200, "not json"},
        {200, R"({"version":"1.0.0"})"},                                        // no json_data
        {200, R"({"json_data":"1.0.0"})"},                                      // not an object
        {200, R"({"json_data":{"version":100,"announcement":""}})"},            // version not a text
        {200, R"({"json_data":{"version":"1.0.0","announcement":["x"]}})"},    // announcement not a text
        {500, R"({"json_data":{"version":"1.0.0","announcement":""}})"},        // not a 200
    };
    // One screen serves all the replies, hence the toasts are cleared in each round.
    open();
    for (const auto& [status, body] : replies) {
        g.toast_log.clear();
        server.set_version_reply(status, body);
        check_version();
        EXPECT_EQ(g.toast_log, std::vector<std::string>{"服务器繁忙！"}) << body;
        EXPECT_FALSE(login->announcement_visible()) << body;
        // A bad reply adds no second line to the label, not even where the version in it was
        // readable.
        EXPECT_EQ(login->version_label(), "本地版本：1.0.0") << body;
    }
}

TEST_F(LoginOnline, NoServerAtAllSaysTheServerIsBusy) {
    StoreTestAccess::settings(*g.settings)["server_user_port"] = [] {
        net::StandinServer s;
        return s.user_port();
    }();
    open();
    check_version();
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"服务器繁忙！"});
}

TEST_F(LoginOnline, NoServerSetUpSaysSoInsteadOfBusy) {
    StoreTestAccess::settings(*g.settings)["server_host"] = "";
    open();
    // No pumping follows: the refusal is complete when the press returns. This is what sets it
    // apart from a server that is set up but does not answer.
    login->press_version_check();
    EXPECT_FALSE(login->waiting_visible()) << "nothing is asked of a server that is not there";
    EXPECT_EQ(g.toast_log, std::vector<std::string>{Login::kNoServer});
}

TEST_F(LoginOnline, CountdownRunsOutAndALateReplyStillFillsTheBox) {
    open();
    server.set_version("1.0.0", "迟到的公告");
    // The delay is real time, whereas seconds() only advances the game's clock. Thirty game
    // seconds pass well before the 600 ms are over.
    server.set_delay_ms(600);
    login->press_version_check();
    EXPECT_TRUE(login->waiting_visible());
    EXPECT_EQ(login->waiting_text(), "正在请求服务器中...(30秒)");
    // The countdown starts at 30. One second brings it to 29, and the 29 seconds below use up the
    // rest.
    seconds(1);
    EXPECT_EQ(login->waiting_text(), "正在请求服务器中...(29秒)");
    seconds(29);  // virtual time: the reply is still on its way
    EXPECT_FALSE(login->waiting_visible());
    EXPECT_EQ(login->time_out(), 0);
    EXPECT_FALSE(login->announcement_visible());
    // The end of the countdown removes the notice but does not cancel the request, so the reply is
    // still picked up.
    ASSERT_TRUE(pump_until([&] { return login->announcement_visible(); }));
    EXPECT_EQ(login->announcement_text(), "迟到的公告");
}

// ---------------------------------------------------------------- cloud restore

TEST_F(LoginOnline, DesktopRestoreSaysItNeedsThePhoneBuild) {
    open();
    // The panel opens even though nothing can be restored, and gives the reason in its log, where
    // each entry ends with a line break.
    login->press_reback();
    EXPECT_TRUE(login->restore_panel_visible());
    EXPECT_FALSE(login->restore_button_enabled());
    EXPECT_EQ(login->restore_log(), std::string(cloud::kNeedsPhone) + "\n");
    login->press_hf_close();
    EXPECT_FALSE(login->restore_panel_visible());
}

TEST_F(LoginOnline, RestoreWithoutAnAccountAsksForTheLogin) {
    // phone() comes before open(), so the screen is built with the plugin already present.
    phone();
    open();
    login->press_reback();
    EXPECT_EQ(login->restore_log(), "请先登录 TapTap 再恢复云存档\n");
    EXPECT_EQ(fake->count("listCloudArchives"), 0u);
}

// One list reply and what the screen should make of it. The log is compared as a whole: the line
// about fetching the list is replaced, not continued.
struct ListCase {
    const char* name;
    std::string list;          // the list reply
    std::string log;           // the log after it
    std::string download;      // "uuid,file" asked for; empty: none
};

TEST_F(LoginOnline, ListRepliesChooseTheArchiveOrSayWhyNot) {
    // The identifiers come under several spellings: uuid or archive_uuid, and fileId, file_id or
    // archive_file_id. The name may stand in the entry or in its metadata. In the third case the 7
    // is not an object and is skipped, so the first usable entry is u3. An object in place of the
    // array is treated like an empty list, while a chosen archive without a file id gets a message
    // of its own.
    const std::vector<ListCase> cases = {
        {"named archive first", R"([{"name":"other","uuid":"u0","fileId":"f0"},{"name":"save_all_roles","uuid":"u1","fileId":"f1"}])",
         "正在下载 TapTap 云存档...\n", "u1,f1"},
        {"name in metadata", R"([{"uuid":"u0","fileId":"f0"},{"metadata":{"name":"save_all_roles"},"archive_uuid":"u2","file_id":"f2"}])",
         "正在下载 TapTap 云存档...\n", "u2,f2"},
        {"no named archive: the first", R"([7,{"name":"other","uuid":"u3","archive_file_id":"f3"}])",
         "正在下载 TapTap 云存档...\n", "u3,f3"},
        {"not an array", R"({"name":"save_all_roles"})", "当前角色没有可恢复的 TapTap 云存档\n", ""},
        {"empty", "[]", "当前角色没有可恢复的 TapTap 云存档\n", ""},
        {"no file id", R"([{"name":"save_all_roles","uuid":"u4"}])", "云存档元数据不完整，无法恢复\n", ""},
    };
    phone();
    fake->account = shell::json{{"openid", "p1"}};
    open();
    for (const auto& c : cases) {
        // Cleared in each round, so the count of one list request belongs to this press alone.
        fake->calls.clear();
        login->press_reback();
        EXPECT_EQ(login->restore_log(), "正在获取 TapTap 云存档列表...\n") << c.name;
        EXPECT_EQ(fake->count("listCloudArchives"), 1u) << c.name;
        fake->emit("cloudsave_list_success", {c.list});
        frame();
        EXPECT_EQ(login->restore_log(), c.log) << c.name;
        // The restore stays pending only while a download is under way. A list that yields no
        // archive ends it.
        EXPECT_EQ(login->cloud_restore_pending(), !c.download.empty()) << c.name;
        if (!c.download.empty())
            EXPECT_EQ(fake->calls.back(), "downloadCloudArchiveToFile:" + c.download + "," +
                                              fs::absolute(login->cloud_restore_path()).string())
                << c.name;
        else
            EXPECT_EQ(fake->count("downloadCloudArchiveToFile"), 0u) << c.name;
        // Ends the download of this round before the next press. In the rounds without a download
        // it meets an idle screen.
        fake->emit("cloudsave_download_fail", {int64_t{1}, std::string("reset")});
        frame();
    }
}

TEST_F(LoginOnline, DownloadAndListOutcomesReachTheLogOnlyWhilePending) {
    phone();
    fake->account = shell::json{{"openid", "p1"}};
    open();
    // Nothing pending: replies are ignored.
    fake->emit("cloudsave_download_success", {shell::json::object()});
    frame();
    // Enabling the button here would offer a restore although this screen has downloaded nothing.
    EXPECT_FALSE(login->restore_button_enabled());
    EXPECT_EQ(login->restore_log(), "");

    login->press_reback();
    // The number is the plugin's error code. Only the text after it reaches the log.
    fake->emit("cloudsave_list_fail", {int64_t{3}, std::string("网络错误")});
    frame();
    EXPECT_EQ(login->restore_log(), "获取云存档列表失败：网络错误\n");

    login->press_reback();
    fake->emit("cloudsave_list_success", {std::string(R"([{"name":"save_all_roles","uuid":"u","fileId":"f"}])")});
    frame();
    // Fails one step later than before. The log names the step that failed, and the list message
    // from the earlier attempt is gone.
    fake->emit("cloudsave_download_fail", {int64_t{4}, std::string("超时")});
    frame();
    EXPECT_EQ(login->restore_log(), "云存档下载失败：超时\n");
    EXPECT_FALSE(login->restore_button_enabled());

    login->press_reback();
    fake->emit("cloudsave_list_success", {std::string(R"([{"name":"save_all_roles","uuid":"u","fileId":"f"}])")});
    frame();
    // The object is empty, so the screen needs nothing from it: the file lies at the path that was
    // passed along with the download request.
    fake->emit("cloudsave_download_success", {shell::json::object()});
    frame();
    EXPECT_EQ(login->restore_log(), "云存档下载完成，可点击恢复存档\n");
    EXPECT_TRUE(login->restore_button_enabled());
    EXPECT_FALSE(login->cloud_restore_pending());
    // A new press starts over with the button disabled.
    login->press_reback();
    EXPECT_FALSE(login->restore_button_enabled());
}

// The archive is downloaded beside the user data folder, never into the folder it restores.
TEST_F(LoginOnline, TheDownloadedArchiveLiesOutsideTheUserDataFolder) {
    open();
    // weakly_canonical also works for a path that does not exist yet, as here before any download,
    // and it resolves links in the part that does exist. Both paths get the same treatment,
    // otherwise the prefix test would compare unlike spellings.
    const fs::path zip = fs::weakly_canonical(login->cloud_restore_path());
    const fs::path ud = fs::weakly_canonical(dir.path);
    EXPECT_EQ(zip.filename(), "tap_cloud_save.zip");
    // The added slash keeps a sibling whose name merely begins like the folder's from counting as
    // inside.
    EXPECT_NE(zip.string().rfind(ud.string() + "/", 0), 0u);
}

// Brings a test to the point where the restore button can be pressed. The fake plugin only reports
// success, so the archive has to be written to the download path by the fixture.
struct RestoreFixture : LoginOnline {
    void SetUp() override {
        LoginOnline::SetUp();
        phone();
        fake->account = shell::json{{"openid", "p1"}};
    }
    // Brings the screen to a finished download of the archive written from `entries`.
    void downloaded(const std::vector<ZipEntry>& entries) {
        open();
        // Written after open(), because the login screen supplies the path, and before the success
        // signal, which stands for a finished file.
        write_zip(login->cloud_restore_path(), entries);
        login->press_reback();
        fake->emit("cloudsave_list_success", {std::string(R"([{"name":"save_all_roles","uuid":"u","fileId":"f"}])")});
        frame();
        fake->emit("cloudsave_download_success", {shell::json::object()});
        frame();
        // If this fails, only the helper returns, and the test goes on to press a disabled button.
        ASSERT_TRUE(login->restore_button_enabled());
    }
};

TEST_F(RestoreFixture, AllowedEntriesAreWrittenAndUnsafeOnesReported) {
    // A hero saved elsewhere: its role table as the save store writes it.
    write_hero(42, "云端勇者", 3);
    const std::string table = std::string(ConfigClass::VERSION) + "role_table.json";
    // Kept as raw bytes, so the restored file can be compared exactly. The hero's folder is then
    // removed, and the restore has to create it again.
    const std::string role_bytes = read(hero_dir(42) / table);
    ASSERT_FALSE(role_bytes.empty());
    fs::remove_all(hero_dir(42));
    // A link planted in the folder must not carry a write outside it.
    const fs::path outside = dir.path.parent_path() / (dir.path.filename().string() + "_outside");
    fs::create_directories(outside);
    // v1role_77 looks like a hero's folder but leads outside. A check of the entry name alone
    // would pass; the write has to notice the link on disk.
    fs::create_symlink(outside, dir.path / "v1role_77");

    // A hero comes whole: its equipment list with its role record.
    const std::string equ_table = std::string(ConfigClass::VERSION) + "equ_table.json";
    // Encoded by the platform like a stored table, since plain text in the place of an encrypted
    // table is refused.
    const std::string equ_bytes = *g.platform.encode(R"({"equ_array":[],"role_id":42})");
    // The refused names are absolute, start with a backslash or a drive letter, or climb up with
    // "..", once written with backslashes, which separate folders only on some systems. link.json
    // is itself a link, marked by the third field. The harmless readme comes last, so its success
    // shows that earlier refusals do not stop the run.
    downloaded({{"v1role_42/" + table, role_bytes},
                {"v1role_42/" + equ_table, equ_bytes},
                {"/etc/evil.json", "x"},
                {"\\evil.json", "x"},
                {"C:/evil.json", "x"},
                {"../escape.json", "x"},
                {"v1role_42/..\\..\\escape.json", "x"},
                {"v1role_42/link.json", "/etc/passwd", true},
                {"v1role_77/planted.json", "x"},
                {"notes/readme.txt", "hello"}});
    login->press_hf();
    // One line per entry, in archive order, added below the download message. The planted file is
    // reported as skipped and the other refused ones as failed.
    EXPECT_EQ(login->restore_log(),
              "云存档下载完成，可点击恢复存档\n"
              "恢复成功：v1role_42/" + table + "\n"
              "恢复成功：v1role_42/" + equ_table + "\n"
              "恢复失败：/etc/evil.json\n"
              "恢复失败：\\evil.json\n"
              "恢复失败：C:/evil.json\n"
              "恢复失败：../escape.json\n"
              "恢复失败：v1role_42/..\\..\\escape.json\n"
              "恢复失败：v1role_42/link.json\n"
              "已跳过：v1role_77/planted.json\n"
              "恢复成功：notes/readme.txt\n"
              "云存档恢复完成，请重新进入游戏\n");
    EXPECT_EQ(read(hero_dir(42) / table), role_bytes);
    EXPECT_EQ(read(hero_dir(42) / equ_table), equ_bytes);
    EXPECT_EQ(read(dir.path / "notes/readme.txt"), "hello");
    // From the user data folder, "../escape.json" would land in exactly this place.
    EXPECT_FALSE(fs::exists(dir.path.parent_path() / "escape.json"));
    EXPECT_FALSE(fs::exists(outside / "planted.json"));
    // symlink_status looks at the link itself. Plain exists() would follow it and say something
    // about the target instead.
    EXPECT_FALSE(fs::exists(fs::symlink_status(hero_dir(42) / "link.json")));
    // The slots were scanned again.
    ASSERT_EQ(login->roleData().size(), 1u);
    EXPECT_EQ(login->roleData()[0].id, 42);
    // The only hero, at index 0 of the list, fills tile 1.
    EXPECT_TRUE(login->tile(1)->occupied());
    // The button stays enabled: the same archive can be written again.
    EXPECT_TRUE(login->restore_button_enabled());
    // This folder lies beside the temporary one and not in it, so it is removed here by hand.
    fs::remove_all(outside);
}

TEST_F(RestoreFixture, ARestoredSettingsFileIsTheStoreFromThenOn) {
    // Starts from the defaults to get a complete record, and then changes a few values that can be
    // recognised afterwards.
    shell::json restored = SettingDataBase::default_settings();
    restored["policy"] = true;
    restored["bf"] = true;
    restored["tap_cloud_archive_uuid"] = "from-cloud";
    auto bytes = g.platform.encode(util::dump(restored));
    ASSERT_TRUE(bytes);
    // The entry carries the name of the live settings file and lies at the top of the archive, so
    // the restore overwrites that very file.
    downloaded({{g.settings->file().filename().string(), *bytes}});
    login->press_hf();
    // Read from the store in memory, not from disk. Without a reload after the restore, the old
    // record would still answer here.
    EXPECT_EQ(util::str(g.settings->setting_data(), "tap_cloud_archive_uuid"), "from-cloud");
    EXPECT_EQ(g.settings->setting_data()["bf"], true);
}

TEST_F(RestoreFixture, OversizedEntriesAreNotWritten) {
    // One byte over the limit is enough to be refused. The small file after it is still written,
    // and the closing message is the ordinary one, since no hero was affected.
    downloaded({{"big.json", std::string(cloud::kMaxEntryBytes + 1, '\0')}, {"small.json", "{}"}});
    login->press_hf();
    EXPECT_EQ(login->restore_log(),
              "云存档下载完成，可点击恢复存档\n恢复失败：big.json\n恢复成功：small.json\n云存档恢复完成，请重新进入游戏\n");
    EXPECT_FALSE(fs::exists(dir.path / "big.json"));
}

// A save table in the archive is checked like a load before it may replace the stored one: a
// misshapen or foreign table is refused and the hero's own file stays as it was.
TEST_F(RestoreFixture, DamagedTablesInTheArchiveReplaceNothing) {
    // This hero exists locally, so there is something to lose: its bytes are kept and compared
    // after the failed restore.
    write_hero(42, "本地勇者", 7);
    const std::string table = std::string(ConfigClass::VERSION) + "role_table.json";
    const std::string map_table = std::string(ConfigClass::VERSION) + "map_table.json";
    const std::string role_bytes = read(hero_dir(42) / table);
    ASSERT_FALSE(role_bytes.empty());
    auto enc = [&](const std::string& text) { return *g.platform.encode(text); };
    // A genuine record is decoded so that only its id needs changing. The rest stays well formed,
    // and the refusal can be due to the id alone.
    auto other = util::parse(*plat::decode_bytes(role_bytes, g.platform.encrypted_files(), g.platform.crypto));
    ASSERT_TRUE(other);
    (*other)["id"] = 43;  // another hero's record under this hero's folder
    // Four kinds of damage: an array where a record belongs, a record with id 43 in the folder of
    // hero 44, JSON that breaks off, and text that was never encrypted. The readme belongs to no
    // hero and is restored all the same.
    downloaded({{"v1role_42/" + table, enc("[]")},
                {"v1role_44/" + table, enc(util::dump(*other))},
                {"v1role_42/" + map_table, enc("{\"map_id\":")},
                {"v1role_45/" + table, "plain text where an encrypted table belongs"},
                {"notes/readme.txt", "hello"}});
    login->press_hf();
    // The file lines come first, then one line per hero, then the total. It counts heroes and not
    // files: four tables are refused, but two of them belong to hero 42, which leaves 3.
    EXPECT_EQ(login->restore_log(),
              "云存档下载完成，可点击恢复存档\n"
              "恢复失败：v1role_42/" + table + "\n"
              "恢复失败：v1role_44/" + table + "\n"
              "恢复失败：v1role_42/" + map_table + "\n"
              "恢复失败：v1role_45/" + table + "\n"
              "恢复成功：notes/readme.txt\n"
              "角色 v1role_42 未恢复：压缩包中有损坏的存档文件，本地存档未作改动\n"
              "角色 v1role_44 未恢复：压缩包中有损坏的存档文件，本地存档未作改动\n"
              "角色 v1role_45 未恢复：压缩包中有损坏的存档文件，本地存档未作改动\n"
              "云存档恢复未全部完成：3 个角色未恢复，请查看上面的记录\n");
    EXPECT_EQ(read(hero_dir(42) / table), role_bytes);
    // The refused table must not stay behind under its temporary name either.
    EXPECT_FALSE(fs::exists(plat::tmp_path(hero_dir(42) / table)));
    // Heroes unknown to this device do not even get an empty folder, so the scan below finds hero
    // 42 and nobody else.
    EXPECT_FALSE(fs::exists(hero_dir(44)));
    EXPECT_FALSE(fs::exists(hero_dir(45)));
    ASSERT_EQ(login->roleData().size(), 1u);
    EXPECT_EQ(login->roleData()[0].id, 42);
}

TEST_F(RestoreFixture, AFileThatIsNoZipWritesNothing) {
    // An empty archive is enough to enable the button. The file is swapped only after that, since
    // downloaded() writes the path itself.
    downloaded({});
    {
        // The block closes the stream, so the bytes are in the file before the restore reads it.
        std::ofstream out(login->cloud_restore_path(), std::ios::binary | std::ios::trunc);
        // Starts with the two letters of a zip signature but has none of the structure that would
        // follow.
        out << "PK not really";
    }
    login->press_hf();
    EXPECT_EQ(login->restore_log(), "云存档下载完成，可点击恢复存档\n云存档压缩包读取失败\n");
}

// ---------------------------------------------------------------- backup export

TEST_F(LoginOnline, ExportWritesTheBackupAndCopiesItToSharedStorage) {
    write_hero(5, "甲");
    open();
    const fs::path out = dir.path / "shared";
    // Points the copy for shared storage into the test's own folder. The backup itself is written
    // into the user data folder.
    login->bf()->export_dir = out;
    login->press_reback2();
    const std::string archive = read(dir.path / "data.compress");
    ASSERT_FALSE(archive.empty());
    EXPECT_EQ(read(out / "data.compress"), archive);
    // The archive is decoded again, because two equal copies could be equally broken. The one hero
    // gives one entry.
    auto entries = backup::decode(archive);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
}

TEST_F(LoginOnline, ExportOnThePhoneAsksForThePermissionFirst) {
    write_hero(5, "甲");
    open();
    // The test keeps its own pointer to the permission object in order to count the requests.
    auto perm = std::make_shared<plat::FakeStoragePermission>();
    login->bf()->permission = perm;
    login->bf()->export_dir = dir.path / "shared";
    // The first press does no more than ask. The export is not resumed once the answer is there,
    // so the player presses again, and that press does not ask a second time.
    login->press_reback2();
    EXPECT_EQ(perm->requests, 1);
    EXPECT_FALSE(fs::exists(dir.path / "data.compress"));
    login->press_reback2();  // granted now
    EXPECT_EQ(perm->requests, 1);
    EXPECT_TRUE(fs::exists(dir.path / "shared" / "data.compress"));
}

}  // namespace

namespace {
// With std::filesystem the parent of "data/" is "data" itself, because the part after the slash is
// empty. An export folder derived from such a path would end up inside the user data. The path
// therefore has to be normalised before its parent is taken.
TEST(LoginExport, AUserDataFolderGivenWithATrailingSlashExportsBesideItNotIntoIt) {
    TempDir dir;
    const fs::path data = dir.path / "data";
    fs::create_directories(data);
    // Three spellings of one folder. Each gets a game of its own, because the path is handed over
    // when the game is constructed.
    for (const std::string& given : {data.string() + "/", data.string() + "//", data.string() + "/./"}) {
        game::Game g{game::Game::Options{fs::path(given), shell_res_root(), {}}};
        EXPECT_EQ(g.platform.paths.user_data(), data) << given;
        shell::Shell sh(g);
        // Sets the consent directly in the settings, as this test does without the fixture and its
        // helpers.
        StoreTestAccess::settings(*g.settings)["policy"] = true;
        fs::create_directories(data / shell::hero_folder(5));
        shell::save_table(g, "role_table", 5, shell::json{{"id", 5}, {"role_name", "甲"}, {"role_job", 0}, {"role_lv", 1}});
        auto* login = sh.change_to<Login>(false);
        g.tree.step(1.0 / 60);
        login->press_reback2();
        EXPECT_TRUE(fs::exists(dir.path / "aaaaaa" / "data.compress")) << given;
        EXPECT_FALSE(fs::exists(data / "aaaaaa")) << given << ": the next cloud upload would pack it";
        // Removed in each round, otherwise the next spelling could pass on the file left by this
        // one.
        fs::remove_all(dir.path / "aaaaaa");
        // Freeing is only queued here and carried out by the following step, while the shell and
        // the game still exist. Both are destroyed at the end of the round.
        for (auto& c : g.tree.root()->children()) c->queue_free();
        g.tree.step(1.0 / 60);
    }
}
}  // namespace
