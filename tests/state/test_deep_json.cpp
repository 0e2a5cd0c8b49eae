// Documents nested far deeper than anything the game writes: refused like any damaged file, on the
// paths a player takes (a hero's tables, the settings file, a catalogue, the data-file tool).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Support.h"
#include "asset/login/ShellApp.h"
#include "config/Config.h"
#include "database/StoreSupport.h"
#include "engine/JsonRead.h"
#include "engine/SpriteFrames.h"
#include "game/App.h"
#include "platform/DataFileTool.h"

using namespace testsupport;

namespace {

constexpr int kDeep = 100000;

std::string deep_arrays(int n) { return std::string(n, '[') + std::string(n, ']'); }
std::string deep_objects(int n) {
    std::string s;
    s.reserve(static_cast<size_t>(n) * 6 + 2);
    for (int i = 0; i < n; ++i) s += "{\"a\":";
    s += "1";
    s.append(static_cast<size_t>(n), '}');
    return s;
}

// res/ with the shipped top-level files and catalogues (no art: the idle loop needs none).
fs::path copy_res(const fs::path& root) {
    fs::path res = root / "res";
    fs::create_directories(res / "database");
    const fs::path src = fs::path(HEROIDLE_SOURCE_DIR) / "res";
    for (const auto& e : fs::directory_iterator(src))
        if (e.is_regular_file()) fs::copy_file(e.path(), res / e.path().filename());
    for (const auto& e : fs::directory_iterator(src / "database"))
        if (e.is_regular_file()) fs::copy_file(e.path(), res / "database" / e.path().filename());
    return res;
}

struct Played {
    fs::path user;
    fs::path res;
    int64_t hero = -1;
    double level = 0;
};

// A headless run through the shell, as a player starts the game: the first hero of the folder
// (or a new one) is loaded and played.
struct Session {
    std::unique_ptr<game::App> app;
    game::Game* g = nullptr;
    bool playing = false;

    explicit Session(const Played& p) {
        game::AppOptions o;
        o.headless = true;
        o.quiet = true;
        o.user_data = p.user.string();
        o.res_root = p.res.string();
        o.seed = 3;
        app = std::make_unique<game::App>(o);
        g = &app->game();
        shell::ShellArgs args;
        args.play = true;
        app->begin([args](game::Game& gg) { return shell::make_entry(gg, args); });
        for (int i = 0; i < 600 && !shell::playing_scene(*g); ++i) app->frame();
        playing = shell::playing_scene(*g) != nullptr;
    }
    void play(double seconds) {
        for (long i = 0; i < std::lround(seconds * 60); ++i) app->frame();
    }
    ~Session() { app->leave(); }
    int64_t hero() const { return util::whole(g->role->role_data, "id", -1); }
    double level() const { return util::num(g->role->role_data, "role_lv"); }
};

fs::path table_file(const Played& p, const std::string& table) {
    game::Game::Options o;
    o.user_data = p.user;
    o.res_root = p.res;
    game::Game g(o);
    return *g.sqlite->get_save_file_path(table, p.hero);
}

// A hero created and played for a while; the way out saves it in full.
Played play_a_hero(const std::string& tag) {
    Played p;
    fs::path root = fresh_dir(tag);
    p.user = root / "user";
    p.res = copy_res(root);
    Session s(p);
    EXPECT_TRUE(s.playing);
    s.play(30);
    p.hero = s.hero();
    p.level = s.level();
    return p;
}

}  // namespace

TEST(DeepJson, NestingIsCappedWhateverTheContainer) {
    struct Case {
        std::string text;
        bool ok;
    } cases[] = {
        {deep_arrays(eng::kJsonMaxDepth), true},
        {deep_objects(eng::kJsonMaxDepth), true},
        {deep_arrays(eng::kJsonMaxDepth + 1), false},
        {deep_objects(eng::kJsonMaxDepth + 1), false},
        {deep_arrays(kDeep), false},
        {deep_objects(kDeep), false},
        {std::string(kDeep, '['), false},  // unterminated as well
        {"[" + deep_arrays(kDeep / 2) + "," + deep_objects(kDeep / 2) + "]", false},
        {R"({"a":[1,2,{"b":null}]})", true},
        {R"({"a":1} x)", false},  // trailing bytes
        {"", false},
    };
    for (const auto& c : cases) {
        auto j = eng::read_json(c.text);
        EXPECT_EQ(j.has_value(), c.ok) << c.text.substr(0, 40);
        EXPECT_EQ(util::parse(c.text).has_value(), c.ok) << c.text.substr(0, 40);
    }
    EXPECT_EQ(*util::parse(R"({"a":[1,2,{"b":null}]})"), json::parse(R"({"a":[1,2,{"b":null}]})"));
}

TEST(DeepJson, DeepTableFallsBackToItsBackup) {
    const Played p = play_a_hero("deep_table");
    ASSERT_GT(p.hero, 0);
    const std::string tables[] = {"role_table", "equ_table", "map_table", "bag_table", "ys_table"};
    for (const auto& t : tables) {
        for (bool objects : {false, true}) {
            const fs::path file = table_file(p, t);
            const std::string good = read_raw(file);
            write_raw(plat::bak_path(file), good);  // the copy the last save left behind
            write_raw(file, objects ? deep_objects(kDeep) : deep_arrays(kDeep));
            {
                Session s(p);
                ASSERT_TRUE(s.playing) << t;
                EXPECT_EQ(s.hero(), p.hero) << t;
                EXPECT_EQ(s.level(), p.level) << t;
                s.play(2);
            }
            // The main file came back from the backup.
            EXPECT_TRUE(util::parse(read_raw(file)).has_value()) << t;
        }
    }
    // The role record with no readable copy at all: no crash, and its files stay as they are.
    const fs::path role = table_file(p, "role_table");
    const std::string bad = deep_objects(kDeep);
    write_raw(role, bad);
    write_raw(plat::bak_path(role), bad);
    fs::remove(plat::tmp_path(role));
    {
        Session s(p);
        EXPECT_NE(s.hero(), p.hero);
    }
    EXPECT_EQ(read_raw(role), bad);
    EXPECT_EQ(read_raw(plat::bak_path(role)), bad);
}

TEST(DeepJson, DeepSettingsFileStartsOnDefaults) {
    const Played p = play_a_hero("deep_settings");
    fs::path file;
    {
        game::Game::Options o;
        o.user_data = p.user;
        game::Game g(o);
        file = g.settings->file;
    }
    write_raw(file, deep_arrays(kDeep));
    Session s(p);
    ASSERT_TRUE(s.g->settings->setting_data.is_object());
    EXPECT_EQ(s.g->settings->setting_data["mute"], false);
    EXPECT_TRUE(s.playing);
    s.play(2);
}

TEST(DeepJson, DeepCatalogueIsUnreadableNotACrash) {
    const Played p = play_a_hero("deep_catalogue");
    write_raw(p.res / "database" / "SkillData.json", deep_objects(kDeep));
    write_raw(p.res / "database" / "mosterData.json", deep_arrays(kDeep));
    {
        Session s(p);  // may refuse to open the hero for saving; must not crash
        const auto bad = stores::unreadable_catalogues(*s.g);
        EXPECT_NE(std::find(bad.begin(), bad.end(), "database/SkillData.json"), bad.end());
        EXPECT_NE(std::find(bad.begin(), bad.end(), "database/mosterData.json"), bad.end());
        s.play(2);
    }
    EXPECT_TRUE(util::parse(read_raw(table_file(p, "role_table"))).has_value());
}

TEST(DeepJson, DataFileToolAndAnimationsRefuseDeepFiles) {
    auto src = fresh_dir("deep_df_src"), out = fresh_dir("deep_df_out");
    write_raw(src / "deep.json", deep_arrays(kDeep));
    write_raw(src / "ok.json", R"([{"id":1}])");
    plat::Crypto key;
    key.set_password(ConfigClass::data_key());
    auto rep = plat::convert_data_folder(plat::DataFileMode::Encrypt, src, out, key);
    EXPECT_EQ(rep.converted, std::vector<std::string>{"ok.json"});
    ASSERT_EQ(rep.refused.size(), 1u);
    EXPECT_NE(rep.refused[0].find("deep.json"), std::string::npos);
    EXPECT_FALSE(fs::exists(out / "deep.json"));

    auto frames = eng::SpriteFrames::from_json("hero", "{\"anims\":" + deep_objects(kDeep) + "}");
    EXPECT_FALSE(frames.ok());
    EXPECT_TRUE(frames.anims().empty());
}
