// The save loader's reader gives, for every text, the tree or the refusal the general reader gives.
#include "platform/BuildPaths.h"
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "database/SaveRead.h"
#include "database/SqLiteDataBase.h"
#include "platform/Files.h"
#include "util/Json.h"

namespace {

using json = util::json;
namespace fs = std::filesystem;

// The same value with the same types all the way down (an unsigned 5 is not a signed 5 here), and
// the same member order.
::testing::AssertionResult same_tree(const json& a, const json& b, const std::string& at = "$") {
    // The type test comes first because the library's own equality lets numbers of different kinds
    // match: an unsigned 5 equals a signed 5 and a real 5.0. It also lets the branches below look
    // at the kind of a alone.
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << at << ": " << a.type_name() << " vs " << b.type_name();
    if (a.is_object()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": sizes differ";
        auto ia = a.begin();
        auto ib = b.begin();
        // Equal sizes were checked above, so ib cannot run past its end while the loop tests ia
        // alone. Walking both in step makes a changed member order show up as a key mismatch.
        for (; ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key()) return ::testing::AssertionFailure() << at << ": key " << ia.key() << " vs " << ib.key();
            // The path grows on the way down, so a failure names the exact spot, such as
            // $.equ_array[4].id.
            auto r = same_tree(ia.value(), ib.value(), at + "." + ia.key());
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": sizes differ";
        for (size_t i = 0; i < a.size(); ++i) {
            auto r = same_tree(a[i], b[i], at + "[" + std::to_string(i) + "]");
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        // Reals are compared by their bytes, since == would let -0.0 pass for 0.0.
        if (std::memcmp(&x, &y, sizeof x) != 0) return ::testing::AssertionFailure() << at << ": " << x << " vs " << y;
        return ::testing::AssertionSuccess();
    }
    // Strings, booleans, integers and null end up here, with their types already known to match.
    if (a != b) return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult reads_alike(const std::string& text) {
    auto fast = saveread::parse(text);
    auto general = util::parse(text);
    // Acceptance has to agree before either tree is touched. When both refuse, the next step
    // counts that as success, so a faulty text is a valid case here.
    if (fast.has_value() != general.has_value())
        return ::testing::AssertionFailure() << "save reader " << (fast ? "accepts" : "refuses") << ", general reader "
                                             << (general ? "accepts" : "refuses") << ": " << text.substr(0, 200);
    if (!fast) return ::testing::AssertionSuccess();
    auto r = same_tree(*fast, *general);
    // Streaming into the failed result adds the text after the path that same_tree reported, cut
    // to 200 bytes.
    if (!r) return r << " in " << text.substr(0, 200);
    return r;
}

// The k-th seeded damage at `at`: a byte changed, a cut, a byte added or a run removed, in turn.
template <size_t N>
std::string damaged(std::string t, size_t at, int k, std::mt19937& rng, const char (&junk)[N]) {
    // The text arrives by value, so the caller's copy stays whole for the next case. Position at
    // must lie inside the text, because the first kind writes to t[at]. The last kind takes out 1
    // to 8 bytes, and erase stops at the end of the text: with 3 bytes left, a run of 8 removes 3.
    switch (k % 4) {
        case 0: t[at] = junk[rng() % N]; break;
        case 1: t.resize(at); break;
        case 2: t.insert(at, 1, junk[rng() % N]); break;
        default: t.erase(at, 1 + rng() % 8); break;
    }
    return t;
}

}  // namespace

TEST(SaveRead, EveryFormAndFaultAsTheGeneralReader) {
    // No expected outcome is listed, since reads_alike takes the general reader's answer as the
    // measure; a new case needs just its text. The integers sit on and just past the 64-bit
    // limits. Texts holding a zero byte are built with an explicit length, as a plain literal
    // would end at that byte.
    const std::vector<std::string> cases = {
        // forms
        "{}", "[]", "0", "-0", "5", "-5", "0.5", "-0.0", "1e3", "1E3", "1e+3", "1e-3", "2.5E-2", "true", "false",
        "null", "\"\"", "\"a\"", " \t\r\n{ \"a\" : [ 1 , 2 ] }\n", R"({"a":{"b":{"c":[{},[],""]}}})",
        "18446744073709551615", "18446744073709551616", "-9223372036854775808", "-9223372036854775809",
        "1e308", "1e309", "-1e309", "1e-400", "4.9e-324", "123456789012345678901234567890",
        "0.1", "0.30000000000000004", "1.7976931348623157e308",
        R"("\" \\ \/ \b \f \n \r \t")", R"("\u0041")", R"("\u4e2d文")", R"("\ud83d\ude00")", R"("\ud83d")",
        R"("\ude00")", "\"中文 装备 绝对不拉跨的长剑\"", "\"\xF0\x9F\x98\x80\"",
        // repeated keys: first place, last value
        R"({"a":1,"b":2,"a":3})", R"({"a":{"x":1},"a":[2]})",
        // faults
        "", " ", "{", "}", "[", "]", "[1,]", "{\"a\":1,}", "{\"a\"}", "{\"a\":}", "{a:1}", "{'a':1}", "[1 2]",
        "01", "-", "-01", "1.", ".5", "+1", "1e", "1e+", "0x10", "NaN", "Infinity", "-Infinity", "tru", "nul",
        "truex", "nullnull", "[true false]", "\"abc", "\"a\x01\"", "\"\\x\"", "\"\\u12\"", "{} {}", "[] x",
        "\xEF\xBB\xBF{}", "\"\xC0\xAF\"", "\"\xE0\x80\xAF\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"",
        "\"\xFF\"", "\"\x80\"", "\"\xE4\xB8\"", std::string("[1,\0 2]", 7), std::string("\"a\0b\"", 5),
    };
    for (const auto& c : cases) EXPECT_TRUE(reads_alike(c));
    // Nesting at the cap and one past it.
    for (int depth : {63, 64, 65, 200}) {
        std::string deep(depth, '[');
        deep += std::string(depth, ']');
        EXPECT_TRUE(reads_alike(deep)) << depth;
        std::string objects;
        // Depth 2 gives {"k":{"k":1}}: the innermost object holds a number, whereas the innermost
        // array above is empty.
        for (int i = 0; i < depth; ++i) objects += "{\"k\":";
        objects += "1" + std::string(depth, '}');
        EXPECT_TRUE(reads_alike(objects)) << depth;
    }
}

TEST(SaveRead, TheGamesOwnFilesAndTheirDamage) {
    // Shipped catalogues and the equipment fixtures: the same trees, most of them read by the fast
    // path alone (none of them needs the general reader).
    std::vector<std::string> texts;
    const fs::path src = buildpaths::source_dir();
    for (const fs::path& dir : {src / "tests/fixtures/equip", src / "res/database"}) {
        // With an error code, a directory that cannot be opened gives an empty walk rather than an
        // exception; the count check after the loops then notices if too little was found.
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir, ec))
            if (e.path().extension() == ".json") texts.push_back(plat::read_file(e.path()).value_or(""));
    }
    // Counted before the built list is added, so that list cannot stand in for the files on disk.
    ASSERT_GT(texts.size(), 3u);
    // A long equipment list as the save store writes it.
    json list = json::array();
    // The values vary by index to mix number kinds: lv is a real, sell runs from 0 down to -299,
    // and on_body is true for 0, 7, 14 and so on.
    for (int i = 0; i < 300; ++i)
        list.push_back({{"id", i + 1}, {"on_body", i % 7 == 0}, {"lock", false}, {"qh", i % 12},
                        {"local_equ", {{"name", "绝对不拉跨的长剑"}, {"lv", 1.5 * i}, {"sell", -i},
                                       {"base_attr", {{{"atk", 55}}, {{"def", 70.25}}}}}}});
    texts.push_back(SqLiteDataBase::to_save_text(json{{"role_id", 1798754743447}, {"equ_array", list}}));
    for (const auto& t : texts) {
        EXPECT_TRUE(reads_alike(t));
        // Agreement alone would not show which path did the reading, so parse_plain must also
        // accept what the general reader accepts. Texts the general reader refuses are left out of
        // this demand.
        if (util::parse(t)) { EXPECT_TRUE(saveread::parse_plain(t).has_value()) << t.substr(0, 120); }
    }
    // Damage: bytes changed, cut, added and removed at seeded places, each read alike.
    std::mt19937 rng(7);
    // The first twelve pieces are enough here, as each of the 3000 cases below parses the text
    // twice.
    const std::string big = SqLiteDataBase::to_save_text(
        json{{"role_id", 1798754743447}, {"equ_array", json(list.begin(), list.begin() + 12)}});
    // Besides JSON's own punctuation this holds a zero byte and two bytes that are broken UTF-8
    // when they stand alone. A brace list adds no terminator, so N in damaged is exactly the
    // number of bytes listed; a string literal would add one more.
    const char junk[] = {'"', '\\', '{', '}', '[', ']', ',', ':', '0', '-', 'e', '.', ' ', '\0', '\x80', '\xE4', 'n'};
    for (int k = 0; k < 3000; ++k) {
        const size_t at = rng() % big.size();
        // The generator has a fixed seed, so a reported case number leads to the same damage on
        // the next run, as long as the draws before it stay in the same order.
        ASSERT_TRUE(reads_alike(damaged(big, at, k, rng, junk))) << "case " << k;
    }
}

TEST(SaveRead, MembersSpeltAlikeReadAsTheSameTrees) {
    // A piece's current body and its reference body, alike or not, and lists and records spelt
    // alike under other members; then the same with damage at seeded places, much of it in the
    // second of two bodies spelt alike.
    json list = json::array();
    // The pairs of bodies go in threes: piece 0 has two equal ones, piece 1 differs in lv (1.5
    // against 2.5), and piece 2 differs in def, in both value and number type.
    for (int i = 0; i < 12; ++i) {
        json body = {{"id", 1798754743447 + i}, {"name", "绝对不拉跨的长剑"}, {"lv", 1.5 * i}, {"sell", -i},
                     {"base_attr", {{{"atk", 55}}, {{"def", 70.25}}}}, {"other_attr", json::array()}};
        // A copy, so the edits below leave body as it was.
        json last = body;
        if (i % 3 == 1) last["lv"] = 2.5 * i;
        if (i % 3 == 2) last["base_attr"][1]["def"] = 70;  // a whole number where the other has a real
        // The lists under tags and more are spelt the same, which gives repeats that are arrays as
        // well as the repeated bodies.
        list.push_back({{"id", body["id"]}, {"last_equ", last}, {"local_equ", body}, {"type", i % 6},
                        {"tags", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
                        {"more", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
                        {"on_body", false}});
    }
    const std::string text = SqLiteDataBase::to_save_text(json{{"role_id", 1798754743447}, {"equ_array", list}});
    EXPECT_TRUE(reads_alike(text));
    // The undamaged text must pass the plain reader by itself; otherwise the agreement above could
    // hold without that path having read these repeats.
    ASSERT_TRUE(saveread::parse_plain(text).has_value());
    // The same bodies, the second one cut at its end: a prefix alike is no tree alike.
    const std::string body = SqLiteDataBase::to_save_text(list[0]["local_equ"]);
    // In turn: two equal bodies, the second one byte short, a further body following with no
    // comma, the same key twice, and the repeats as list entries and inside lists.
    for (const std::string& t :
         {"{\"a\":" + body + ",\"b\":" + body + "}", "{\"a\":" + body + ",\"b\":" + body.substr(0, body.size() - 1) + "}",
          "{\"a\":" + body + ",\"b\":" + body + body + "}", "{\"a\":" + body + ",\"a\":" + body + "}",
          "[" + body + "," + body + "]", "{\"a\":[" + body + "],\"b\":[" + body + "]}"})
        EXPECT_TRUE(reads_alike(t));
    std::mt19937 rng(5);
    const size_t second = text.find("\"local_equ\"");
    // Stops the test here, since npos as a base would put the damage positions below outside the
    // text.
    ASSERT_NE(second, std::string::npos);
    const char junk[] = {'"', '\\', '{', '}', '[', ']', ',', ':', '0', '-', '.', ' ', '\0', '\x80', 'e'};
    for (int k = 0; k < 3000; ++k) {
        // Even cases strike within 200 bytes from the first piece's local_equ, odd ones anywhere.
        // As damaged picks its kind by k % 4, the even cases change or add a byte and the odd ones
        // cut or remove. The eleven pieces that follow keep second + 199 inside the text.
        const size_t at = k % 2 ? rng() % text.size() : second + rng() % 200;
        ASSERT_TRUE(reads_alike(damaged(text, at, k, rng, junk))) << "case " << k;
    }
}

TEST(SaveRead, AListIndexedEntryByEntryReadsAsTheWholeText) {
    json list = json::array();
    for (int i = 0; i < 40; ++i) {
        // Quotes, backslashes and the string "]}" are there so that finding an entry's end by
        // counting brackets fails unless strings are skipped properly.
        json e = {{"id", 1798754743447 + i}, {"last_equ", {{"name", "绝对不拉跨的长剑"}, {"img", "a\"b\\\\c/\u00e9"}}},
                  {"on_body", i % 5 == 0}, {"lock", false}, {"tags", {1, json::array(), json::object(), "]}"}}};
        // The conditions can meet: entry 31 loses on_body and also gets a real id. The last one
        // replaces the whole entry, for 6 and 23, so it has to stay after the others.
        if (i % 7 == 3) e.erase("on_body");                    // a field missing
        if (i % 11 == 4) e["on_body"] = nullptr;               // another kind of value
        if (i % 13 == 5) e["id"] = 2.5;                        // a real
        if (i % 17 == 6) e = json{{"lock", true}};             // neither field
        list.push_back(e);
    }
    // The member after the list checks that reading goes on correctly past it, again with brackets
    // inside a string.
    const json record = {{"role_id", 1798754743447}, {"equ_array", list}, {"after", {{"x", "[{"}}}};
    for (const std::string& text : {SqLiteDataBase::to_save_text(record), record.dump(2),
                                    SqLiteDataBase::to_save_text(json{{"equ_array", json::array()}})}) {
        auto whole = saveread::parse(text);
        ASSERT_TRUE(whole);
        // The order of the names matters: fields of an entry are looked up below by position, 0
        // for id and 1 for on_body.
        auto ix = saveread::index_list(text, "equ_array", {"id", "on_body"});
        ASSERT_TRUE(ix) << text.substr(0, 80);
        json rest = *whole;
        // The indexed record keeps the list's member, but with an empty array in place of its
        // entries.
        rest["equ_array"] = json::array();
        EXPECT_TRUE(same_tree(ix->record, rest));
        // at and len are byte positions in the text and take in the list's own brackets, so the
        // slice parses alone.
        auto as_list = saveread::parse(std::string_view(text).substr(ix->at, ix->len));
        ASSERT_TRUE(as_list);
        EXPECT_TRUE(same_tree(*as_list, (*whole)["equ_array"]));
        // Must stop on a mismatch, because the loop uses the same index for both lists.
        ASSERT_EQ(ix->entries.size(), (*whole)["equ_array"].size());
        for (size_t k = 0; k < ix->entries.size(); ++k) {
            const auto& e = ix->entries[k];
            const json& want = (*whole)["equ_array"][k];
            auto one = saveread::parse(std::string_view(text).substr(e.at, e.len));
            ASSERT_TRUE(one) << k;
            EXPECT_TRUE(same_tree(*one, want)) << k;
            for (size_t f = 0; f < 2; ++f) {
                const char* key = f == 0 ? "id" : "on_body";
                // A missing field is marked as discarded, which is not the same as null: entry 4
                // has on_body set to null and must give null back, while entry 3 has none and must
                // give the discarded mark.
                if (want.contains(key)) EXPECT_TRUE(same_tree(e.fields[f], want[key])) << k << key;
                else EXPECT_TRUE(e.fields[f].is_discarded()) << k << key;
            }
        }
    }
    // Texts it leaves to a whole read.
    for (const std::string& text :
         {std::string("[]"), std::string("{}"), std::string(R"({"equ_array":{}})"), std::string(R"({"equ_array":[1]})"),
          std::string(R"({"equ_array":[{"id":"7"}]})"), std::string(R"({"equ_array":[{"id":[7]}]})"),
          std::string(R"({"equ_array":[{"id":1,"id":2}]})"), std::string(R"({"equ_array":[{"i\u0064":1}]})"),
          std::string(R"({"equ_array":[],"equ_array":[]})"), std::string(R"({"equ_array":[{"id":1}])"),
          std::string(R"({"equ_array":[{"id":1}]} x)"), std::string("\xEF\xBB\xBF{\"equ_array\":[]}")})
        EXPECT_FALSE(saveread::index_list(text, "equ_array", {"id", "on_body"})) << text;
}
