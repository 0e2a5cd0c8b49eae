// Every challenge screen draws through ImGui frames without a window, in each of its states.
#include "TrialFixture.h"

#include <imgui.h>

#include <optional>

#include "HeadlessImGui.h"
#include "asset/main/SoulTrialScene.h"
#include "asset/main/SySence.h"
#include "asset/main/WorldBossScene.h"
#include "engine/Canvas.h"

namespace {
// Holds the canvas and the ImGui context as members so that both outlive each scene drawn in a
// test. The context is optional because it is created in SetUp and released in TearDown, inside
// the lifetime of the base fixture.
struct Views : TrialFixture {
    eng::Canvas canvas{nullptr, shell_res_root()};
    std::optional<HeadlessImGui> imgui;
    void SetUp() override {
        TrialFixture::SetUp();
        imgui.emplace();
        g.tree.canvas = &canvas;
    }
    void TearDown() override {
        // The tree drops its pointer to the canvas before the base fixture is torn down, in the
        // reverse order of SetUp.
        g.tree.canvas = nullptr;
        imgui.reset();
        TrialFixture::TearDown();
    }
    // ImGui learns the size of a content-sized window in its first frame, so the second frame
    // draws with measured sizes.
    void draw() {
        for (int i = 0; i < 2; ++i) {
            ImGui::NewFrame();
            eng::UiHost(g.tree).draw();
            ImGui::Render();
        }
    }
};
}  // namespace

TEST_F(Views, EveryScreenDrawsAndStaysOpen) {
    auto* st = m->make_child<SoulTrialScene>(*sh);
    st->field = finder();
    draw();  // the reset notice
    st->press_notice_close();
    draw();
    st->press_bless_open();
    st->press_page(2);
    draw();
    EXPECT_FALSE(st->is_queued_for_deletion());
    st->press_close();
    // press_close only queues the scene, and this frame removes it before the next screen opens.
    frame();

    auto* wb = m->make_child<WorldBossScene>(*sh);
    draw();
    wb->press_shop();
    draw();
    EXPECT_FALSE(wb->is_queued_for_deletion());
    ASSERT_NE(under_main<WorldBossShopScene>(), nullptr);
    EXPECT_EQ(under_main<WorldBossShopScene>()->items().size(), 4u);
    under_main<WorldBossShopScene>()->press_close();
    wb->press_close();
    frame();

    auto* sy = m->make_child<SySence>(*sh);
    draw();
    EXPECT_FALSE(sy->is_queued_for_deletion());
}
