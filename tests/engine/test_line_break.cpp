// Line breaking of mixed Chinese and Latin text, with every character of a fixed width so that the
// expected lines can be read off the table: a Chinese character is 2 units wide, anything else 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/LineBreak.h"

namespace {

float advance(uint32_t cp) { return cp >= 0x2E80 ? 2.f : 1.f; }

using Lines = std::vector<std::string>;

}  // namespace

TEST(LineBreak, ClosingPunctuationNeverStartsALine) {
    struct Case {
        const char* what;
        const char* text;
        float width;
        Lines lines;
    };
    const Case cases[] = {
        {"fits: one line", "你好世界", 8, {"你好世界"}},
        {"breaks between any two Chinese characters", "你好世界", 6, {"你好世", "界"}},
        {"a full stop at the edge takes the character before it down",
         "英雄会自动行走。离线", 14, {"英雄会自动行", "走。离线"}},
        {"a comma likewise", "甲乙丙，丁", 6, {"甲乙", "丙，丁"}},
        {"two closing marks in a row go down with the character before them", "甲乙丙」。丁", 8,
         {"甲乙", "丙」。丁"}},
        {"each closing mark of the table", "一二三、四", 6, {"一二", "三、四"}},
        {"question mark", "一二三？四", 6, {"一二", "三？四"}},
        {"exclamation mark", "一二三！四", 6, {"一二", "三！四"}},
        {"semicolon", "一二三；四", 6, {"一二", "三；四"}},
        {"colon", "一二三：四", 6, {"一二", "三：四"}},
        {"closing bracket", "一二三）四", 6, {"一二", "三）四"}},
        {"closing corner bracket", "一二三」四", 6, {"一二", "三」四"}},
        {"closing title mark", "一二三》四", 6, {"一二", "三》四"}},
        {"an opening title mark never ends a line", "一二《三》", 7, {"一二", "《三》"}},
        {"an opening bracket never ends a line", "一二（三）", 6, {"一二", "（三）"}},
        {"a newline always ends a line", "一\n二三", 10, {"一", "二三"}},
        {"Latin words break at spaces, the space dropped", "hero walks on", 8, {"hero", "walks on"}},
        {"a Latin word too long for a line is cut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"numbers stay with their unit letters", "冲刺路程：237.15M", 16, {"冲刺路程：", "237.15M"}},
        {"a Chinese character may follow a number on the next line", "升到1000级。", 8, {"升到1000", "级。"}},
        {"no width: no wrapping", "你好世界", 0, {"你好世界"}},
        {"empty text: one empty line", "", 10, {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::break_lines(c.text, c.width, advance), c.lines) << c.what;
}

TEST(LineBreak, TheFirstRunTipsLinesNeverStartWithPunctuation) {
    // The texts a new player reads first, at every width from very narrow to wide: no line starts
    // with a closing mark, none is wider than the width unless it holds one character, and the
    // lines joined give the text back.
    const std::string texts[] = {
        "英雄会自动行走并与怪物战斗。离线时也会获得收益。点击底部菜单查看角色、背包与地图。",
        "你是新玩家还是老玩家？老玩家将直接升到1000级。",
        "欢迎来到游戏！在开始之前，请阅读并同意《用户协议》与《隐私政策》。",
    };
    for (const auto& text : texts) {
        for (float width = 6; width <= 60; width += 1) {
            const Lines lines = eng::break_lines(text, width, advance);
            std::string joined;
            for (const auto& l : lines) {
                joined += l;
                ASSERT_FALSE(l.empty()) << text << " at " << width;
                const auto cps = eng::utf8_code_points(l);
                EXPECT_FALSE(eng::closes_line_start(cps.front())) << l << " at " << width;
                EXPECT_FALSE(eng::opens_line_end(cps.back())) << l << " at " << width;
                float w = 0;
                for (uint32_t cp : cps) w += advance(cp);
                EXPECT_TRUE(w <= width || cps.size() == 1) << l << " at " << width;
            }
            EXPECT_EQ(joined, text) << width;
        }
    }
}

TEST(LineBreak, BrokenUtf8ReadsAsReplacementCharacters) {
    const std::string text = std::string("a") + char(0xE4) + "b";
    std::vector<size_t> at;
    EXPECT_EQ(eng::utf8_code_points(text, &at), (std::vector<uint32_t>{'a', 0xFFFD, 'b'}));
    EXPECT_EQ(at, (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_EQ(eng::break_lines(text, 100, advance), (Lines{text}));
}
