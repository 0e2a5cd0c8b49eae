// Saving on a disk that refuses: full, read-only, the folder gone, a file that cannot be read. The
// failures come through the file layer's seam at a chosen write, flush or rename (and once from a
// real full tmpfs); the game is played headless on virtual time with a pinned clock.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <fstream>

#include "DiskPlay.h"
#include "game/RunBinary.h"

using namespace diskplay;

namespace {

struct DiskFaults : ::testing::Test {
    void SetUp() override { plat::io::clear(); }
    void TearDown() override { plat::io::clear(); }
};

plat::io::Fault sticky(Op op, int err, int nth = 1, const std::string& path_has = "") {
    plat::io::Fault f;
    f.op = op;
    f.err = err;
    f.nth = nth;
    f.sticky = true;
    f.path_has = path_has;
    return f;
}

// The reference: the same frames with a disk that never refuses.
Files reference_after(double seconds) {
    const fs::path d = copy_of_played("reference");
    Session s(d);
    EXPECT_TRUE(s.playing);
    s.play(seconds);
    EXPECT_EQ(s.leave(), 0);
    return mains_of(s.hero());
}

}  // namespace

// Every failure from a chosen call on: no main file or backup changes after the last save that went
// through, the player is told once for all the failing posts, and the run ends with exit code 1.
TEST_F(DiskFaults, AFailingDiskKeepsTheLastGoodCopyOfEveryTableAndSaysSoOnce) {
    struct Case {
        const char* what;
        std::vector<plat::io::Fault> faults;
        const char* told;
    };
    const std::vector<Case> cases = {
        {"no space at the first write", {sticky(Op::write, ENOSPC)}, "磁盘空间不足"},
        {"no space from the third write", {sticky(Op::write, ENOSPC, 3)}, "磁盘空间不足"},
        {"no space at the flush", {sticky(Op::fsync, ENOSPC, 1, "_table.json.")}, "磁盘空间不足"},
        {"no space from the fourth flush", {sticky(Op::fsync, ENOSPC, 4, "_table.json.")}, "磁盘空间不足"},
        {"quota at creating a file", {sticky(Op::open_write, EDQUOT, 2)}, "磁盘空间不足"},
        {"I/O error at the flush", {sticky(Op::fsync, EIO, 2, "_table.json.")}, "写入出错"},
        {"read-only mount",
         {sticky(Op::open_write, EROFS), sticky(Op::rename, EROFS), sticky(Op::link, EROFS),
          sticky(Op::unlink, EROFS), sticky(Op::mkdir, EROFS)},
         "存档文件夹只读"},
        {"a folder without write permission", {sticky(Op::open_write, EACCES), sticky(Op::unlink, EACCES)},
         "存档文件夹只读"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::io::clear();
        const fs::path d = copy_of_played("sticky");
        Session s(d);
        ASSERT_TRUE(s.playing);
        Files good;
        auto note = [&] { good = tables_of(s.hero()); };
        s.play(20, note);
        note();
        for (const auto& f : c.faults) plat::io::inject(f);
        s.play(90, note);  // a save that still went through before the failing call moves `good`
        EXPECT_EQ(tables_of(s.hero()), good) << "every main file and backup as after the last good save";
        EXPECT_FALSE(s.db().last_save_ok());
        ASSERT_EQ(s.problems.size(), 1u) << "told once, however many posts failed";
        EXPECT_NE(s.problems[0].find(std::string("存档失败：") + c.told), std::string::npos) << s.problems[0];
        EXPECT_EQ(s.told("存档失败："), 1u);
        EXPECT_EQ(s.leave(), 1) << "the final save failed too";
        EXPECT_EQ(tables_of(s.hero()), good);
        for (const auto& [name, bytes] : files_of(s.hero()))
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << ": a failed write leaves no partial file";
        fs::remove_all(d);
    }
}

// Once the disk takes writes again the next post saves everything kept in memory, the player hears
// that saving works again, and the tables end exactly as if nothing had failed.
TEST_F(DiskFaults, SavingResumesAtTheNextPostWithNothingLost) {
    const Files expected = reference_after(150);
    const fs::path d = copy_of_played("resume");
    Session s(d);
    ASSERT_TRUE(s.playing);
    s.play(20);
    plat::io::inject(sticky(Op::write, ENOSPC));
    s.play(60);
    plat::io::clear();
    s.play(70);
    ASSERT_EQ(s.problems.size(), 2u);
    EXPECT_NE(s.problems[0].find("磁盘空间不足"), std::string::npos);
    EXPECT_NE(s.problems[1].find("存档已恢复正常"), std::string::npos);
    EXPECT_TRUE(s.db().last_save_ok());
    EXPECT_EQ(s.leave(), 0);
    EXPECT_EQ(mains_of(s.hero()), expected);
}

// A second kind of failure is told as well; the same kind again is not.
TEST_F(DiskFaults, EachKindOfFailureIsToldOnce) {
    const fs::path d = copy_of_played("kinds");
    Session s(d);
    ASSERT_TRUE(s.playing);
    plat::io::inject(sticky(Op::write, ENOSPC));
    s.play(30);
    plat::io::clear();
    plat::io::inject(sticky(Op::open_write, EROFS));
    s.play(30);
    plat::io::clear();
    plat::io::inject(sticky(Op::write, ENOSPC));
    s.play(30);
    ASSERT_EQ(s.problems.size(), 3u);
    EXPECT_NE(s.problems[0].find("磁盘空间不足"), std::string::npos);
    EXPECT_NE(s.problems[1].find("只读"), std::string::npos);
    EXPECT_NE(s.problems[2].find("磁盘空间不足"), std::string::npos);
}

// The final save failing at any one write, flush or rename: the tables the next start loads are
// all of the old save or all of the new one, never some of each; a failed write or flush changes
// nothing at all.
TEST_F(DiskFaults, TheTablesOfOneSaveReachTheDiskTogetherOrNotAtAll) {
    const Files expected = reference_after(40);
    struct Case {
        Op op;
        int err;
        bool changes_nothing;
    };
    const Case kinds[] = {{Op::write, ENOSPC, true},  {Op::fsync, EIO, true},    {Op::open_write, ENOSPC, true},
                          {Op::rename, EIO, false},   {Op::link, EMLINK, false}};
    for (const Case& k : kinds) {
        for (int nth = 1; nth <= 9; ++nth) {
            SCOPED_TRACE(std::string(plat::io::op_name(k.op)) + " #" + std::to_string(nth));
            plat::io::clear();
            const fs::path d = copy_of_played("final");
            Session s(d);
            ASSERT_TRUE(s.playing);
            s.play(40);
            const Files before = tables_of(s.hero());
            const Files old_mains = mains_of(s.hero());
            plat::io::Fault f;
            f.op = k.op;
            f.err = k.err;
            f.nth = nth;
            // The hero's files, not the settings the way out may write; a write or flush of a table
            // (into a new ".tmp" or over the backup an earlier save dropped).
            f.path_has = k.changes_nothing ? "_table.json." : "v1role_";
            plat::io::inject(f);
            const int code = s.leave();
            const bool hit = plat::io::fired() > 0;
            s.app.reset();  // the next start comes after this game has ended
            if (k.changes_nothing && hit) {
                EXPECT_EQ(code, 1) << "a save that did not reach the disk is no success";
                EXPECT_EQ(tables_of(s.hero()), before);
            }
            const Files loaded = as_next_start_loads(d);
            EXPECT_TRUE(loaded == old_mains || loaded == expected)
                << "the next start loads one save whole (the old one: " << (loaded == old_mains) << ")";
            if (code == 0) {
                EXPECT_EQ(loaded, expected) << "a save reported done is on the disk";
            }
            if (k.op == Op::link) {
                EXPECT_EQ(code, 0) << "a backup that could not be linked is copied";
            }
            fs::remove_all(d);
        }
    }
}

// The hero folder removed, moved away or replaced while the game runs: nothing is written to where
// it was (no folder is made up there), nothing into the moved one, and the player is told.
TEST_F(DiskFaults, AFolderGoneOrReplacedGetsNothingAndIsTold) {
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "moved away");
        const fs::path d = copy_of_played("gone");
        Session s(d);
        ASSERT_TRUE(s.playing);
        s.play(20);
        const fs::path hero = s.hero(), away = d.parent_path() / (d.filename().string() + "_away");
        const Files moved = files_of(hero);
        fs::rename(hero, away);
        if (replaced) fs::create_directories(hero);
        s.play(60);
        EXPECT_EQ(fs::exists(hero), replaced);
        if (replaced) {
            EXPECT_TRUE(fs::is_empty(hero)) << "a folder put in its place is not written into";
        }
        EXPECT_EQ(files_of(away), moved) << "the moved folder is left alone";
        ASSERT_EQ(s.problems.size(), 1u);
        EXPECT_NE(s.problems[0].find("存档文件夹已不存在"), std::string::npos) << s.problems[0];
        EXPECT_EQ(s.leave(), 1);
        EXPECT_EQ(files_of(away), moved);
        fs::remove_all(away);
        fs::remove_all(d);
    }
}

// The folder back where it was: the next post saves there again.
TEST_F(DiskFaults, AFolderThatComesBackIsSavedAgain) {
    const Files expected = reference_after(100);
    const fs::path d = copy_of_played("back");
    Session s(d);
    ASSERT_TRUE(s.playing);
    s.play(20);
    const fs::path hero = s.hero(), away = d.parent_path() / (d.filename().string() + "_away");
    fs::rename(hero, away);
    s.play(40);
    fs::rename(away, hero);
    s.play(40);
    ASSERT_EQ(s.problems.size(), 2u);
    EXPECT_NE(s.problems[1].find("存档已恢复正常"), std::string::npos);
    EXPECT_EQ(s.leave(), 0);
    EXPECT_EQ(mains_of(hero), expected);
}

// A ".tmp" name taken by a folder, or a table file that will not be replaced: that table's save
// fails out loud instead of silently never again.
TEST_F(DiskFaults, ATableThatCanNeverBeReplacedIsTold) {
    const fs::path d = copy_of_played("blocked");
    Session s(d);
    ASSERT_TRUE(s.playing);
    const fs::path hero = s.hero();
    fs::create_directories(hero / "batev3role_table.json.tmp" / "x");
    const Files before = tables_of(hero);
    s.play(30);
    EXPECT_EQ(tables_of(hero), before) << "no other table of that save went ahead alone";
    ASSERT_EQ(s.problems.size(), 1u);
    EXPECT_NE(s.problems[0].find("batev3role_table.json.tmp"), std::string::npos) << s.problems[0];
    EXPECT_EQ(s.leave(), 1);
}

// A table the disk refuses to read is no damage: the hero does not open, the file is named, and
// nothing in the folder changes (no reset, nothing kept aside, no backup taken over).
TEST_F(DiskFaults, ATableThatCannotBeReadIsReportedAndLeftAlone) {
    for (const char* table : {"bag_table", "role_table", "equ_table"}) {
        SCOPED_TRACE(table);
        plat::io::clear();
        const fs::path d = copy_of_played("unreadable");
        const Files before = files_of(hero_dir(d));
        plat::io::inject(sticky(Op::open_read, EACCES, 1, std::string("batev3") + table + ".json"));
        auto app = make_app(d);
        EXPECT_EQ(headless_play::enter_play(*app), nullptr) << "the hero is not played with a table missing";
        for (int i = 0; i < 120; ++i) app->frame();
        bool named = false;
        for (const auto& t : app->game().toast_log) {
            named = named || (t.find(std::string("batev3") + table + ".json") != std::string::npos &&
                              t.find("无法读取") != std::string::npos);
            EXPECT_EQ(t.find("已损坏"), std::string::npos) << "not called damaged: " << t;
        }
        EXPECT_TRUE(named);
        app->leave();
        app.reset();
        plat::io::clear();
        EXPECT_EQ(files_of(hero_dir(d)), before);
        fs::remove_all(d);
    }
}

// The headless binary on a real full disk (a small tmpfs, filled): the failure on standard error,
// exit code 1, every table as it was; with room again it saves and ends well.
TEST_F(DiskFaults, AFullTmpfsAsThePlayerMeetsIt) {
    const fs::path mnt = fresh_dir("tmpfs");
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=2m") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << "); the seam cases cover it";
    }
    struct Unmount {
        fs::path p;
        ~Unmount() { ::umount2(p.c_str(), MNT_DETACH); }
    } unmount{mnt};
    const fs::path ud = mnt / "data";
    fs::copy(played_hero(), ud, fs::copy_options::recursive);
    fs::remove(ud / plat::FolderLock::kFile);
    {
        std::ofstream fill(mnt / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), block.size())) {
        }
    }
    const Files before = tables_of(hero_dir(ud));
    const fs::path scratch = fresh_dir("tmpfs_out");
    BinaryRun full = run_binary({"--headless", "--seconds", "120", "--quiet", "--user-data", ud.string()}, scratch);
    EXPECT_EQ(full.code, 1) << full.err;
    EXPECT_NE(full.err.find("存档失败：磁盘空间不足"), std::string::npos) << full.err;
    EXPECT_EQ(tables_of(hero_dir(ud)), before);
    fs::remove(mnt / "filler");
    BinaryRun room = run_binary({"--headless", "--seconds", "120", "--quiet", "--user-data", ud.string()}, scratch);
    EXPECT_EQ(room.code, 0) << room.err;
    EXPECT_EQ(room.err.find("存档失败"), std::string::npos) << room.err;
    EXPECT_NE(mains_of(hero_dir(ud)), mains_of(hero_dir(played_hero())));
    fs::remove_all(scratch);
}
