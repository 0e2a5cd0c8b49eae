// The local backup archive "data.compress": its encoding, what it collects, its timer.
#include "OnlineFixture.h"

#include <zstd.h>

#include <fstream>
#include <set>

#include "asset/net/LocalBackup.h"
#include "database/SettingDataBase.h"
#include "database/StoreTestAccess.h"

namespace {

// Writes the low byte first whatever the host's byte order: 18 becomes 12 00 00 00 in hex.
std::string le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return s;
}

// The Bf node belongs to the tree, and the frame after its creation lets it start before a test
// uses it. archive() gives an empty list both for an archive without entries and for one that
// cannot be decoded, so tests check the file or the result of backup_run as well.
struct BackupTest : OnlineFixture {
    Bf* bf = nullptr;
    void SetUp() override {
        OnlineFixture::SetUp();
        bf = g.tree.root()->make_child<Bf>(g);
        frame();
    }
    std::vector<backup::Entry> archive() {
        auto e = backup::decode(read(dir.path / "data.compress"));
        return e ? *e : std::vector<backup::Entry>{};
    }
};

TEST(BackupEncoding, NoHeroGivesTheTwelveByteArchive) {
    auto a = backup::encode({});
    ASSERT_TRUE(a);
    // The first word counts the bytes after itself: two words, so 8, in a file of 12.
    EXPECT_EQ(*a, le32(8) + le32(18) + le32(0));
    auto back = backup::decode(*a);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->empty());
}

TEST(BackupEncoding, AnEntryIsItsPathAndThePairOfFrameAndLength) {
    const std::string bytes = "{\"id\":1}";
    auto a = backup::encode({{"ud/v1role_1/x.json", bytes}});
    ASSERT_TRUE(a);
    std::string frame(ZSTD_compressBound(bytes.size()), '\0');
    // The expected frame is compared byte for byte, so encode must compress at this same level, 3.
    // The buffer starts at the worst-case size and is cut to what was written.
    frame.resize(ZSTD_compress(frame.data(), frame.size(), bytes.data(), bytes.size(), 3));
    // Fills up to a multiple of 4: a frame of 17 bytes gets 3 zeros, one of 20 gets none.
    std::string pad(frame.size() % 4 ? 4 - frame.size() % 4 : 0, '\0');
    // Length words hold the size without padding. The path has 18 characters, so its length word
    // is 18 and two zeros follow to reach 20. The last word is the size of the decompressed table,
    // here 8.
    const std::string dict = le32(18) + le32(1) +
                             le32(4) + le32(18) + "ud/v1role_1/x.json" + std::string(2, '\0') +
                             le32(19) + le32(2) +
                             le32(20) + le32(static_cast<uint32_t>(frame.size())) + frame + pad +
                             le32(2) + le32(static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(*a, le32(static_cast<uint32_t>(dict.size())) + dict);
    // A standard frame: any Zstandard reader restores it.
    std::string out(bytes.size(), '\0');
    // ZSTD_decompress returns an error code instead of a size on failure, so this comparison also
    // catches a bad frame.
    EXPECT_EQ(ZSTD_decompress(out.data(), out.size(), frame.data(), frame.size()), bytes.size());
}

TEST(BackupEncoding, DamagedArchivesAreRefused) {
    auto a = backup::encode({{"p/a.json", "abc"}, {"p/b.json", std::string(5000, 'z')}});
    ASSERT_TRUE(a);
    auto ok = backup::decode(*a);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ok->size(), 2u);
    EXPECT_EQ((*ok)[1].bytes, std::string(5000, 'z'));
    EXPECT_FALSE(backup::decode(a->substr(0, a->size() - 1)));  // truncated
    std::string wrong_len = *a;
    // The leading word now claims one byte more than the file holds.
    wrong_len[0] = static_cast<char>(wrong_len[0] + 1);
    EXPECT_FALSE(backup::decode(wrong_len));
    EXPECT_FALSE(backup::decode(""));
}

// Small entries that expand together beyond the cap are refused as a whole (a few hundred kilobytes
// could otherwise claim gigabytes), however small each one is.
TEST(BackupEncoding, TheWholeArchiveIsCappedOnceDecompressed) {
    const std::string mb(1 << 20, '\0');
    auto a = backup::encode({{"p/a.json", mb}, {"p/b.json", mb}, {"p/c.json", mb}});
    ASSERT_TRUE(a);
    EXPECT_LT(a->size(), 1000u);
    // The cap is inclusive: three tables of 1 MiB fit exactly into 3 MiB, and one byte less
    // refuses them. A refused archive would count as 0 entries here.
    EXPECT_EQ(backup::decode(*a, 3u << 20).value_or(std::vector<backup::Entry>{}).size(), 3u);
    EXPECT_FALSE(backup::decode(*a, (3u << 20) - 1));
}

// Folder names match in either case, but paths keep the spelling found on disk. Only the last
// extension counts, so t.json.tmp and t.json.bak stay out, as does a .json file in a folder that
// is not a hero's.
TEST_F(BackupTest, CollectsTheJsonTablesOfHeroFoldersCapitalsIgnored) {
    write_hero(1, "甲");
    fs::create_directories(dir.path / "V1ROLE_2");
    std::ofstream(dir.path / "V1ROLE_2" / "t.json") << "{}";
    std::ofstream(dir.path / "V1ROLE_2" / "t.json.tmp") << "{";
    std::ofstream(dir.path / "V1ROLE_2" / "t.json.bak") << "{";
    std::ofstream(dir.path / "V1ROLE_2" / "note.txt") << "x";
    fs::create_directories(dir.path / "other");
    std::ofstream(dir.path / "other" / "t.json") << "{}";
    ASSERT_TRUE(bf->backup_run());
    std::set<std::string> paths;
    for (const auto& e : archive()) paths.insert(e.path);
    std::set<std::string> want;
    // The expected set is read from the disk, so the test holds whatever tables write_hero
    // creates.
    for (auto& f : fs::directory_iterator(hero_dir(1)))
        if (f.path().extension() == ".json")
            want.insert(dir.path.string() + "/" + shell::hero_folder(1) + "/" + f.path().filename().string());
    want.insert(dir.path.string() + "/V1ROLE_2/t.json");
    EXPECT_EQ(paths, want);
    // Entry paths are full paths, so each one also opens the original file for comparison.
    for (const auto& e : archive()) EXPECT_EQ(e.bytes, read(e.path)) << e.path;
}

TEST_F(BackupTest, TwoRunsOverUnchangedFilesGiveTheSameArchive) {
    write_hero(1, "甲");
    write_hero(2, "乙");
    ASSERT_TRUE(bf->backup_run());
    const std::string first = read(dir.path / "data.compress");
    ASSERT_TRUE(bf->backup_run());
    EXPECT_EQ(read(dir.path / "data.compress"), first);
}

TEST_F(BackupTest, AnUnreadableTableKeepsThePreviousArchive) {
    write_hero(1, "甲");
    ASSERT_TRUE(bf->backup_run());
    const std::string before = read(dir.path / "data.compress");
    // A link to a missing target is listed in the folder but cannot be opened. One such table must
    // fail the whole run and leave the old file untouched, not produce an archive lacking a table.
    fs::create_symlink(dir.path / "gone", hero_dir(1) / "broken.json");
    EXPECT_FALSE(bf->backup_run());
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"备份失败！"});
    EXPECT_EQ(read(dir.path / "data.compress"), before);
}

TEST_F(BackupTest, TheExportSaysWhereTheCopyWentOrThatItFailed) {
    write_hero(1, "甲");
    bf->export_dir = dir.path / "out";
    bf->update();
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"备份完成：" + (dir.path / "out" / "data.compress").string()});
    EXPECT_EQ(read(dir.path / "out" / "data.compress"), read(dir.path / "data.compress"));

    // A file where the export folder should be: the copy cannot be made, and the player hears so.
    g.toast_log.clear();
    // A regular file already holds the folder's name, so no folder can be created there.
    std::ofstream(dir.path / "blocked") << "x";
    bf->export_dir = dir.path / "blocked";
    bf->update();
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"备份失败！"});
}

TEST_F(BackupTest, TheTimerBacksUpOnlyWhileTheSwitchIsOn) {
    write_hero(1, "甲");
    // The first period passes with the switch off and must write nothing. The extra second moves
    // the clock past that boundary, so the next full period spans a later tick with the switch on,
    // without restarting the timer.
    seconds(Bf::kPeriod + 1);
    EXPECT_FALSE(fs::exists(dir.path / "data.compress"));
    StoreTestAccess::settings(*g.settings)["bf"] = true;
    seconds(Bf::kPeriod);
    EXPECT_TRUE(fs::exists(dir.path / "data.compress"));
    EXPECT_EQ(archive().size(), 1u);
}

}  // namespace
