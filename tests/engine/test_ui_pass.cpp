// The UI host's ImGui pass without a window: which nodes get live widgets, and in what order.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/Canvas.h"
#include "engine/Screen.h"
#include "engine/SceneTree.h"

using namespace eng;
using Log = std::vector<std::string>;

namespace {
struct Gui : Screen {
    Log* log;
    Gui(std::string n, Log* l, bool screen) : Screen(std::move(n)), log(l) { takes_input = screen; }
    void _gui() override {
        const bool off = (GImGui->CurrentItemFlags & ImGuiItemFlags_Disabled) != 0;
        log->push_back(name() + (off ? ":off" : ":live"));
    }
};

struct ImGuiFrame {
    ImGuiFrame() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(540, 960);
        unsigned char* px;
        int w, h;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    }
    ~ImGuiFrame() { ImGui::DestroyContext(); }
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
    EXPECT_EQ(log, (Log{"main:off", "hud:off", "bag:live", "bag_item:live", "toast:off"}));

    log.clear();
    bag->visible = false;
    hud->visible = false;
    toast->visible = false;
    f.run(t);
    EXPECT_EQ(log, (Log{"main:live"}));
    t.canvas = nullptr;
}
