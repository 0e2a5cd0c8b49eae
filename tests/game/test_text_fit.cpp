// Text laid out to fit its window, drawn through the UI host without a window: wrapped text stays
// inside the window's padding at any width and is logged as written, a single line shrinks to the
// room left, and a popup sized for its text holds it without a blank band below.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HeadlessUi.h"
#include "asset/views/TextWrap.h"
#include "asset/views/ViewKit.h"
#include "engine/UiTextLog.h"

namespace {

// There are no spaces in this text, so wrapping has to break between characters, not only at word
// gaps.
const std::string kTip = "英雄会自动行走并与怪物战斗。离线时也会获得收益。点击底部菜单查看角色、背包与地图。";

// One screen that draws its text in three ways. Tests change its fields between draws, and the
// next `_gui` picks them up.
struct Panel : eng::Screen {
    enum class Kind { Wrapped, Line, Popup } kind = Kind::Wrapped;
    std::string text;
    float width = 300;
    Panel() : eng::Screen("Panel") {}
    void _gui() override {
        if (kind == Kind::Popup) {
            // The height is worked out from the same width and text that are drawn, and must leave
            // room for the button too.
            if (views::begin_popup(*this, "提示", ImVec2(width, views::popup_height(width, text)))) {
                views::wrapped(text);
                ImGui::Button("我知道了");
            }
        } else if (begin_window("Panel", {0, 0}, {width, 400})) {
            if (kind == Kind::Wrapped) views::wrapped(text);
            else views::fitted_line(text);
        }
        // Reached for every kind and even when the begin call returned false, following ImGui's
        // rule that each Begin has its End.
        end_window();
    }
};

struct Drawn {
    eng::WindowRecorder::Window window;
    bool ok = false;
};

Drawn draw(HeadlessUi& ui) {
    // The recorder has to exist before the draw to catch its windows. It ends with this function,
    // so the window is copied out.
    eng::WindowRecorder rec;
    ui.draw();
    Drawn d;
    // Zero windows or several leave `ok` false, and the caller's ASSERT stops before measuring an
    // empty record.
    if (rec.windows.size() == 1) {
        d.window = rec.windows[0];
        d.ok = true;
    }
    return d;
}

}  // namespace

TEST(TextFit, WrappedTextStaysInsideItsWindowAtEveryWidthAndIsLoggedAsWritten) {
    eng::SceneTree tree;
    HeadlessUi ui(tree);
    auto* p = static_cast<Panel*>(tree.change_scene_to(std::make_unique<Panel>()));
    p->text = kTip + " Latin words wrap at their spaces too.";
    // Read after `ui` is built, because GetStyle needs a live ImGui context.
    const float pad = ImGui::GetStyle().WindowPadding.x;
    float last_bottom = 0;
    // Widths must run from wide to narrow, since each bottom edge is compared with the one before.
    for (float width : {540.f, 300.f, 160.f, 90.f}) {
        p->width = width;
        Drawn d = draw(ui);
        ASSERT_TRUE(d.ok) << width;
        // With a padding of 8, for example, a 300 px panel lets text reach 292.5; the half pixel
        // absorbs rounding.
        EXPECT_LE(d.window.right, width - pad + 0.5f) << width;
        EXPECT_GE(d.window.bottom, last_bottom) << width;  // narrower: as many lines or more
        last_bottom = d.window.bottom;
        // The log must hold the text in one piece, without the line breaks that wrapping adds on
        // screen.
        EXPECT_NE(d.window.text.find(p->text), std::string::npos) << width << ": " << d.window.text;
    }
}

TEST(TextFit, ALineTooWideForItsWindowIsDrawnSmallerToFit) {
    eng::SceneTree tree;
    HeadlessUi ui(tree);
    auto* p = static_cast<Panel*>(tree.change_scene_to(std::make_unique<Panel>()));
    p->kind = Panel::Kind::Line;
    p->text = "翠绿平原·初 地狱  旅行路程：237.15M  终点距离：762.85M";
    const float pad = ImGui::GetStyle().WindowPadding.x;
    for (float width : {800.f, 300.f, 150.f}) {
        p->width = width;
        Drawn d = draw(ui);
        ASSERT_TRUE(d.ok) << width;
        EXPECT_LE(d.window.right, width - pad + 0.5f) << width;
        // Finding the full text shows that the line was not cut short to make it fit.
        EXPECT_NE(d.window.text.find(p->text), std::string::npos) << width;
    }
}

TEST(TextFit, APopupSizedForItsTextHoldsItWithoutABlankBand) {
    eng::SceneTree tree;
    HeadlessUi ui(tree);
    auto* p = static_cast<Panel*>(tree.change_scene_to(std::make_unique<Panel>()));
    p->kind = Panel::Kind::Popup;
    p->text = kTip;
    const ImGuiStyle& st = ImGui::GetStyle();
    for (float width : {420.f, 260.f, 160.f}) {
        p->width = width;
        Drawn d = draw(ui);
        ASSERT_TRUE(d.ok) << width;
        // The lowest point content may reach above the bottom padding. The next two checks bracket
        // it: with a height of 200, a padding of 8 and a 13 px font, content must end below 179
        // and no lower than 192.5.
        const float room = d.window.h - st.WindowPadding.y;
        EXPECT_LE(d.window.bottom, room + 0.5f) << width;
        EXPECT_LT(room - d.window.bottom, ImGui::GetFontSize()) << width;
        EXPECT_LE(d.window.right, d.window.w - st.WindowPadding.x + 0.5f) << width;
    }
}
