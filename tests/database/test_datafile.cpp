/*
 * Converts small folders of JSON between plain and encrypted form and checks which files are
 * written, which are refused and which are passed over. The long test is a chain: the encrypted
 * folder is read by a game set up as Android, then encrypted again, then decrypted, and the
 * decrypted folder feeds the last refusal. Its steps therefore depend on their order. The short
 * test covers folders and keys that stop a conversion as a whole.
 */
#include <gtest/gtest.h>

#include "Support.h"
#include "config/Config.h"
#include "platform/DataFileTool.h"
#include "util/Utils.h"

using namespace testsupport;

namespace {
plat::Crypto game_key() {
    plat::Crypto c;
    c.set_password(ConfigClass::data_key());
    return c;
}
}  // namespace

TEST(DataFileTool, EncryptThenDecryptRoundTripIntoOutputFolders) {
    // The test does not create "out" itself, so the conversion has to. Its parent serves as the
    // game's resource root further down.
    auto src = fresh_dir("df_src"), enc = fresh_dir("df_enc") / "out", dec = fresh_dir("df_dec");
    write_raw(src / "GoodsDataBase.json", "[\n  {\"id\": 1, \"name\": \"铁块\", \"w\": 2.5}\n]\n");
    write_raw(src / "Talent.json", R"([[],[],[]])");
    write_raw(src / "broken.json", R"({"a":)");
    write_raw(src / "notes.txt", "not data");
    fs::create_directories(src / "sub.json");  // a folder, not a file
    const std::string broken_before = read_raw(src / "broken.json");
    auto key = game_key();

    std::vector<std::string> printed;
    auto rep = plat::convert_data_folder(plat::DataFileMode::Encrypt, src, enc, key,
                                         [&](const std::string& s) { printed.push_back(s); });
    ASSERT_TRUE(rep.folder_ok);
    EXPECT_EQ(rep.converted, (std::vector<std::string>{"GoodsDataBase.json", "Talent.json"}));
    ASSERT_EQ(rep.refused.size(), 1u);
    EXPECT_NE(rep.refused[0].find("broken.json"), std::string::npos);
    // Two converted files and one refused make three lines; the text file and the folder named
    // sub.json are passed over without one.
    EXPECT_EQ(printed.size(), 3u);
    EXPECT_FALSE(fs::exists(enc / "broken.json")) << "an unparseable file is not written";
    EXPECT_FALSE(fs::exists(enc / "notes.txt"));
    EXPECT_EQ(read_raw(src / "broken.json"), broken_before) << "sources are never replaced";
    const std::string blob = read_raw(enc / "GoodsDataBase.json");
    EXPECT_TRUE(plat::Crypto::has_magic(blob));
    EXPECT_FALSE(util::parse(blob).has_value());

    // The phone build reads the encrypted files with the game's password.
    game::Game::Options o;
    o.user_data = fresh_dir("df_ud");
    o.res_root = enc.parent_path();
    o.os_name = "Android";
    game::Game g(o);
    Utils u(g);
    EXPECT_EQ(u.FileLoad("out/GoodsDataBase.json"), json::parse(R"([{"id":1,"name":"铁块","w":2.5}])"));

    // Encrypting the encrypted folder again refuses every file instead of writing null.
    auto twice = fresh_dir("df_twice");
    auto rep2 = plat::convert_data_folder(plat::DataFileMode::Encrypt, enc, twice, key);
    EXPECT_TRUE(rep2.converted.empty());
    EXPECT_EQ(rep2.refused.size(), 2u);
    EXPECT_TRUE(fs::is_empty(twice));

    auto rep3 = plat::convert_data_folder(plat::DataFileMode::Decrypt, enc, dec, key);
    EXPECT_EQ(rep3.converted.size(), 2u);
    // Compared byte for byte: the line breaks and spaces of the source are gone, so a round trip
    // keeps the values but not the layout.
    EXPECT_EQ(read_raw(dec / "GoodsDataBase.json"), R"([{"id":1,"name":"铁块","w":2.5}])");
    EXPECT_EQ(read_raw(dec / "Talent.json"), "[[],[],[]]");

    // Decrypting plain files or with another password refuses them.
    plat::Crypto other;
    other.set_password("not-the-key");
    auto rep4 = plat::convert_data_folder(plat::DataFileMode::Decrypt, enc, fresh_dir("df_other"), other);
    EXPECT_TRUE(rep4.converted.empty());
    // dec holds the plain output of the decryption above, so both of its files lack the encrypted
    // form and are refused one by one.
    auto rep5 = plat::convert_data_folder(plat::DataFileMode::Decrypt, dec, fresh_dir("df_plain"), key);
    EXPECT_TRUE(rep5.converted.empty());
    EXPECT_EQ(rep5.refused.size(), 2u);
}

TEST(DataFileTool, FolderErrors) {
    auto src = fresh_dir("df_err");
    auto key = game_key();
    EXPECT_FALSE(plat::convert_data_folder(plat::DataFileMode::Encrypt, src, src, key).folder_ok)
        << "output folder must differ";
    EXPECT_FALSE(plat::convert_data_folder(plat::DataFileMode::Encrypt, src / "missing", src / "o", key).folder_ok);
    // A Crypto that was given no password fails the whole folder, not the single files.
    plat::Crypto none;
    EXPECT_FALSE(plat::convert_data_folder(plat::DataFileMode::Encrypt, src, src / "o", none).folder_ok);
    EXPECT_TRUE(plat::list_json_files(src / "missing").empty());
}
