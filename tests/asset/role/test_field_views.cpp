// Every screen of the field buttons and the title screen draws through one ImGui frame without a
// window, in its busiest state.
#include "FieldFixture.h"

#include "game/HeadlessUi.h"

namespace {
struct FieldViews : FieldFixture {
    std::unique_ptr<HeadlessUi> ui;
    void SetUp() override {
        FieldFixture::SetUp();
        ui = std::make_unique<HeadlessUi>(g.tree, shell_res_root());
    }
    void TearDown() override {
        FieldFixture::TearDown();
        ui.reset();
    }
    void draw() {
        for (int i = 0; i < 2; ++i) ui->draw();
    }
};
}  // namespace

TEST_F(FieldViews, EveryScreenDraws) {
    rich();
    auto* f = field_screen<RoleField>(1);
    f->press_choose();
    draw();
    f->press_confirm();
    f->press_learn(0);
    draw();
    f->press_close();
    frame();

    role()["field"] = json::array();  // damaged
    field_screen<RoleField>(1);
    draw();

    field_screen<RoleAchievement>(2);
    draw();

    field_screen<BugDialog>(3);
    draw();

    role()["title"] = json::array({62, 75, 9999});
    role()["title_up"] = 75;
    title_screen();
    draw();
    SUCCEED();
}
