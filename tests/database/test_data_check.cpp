/*
 * Runs the game-data checker over the shipped res folder, over copies damaged on purpose and over
 * a prepared broken folder, and looks at the messages it reports. The shipped data must give none,
 * which makes it a sound starting point for the damage cases. Those copy the JSON files to a
 * scratch folder, change one of them and search the checker's list for the expected text. The art
 * test does the same on a full copy, where it also removes images and folders.
 */
#include "platform/BuildPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <unistd.h>

#include "ScratchDir.h"
#include "database/DataCheck.h"
#include "util/Json.h"

namespace fs = std::filesystem;
using util::json;

namespace {

const fs::path kRes = fs::path(buildpaths::source_dir()) / "res";

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + "\n";
    return s;
}

// A plain substring search: an expected text may leave out the start or end of a message, but what
// it quotes must match exactly.
bool has_line(const std::vector<std::string>& errors, const std::string& part) {
    for (const auto& e : errors)
        if (e.find(part) != std::string::npos) return true;
    return false;
}

// Throws when the file is missing or not JSON: a file that cannot be opened leaves the text empty,
// its parse holds no value, and value() raises. The running test then fails instead of going on
// with a null document.
json read(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return util::parse(ss.str()).value();
}
// The stream is a temporary that ends with the statement, so the file is flushed and closed before
// the checker opens it.
void write(const fs::path& p, const json& j) { std::ofstream(p) << util::dump(j, 1); }

// A scratch copy of the shipped data (JSON only, or everything) that one case then damages.
class Scratch {
public:
    // Keeps the layout below res: database/BookData.json has the same relative path in the copy,
    // which is the path that edit() takes. Without art the copy still holds the anim.json files,
    // but no images.
    explicit Scratch(bool with_art) : scratch_("datacheck"), dir_(scratch_.path) {
        for (const auto& e : fs::recursive_directory_iterator(kRes)) {
            if (!e.is_regular_file()) continue;
            if (!with_art && e.path().extension() != ".json") continue;
            fs::path to = dir_ / fs::relative(e.path(), kRes);
            fs::create_directories(to.parent_path());
            fs::copy_file(e.path(), to);
        }
    }
    const fs::path& dir() const { return dir_; }
    // Rereads the file on each call, so two edits of one file add up.
    void edit(const std::string& rel, const std::function<void(json&)>& change) {
        json j = read(dir_ / rel);
        change(j);
        write(dir_ / rel, j);
    }

private:
    // Has to stay above dir_: members are built in declaration order, and dir_ is a reference into
    // this one.
    scratch::ScratchDir scratch_;
    const fs::path& dir_;
};

// Points into the list itself, so a change through the result lands in the document; it holds only
// until the list grows or shrinks. Null when nothing matches. The damage cases use the result
// straight away, so the names they look up must exist in the shipped data.
json* find_by(json& list, const char* key, const std::string& value) {
    for (auto& r : list)
        if (r.is_object() && r.contains(key) && r[key] == value) return &r;
    return nullptr;
}
void erase_by(json& list, const char* key, const std::string& value) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->is_object() && it->contains(key) && (*it)[key] == value) {
            // Erasing invalidates the iterator, so the loop has to end here; a second entry with
            // the same value would stay.
            list.erase(it);
            return;
        }
}

}  // namespace

TEST(GameData, ShippedDataAndArtAreConsistent) {
    auto errors = datacheck::check_game_data(kRes);
    EXPECT_TRUE(errors.empty()) << joined(errors);
}

// One way to break the shipped data. `change` receives the root of the parsed file and may replace
// it whole, as the case on the element gifts does.
struct Damage {
    const char* label;
    const char* file;
    std::function<void(json&)> change;
    const char* expected;  // a part of the message that names the file and the entry
};

TEST(GameData, EachBrokenRuleIsReportedWithFileAndEntry) {
    // The edited file is not always the one reported: weakening 主宰者 in the monster table is
    // reported against map 10 in MapDataBase.json. Numbers in the messages follow from the edit:
    // raising the start of the second band to 11 leaves level 10 uncovered, hence "levels 10 to
    // 10", and dropping the last of ten maps gives "has 9".
    const std::vector<Damage> cases = {
        {"dark lord removed", "database/mosterData.json", [](json& j) { erase_by(j, "name", "暗影傀儡"); },
         "database/mosterData.json: \"暗影傀儡\": monster looked up by name is missing"},
        {"crystal id and name disagree", "database/GoodsDataBase.json",
         [](json& j) { (*find_by(j, "name", "上等晶石"))["name"] = "上品晶石"; },
         "database/GoodsDataBase.json: \"上等晶石\": goods 7 is named \"上品晶石\""},
        {"a sixth box type", "database/GoodsDataBase.json",
         [](json& j) { (*find_by(j, "name", "兽皮"))["type"] = "宝箱"; }, "only goods 23 to 27 may be of type \"宝箱\""},
        {"map lord is no lord", "database/MapDataBase.json", [](json& j) { j[0]["boss_name"] = "哥布林"; },
         "database/MapDataBase.json: map 1: lord \"哥布林\" must be \"领主级\""},
        {"a later lord is weaker", "database/mosterData.json",
         [](json& j) { (*find_by(j, "name", "主宰者"))["attr"]["max_hp"] = 10; },
         "database/MapDataBase.json: map 10: lord \"主宰者\" is weaker than the previous map's"},
        {"nine maps", "database/MapDataBase.json", [](json& j) { j.erase(j.size() - 1); }, "needs exactly 10 maps, has 9"},
        {"gap in level bands", "EquDataBase.json", [](json& j) { j[1]["lv"][0] = 11; },
         "EquDataBase.json: band 11-49: levels 10 to 10 are in no band"},
        {"bands end early", "EquDataBase.json", [](json& j) { j.erase(j.size() - 1); }, "to 1500 are in no band"},
        {"event card missing", "database/CardDataBase.json", [](json& j) { erase_by(j, "card_name", "野外锻造所"); },
         "database/CardDataBase.json: \"野外锻造所\": event card missing"},
        {"blessing card only after the transfer", "database/CardDataBase.json",
         [](json& j) { std::swap(j[14], j[16]); }, "\"祝福之神\": stands at no row that every hero is dealt"},
        {"card monster is a lord", "database/CardDataBase.json",
         [](json& j) { (*find_by(j, "card_type", "怪物"))["card_json"]["moster_name"] = "主宰者"; },
         "a card monster must not be \"领主级\""},
        {"storm icon changed", "database/Talent.json", [](json& j) { (*find_by(j[1], "name", "剑意风暴"))["img"] = "x.png"; },
         "database/Talent.json: \"剑意风暴\": its icon must be"},
        {"animated skill without animation", "database/SkillData.json",
         [](json& j) { (*find_by(j, "name", "二连击"))["skill_frames"] = "n"; },
         "database/SkillData.json: \"二连击\": strikes on frames of its own animation"},
        {"timed skill with a scaled duration", "database/SkillData.json",
         [](json& j) { (*find_by(j, "name", "暗蚀"))["json_array"] = json::array({18, 2, 1, 5}); },
         "database/SkillData.json: \"暗蚀\": json_array must hold exactly 5 values"},
        {"book skill missing", "database/BookData.json", [](json& j) { erase_by(j["6"], "name", "焚世法典"); },
         "database/BookData.json: \"焚世法典\": legend-book skill tested by the hero classes is missing"},
        {"transfer skill missing", "database/TransferData.json", [](json& j) { erase_by(j["5"], "name", "剑刃风暴"); },
         "database/TransferData.json: job 5: transfer skill 18 is missing"},
        {"legacy blessing missing", "BlessingDataBase.json", [](json& j) { erase_by(j, "id", "bless_ice_impact"); },
         "BlessingDataBase.json: \"bless_ice_impact\": identifier stored by older saves is missing"},
        {"blessing of an unknown skill", "BlessingDataBase.json",
         [](json& j) { (*find_by(j, "id", "bless_skyfall"))["skill_name"] = "天空"; },
         "BlessingDataBase.json: \"bless_skyfall\": skill \"天空\" is not in database/SkillData.json"},
        {"no top angel dungeon", "database/AngelFbDataBase.json",
         [](json& j) { erase_by(j, "name", "上神级天使之怒"); }, "needs a dungeon named \"上神级天使之怒...\""},
        {"god word after the grade", "database/FireFbDataBase.json", [](json& j) { j[0]["name"] = "普通级火神洞窟"; },
         "database/FireFbDataBase.json: \"普通级火神洞窟\": \"神\" may stand only in the grade word"},
        {"shop sells an unknown goods", "ShopDataBase.json", [](json& j) { j[0]["name"] = "不存在的货物"; },
         "ShopDataBase.json: \"不存在的货物\": goods \"不存在的货物\" is not in database/GoodsDataBase.json"},
        {"world boss pays no hearts first", "database/WorldBossData.json",
         [](json& j) { j[0]["reward_goods"] = json::parse("[[53, 20], [76, 1]]"); },
         "the first reward pair must be goods 76"},
        {"stage reward of an unknown goods", "database/MapDataBase.json",
         [](json& j) { j[2]["goods"]["goods"][0][0] = "金币袋"; }, "database/MapDataBase.json: map 3: goods \"金币袋\""},
        {"level gift of an unknown goods id", "LvGifsDataBase.json",
         [](json& j) { j[0]["goods"]["goods"][0][0] = 999; }, "LvGifsDataBase.json: \"10级礼包\": goods 999 is not in"},
        {"element gifts moved", "database/TaskData.json", [](json& j) { j = json::object({{"gems_task", json::array()}}); },
         "database/TaskData.json: (file): the gifts are the list under"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh copy for each case keeps the damages apart. It has no images, so the check below
        // runs with art off, or they would be reported as missing.
        Scratch s(false);
        s.edit(c.file, c.change);
        auto errors = datacheck::check_game_data(s.dir(), {.art = false});
        // Other messages are tolerated, since one damage may break several rules. EXPECT lets the
        // remaining cases run after a failure.
        EXPECT_TRUE(has_line(errors, c.expected)) << "expected: " << c.expected << "\ngot:\n" << joined(errors);
    }
}

TEST(GameData, FixtureWithMissingAndDamagedFilesNamesEach) {
    // One call has to report an unparseable file, an absent file, an absent entry and an absent
    // key, so the checker must go on after a file it cannot read.
    auto errors = datacheck::check_game_data(fs::path(buildpaths::fixtures_dir()) / "data" / "broken", {.art = false});
    EXPECT_TRUE(has_line(errors, "database/mosterData.json: (file): not valid JSON")) << joined(errors);
    EXPECT_TRUE(has_line(errors, "database/SkillData.json: (file): missing")) << joined(errors);
    EXPECT_TRUE(has_line(errors, "database/GoodsDataBase.json: \"黑石宝箱\": goods 23 is missing")) << joined(errors);
    EXPECT_TRUE(has_line(errors, "database/GoodsDataBase.json: \"强化石\": missing key \"is_use\"")) << joined(errors);
}

TEST(GameData, ArtGapsAreReported) {
    Scratch s(true);
    // One frame short of the 12 that the expected message asks for.
    s.edit("textrue/anim/hero_3/anim.json", [](json& j) { j["anims"]["atk"]["frames"] = 11; });
    s.edit("textrue/anim/hero_0/anim.json", [](json& j) { j["anims"].erase("skill_1"); });
    fs::remove(s.dir() / "textrue/goods/23.png");
    // Breaks two rules at once, the sprite set itself and the lord of map 10 who is drawn with it,
    // so the five damages here give six expected messages.
    fs::remove_all(s.dir() / "textrue/anim/moster_dominator");
    fs::remove(s.dir() / "textrue/anim/archer/atk/3.png");
    auto errors = datacheck::check_game_data(s.dir());
    for (const char* part : {
             "textrue/anim/hero_3/anim.json: job 3: animation \"atk\" needs at least 12 frames",
             "textrue/anim/hero_0/anim.json: \"二连击\": animation \"skill_1\" is missing",
             "(images): \"textrue/goods/23.png\": named by the game data but missing under res/",
             "textrue/anim/moster_dominator/anim.json: anim \"dominator\": sprite set missing",
             "textrue/anim/archer/anim.json: summoned archer: frame atk/3.png is missing",
             "database/MapDataBase.json: map 10: lord sprite \"textrue/anim/moster_dominator\" has no anim.json"})
        EXPECT_TRUE(has_line(errors, part)) << "expected: " << part << "\ngot:\n" << joined(errors);
}
