// Floating texts (loot lines, damage numbers) carry a dark outline under their colour, so light
// colours read over white clouds. Checked on the vertices one UI frame draws, without a window.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessImGui.h"
#include "asset/eventScene/NodeLabelItem.h"
#include "asset/script/player/PlayerNodes.h"
#include "engine/Canvas.h"
#include "engine/Nodes2D.h"
#include "engine/SceneTree.h"
#include "engine/Screen.h"

namespace {

// last_edge and first_text are indices into the draw list's vertex buffer, so comparing them
// compares drawing order. The starting values, -1 and 2^30, mean that none was found.
struct Glyphs {
    std::vector<ImDrawVert> text, edge;  // in drawing order
    int last_edge = -1, first_text = 1 << 30;
};

// Rounds each channel to the nearest byte and leaves alpha zero: 0.05 gives int(13.25) = 13. The
// result can only be compared with a vertex colour whose alpha bits are masked off.
ImU32 rgb_of(eng::Color c) {
    auto b = [](float v) { return ImU32(v * 255.f + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), 0);
}

// Draws one frame of `t` and sorts the vertices into those of the text colour `colour` and those
// of `edge`.
Glyphs draw_frame(eng::SceneTree& t, eng::Color colour, eng::Color edge) {
    ImGui::NewFrame();
    eng::UiHost(t).draw();
    ImGui::Render();
    const ImDrawList* l = ImGui::GetBackgroundDrawList();
    Glyphs g;
    for (int i = 0; i < l->VtxBuffer.Size; ++i) {
        const ImDrawVert& v = l->VtxBuffer[i];
        const ImU32 rgb = v.col & ~IM_COL32_A_MASK;
        // The match ignores alpha, so text that is fading still counts as text. The edge branch
        // also needs alpha above zero, which keeps fully transparent vertices out of the outline
        // count.
        if (rgb == rgb_of(colour)) {
            g.text.push_back(v);
            g.first_text = std::min(g.first_text, i);
        } else if (rgb == rgb_of(edge) && (v.col >> IM_COL32_A_SHIFT) > 0) {
            g.edge.push_back(v);
            g.last_edge = i;
        }
    }
    return g;
}

// Starts inside out, so the first vertex sets all four sides. An empty vertex list leaves it that
// way.
struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Box box_of(const std::vector<ImDrawVert>& vs) {
    Box b;
    for (const auto& v : vs) b.x0 = std::min(b.x0, v.pos.x), b.y0 = std::min(b.y0, v.pos.y), b.x1 = std::max(b.x1, v.pos.x), b.y1 = std::max(b.y1, v.pos.y);
    return b;
}


}  // namespace

TEST(FloatingText, LootLinesAndDamageNumbersDrawAnOutlineUnderTheirColour) {
    const eng::Color dark{0.05f, 0.05f, 0.08f, 0.85f}, light{1.f, 1.f, 1.f, 0.8f};
    struct Case {
        const char* what;
        std::function<void(eng::Node&)> add;
        eng::Color colour, edge;
    };
    const Case cases[] = {
        {"a loot line over the work scene",
         [](eng::Node& root) {
             auto* l = root.make_child<NodeLabelItem>();
             l->colour = "#7CFC00";
             l->position = {200, 300};
             l->_on_show("绿宝石 + 15");
         },
         eng::Color::rgba8(0x7C, 0xFC, 0x00), dark},
        {"a monster's damage number",
         [](eng::Node& root) {
             auto* l = root.make_child<NodeLabelItem>();
             l->colour = "#FFFF00";
             l->position = {260, 200};
             l->scale_k = 1.5;
             l->_on_show("-1234");
         },
         eng::Color::rgba8(0xFF, 0xFF, 0x00), dark},
        {"a skill name over a monster",
         [](eng::Node& root) {
             auto* l = root.make_child<NodeLabelItem>();
             l->position = {100, 400};
             l->_on_skill_show("勇者重劈");
         },
         eng::Color{}, dark},
        {"a dark purple secret-art name gets a light outline",
         [](eng::Node& root) {
             auto* l = root.make_child<NodeLabelItem>();
             l->position = {100, 400};
             // No colour is set on this label, so the purple expected below has to come out of
             // _on_skill_show itself.
             l->_on_skill_show("奥义·裂空");
         },
         eng::Color::rgba8(0x8d, 0x01, 0xff), light},
        {"the hero's floating number",
         [](eng::Node& root) { root.add_child(std::make_unique<hero::FloatLabel>("+88", "#00FF7F", false)); },
         eng::Color::rgba8(0x00, 0xFF, 0x7F), dark},
    };
    for (const Case& k : cases) {
        // A fresh ImGui context, tree and canvas for every case, so no label of an earlier case
        // can add vertices to this frame.
        HeadlessImGui f;
        eng::SceneTree t;
        eng::Canvas canvas(nullptr, "/nonexistent");
        t.canvas = &canvas;
        eng::Node* root = t.change_scene_to(std::make_unique<eng::Node2D>("root"));
        k.add(*root);
        Glyphs g = draw_frame(t, k.colour, k.edge);
        // Has to stop the case here: with no glyphs found, 0 == 8 * 0 and -1 < 2^30 would let the
        // next two checks pass on an empty frame.
        ASSERT_FALSE(g.text.empty()) << k.what;
        // Eight shifted copies of every glyph, all drawn before the glyphs themselves.
        EXPECT_EQ(g.edge.size(), 8 * g.text.size()) << k.what;
        EXPECT_LT(g.last_edge, g.first_text) << k.what << ": the outline must lie under the text";
        Box tb = box_of(g.text), eb = box_of(g.edge);
        // Strict on all four sides: a drop shadow shifted only down and right would pass the x1
        // and y1 checks but fail x0 and y0.
        EXPECT_LT(eb.x0, tb.x0) << k.what;
        EXPECT_GT(eb.x1, tb.x1) << k.what;
        EXPECT_LT(eb.y0, tb.y0) << k.what;
        EXPECT_GT(eb.y1, tb.y1) << k.what;
    }
}

TEST(FloatingText, TheOutlineFadesWithTheLine) {
    HeadlessImGui f;
    eng::SceneTree t;
    eng::Canvas canvas(nullptr, "/nonexistent");
    t.canvas = &canvas;
    eng::Node* root = t.change_scene_to(std::make_unique<eng::Node2D>("root"));
    auto* l = root->make_child<NodeLabelItem>();
    l->colour = "#7CFC00";
    l->_on_show("红宝石 + 3");
    const eng::Color colour = eng::Color::rgba8(0x7C, 0xFC, 0x00), edge{0.05f, 0.05f, 0.08f, 0.85f};
    // Reads the first vertex only, as one label at one age is drawn. An empty list gives -1, which
    // fails the expectations instead of calling front() on nothing.
    auto alpha = [](const std::vector<ImDrawVert>& vs) { return vs.empty() ? -1 : int(vs.front().col >> IM_COL32_A_SHIFT); };

    Glyphs fresh = draw_frame(t, colour, edge);
    EXPECT_EQ(alpha(fresh.text), 255);
    // 0.85 x 255 = 216.75, which rounds to 217.
    EXPECT_EQ(alpha(fresh.edge), 217);  // 0.85 of full

    // The age is written directly and the tree is not stepped, so the second frame shows exactly
    // this moment. Half opacity at 0.707 of the show time fits a fade by the square of the age, 1
    // - 0.5 = 0.5: the text drops to 127.5 and the outline to 216.75 / 2 = 108.4. The tolerance of
    // 1 covers the rounding.
    l->age = NodeLabelItem::kShowSeconds * std::sqrt(0.5);  // halfway through its fade
    Glyphs half = draw_frame(t, colour, edge);
    EXPECT_NEAR(alpha(half.text), 128, 1);
    EXPECT_NEAR(alpha(half.edge), 108, 1);
}
