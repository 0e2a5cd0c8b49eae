// The headless mode as a player starts it: the real shell and main scene, its flags, what it
// prints, and the final state written on every way out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>

#include "RunBinary.h"
#include "ScratchDir.h"
#include "game/CommandLine.h"
#include "util/Json.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Gives each test its own user data folder and runs the real binary on it, so state passes between
// runs of one test through the files alone. The members are initialised in the order they are
// declared, so scratch must stay before root, and root before data.
struct Headless : ::testing::Test {
    const scratch::ScratchDir scratch{"headless_test"};
    const fs::path root = scratch.path;
    const fs::path data = root / "user";
    void SetUp() override { fs::create_directories(data); }
    // Puts the headless flag and the data folder before the caller's arguments. The static counter
    // numbers the runs, so a second run in the same test gets its own working folder and does not
    // mix its output with the first. A signal_after above zero is the time after which the run is
    // sent a signal.
    BinaryRun run(std::vector<std::string> args, double signal_after = 0) {
        std::vector<std::string> a{"--headless", "--user-data", data.string()};
        a.insert(a.end(), args.begin(), args.end());
        static int n = 0;
        return run_binary(a, root / ("run" + std::to_string(++n)), signal_after);
    }
    std::vector<fs::path> hero_dirs() const {
        std::vector<fs::path> v;
        for (auto& e : fs::directory_iterator(data))
            if (e.is_directory() && e.path().filename().string().rfind("v1role_", 0) == 0) v.push_back(e.path());
        return v;
    }
    // Returns null unless exactly one hero folder exists and the file's text parses. A second hero
    // created by mistake therefore fails the caller's comparisons instead of one of the two being
    // picked by chance.
    json table(const std::string& name) const {
        auto dirs = hero_dirs();
        if (dirs.size() != 1) return nullptr;
        std::ifstream f(dirs[0] / ("batev3" + name + ".json"));
        std::string text((std::istreambuf_iterator<char>(f)), {});
        auto j = util::parse(text);
        return j ? *j : json(nullptr);
    }
    // Maps "folder/file" to the raw bytes of the files in the hero folders, so two snapshots
    // compare equal only if no file was added, removed or altered. The settings file lies outside
    // those folders and is not part of it.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> m;
        for (auto& d : hero_dirs())
            for (auto& e : fs::directory_iterator(d)) {
                std::ifstream f(e.path(), std::ios::binary);
                m[d.filename().string() + "/" + e.path().filename().string()] =
                    std::string((std::istreambuf_iterator<char>(f)), {});
            }
        return m;
    }
};

// The hero's line: "hero <id>[ (created)]: played S game seconds, kills K, level L, gold G, dims D, ..."
struct HeroLine {
    // When ok is false the other fields keep these defaults, so tests assert ok before they use
    // the numbers.
    bool ok = false, created = false;
    long long id = 0;
    double kills = 0, level = 0, gold = 0, dims = 0;
};
// The expression must match the whole line, so any change to the wording or order of the report
// gives ok = false. For "hero 12 (created): played 5.00 game seconds, kills 3, level 1, gold 40,
// dims 0, distance 7, map 1-1, saves written 2" the result has id 12, created true, kills 3 and
// gold 40.
HeroLine hero_line(const std::string& line) {
    static const std::regex re(
        R"(^hero (\d+)( \(created\))?: played [0-9.]+ game seconds, kills ([0-9.]+), level ([0-9.]+), gold ([0-9.]+), dims ([0-9.]+), distance [0-9.]+, map \d+-\d+, saves written \d+$)");
    std::smatch m;
    HeroLine h;
    if (!std::regex_match(line, m, re)) return h;
    h.ok = true;
    h.id = std::stoll(m[1]);
    // The group is optional: a continued hero's line lacks it, and matched is then false.
    h.created = m[2].matched;
    h.kills = std::stod(m[3]);
    h.level = std::stod(m[4]);
    h.gold = std::stod(m[5]);
    h.dims = std::stod(m[6]);
    return h;
}

// The piece has to lie within a single line; text that spans a line break is not found.
bool has_line(const BinaryRun& r, const std::string& piece) {
    for (auto& l : r.lines())
        if (l.find(piece) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(Headless, ANewDeviceGetsItsHeroFromTheCreationScreenAndThePlayIsReported) {
    BinaryRun r = run({"--seconds", "30", "--seed", "4", "--job", "3", "--name", "测试者", "--mode", "2", "--clock",
                       "1800000000"});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    for (const char* s : {"] scene: Login", "] scene: RoleCreate", "] scene: Loading", "] scene: MainScene"})
        EXPECT_TRUE(has_line(r, s)) << s << "\n" << r.out;
    EXPECT_TRUE(has_line(r, "played 30.00 game seconds (1800 frames)")) << r.out;
    HeroLine h = hero_line(r.last_line());
    ASSERT_TRUE(h.ok) << r.last_line();
    EXPECT_TRUE(h.created);
    ASSERT_EQ(hero_dirs().size(), 1u);
    // Ties the identifier in the printed report to the folder on disk.
    EXPECT_EQ(hero_dirs()[0].filename().string(), "v1role_" + std::to_string(h.id));

    json role = table("role_table");
    EXPECT_EQ(role["role_name"], "测试者");
    EXPECT_EQ(role["role_job"], 3);
    EXPECT_EQ(role["mode"], 2);
    // The job's base points with the twenty creation points spread over the first five.
    EXPECT_EQ(util::dump(role["base_attr"]), "[8,14,6,5,5,5,5,5,5,5]");
    EXPECT_EQ(util::dump(role["equ_1"]), "[1,null,null,null,null,null]");
    json equ = table("equ_table");
    ASSERT_TRUE(equ["equ_array"].is_array());
    const json& weapon = equ["equ_array"][0];
    EXPECT_EQ(weapon["id"], 1);
    EXPECT_EQ(weapon["last_equ"]["id"], 1);  // a piece and its body carry one identifier
    EXPECT_EQ(weapon["local_equ"]["id"], 1);
    EXPECT_EQ(weapon["local_equ"]["name"], "绝对不拉跨的长剑加强版");
    EXPECT_EQ(weapon["on_body"], true);

    // The next start continues that hero.
    BinaryRun again = run({"--seconds", "5", "--quiet"});
    ASSERT_EQ(again.code, 0) << again.out << again.err;
    HeroLine h2 = hero_line(again.last_line());
    ASSERT_TRUE(h2.ok) << again.last_line();
    // No job or name is given this time. The same identifier, a single folder and no creation
    // scene together show that the hero was loaded and not made anew.
    EXPECT_FALSE(h2.created);
    EXPECT_EQ(h2.id, h.id);
    EXPECT_FALSE(has_line(again, "scene: RoleCreate"));
    EXPECT_EQ(hero_dirs().size(), 1u);
}

TEST_F(Headless, EveryWayOutWritesTheFinalState) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        double signal_after;
        int code;
    };
    // The signal and quit cases ask for far more seconds than they use, so the run cannot end by
    // its length first. A run stopped by SIGTERM reports 128 + 15 = 143, while the quit button
    // counts as a normal exit with 0.
    const Case cases[] = {
        {"the run's last frame", {"--seconds", "300", "--seed", "2"}, 0, 0},
        {"SIGTERM while playing", {"--seconds", "10000000", "--seed", "2"}, 1.5, 128 + SIGTERM},
        {"the quit button", {"--script", "play;wait=200;quit", "--seconds", "10000", "--seed", "2"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts on an empty device. Otherwise the later ones would continue the first
        // hero, and their kills could come from an earlier run.
        fs::remove_all(data);
        fs::create_directories(data);
        BinaryRun r = run(c.args, c.signal_after);
        ASSERT_EQ(r.code, c.code) << r.out << r.err;
        HeroLine h = hero_line(r.last_line());
        ASSERT_TRUE(h.ok) << r.out;
        EXPECT_GT(h.kills, 0);
        json role = table("role_table");
        // The report and the table must agree exactly. A table left from a save earlier in the
        // play would lag behind the printed gold, level or kills.
        EXPECT_EQ(util::num(role, "gold"), h.gold);
        EXPECT_EQ(util::num(role, "dims"), h.dims);
        EXPECT_EQ(util::num(role, "role_lv"), h.level);
        EXPECT_EQ(util::num(role["ach"]["ach_count"], "kill_count"), h.kills);
    }
}

TEST_F(Headless, NoSaveLeavesTheHeroAsItWas) {
    ASSERT_EQ(run({"--seconds", "5"}).code, 0);  // long enough to create the hero by its taps
    const auto before = files();
    ASSERT_FALSE(before.empty());
    BinaryRun r = run({"--seconds", "200", "--no-save", "--seed", "3"});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    HeroLine h = hero_line(r.last_line());
    ASSERT_TRUE(h.ok) << r.out;
    // Kills above zero prove that there was progress to save, so the unchanged files below are due
    // to the flag and not to an idle run.
    EXPECT_GT(h.kills, 0);
    EXPECT_EQ(files(), before);
}

TEST_F(Headless, AHeroThatCannotBeReadIsLeftAloneAndNoOtherIsCreated) {
    ASSERT_EQ(run({"--seconds", "5"}).code, 0);  // long enough to create the hero by its taps
    ASSERT_EQ(hero_dirs().size(), 1u);
    // The prefix test also catches other files whose names begin with the role table's name, so no
    // intact copy among them is left to load. The text written is cut-off JSON that cannot be
    // parsed.
    for (auto& e : fs::directory_iterator(hero_dirs()[0]))
        if (e.path().filename().string().rfind("batev3role_table", 0) == 0) std::ofstream(e.path()) << "{\"id\": tor";
    const auto before = files();
    BinaryRun r = run({"--seconds", "20"});
    EXPECT_EQ(r.code, 1) << r.out;
    // The error has to name the hero's folder, so that the player can tell which save could not be
    // read.
    EXPECT_NE(r.err.find(hero_dirs()[0].filename().string()), std::string::npos) << r.err;
    EXPECT_FALSE(has_line(r, "scene: RoleCreate"));
    EXPECT_FALSE(has_line(r, "scene: MainScene"));
    EXPECT_EQ(hero_dirs().size(), 1u);
    // The damaged bytes must still be there as they were; writing a fresh table over them would
    // destroy what might be recovered.
    EXPECT_EQ(files(), before);
}

TEST_F(Headless, HelpListsEveryFlagTheBinaryAccepts) {
    // The flags are the command line's one table.
    std::set<std::string> accepted;
    for (const std::string& f : game::command_line_flags()) accepted.insert(f);
    // A few flags are checked by name, so an empty table and an empty help text cannot pass as
    // equal.
    for (const char* f : {"--script", "--fake-phone", "--headless", "--help", "-h"}) EXPECT_TRUE(accepted.count(f)) << f;
    BinaryRun r = run_binary({"--help"}, root / "help");
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.err.empty()) << r.err;
    std::set<std::string> listed;
    std::string word;
    // Splits the help text at spaces, brackets, bars and line ends, so "[--a|--b]" yields --a and
    // --b. The added newline flushes a last word that has no separator after it, and the size
    // check drops a lone dash.
    for (char c : r.out + "\n") {
        if (c == ' ' || c == '[' || c == ']' || c == '|' || c == '\n') {
            if (word.size() > 1 && word[0] == '-') listed.insert(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // Equality works both ways: it fails for an accepted flag that the help leaves out and for a
    // listed one that is not accepted.
    EXPECT_EQ(listed, accepted) << r.out;
}

TEST_F(Headless, BadValuesOfTheHeroFlagsAreRefused) {
    struct Case { std::vector<std::string> args; const char* error; };
    // Each value lies just outside its range or is of the wrong kind; jobs, for example, run from
    // 0 to 7, so 8 is the first one refused.
    const Case cases[] = {
        {{"--job", "8"}, "--job"},
        {{"--mode", "0"}, "--mode"},
        {{"--name", ""}, "--name"},
        {{"--seed", "-1"}, "--seed"},
        {{"--clock", "soon"}, "--clock"},
    };
    for (const Case& c : cases) {
        BinaryRun r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.error;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
    // A refused command line must end before a hero is created.
    EXPECT_TRUE(hero_dirs().empty());
}

namespace {
TEST_F(Headless, AClockFarOffPlaysAndLeavesAsAlwaysAndIsNotTrusted) {
    ASSERT_EQ(run({"--quiet", "--seconds", "3", "--seed", "3", "--clock", "1800000000"}).code, 0);
    const int64_t first = util::whole(table("role_table"), "last_offline_sync_unix", 0);
    // A run of 3 seconds from clock 1800000000 should store a time shortly after its start; this
    // is the reference for the far runs.
    ASSERT_GE(first, 1'800'000'000);
    ASSERT_LT(first, 1'800'000'010);
    // Ages ahead: each run plays its seconds and leaves; the far time is never stored.
    for (const char* far : {"100000000000", "4000000000000"}) {
        SCOPED_TRACE(far);
        const BinaryRun r = run({"--quiet", "--seconds", "3", "--seed", "3", "--clock", far});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.last_line().rfind("hero ", 0), 0u) << r.out;
        const int64_t key = util::whole(table("role_table"), "last_offline_sync_unix", 0);
        // The stored time may neither go back nor follow the far clock. The limit of 60 seconds
        // leaves room for the few seconds played, while 100000000000 would overshoot it by far.
        EXPECT_GE(key, first);
        EXPECT_LT(key, first + 60);
    }
}
}  // namespace
