// The UI host's ImGui pass without a window: which nodes get live widgets, and in what order.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "HeadlessImGui.h"
#include "engine/Canvas.h"
#include "engine/Screen.h"
#include "engine/SceneTree.h"

using namespace eng;
using Log = std::vector<std::string>;

namespace {
// Records name and state instead of drawing: one log entry per _gui call, so the log shows both
// which nodes the host visited and in what order.
struct Gui : Screen {
    Log* log;
    Gui(std::string n, Log* l, bool screen) : Screen(std::move(n)), log(l) { takes_input = screen; }
    void _gui() override {
        // Reads the disabled flag in force when the host calls _gui, which a widget drawn here
        // would inherit.
        const bool off = (GImGui->CurrentItemFlags & ImGuiItemFlags_Disabled) != 0;
        log->push_back(name() + (off ? ":off" : ":live"));
    }
};

struct ImGuiFrame {
    HeadlessImGui imgui;
    void run(SceneTree& t) {
        ImGui::NewFrame();
        UiHost(t).draw();
        ImGui::Render();
    }
};
}  // namespace

TEST(UiPass, OnlyTheTopmostScreenIsLiveAndPlainGuiNodesAreLiveWhenNoScreenClaimsInput) {
    ImGuiFrame f;
    SceneTree t;
    Canvas canvas(nullptr, "/nonexistent");
    t.canvas = &canvas;
    Log log;
    auto* main = t.change_scene_to(std::make_unique<Gui>("main", &log, false));  // a plain UI node
    auto* hud = main->make_child<Gui>("hud", &log, false);
    f.run(t);
    EXPECT_EQ(log, (Log{"main:live", "hud:live"}));

    log.clear();
    auto* bag = main->make_child<Gui>("bag", &log, true);
    bag->make_child<Gui>("bag_item", &log, false);
    auto* toast = t.overlay()->add_child(std::make_unique<Gui>("toast", &log, false));
    f.run(t);
    // bag claims input, so it and its child stay live while its parent and sibling go off. toast
    // is off too, although it sits on the overlay, since it claims no input itself and is not
    // under bag.
    EXPECT_EQ(log, (Log{"main:off", "hud:off", "bag:live", "bag_item:live", "toast:off"}));

    log.clear();
    bag->visible = false;
    hud->visible = false;
    toast->visible = false;
    f.run(t);
    // Hidden nodes are not visited at all, so they leave no entry; with bag hidden, main is live
    // again.
    EXPECT_EQ(log, (Log{"main:live"}));
    t.canvas = nullptr;
}

namespace {
// Draws one window per frame: through the screen helper or as a plain ImGui window.
struct Win : Screen {
    bool plain;
    bool with_popup = false;
    Win(std::string n, bool p) : Screen(std::move(n)), plain(p) {}
    void _gui() override {
        const bool open = plain ? ImGui::Begin(name().c_str()) : begin_window(name(), {0, 0}, {100, 100});
        if (open && with_popup) {
            // Asked for on every frame, so a popup that got closed in between opens again.
            ImGui::OpenPopup("pick");
            // EndPopup belongs only to a BeginPopup that returned true, unlike End, which ImGui
            // wants after every Begin.
            if (ImGui::BeginPopup("pick")) ImGui::EndPopup();
        }
        if (plain) ImGui::End();
        else end_window();
    }
};

std::vector<std::string> display_order() {
    std::vector<std::string> out;
    // ImGui keeps Windows from back to front. Active drops windows not begun this frame; the name
    // test drops ImGui's own fallback window.
    for (ImGuiWindow* w : GImGui->Windows)
        if (w->Active && !(w->Flags & ImGuiWindowFlags_ChildWindow) && std::string(w->Name) != "Debug##Default")
            out.push_back(w->Name);
    return out;
}
bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }
}  // namespace

TEST(UiPass, WindowsStackInTreeOrderWhateverBeganThemAndPopupsStayOnTop) {
    ImGuiFrame f;
    SceneTree t;
    Canvas canvas(nullptr, "/nonexistent");
    t.canvas = &canvas;
    auto* main = t.change_scene_to(std::make_unique<Win>("main", false));
    auto* sheet = main->make_child<Win>("sheet", false);
    sheet->with_popup = true;
    main->make_child<Win>("item_popup", true);  // a plain ImGui window begun after the screens
    for (int i = 0; i < 3; ++i) {
        ImGui::NewFrame();
        UiHost(t).draw();
        // What was current last frame must not decide the order.
        ImGui::FocusWindow(ImGui::FindWindowByName(sheet->window_id("sheet").c_str()));
        ImGui::Render();
    }
    // A last frame without the focus call, so the order is read just as the host left it, before
    // Render.
    ImGui::NewFrame();
    UiHost(t).draw();
    auto order = display_order();
    ImGui::Render();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_TRUE(contains(order[0], "main"));
    EXPECT_TRUE(contains(order[1], "sheet"));
    EXPECT_EQ(order[2], "item_popup");
    // The popup is begun by sheet, before item_popup, yet must end up above it.
    EXPECT_TRUE(contains(order[3], "Popup"));
    t.canvas = nullptr;
}
