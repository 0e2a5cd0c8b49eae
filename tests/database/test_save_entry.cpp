// Entering play saves at once. An equipment list read from its main file as it stands, and not
// changed since, is left as it stands by that save and the ones after (it was just read and found
// sound); a change to it afterwards, or one the store made while loading it, is written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "PlaySession.h"
#include "database/BagDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"

using namespace testsupport;

namespace {

struct FileId {
    ino_t ino = 0;
    int64_t mtime_ns = 0;
    bool operator==(const FileId&) const = default;
};
FileId file_id(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return {st.st_ino, static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void settle(game::Game& g) {
    g.sqlite->post();
    g.sqlite->wait_idle();
}

}  // namespace

TEST(EntrySave, AListReadAsItStandsIsLeftAsItStandsUntilItChanges) {
    const Played p = play_a_hero("entry_save");
    const fs::path f = table_file(p, "equ_table");
    // As an earlier session left it.
    fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::hours(1));
    const std::string before = read_raw(f);
    const FileId id = file_id(f);
    Session s(p);
    ASSERT_TRUE(s.playing);
    game::Game& g = *s.g;
    g.sqlite->wait_idle();
    ASSERT_GT(g.sqlite->full_saves_written(), 0u) << "entering play saves";
    EXPECT_EQ(file_id(f), id);
    EXPECT_EQ(read_raw(f), before);
    // More posts, and the full save of a pause.
    settle(g);
    g.sqlite->save_all_for_role(g.settings->role());
    EXPECT_EQ(file_id(f), id);
    EXPECT_EQ(read_raw(f), before);
    EXPECT_FALSE(fs::exists(plat::tmp_path(f)));

    // A piece changed: the list is written, as it now is, and what it held becomes the backup.
    const json* list = g.bag->equ_list();
    ASSERT_TRUE(list && !list->empty());
    const int64_t first = util::whole((*list)[0], "id");
    ASSERT_TRUE(g.bag->toggle_lock(first));
    settle(g);
    EXPECT_NE(file_id(f), id);
    EXPECT_EQ(read_raw(f), SqLiteDataBase::to_save_text(std::as_const(*g.bag).equ()));
    EXPECT_EQ(read_raw(plat::bak_path(f)), before);
}

TEST(EntrySave, AListTheStoreMendedWhileLoadingIsWrittenByTheFirstSave) {
    const Played p = play_a_hero("entry_mended");
    const fs::path f = table_file(p, "equ_table");
    // A piece marked as worn that no preset holds: the store gives it back to the bag on loading.
    json equ = util::parse(read_raw(f)).value();
    json& pieces = equ["equ_array"];
    size_t at = pieces.size();
    for (size_t i = 0; i < pieces.size() && at == pieces.size(); ++i)
        if (!pieces[i].value("on_body", false)) at = i;
    ASSERT_LT(at, pieces.size());
    pieces[at]["on_body"] = true;
    ASSERT_TRUE(plat::write_file_synced(f, SqLiteDataBase::to_save_text(equ)));
    fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::hours(1));
    Session s(p);
    ASSERT_TRUE(s.playing);
    s.g->sqlite->wait_idle();
    const std::string now = read_raw(f);
    EXPECT_EQ(now, SqLiteDataBase::to_save_text(std::as_const(*s.g->bag).equ()));
    EXPECT_FALSE(util::parse(now).value()["equ_array"][at].value("on_body", true));
}
