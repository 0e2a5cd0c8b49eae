// Taps through ImGui's input: the widgets a frame drew are found by label and pressed at their
// rectangle, so a press takes the path a finger's does (hover, down, up), nothing else.
#include <gtest/gtest.h>

#include <imgui.h>

#include <functional>

#include "HeadlessImGui.h"
#include "engine/Canvas.h"
#include "engine/SceneTree.h"
#include "engine/Screen.h"
#include "engine/UiInput.h"

using namespace eng;

namespace {
// Holds what one simulated display needs, driven frame by frame. The ImGui context is declared
// first and so destroyed last, after the tree and canvas that draw with it.
struct Frames {
    HeadlessImGui imgui;
    SceneTree tree;
    Canvas canvas{nullptr, "/nonexistent"};
    Frames() { tree.canvas = &canvas; }
    // Runs before the members are destroyed; canvas goes before tree, so the tree would otherwise
    // hold a pointer to a dead canvas while it is torn down.
    ~Frames() { tree.canvas = nullptr; }
    void frame() {
        ImGui::GetIO().DeltaTime = 1.0f / 60;
        // Feeding comes before NewFrame because ImGui takes up queued input there; fed later, a
        // press would reach the widgets a frame late.
        tree.ui_input().feed(ImGui::GetIO(), true);
        ImGui::NewFrame();
        UiHost(tree).draw();
        ImGui::Render();
    }
    // Frames until the queued taps are delivered (at most ten).
    void deliver() {
        // The cap ends the loop even if a tap never finishes, so a test fails on its checks
        // instead of hanging.
        for (int i = 0; i < 10 && tree.ui_input().tapping(); ++i) frame();
    }
    // Looks among the items of the last drawn frame, so a frame must have run since the layout
    // changed. Returns false without tapping if nothing matches; true means the tap was sent, not
    // that the widget reacted.
    bool press(const std::string& what) {
        const UiItem* it = tree.ui_input().find(what);
        if (!it) return false;
        tree.ui_input().tap(it->centre());
        deliver();
        return true;
    }
};

struct Panel : Screen {
    Vec2 at;
    std::vector<std::string>* log;
    // The tests' bodies capture locals by reference, so frames may be drawn only while those
    // locals live.
    std::function<void()> body;
    Panel(std::string n, Vec2 p, std::vector<std::string>* l) : Screen(std::move(n)), at(p), log(l) {}
    void _gui() override {
        // end_window follows even when begin_window returns false, as with ImGui's own Begin and
        // End.
        if (begin_window(name(), at, {200, 200}) && body) body();
        end_window();
    }
};
}  // namespace

TEST(UiInput, ATapPressesTheButtonUnderItOnceOnItsRelease) {
    Frames f;
    std::vector<std::string> log;
    auto* p = f.tree.change_scene_to(std::make_unique<Panel>("面板", Vec2{20, 40}, &log));
    auto* panel = static_cast<Panel*>(p);
    panel->body = [&] {
        if (ImGui::Button("确定")) log.push_back("ok");
        ImGui::PushID(7);
        if (ImGui::Button("关闭##row")) log.push_back("close");
        ImGui::PopID();
        ImGui::BeginDisabled(true);
        if (ImGui::Button("灰")) log.push_back("grey");
        ImGui::EndDisabled();
    };
    f.frame();
    const UiInput& in = f.tree.ui_input();
    ASSERT_EQ(in.items().size(), 3u);
    EXPECT_EQ(in.items()[0].window, "面板");
    EXPECT_EQ(in.items()[1].label, "关闭");
    // The label drops ImGui's ## suffix while the id keeps the text as written, without the pushed
    // 7.
    EXPECT_EQ(in.items()[1].id, "关闭##row");
    EXPECT_TRUE(in.items()[2].disabled);
    EXPECT_FALSE(in.items()[0].disabled);
    // Inside its window, below the first one.
    EXPECT_GT(in.items()[0].rect.pos.x, 20);
    EXPECT_GT(in.items()[1].rect.pos.y, in.items()[0].rect.pos.y);
    // Two spellings name one item: the full id, or window title and label joined by a slash.
    EXPECT_EQ(in.find("关闭##row"), in.find("面板/关闭"));
    EXPECT_EQ(in.find("灰"), nullptr) << "a disabled button is no target";
    EXPECT_NE(in.find("灰@1"), nullptr) << "but it is listed";

    // Down on one frame, up on the next: pressed once, on the release.
    f.tree.ui_input().tap(in.find("关闭")->centre());
    f.frame();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(in.tapping());
    f.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"close"}));
    EXPECT_FALSE(in.tapping());
    f.frame();
    f.frame();
    EXPECT_EQ(log.size(), 1u) << "a tap is one press";

    // A tap on a disabled button reaches nothing.
    f.tree.ui_input().tap(in.find("灰@1")->centre());
    f.deliver();
    EXPECT_EQ(log.size(), 1u);
    // Counts taps sent, not widgets pressed: one on 关闭 and one on 灰.
    EXPECT_EQ(in.taps_delivered(), 2u);
}

TEST(UiInput, AWindowOverAButtonTakesTheTapAndTheButtonIsCovered) {
    Frames f;
    std::vector<std::string> log;
    auto* under = static_cast<Panel*>(f.tree.change_scene_to(std::make_unique<Panel>("下", Vec2{0, 100}, &log)));
    under->takes_input = false;  // a plain layer: its widgets stay live under the one over it
    under->body = [&] {
        if (ImGui::Button("下面的按钮", ImVec2(180, 40))) log.push_back("under");
    };
    f.frame();
    ASSERT_NE(f.tree.ui_input().find("下面的按钮"), nullptr);
    const Vec2 at = f.tree.ui_input().find("下面的按钮")->centre();

    auto* over = under->make_child<Panel>("上", Vec2{0, 0}, &log);
    // Neither layer claims input, so the button is lost to the overlap of the two windows, not to
    // being disabled.
    over->takes_input = false;
    over->body = [&] { ImGui::Text("over"); };
    f.frame();
    const UiInput& in = f.tree.ui_input();
    EXPECT_EQ(in.find("下面的按钮"), nullptr) << "covered by the window over it";
    ASSERT_NE(in.find("下面的按钮@1"), nullptr);
    EXPECT_TRUE(in.find("下面的按钮@1")->covered);
    ASSERT_NE(in.window_at(at), nullptr);
    EXPECT_EQ(in.window_at(at)->title, "上");
    // A finger there lands on the window over it.
    f.tree.ui_input().tap(at);
    f.deliver();
    EXPECT_TRUE(log.empty());

    over->visible = false;
    // press reads the last frame's items, so the uncovered button must be drawn first.
    f.frame();
    ASSERT_TRUE(f.press("下面的按钮"));
    EXPECT_EQ(log, (std::vector<std::string>{"under"}));
}

TEST(UiInput, ScrolledOutWidgetsAreClippedAndTheNthMatchCountsInDrawingOrder) {
    Frames f;
    std::vector<std::string> log;
    auto* p = static_cast<Panel*>(f.tree.change_scene_to(std::make_unique<Panel>("列表", Vec2{0, 0}, &log)));
    p->body = [&] {
        for (int i = 0; i < 30; ++i) {
            // Equal labels would share one ImGui ID without the pushed index.
            ImGui::PushID(i);
            if (ImGui::Button("使用")) log.push_back("use " + std::to_string(i));
            ImGui::PopID();
        }
    };
    f.frame();
    const UiInput& in = f.tree.ui_input();
    const auto all = in.find_all("使用");
    ASSERT_EQ(all.size(), 30u);
    EXPECT_FALSE(all.front()->clipped);
    EXPECT_TRUE(all.back()->clipped) << "below the 200 px window";
    // Matches count from 1, so @3 is the button drawn with i = 2.
    ASSERT_TRUE(f.press("使用@3"));
    EXPECT_EQ(log, (std::vector<std::string>{"use 2"}));
}

TEST(UiInput, TypingReplacesWhatTheTappedFieldHolds) {
    Frames f;
    std::vector<std::string> log;
    std::string name = "旧名字";
    auto* p = static_cast<Panel*>(f.tree.change_scene_to(std::make_unique<Panel>("创建", Vec2{0, 0}, &log)));
    p->body = [&] {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s", name.c_str());
        if (ImGui::InputText("名称", buf, sizeof buf)) name = buf;
    };
    f.frame();
    ASSERT_TRUE(f.press("名称"));
    f.tree.ui_input().type("勇者");
    f.deliver();
    f.frame();
    // A result of 旧名字勇者 would mean the text was appended instead.
    EXPECT_EQ(name, "勇者");
}
