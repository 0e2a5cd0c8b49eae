// A cloud restore of 24 heroes killed at points spread over its commit: after the next start every
// hero is wholly the local one or wholly the archive's, and no working folder is left behind. And a
// hero whose archive entries are incomplete or damaged keeps all of its local files.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <functional>

#include "DiskPlay.h"
#include "asset/net/CloudSave.h"
#include "config/Config.h"
#include "database/SettingDataBase.h"
#include "util/Json.h"

using namespace diskplay;
using json = util::json;

namespace {

fs::path res() { return fs::path(buildpaths::source_dir()) / "res"; }

// The played hero's tables rewritten as hero `id` under `name`: name -> record.
std::map<std::string, json> tables_for(int64_t id, const std::string& name) {
    std::map<std::string, json> out;
    for (auto& [file, bytes] : mains_of(hero_dir(played_hero()))) {
        json rec = util::parse(bytes).value();
        const std::string table = file.substr(std::string(ConfigClass::VERSION).size(), file.size() - 11);
        if (table == "role_table") {
            rec["id"] = id;
            rec["role_name"] = name;
        }
        // Every owner mark, wherever the table keeps one.
        std::function<void(json&)> own = [&](json& v) {
            if (v.is_object()) {
                for (auto& [k, x] : v.items()) {
                    if (k == "role_id" && x.is_number()) x = id;
                    else own(x);
                }
            } else if (v.is_array()) {
                for (auto& x : v) own(x);
            }
        };
        own(rec);
        out[table] = rec;
    }
    return out;
}

std::string file_of(const std::string& table) { return std::string(ConfigClass::VERSION) + table + ".json"; }

void write_zip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

constexpr int kHeroes = 24;

struct RestoreKill : ::testing::Test {
    fs::path local;  // 24 heroes as the device holds them
    fs::path zip;    // the same 24 as the archive holds them, every table different
    std::map<std::string, Files> old_heroes, new_heroes;
    std::vector<std::pair<std::string, std::string>> entries;

    void SetUp() override {
        plat::io::clear();
        local = fresh_dir("restore_local");
        zip = local.parent_path() / (local.filename().string() + ".zip");
        {
            game::Game g(game::Game::Options{local, res(), ""});
            for (int64_t id = 1; id <= kHeroes; ++id) {
                std::vector<std::pair<std::string, json>> t;
                for (auto& [table, rec] : tables_for(id, "本地" + std::to_string(id))) t.emplace_back(table, rec);
                ASSERT_TRUE(g.sqlite->create_hero(json(id), t));
            }
        }
        for (int64_t id = 1; id <= kHeroes; ++id) {
            const std::string folder = "v1role_" + std::to_string(id);
            old_heroes[folder] = files_of(local / folder);
            for (auto& [table, rec] : tables_for(id, "云端" + std::to_string(id))) {
                if (rec.is_object()) rec["cloud"] = true;  // the tables differ from the local ones
                const std::string text = SqLiteDataBase::to_save_text(rec);
                entries.emplace_back(folder + "/" + file_of(table), text);
                entries.emplace_back(folder + "/" + file_of(table) + ".bak", "{stale");  // skipped
                new_heroes[folder][file_of(table)] = text;
            }
        }
        write_zip(zip, entries);
    }
    void TearDown() override {
        fs::remove_all(local);
        fs::remove(zip);
        plat::io::clear();
    }

    // The restore in a child process, killed just before its `kill_at`th file operation (0: not
    // killed). The child's exit code (plat::io::kKilled when killed), and its count of operations.
    std::pair<int, uint64_t> restore_in_child(const fs::path& ud, uint64_t kill_at, bool no_exchange) {
        int pipefd[2];
        if (::pipe(pipefd) != 0) return {-1, 0};
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipefd[0]);
            game::Game g(game::Game::Options{ud, res(), ""});
            plat::io::clear();
            if (no_exchange) {
                plat::io::Fault f;
                f.op = Op::exchange;
                f.err = EINVAL;
                f.sticky = true;
                plat::io::inject(f);
            }
            if (kill_at > 0) {
                plat::io::Fault f;
                f.op = Op::count;
                f.nth = static_cast<int>(kill_at);
                f.kill = true;
                plat::io::inject(f);
            }
            int refused = -1;
            cloud::restore_archive(g, zip, nullptr, &refused);
            const uint64_t n = plat::io::calls();
            (void)!::write(pipefd[1], &n, sizeof n);
            ::_exit(refused == 0 ? 0 : 3);
        }
        ::close(pipefd[1]);
        uint64_t n = 0;
        (void)!::read(pipefd[0], &n, sizeof n);
        ::close(pipefd[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, n};
    }

    // After the next start: each hero wholly old or wholly new; the number that are new.
    int check_whole(const fs::path& ud, const std::string& trace) {
        { game::Game g(game::Game::Options{ud, res(), ""}); }  // the next start completes or undoes
        int fresh = 0;
        for (const auto& e : fs::directory_iterator(ud)) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name.rfind("restoring_", 0) != 0 && name.rfind("replaced_", 0) != 0)
                << trace << ": working folder left: " << name;
        }
        for (int64_t id = 1; id <= kHeroes; ++id) {
            const std::string folder = "v1role_" + std::to_string(id);
            const Files now = files_of(ud / folder);
            const bool is_old = now == old_heroes[folder], is_new = now == new_heroes[folder];
            EXPECT_TRUE(is_old || is_new) << trace << ": " << folder << " mixes the two, or lost files";
            fresh += is_new;
        }
        return fresh;
    }
};

}  // namespace

TEST_F(RestoreKill, EveryHeroIsWhollyOldOrWhollyNewWhereverTheRestoreIsKilled) {
    for (const bool no_exchange : {false, true}) {
        SCOPED_TRACE(no_exchange ? "two renames" : "one exchange");
        const fs::path ud = fresh_dir("restore_count");
        fs::copy(local, ud, fs::copy_options::recursive);
        auto [code, total] = restore_in_child(ud, 0, no_exchange);
        ASSERT_EQ(code, 0);
        ASSERT_GT(total, uint64_t(kHeroes * 6));
        EXPECT_EQ(check_whole(ud, "not killed"), kHeroes);
        for (const auto& e : fs::recursive_directory_iterator(ud))
            EXPECT_EQ(e.path().filename().string().find(".bak"), std::string::npos) << "no companion written";
        fs::remove_all(ud);
        int new_before = 0;
        // Kill points spread over the whole commit (about twenty, at no fixed phase of a hero's
        // operations), then each of the last ones: the final swap and its flush.
        std::vector<uint64_t> points;
        for (uint64_t k = 1; k + 6 < total; k += total / 19 + 1) points.push_back(k);
        for (uint64_t k = total > 6 ? total - 6 : 1; k <= total; ++k) points.push_back(k);
        for (uint64_t k : points) {
            const fs::path at = fresh_dir("restore_kill");
            fs::copy(local, at, fs::copy_options::recursive);
            auto [killed, _] = restore_in_child(at, k, no_exchange);
            EXPECT_EQ(killed, plat::io::kKilled) << "operation " << k;
            const int fresh = check_whole(at, "killed at operation " + std::to_string(k));
            EXPECT_GE(fresh, new_before) << "a later kill point restores at least as many heroes";
            new_before = fresh;
            fs::remove_all(at);
        }
        EXPECT_GT(new_before, kHeroes / 2) << "kill points reach far into the commit";
    }
}

// A hero whose archive lacks its equipment list, or holds a damaged table, is refused whole; the
// others are restored, and the log does not claim the restore complete.
TEST_F(RestoreKill, AnIncompleteOrDamagedHeroIsRefusedWholeAndReported) {
    std::vector<std::pair<std::string, std::string>> partial;
    for (auto& [name, bytes] : entries) {
        if (name == "v1role_3/" + file_of("equ_table")) continue;  // missing
        partial.emplace_back(name, name == "v1role_5/" + file_of("bag_table") ? std::string("{\"item_array\":") : bytes);
    }
    write_zip(zip, partial);
    game::Game g(game::Game::Options{local, res(), ""});
    int refused = 0;
    bool opened = false;
    const std::string log = cloud::restore_archive(g, zip, &opened, &refused);
    EXPECT_TRUE(opened);
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(files_of(local / "v1role_3"), old_heroes["v1role_3"]);
    EXPECT_EQ(files_of(local / "v1role_5"), old_heroes["v1role_5"]);
    EXPECT_EQ(files_of(local / "v1role_4"), new_heroes["v1role_4"]);
    EXPECT_NE(log.find("角色 v1role_3 未恢复：压缩包中缺少 " + file_of("equ_table")), std::string::npos) << log;
    EXPECT_NE(log.find("恢复失败：v1role_5/" + file_of("bag_table")), std::string::npos) << log;
    EXPECT_NE(log.find("角色 v1role_5 未恢复"), std::string::npos) << log;
    EXPECT_NE(log.find("已跳过：v1role_4/" + file_of("role_table") + ".bak"), std::string::npos) << log;
    EXPECT_EQ(log.find("v1role_3/" + file_of("role_table") + "\n恢复成功"), std::string::npos);
}

// The restored settings file passes the settings checks first; a damaged one replaces nothing.
TEST_F(RestoreKill, ADamagedSettingsFileInTheArchiveReplacesNothing) {
    game::Game g(game::Game::Options{local, res(), ""});
    const std::string settings = g.settings->file().filename().string();
    const std::string before = plat::read_file(g.settings->file()).value_or("");
    ASSERT_FALSE(before.empty());
    write_zip(zip, {{settings, "[1,2,3]"}, {settings + ".bak", "{}"}});
    const std::string log = cloud::restore_archive(g, zip);
    EXPECT_NE(log.find("恢复失败：" + settings), std::string::npos) << log;
    EXPECT_EQ(plat::read_file(g.settings->file()).value_or(""), before);
    EXPECT_FALSE(fs::exists(local / (settings + ".bak.bak")));
}
