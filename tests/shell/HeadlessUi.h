#pragma once
// ImGui frames without a window: a context with a baked font atlas and a canvas without a renderer,
// so screens can run their views through the UI host in tests.
#include <imgui.h>

#include "engine/Canvas.h"
#include "engine/SceneTree.h"
#include "engine/Screen.h"

struct HeadlessUi {
    eng::SceneTree& tree;
    eng::Canvas canvas;

    explicit HeadlessUi(eng::SceneTree& t, const std::string& res_root = "/nonexistent")
        : tree(t), canvas(nullptr, res_root) {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(540, 960);
        unsigned char* px;
        int w, h;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
        tree.canvas = &canvas;
    }
    ~HeadlessUi() {
        tree.canvas = nullptr;
        ImGui::DestroyContext();
    }
    HeadlessUi(const HeadlessUi&) = delete;
    HeadlessUi& operator=(const HeadlessUi&) = delete;

    // One window frame of drawing (no tree step).
    void draw() {
        ImGui::GetIO().DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        eng::UiHost(tree).draw();
        ImGui::Render();
    }
};
