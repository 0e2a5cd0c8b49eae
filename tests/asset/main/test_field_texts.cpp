// Where the battlefield's texts land, read from one drawn frame's canvas record (no window): a
// monster's name shows its grade once and stays on screen, and the numbers and skill texts over a
// monster keep clear of its name, however high a big monster carries it.
#include <gtest/gtest.h>

#include <imgui.h>

#include <string>
#include <vector>

#include "BattleField.h"
#include "HeadlessImGui.h"
#include "asset/eventScene/NodeLabelItem.h"
#include "engine/Canvas.h"
#include "engine/Screen.h"
#include "engine/UiTextLog.h"

namespace {

using json = nlohmann::ordered_json;

struct Frame {
    HeadlessImGui imgui;
    // The canvas texts of one frame of `t`.
    std::vector<eng::CanvasText> draw(eng::SceneTree& t) {
        eng::WindowRecorder rec;
        ImGui::NewFrame();
        eng::UiHost(t).draw();
        ImGui::Render();
        return rec.texts;
    }
};

struct FieldTexts : ::testing::Test {
    Frame frame;
    BattleField f;
    eng::Canvas canvas{nullptr, "/nonexistent"};
    void SetUp() override {
        f.env.t.canvas = &canvas;
        f.hero->strikes = false;
    }
    std::vector<eng::CanvasText> owned_by(const std::string& owner) {
        std::vector<eng::CanvasText> out;
        for (const auto& t : frame.draw(f.env.t))
            if (t.owner == owner) out.push_back(t);
        return out;
    }
};

TEST_F(FieldTexts, AMonsterNameShowsItsGradeOnceAndStaysOnScreen) {
    struct Case {
        const char* what;
        std::string name;
        double x;
        std::string shown;
    } cases[] = {
        {"an agile monster walking in past the right edge", "哥布林普通级▪敏捷型", 560, "1阶普通级 哥布林▪敏捷型"},
        {"a strong one by the left edge", "骷髅战士▪力量型", 10, "1阶普通级 骷髅战士▪力量型"},
        {"a plain one mid-field", "哥布林", 300, "1阶普通级 哥布林"},
    };
    for (const Case& c : cases) {
        json m = FakeEnv::moster(c.name, "普通级", 100, 0, 0, 0);
        m["lv"] = 1;
        BaseMoster* mon = f.place(m);
        mon->position.x = c.x;
        mon->physics_on = false;
        auto texts = owned_by("Land/BaseMoster");
        ASSERT_EQ(texts.size(), 1u) << c.what;
        EXPECT_EQ(texts[0].text, c.shown) << c.what;
        EXPECT_GE(texts[0].x, 0) << c.what;
        EXPECT_LE(texts[0].x + texts[0].w, 540) << c.what;
        EXPECT_TRUE(texts[0].outline) << c.what;
        mon->queue_free();
        f.env.t.step(1.0 / 60);
    }
}

TEST_F(FieldTexts, NumbersAndSkillTextsStayAboveABigMonstersName) {
    for (double title_y : {-60.0, -110.0, -220.0}) {
        json m = FakeEnv::moster("骷髅王", "领主级", 1e9, 0, 0, 0);
        m["lv"] = 1;
        m["node"]["title_y"] = title_y;
        m["node"]["size"] = 3;
        BaseMoster* mon = f.place(m);
        mon->position.x = 300;
        mon->physics_on = false;
        // Every column and the big kinds, several times over (each lands at its own jitter), and
        // skill texts.
        for (int i = 0; i < 12; ++i)
            for (const char* colour : {"#FFFF00", "#FFFFFF", "#8d01ff", "#00BFFF", ""})
                mon->showTv("-12345", colour);
        for (int i = 0; i < 6; ++i) mon->showSkillTv("重击", "");
        f.env.t.step(1.0 / 60);  // the labels start on the deferred calls
        const auto name = owned_by("Land/BaseMoster");
        ASSERT_EQ(name.size(), 1u);
        const auto texts = owned_by("BaseMoster/NodeLabelItem");
        ASSERT_EQ(texts.size(), 66u) << title_y;
        for (const auto& t : texts)
            EXPECT_LE(t.y + t.h, name[0].y) << "title_y " << title_y << ": " << t.text << " at " << t.y << ".."
                                             << t.y + t.h << " over the name at " << name[0].y;
        mon->queue_free();
        f.env.t.step(1.0 / 60);
    }
}

}  // namespace
