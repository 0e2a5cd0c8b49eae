// The save text writer gives the bytes util::dump gives for the same record.
#include "platform/BuildPaths.h"
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "Support.h"
#include "util/JsonWriter.h"

using namespace testsupport;

namespace {

// Text that doesn't parse comes back as a null json instead of stopping the test, so callers have
// to skip nulls themselves.
json read_fixture(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return util::parse(ss.str()).value_or(json());
}

}  // namespace

TEST(SaveText, NumbersAsUtilDumpWritesThem) {
    const double inf = std::numeric_limits<double>::infinity();
    // The reals run from the smallest subnormal (5e-324) to the largest finite double, plus
    // negative zero, NaN and both infinities. Several sit beside a change of magnitude, such as
    // 9.0e15 - 1 and 9.0e15.
    const double cases[] = {0.0, -0.0, 3.0, -7.0, 0.5, -2.5, 0.1, 0.30000000000000004, 1234.5, 123456.789,
                            0.001, 0.0001, 0.00012345, 1e-5, 1.5e-7, 5e-324, 2.2250738585072014e-308,
                            9.0e15 - 1, 9.0e15, 9.5e15, 1e15 + 0.5, 123456789012345.6, 1e16, 1e20, 1.25e21, 1e100,
                            -1e300, 1.7976931348623157e308, 1.0 / 3, 2.0 / 3 * 1e10, 3.14159e-3,
                            std::numeric_limits<double>::quiet_NaN(), inf, -inf};
    for (double d : cases) {
        json j = d;
        EXPECT_EQ(SqLiteDataBase::to_save_text(j), util::dump(j)) << d;
    }
    // Integers are stored apart from reals in json. The int64_t limits would lose digits if the
    // writer passed them through a double.
    for (int64_t v : {int64_t(0), int64_t(-1), int64_t(42), std::numeric_limits<int64_t>::min(),
                      std::numeric_limits<int64_t>::max()})
        EXPECT_EQ(SqLiteDataBase::to_save_text(json(v)), util::dump(json(v)));
    EXPECT_EQ(SqLiteDataBase::to_save_text(json(std::numeric_limits<uint64_t>::max())),
              util::dump(json(std::numeric_limits<uint64_t>::max())));
    // Literal texts pin the format itself, which a comparison of two writers can't do if both
    // change together: a whole real has no fraction part.
    EXPECT_EQ(SqLiteDataBase::to_save_text(json(3.0)), "3");
    EXPECT_EQ(SqLiteDataBase::to_save_text(json(-2.5)), "-2.5");
}

// The fixed seed gives the same sequence on each run, so a failure can be repeated.
TEST(SaveText, RandomRealsAsUtilDumpWritesThem) {
    std::mt19937_64 rng(20261231);
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // Even rounds use raw bit patterns, which reach extreme exponents and NaNs. Odd rounds
        // give thousandths from -1000.0 to 999.999; the remainder is cast to signed before the
        // subtraction, or a draw of 5 would wrap instead of giving -999.995.
        if (i % 2) d = static_cast<double>(static_cast<int64_t>(rng() % 2000000) - 1000000) / 1000.0;  // game-like
        json j = d;
        const std::string a = SqLiteDataBase::to_save_text(j), b = util::dump(j);
        if (a != b) ADD_FAILURE() << "bits " << bits << ": " << a << " vs " << b;
        ++checked;
    }
    EXPECT_EQ(checked, 200000);
}

TEST(SaveText, TextsAsUtilDumpWritesThem) {
    // The explicit length 12 keeps the text beyond the embedded NUL. The malformed UTF-8 entries
    // only require both writers to agree on the result.
    const std::string cases[] = {"",
                                 "plain",
                                 "远古之刃",
                                 "quote \" backslash \\ slash /",
                                 "\b\f\n\r\t",
                                 std::string("nul \0 inside", 12),
                                 "\x01\x1f\x7f",
                                 "emoji \xF0\x9F\x98\x80",
                                 "bad \xC3",
                                 "bad \xED\xA0\x80 surrogate",
                                 "overlong \xC0\xAF",
                                 "\xF4\x90\x80\x80 too high",
                                 "mixed 中\"文\n\xFF end"};
    for (const auto& s : cases) {
        EXPECT_EQ(SqLiteDataBase::to_save_text(json(s)), util::dump(json(s))) << s;
        // The text serves as key and as value, so escaping is checked in both places.
        json obj = {{s, s}, {"k", json::array({s, 1.5, nullptr, true})}};
        EXPECT_EQ(SqLiteDataBase::to_save_text(obj), util::dump(obj)) << s;
    }
}

TEST(SaveText, RecordsAsUtilDumpWritesThem) {
    const fs::path fixtures = fs::path(buildpaths::fixtures_dir());
    int records = 0;
    for (auto& e : fs::recursive_directory_iterator(fixtures)) {
        if (e.path().extension() != ".json" || fs::file_size(e.path()) > 4'000'000) continue;
        json j = read_fixture(e.path());
        // Null also stands for a fixture that failed to parse.
        if (j.is_discarded() || j.is_null()) continue;
        EXPECT_EQ(SqLiteDataBase::to_save_text(j), util::dump(j)) << e.path();
        ++records;
    }
    // Without this floor, a folder with no usable fixtures would pass with nothing compared.
    EXPECT_GT(records, 10);
    json rec = RoleDataBase::new_role_record(1001, "dev", "阿尔", 0, json::array({5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), 1);
    EXPECT_EQ(SqLiteDataBase::to_save_text(rec), util::dump(rec));
    EXPECT_EQ(util::compact_text(rec, 100000), util::dump(rec));
}

TEST(SaveText, ALongListWrittenInPartsIsTheSameText) {
    // Lists long enough to be written in pieces on several threads (on and beside the pieces' edges),
    // and one just short of it.
    for (size_t n : {size_t(0), size_t(1), size_t(511), size_t(512), size_t(513), size_t(576), size_t(577),
                     size_t(1000), size_t(2001)}) {
        json list = json::array();
        for (size_t i = 0; i < n; ++i)
            list.push_back(json{{"id", 1700000000000LL + int64_t(i)}, {"name", "远古之刃 \"" + std::to_string(i) + "\""},
                                {"lv", 0.5 * double(i)}, {"on_body", i % 7 == 0}, {"gems", json::array({nullptr, i})}});
        // "after" must stay last, since the check on the tail expects exactly that member behind
        // the list.
        const json rec = {{"role_id", 42}, {"equ_array", list}, {"after", "end"}};
        size_t close = 0;
        // `close` receives the index of the list's own closing bracket, not that of an inner
        // "gems" array. With n = 0 the text starts {"role_id":42,"equ_array":[] and close is 27.
        const std::string text = util::compact_text_noting_list(rec, "equ_array", close, 0);
        EXPECT_EQ(text, util::dump(rec)) << n;
        // This must be an ASSERT: an npos here would make the indexing below run out of bounds.
        ASSERT_LT(close, text.size()) << n;
        EXPECT_EQ(text[close], ']') << n;
        EXPECT_EQ(text.substr(close + 1), R"(,"after":"end"})") << n;
    }
    // Starting from 0 shows that the call itself sets npos.
    size_t close = 0;
    EXPECT_EQ(util::compact_text_noting_list(json{{"equ_array", 3}}, "equ_array", close), R"({"equ_array":3})");
    EXPECT_EQ(close, std::string::npos) << "not a list: nothing to extend";
}
