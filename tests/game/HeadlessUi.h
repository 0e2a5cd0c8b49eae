#pragma once
// ImGui frames without a window: a context with a baked font atlas and a canvas without a renderer,
// so screens can run their views through the UI host in tests.
#include <imgui.h>

#include <functional>
#include <string>

#include "HeadlessImGui.h"
#include "engine/Canvas.h"
#include "engine/SceneTree.h"
#include "engine/Screen.h"
#include "engine/UiInput.h"
#include "engine/UiTextLog.h"

struct HeadlessUi {
    HeadlessImGui imgui;  // made first, gone last
    eng::SceneTree& tree;
    eng::Canvas canvas;

    explicit HeadlessUi(eng::SceneTree& t, const std::string& res_root = "/nonexistent")
        : tree(t), canvas(nullptr, res_root) {
        tree.canvas = &canvas;
        eng::ui_text_log = [this](const std::string&, const std::string& t) { text += t + "\n"; };
    }
    ~HeadlessUi() {
        eng::ui_text_log = nullptr;
        tree.canvas = nullptr;
    }
    HeadlessUi(const HeadlessUi&) = delete;
    HeadlessUi& operator=(const HeadlessUi&) = delete;

    // The text the screens' windows showed in the last frame (labels, buttons, inputs).
    std::string text;
    bool shows(const std::string& part) const { return text.find(part) != std::string::npos; }

    // A frame drawn with the pointer the taps a script queued hold, as the headless game draws one.
    void draw_taps() {
        tree.ui_input().feed(ImGui::GetIO(), true);
        draw();
    }

    // One window frame of drawing (no tree step).
    void draw() {
        ImGui::GetIO().DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        text.clear();
        eng::UiHost(tree).draw();
        ImGui::Render();
    }

    // `n` frames of play: the input fed, the screens drawn, then `step` (the tree's 1/60 s when none).
    void frames(int n, const std::function<void()>& step = nullptr) {
        for (int i = 0; i < n; ++i) {
            tree.ui_input().feed(ImGui::GetIO(), true);
            draw();
            if (step) step();
            else tree.step(1.0 / 60);
        }
    }
    // A tap as a finger gives it: on the middle of the item `what`, through ImGui's input (two frames
    // to lay it out, three to deliver it); false when it is not shown or greyed.
    bool tap(const std::string& what, const std::function<void()>& step = nullptr) {
        frames(2, step);
        const eng::UiItem* b = tree.ui_input().find(what);
        if (!b || !b->enabled()) return false;
        tree.ui_input().tap(b->centre());
        frames(3, step);
        return true;
    }
};
