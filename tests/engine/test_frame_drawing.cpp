// A frame's draw data on a software renderer: windows hidden whole under a later opaque window are
// left out without changing a pixel.
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_internal.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "SoftwareScreen.h"
#include "engine/Canvas.h"
#include "engine/SceneTree.h"
#include "engine/Screen.h"

using namespace eng;

namespace {

// A screen whose window is opaque or not, with some text, at a rectangle.
struct Panel : Screen {
    Vec2 pos, size;
    bool opaque;
    // Input is switched off because the panels exist just to be drawn. The opaque flag changes
    // nothing but the background alpha set in _gui.
    Panel(std::string n, Vec2 p, Vec2 s, bool o) : Screen(std::move(n)), pos(p), size(s), opaque(o) { takes_input = false; }
    void _gui() override {
        // An alpha of 1.0 hides what lies beneath, while 0.8 lets it shine through. The colour is
        // pushed before the window begins, because ImGui reads it there, and popped on every path
        // so that the style stack stays balanced.
        ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.2f, 0.3f, 0.5f, opaque ? 1.0f : 0.8f));
        if (begin_window(name(), pos, size)) {
            for (int i = 0; i < 12; ++i) ImGui::Text("%s line %d: a long line of text that runs past the edge", name().c_str(), i);
            // An ImGui child window has a draw list and a clip rectangle of its own, so each panel
            // adds more than one list to the frame.
            ImGui::BeginChild("clip", ImVec2(120, 40), true);
            for (int i = 0; i < 6; ++i) ImGui::Text("clipped text %d over the edge of the child", i);
            ImGui::EndChild();
        }
        end_window();
        ImGui::PopStyleColor();
    }
};

struct FrameDrawing : ::testing::Test {
    // Must stay declared above the renderer pointer, which is initialised from it: members are
    // built in order of declaration.
    SoftwareScreen screen;
    SDL_Renderer* const renderer = screen.renderer;
    std::unique_ptr<Canvas> canvas;
    SceneTree tree;

    void SetUp() override {
        ASSERT_NE(renderer, nullptr);
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // No settings file, so window positions from an earlier run can't leak into this one.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(540, 960);
        ImGui::GetStyle().WindowRounding = 6.f;
        ImGui_ImplSDLRenderer_Init(renderer);
        ImGui_ImplSDLRenderer_NewFrame();  // the font texture
        canvas = std::make_unique<Canvas>(renderer, "/nonexistent");
        tree.canvas = canvas.get();
    }
    // The tree is a member and outlives this call, so its pointer is cleared before the canvas
    // goes. The backend shuts down while the ImGui context that holds its state still exists.
    void TearDown() override {
        tree.canvas = nullptr;
        canvas.reset();
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui::DestroyContext();
    }
    // Runs one whole ImGui frame. The draw data it leaves behind stays valid until the next
    // NewFrame, so a test can edit and replay it.
    void build_frame() {
        ImGui::GetIO().DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        UiHost(tree).draw();
        ImGui::Render();
    }
    // Replays the current draw data without building a new frame, so two calls differ only by what
    // was done to that data in between. Clearing first gives translucent colours the same
    // background each time.
    std::vector<uint32_t> render(const std::function<void(ImDrawData&)>& draw) {
        clear_window(renderer);
        draw(*ImGui::GetDrawData());
        return screen.pixels();
    }
};

}  // namespace

TEST_F(FrameDrawing, AWindowHiddenWholeUnderALaterOpaqueOneIsLeftOutAndNothingShowsDifferently) {
    // `under` spans x 100..300 and y 120..220, inside `over` at 50..350 and 100..400. `partly`
    // ends at y 420, 20 below `over`. `see_through` at 320..470 and 120..220 lies within `glass`,
    // whose background isn't opaque.
    auto* under = tree.root()->make_child<Panel>("under", Vec2{100, 120}, Vec2{200, 100}, true);
    auto* partly = tree.root()->make_child<Panel>("partly", Vec2{60, 300}, Vec2{200, 120}, true);
    auto* see_through = tree.root()->make_child<Panel>("see_through", Vec2{320, 120}, Vec2{150, 100}, true);
    tree.root()->make_child<Panel>("over", Vec2{50, 100}, Vec2{300, 300}, true);  // covers `under` whole
    tree.root()->make_child<Panel>("glass", Vec2{300, 100}, Vec2{200, 150}, false);  // over `see_through`
    // Two frames, since ImGui lays out a window partly from sizes measured in the frame before.
    build_frame();
    build_frame();
    auto lists = [] {
        std::vector<const ImDrawList*> l;
        for (int i = 0; i < ImGui::GetDrawData()->CmdListsCount; ++i) l.push_back(ImGui::GetDrawData()->CmdLists[i]);
        return l;
    };
    // Finds a panel by the address of its window's draw list, reading the frame's lists afresh on
    // each call so that a removal shows. A window ImGui doesn't know counts as absent.
    auto has = [&](const Panel* p) {
        const ImGuiWindow* w = ImGui::FindWindowByName(p->window_id(p->name()).c_str());
        for (const ImDrawList* l : lists())
            if (w && l == w->DrawList) return true;
        return false;
    };
    // Without this check the later EXPECT_FALSE could pass merely because the window was never
    // drawn.
    ASSERT_TRUE(has(under));
    const auto all = render([&](ImDrawData& dd) { ImGui_ImplSDLRenderer_RenderDrawData(&dd); });
    canvas->leave_out_hidden_windows(*ImGui::GetDrawData());
    EXPECT_FALSE(has(under));
    EXPECT_TRUE(has(partly)) << "it reaches out below the window over it";
    EXPECT_TRUE(has(see_through)) << "the window over it is see-through";
    // The total in the draw data has to shrink along with the lists, or it would disagree with
    // what they hold.
    int vtx = 0;
    for (const ImDrawList* l : lists()) vtx += l->VtxBuffer.Size;
    EXPECT_EQ(ImGui::GetDrawData()->TotalVtxCount, vtx);
    const auto left_out = render([&](ImDrawData& dd) { ImGui_ImplSDLRenderer_RenderDrawData(&dd); });
    EXPECT_EQ(all, left_out);
}

namespace {

// Rounded fills of the kinds the game's screens draw: windows, buttons, a filled circle, a large
// rounded panel.
struct Rounded : Screen {
    Vec2 pos, size;
    Rounded(std::string n, Vec2 p, Vec2 s) : Screen(std::move(n)), pos(p), size(s) { takes_input = false; }
    void _gui() override {
        if (begin_window(name(), pos, size)) {
            for (int i = 0; i < 4; ++i) ImGui::Button(("button " + std::to_string(i)).c_str(), ImVec2(90.5f + i, 31));
            ImDrawList* dl = ImGui::GetWindowDrawList();
            const ImVec2 o = ImGui::GetCursorScreenPos();
            // The fractional centre and the partial alpha are deliberate test input: a pixel
            // filled twice or missed along a shared triangle edge would change colour.
            dl->AddCircleFilled(ImVec2(o.x + 40.3f, o.y + 40.7f), 33.f, IM_COL32(200, 120, 40, 200));
            dl->AddRectFilled(ImVec2(o.x + 90.5f, o.y + 3.2f), ImVec2(o.x + 300.f, o.y + 77.9f), IM_COL32(40, 160, 90, 170), 9.f);
        }
        end_window();
    }
};

// The summed bounding boxes of the list's one-colour triangles: what a tiled rasterizer visits.
double fill_boxes(const ImDrawData& dd) {
    double sum = 0;
    for (int l = 0; l < dd.CmdListsCount; ++l) {
        const ImDrawList* list = dd.CmdLists[l];
        for (const ImDrawCmd& cmd : list->CmdBuffer)
            for (unsigned t = 0; t + 3 <= cmd.ElemCount; t += 3) {
                // Indices count from the command's own vertex offset, so both offsets are added
                // before a triangle is looked up.
                const ImDrawVert* v = list->VtxBuffer.Data + cmd.VtxOffset;
                const ImDrawIdx* i = list->IdxBuffer.Data + cmd.IdxOffset + t;
                const ImDrawVert &a = v[i[0]], &b = v[i[1]], &c = v[i[2]];
                // Skips the soft fringe of antialiased shapes, where colour fades to transparent
                // between vertices. Glyph quads have one colour and are counted.
                if (a.col != b.col || b.col != c.col) continue;
                // Width times height of the box: corners (0,0), (10,0) and (0,4) add 40, twice the
                // triangle's own area.
                sum += (std::max({a.pos.x, b.pos.x, c.pos.x}) - std::min({a.pos.x, b.pos.x, c.pos.x})) *
                       (std::max({a.pos.y, b.pos.y, c.pos.y}) - std::min({a.pos.y, b.pos.y, c.pos.y}));
            }
    }
    return sum;
}

}  // namespace

TEST_F(FrameDrawing, FansCutNearTheirEdgesDrawTheSamePixelsWithShorterTriangles) {
    // ImGui's default is square frames; rounding gives the buttons corners and so makes their
    // fills fans of many triangles.
    ImGui::GetStyle().FrameRounding = 4.f;
    tree.root()->make_child<Rounded>("rounded", Vec2{20.5, 40}, Vec2{480, 300});
    tree.root()->make_child<Panel>("glass", Vec2{60, 380}, Vec2{400.3, 250}, false);
    tree.root()->make_child<Rounded>("over", Vec2{200, 500}, Vec2{320, 200});
    build_frame();
    build_frame();
    const auto fans = render([&](ImDrawData& dd) { ImGui_ImplSDLRenderer_RenderDrawData(&dd); });
    // Measured before spread_fans, which rewrites the draw data in place.
    const double before = fill_boxes(*ImGui::GetDrawData());
    const int idx = ImGui::GetDrawData()->TotalIdxCount;
    Canvas::spread_fans(*ImGui::GetDrawData());
    // Cutting a convex shape of n corners into triangles takes n - 2 of them however it is cut, so
    // the index count must not move.
    EXPECT_EQ(ImGui::GetDrawData()->TotalIdxCount, idx);
    EXPECT_LT(fill_boxes(*ImGui::GetDrawData()), before / 2);
    const auto spread = render([&](ImDrawData& dd) { ImGui_ImplSDLRenderer_RenderDrawData(&dd); });
    EXPECT_EQ(fans, spread);
}
