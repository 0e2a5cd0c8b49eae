// The settings screen's cloud upload of the whole user data folder.
#include "OnlineFixture.h"

#include "database/SettingDataBase.h"
#include "database/StoreTestAccess.h"

namespace {

// The upload control sits directly under the tree root, and the tests play the plugin's part:
// press, emit a reply through fake, step a frame, then read the toasts, the recorded plugin calls
// and the settings.
struct UploadTest : OnlineFixture {
    CloudUpload* up = nullptr;
    void SetUp() override {
        OnlineFixture::SetUp();
        up = g.tree.root()->make_child<CloudUpload>(g);
    }
    // Meets both conditions of an upload, the plugin and an account. With phone() alone a press
    // stops at the login toast.
    void logged_in() {
        phone();
        fake->account = shell::json{{"openid", "p1"}};
    }
    // Absolute paths, because the recorded plugin call is searched for these exact strings.
    std::string zip() const { return fs::absolute(cloud::zip_path(const_cast<game::Game&>(g))).string(); }
    std::string source() const { return fs::absolute(dir.path).string(); }
};

TEST_F(UploadTest, RefusesWithoutThePluginOrAnAccount) {
    up->press_cloud_save();
    // The desktop build has no platform account: the player is told what the upload needs, not
    // the state of a plugin.
    EXPECT_EQ(g.toast_log, std::vector<std::string>{cloud::kNeedsPhone});
    phone();
    up->press_cloud_save();
    EXPECT_EQ(g.toast_log.back(), "请先登录 TapTap 再上传云存档");
    EXPECT_FALSE(up->pending());
    // The refusal comes before the plugin is asked for anything, so no list reply can arrive later
    // and start an upload.
    EXPECT_EQ(fake->count("listCloudArchives"), 0u);
}

TEST_F(UploadTest, AFirstUploadCreatesTheArchiveFromTheFolderWithItsRolesInTheExtra) {
    logged_in();
    write_hero(11, "甲", 2);
    write_hero(12, "乙", 5);
    fs::create_directories(dir.path / "V1ROLE_13");  // capitals: not a hero of the extra
    up->press_cloud_save();
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"正在检查云存档..."});
    EXPECT_TRUE(up->pending());
    // The list arrives as JSON text inside a string, not as a JSON value. An empty list together
    // with no stored identifier leads to a create, not an update.
    fake->emit("cloudsave_list_success", {std::string("[]")});
    frame();
    EXPECT_EQ(g.toast_log.back(), "正在上传 TapTap 云存档...");
    ASSERT_EQ(fake->count("createCloudArchiveFromDirectory"), 1u);
    // A recorded call reads "method:arg,arg,...". Comparing rfind(prefix, 0) with 0 is a
    // starts-with test.
    const std::string call = fake->calls.back();
    EXPECT_EQ(call.rfind("createCloudArchiveFromDirectory:save_all_roles,all roles backup,", 0), 0u);
    EXPECT_NE(call.find(",0," + source() + "," + zip() + ","), std::string::npos);
    // The zip is built outside the folder it packs.
    EXPECT_NE(zip().rfind(source() + "/", 0), 0u);
    // The extra: every loadable hero in listing order.
    const auto start = call.find("{\"role_count\"");
    // The extra contains commas itself, so it is cut out between its first key and the ",0," in
    // front of the source path. This relies on role_count being written first; another key order
    // would make the search miss the start.
    const auto extra = util::parse(call.substr(start, call.find(",0," + source()) - start));
    ASSERT_TRUE(extra);
    EXPECT_EQ((*extra)["role_count"], 2);
    EXPECT_EQ((*extra)["version"], "batev3");
    // A set, so the check does not depend on the order in which the folder lists the heroes.
    std::set<std::string> names;
    for (const auto& r : (*extra)["roles"]) {
        names.insert(r["role_name"].get<std::string>());
        EXPECT_EQ(r["role_lv"], 1);
    }
    EXPECT_EQ(names, (std::set<std::string>{"甲", "乙"}));

    // Unlike the list, the upload result is a JSON object. Its uuid, file_id and name end up under
    // the three tap_cloud_archive_ settings checked below.
    fake->emit("cloudsave_upload_success",
               {shell::json{{"uuid", "arch-1"}, {"file_id", "file-1"}, {"name", "save_all_roles"}}});
    frame();
    EXPECT_EQ(g.toast_log.back(), "TapTap 云存档上传成功");
    EXPECT_FALSE(up->pending());
    const auto& st = g.settings->setting_data();
    EXPECT_EQ(st["tap_cloud_archive_uuid"], "arch-1");
    EXPECT_EQ(st["tap_cloud_archive_file_id"], "file-1");
    EXPECT_EQ(st["tap_cloud_archive_name"], "save_all_roles");
    EXPECT_EQ(g.settings->LoadData(g.settings->file())["tap_cloud_archive_uuid"], "arch-1");  // saved
}

TEST_F(UploadTest, AnArchiveOfTheListOrAStoredIdentifierMakesItAnUpdate) {
    logged_in();
    up->press_cloud_save();
    // The first entry is passed over because its name differs, although it has a uuid. The match
    // spells its keys archive_uuid and archive_file_id, so those spellings must be understood as
    // well.
    fake->emit("cloudsave_list_success",
               {std::string(R"([{"name":"other","uuid":"x"},{"name":"save_all_roles","archive_uuid":"a-7","archive_file_id":"f-7"}])")});
    frame();
    ASSERT_EQ(fake->count("updateCloudArchiveFromDirectory"), 1u);
    EXPECT_EQ(fake->calls.back().rfind("updateCloudArchiveFromDirectory:a-7,save_all_roles,", 0), 0u);
    EXPECT_EQ(g.settings->setting_data()["tap_cloud_archive_file_id"], "f-7");
    // A failed upload keeps the description taken from the list.
    fake->emit("cloudsave_upload_fail", {int64_t{9}, std::string("空间不足")});
    frame();
    EXPECT_EQ(g.toast_log.back(), "TapTap 云存档上传失败：空间不足");
    EXPECT_EQ(g.settings->setting_data()["tap_cloud_archive_uuid"], "a-7");

    // Stored identifier: an update even when the list has no such archive.
    StoreTestAccess::settings(*g.settings)["tap_cloud_archive_uuid"] = "kept";
    // "kept" has replaced the a-7 of the first half, and the list is now empty, so the identifier
    // in the call can only come from the settings.
    up->press_cloud_save();
    fake->emit("cloudsave_list_success", {std::string("[]")});
    frame();
    EXPECT_EQ(fake->calls.back().rfind("updateCloudArchiveFromDirectory:kept,", 0), 0u);
}

TEST_F(UploadTest, ListFailuresEndTheUploadAndListsWhileIdleAreIgnored) {
    logged_in();
    // Nothing was pressed yet. Were this reply acted on, its empty list would start a create, as
    // in a first upload.
    fake->emit("cloudsave_list_success", {std::string("[]")});
    frame();
    EXPECT_EQ(fake->count("createCloudArchiveFromDirectory"), 0u);
    up->press_cloud_save();
    fake->emit("cloudsave_list_fail", {int64_t{2}, std::string("未授权")});
    frame();
    EXPECT_EQ(g.toast_log.back(), "获取云存档列表失败：未授权");
    EXPECT_FALSE(up->pending());
}

TEST_F(UploadTest, AMissingUserDataFolderIsReported) {
    logged_in();
    // The toast is read straight after the press, without a frame or a plugin reply, so the folder
    // is checked within the press itself.
    fs::remove_all(dir.path);
    up->press_cloud_save();
    EXPECT_EQ(g.toast_log.back(), "本地存档目录不存在");
    // The folder exists again before the fixture is torn down.
    fs::create_directories(dir.path);
}

}  // namespace
