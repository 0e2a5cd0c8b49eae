// Documents nested far deeper than anything the game writes: refused like any damaged file, on the
// paths a player takes (a hero's tables, the settings file, a catalogue, the data-file tool).
#include <gtest/gtest.h>

#include <algorithm>

#include "PlaySession.h"
#include "config/Config.h"
#include "database/StoreSupport.h"
#include "engine/JsonRead.h"
#include "engine/SpriteFrames.h"
#include "platform/DataFileTool.h"

using namespace testsupport;

namespace {

// Must stay well above eng::kJsonMaxDepth, as the tests below count on a refusal at this depth,
// and at half of it.
constexpr int kDeep = 100000;

std::string deep_arrays(int n) { return std::string(n, '[') + std::string(n, ']'); }
// For n = 2 this gives {"a":{"a":1}}. A level costs six characters, five to open and one to close,
// which is what the reserve counts; the innermost 1 is a plain value and adds no level.
std::string deep_objects(int n) {
    std::string s;
    s.reserve(static_cast<size_t>(n) * 6 + 2);
    for (int i = 0; i < n; ++i) s += "{\"a\":";
    s += "1";
    s.append(static_cast<size_t>(n), '}');
    return s;
}

}  // namespace

TEST(DeepJson, NestingIsCappedWhateverTheContainer) {
    // The first four rows pin the limit from both sides: exactly kJsonMaxDepth levels are read,
    // one more is refused, for arrays and objects alike. The later rows add an unterminated text,
    // deep siblings inside one array, trailing bytes and an empty text.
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
        // Both entry points must agree on each text, so a cap in only one of them fails here. The
        // message shows just the first 40 characters, as the texts run to hundreds of thousands.
        EXPECT_EQ(util::parse(c.text).has_value(), c.ok) << c.text.substr(0, 40);
    }
    EXPECT_EQ(*util::parse(R"({"a":[1,2,{"b":null}]})"), json::parse(R"({"a":[1,2,{"b":null}]})"));
}

TEST(DeepJson, DeepTableFallsBackToItsBackup) {
    // One hero serves all ten rounds, five tables in two shapes, so a round has to leave readable
    // files for the next.
    const Played p = play_a_hero("deep_table");
    ASSERT_GT(p.hero, 0);
    const std::string tables[] = {"role_table", "equ_table", "map_table", "bag_table", "ys_table"};
    for (const auto& t : tables) {
        for (bool objects : {false, true}) {
            const fs::path file = table_file(p, t);
            // Read anew in each round, because the play in an earlier round may have changed the
            // table.
            const std::string good = read_raw(file);
            write_raw(plat::bak_path(file), good);  // the copy the last save left behind
            write_raw(file, objects ? deep_objects(kDeep) : deep_arrays(kDeep));
            {
                // The inner block ends the session before the main file is read back.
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
    // With the main file and the backup both bad, the temporary copy goes too, so that no readable
    // version of the role record is left beside them.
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
        // This game is built only to learn the path of the settings file, and its block closes
        // before the file is overwritten.
        game::Game::Options o;
        o.user_data = p.user;
        game::Game g(o);
        file = g.settings->file();
    }
    write_raw(file, deep_arrays(kDeep));
    Session s(p);
    // An ASSERT, because looking up "mute" by key in something that is not an object would throw.
    ASSERT_TRUE(s.g->settings->setting_data().is_object());
    EXPECT_EQ(s.g->settings->setting_data()["mute"], false);
    EXPECT_TRUE(s.playing);
    s.play(2);
}

TEST(DeepJson, DeepCatalogueIsUnreadableNotACrash) {
    const Played p = play_a_hero("deep_catalogue");
    write_raw(p.res / "database" / "SkillData.json", deep_objects(kDeep));
    write_raw(p.res / "database" / "mosterData.json", deep_arrays(kDeep));
    {
        Session s(p);  // may refuse to open the hero for saving; must not crash
        // The session must still get as far as listing both files by their path below the resource
        // root, one damaged with objects and one with arrays.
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
    // The refused file must not stop its neighbour from being converted.
    EXPECT_EQ(rep.converted, std::vector<std::string>{"ok.json"});
    ASSERT_EQ(rep.refused.size(), 1u);
    EXPECT_NE(rep.refused[0].find("deep.json"), std::string::npos);
    EXPECT_FALSE(fs::exists(out / "deep.json"));

    // The deep part sits under "anims", where frame data belongs, yet the document is refused
    // whole: not ok, and no animation kept.
    auto frames = eng::SpriteFrames::from_json("hero", "{\"anims\":" + deep_objects(kDeep) + "}");
    EXPECT_FALSE(frames.ok());
    EXPECT_TRUE(frames.anims().empty());
}
