// Where the main scene's panels and popups are drawn, and that every one of them can be closed by
// a press on a button it shows: drawn through the UI host without a window, pressed with the mouse.
#include "ShellFixture.h"

#include <imgui.h>

#include <functional>

#include "HeadlessUi.h"
#include "asset/eventScene/Groups.h"
#include "asset/main/MainScene.h"
#include "asset/main/MoreFunctions.h"
#include "asset/main/OfflineEarnings.h"
#include "asset/script/bag/GoodsShow.h"
#include "asset/map/MapScene.h"
#include "asset/role/RoleCreate.h"
#include "asset/script/bag/BagScene.h"
#include "asset/views/ViewKit.h"
#include "database/StoreTestAccess.h"
#include "engine/UiTextLog.h"

namespace {
using shell::json;

// The shell drawn without a window, each frame's windows recorded.
struct DrawnShell : ShellFixture {
    std::unique_ptr<HeadlessUi> ui;
    std::unique_ptr<eng::WindowRecorder> rec;  // after the UI: it takes over the text log

    void start_ui() {
        ui = std::make_unique<HeadlessUi>(g.tree, shell_res_root().string());
        rec = std::make_unique<eng::WindowRecorder>();
    }
    void TearDown() override {
        rec.reset();
        ui.reset();
        ShellFixture::TearDown();
    }
};

struct Layout : DrawnShell {
    MainScene* m = nullptr;

    void SetUp() override {
        ShellFixture::SetUp();
        consent();
        StoreTestAccess::settings(*g.settings)["tip"] = true;  // no first-run tip over the scene
        auto* rc = sh->change_to<RoleCreate>(false);
        frame();
        rc->set_name("测试");
        while (rc->points_left() > 0) rc->press_plus();
        ASSERT_TRUE(rc->press_create());
        for (int i = 0; i < 30 && !g.tree.find_node("MainScene"); ++i) frame();
        m = dynamic_cast<MainScene*>(g.tree.find_node("MainScene"));
        ASSERT_NE(m, nullptr);
        frame();
        if (m->new_role_choose_visible()) m->press_new_player();
        frame();
        start_ui();
    }
    // Two frames, so windows that size themselves settle; the record holds the second.
    void draw() {
        ui->draw();
        rec->clear();
        ui->draw();
    }
    const eng::WindowRecorder::Window* window(const std::string& title) const {
        const eng::WindowRecorder::Window* found = nullptr;
        for (const auto& w : rec->windows)
            if (w.title == title) found = &w;
        return found;
    }
    void click(float x, float y) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(x, y);
        io.MouseDown[0] = true;
        ui->draw();
        io.MouseDown[0] = false;
        ui->draw();
        frame();
    }
    // The close button at the right end of a popup's title line.
    void click_close(const eng::WindowRecorder::Window& w) {
        const ImGuiStyle& st = ImGui::GetStyle();
        click(w.x + w.w - st.WindowPadding.x - 4, w.y + st.WindowPadding.y + ImGui::GetFontSize() / 2);
    }
    MoreFunctions* more() {
        m->press_more();
        return dynamic_cast<MoreFunctions*>(m->find_node("more_bg"));
    }
};

}  // namespace

// The screens that close only on a tap outside them show a close button on their title line, and a
// press on it closes them; every popup lies below the top bar and within the 540 px width.
TEST_F(Layout, PopupsShowACloseButtonThatClosesThem) {
    struct Case {
        const char* title;
        std::function<void()> open;
    };
    const std::vector<Case> cases = {
        {"深渊领主", [&] { more()->press_entry(2); }},
        {"挂机设置", [&] { more()->press_entry(3); }},
        {"排行榜", [&] { more()->press_entry(11); }},
        {"设置", [&] { m->press_settings(); }},
        {"聊天", [&] { m->press_chat(); }},
        {"地图", [&] { m->press_menu(4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        c.open();
        seconds(0.5);  // opening animations
        draw();
        const auto* w = window(c.title);
        ASSERT_NE(w, nullptr);
        EXPECT_NE(w->text.find("[ 关闭 ]"), std::string::npos) << w->text;
        EXPECT_GE(w->x, 0);
        EXPECT_LE(w->x + w->w, 540);
        EXPECT_GE(w->y, views::kTopBarHeight) << "the top bar's lines stay uncovered";
        EXPECT_LE(w->right, w->w) << "nothing is cut off at the right edge";
        // The first press is on the popup, so it is taken as a press inside it.
        click_close(*w);
        seconds(0.5);  // closing animations
        draw();
        EXPECT_EQ(window(c.title), nullptr) << "still drawn after its close button was pressed";
    }
}

// The map's detail popup closes by its button too, and the map stays open under it.
TEST_F(Layout, MapDetailClosesByItsButton) {
    m->press_menu(4);
    frame();
    auto* map = dynamic_cast<MapScene*>(m->menu_array()[4]);
    ASSERT_NE(map, nullptr);
    map->press_map(1);
    frame();
    draw();
    const eng::WindowRecorder::Window* detail = nullptr;
    for (const auto& w : rec->windows)
        if (w.title != "地图" && w.title != "TopBar" && w.title != "SideBar" && w.title != "MenuBar") detail = &w;
    ASSERT_NE(detail, nullptr);
    const std::string title = detail->title;
    EXPECT_NE(detail->text.find("[ 关闭 ]"), std::string::npos) << detail->text;
    EXPECT_GE(detail->y, views::kTopBarHeight);
    click_close(*detail);
    draw();
    EXPECT_EQ(window(title), nullptr);
    EXPECT_NE(window("地图"), nullptr);
}

// The menu panels are drawn opaque over the whole width between the top bar and the menu bar; the
// equipment bag's buttons all fit in it.
TEST_F(Layout, PanelsFitBetweenTheBars) {
    struct Case {
        const char* title;
        int menu;
    };
    for (const Case& c : {Case{"RoleInfo", 0}, Case{"背包", 1}, Case{"BookScene", 3}}) {
        SCOPED_TRACE(c.title);
        m->press_menu(c.menu);
        seconds(0.5);  // opening animations
        if (c.menu == 1) dynamic_cast<bag::BagScene*>(m->menu_array()[1])->press_tab(bag::BagScene::EQUIPMENT);
        draw();
        const auto* w = window(c.title);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->x, 0);
        EXPECT_EQ(w->w, 540);
        EXPECT_GE(w->y, views::kTopBarHeight);
        EXPECT_LE(w->y + w->h, 960 - views::kMenuBarHeight);
        EXPECT_LE(w->right, w->w) << w->text;
        if (c.menu == 1) {
            EXPECT_NE(w->text.find("[ 套装:全部 ] [ 出售 ]"), std::string::npos) << w->text;
        }
        // The top bar is drawn before the panel and keeps its place.
        const auto* top = window("TopBar");
        ASSERT_NE(top, nullptr);
        EXPECT_LE(top->y + top->h, w->y);
        m->press_menu(c.menu);
        if (c.menu == 0) m->menu_array()[0]->visible = false;
        seconds(0.5);
    }
}

// The goods popup that follows a use of goods leaves the bag under it usable: the bag closes by its
// own button while the popup shows; a press on the popup shows its next page and is no tap on the
// backdrop of the screens under it; one press takes every page and closes it.
TEST_F(Layout, GoodsPopupLeavesTheScreensUnderItUsable) {
    int hidden = 0;
    auto* listener = m->make_child<eng::Node>("listener");
    listener->add_to_group(groups::goodeHide::group);
    listener->bind(groups::goodeHide::goodeHide, [&](const eng::Args&) { ++hidden; });
    m->press_menu(1);
    seconds(0.5);
    auto* bag = dynamic_cast<bag::BagScene*>(m->menu_array()[1]);
    ASSERT_NE(bag, nullptr);
    const json list = json::array({json{{"name", "石块"}, {"num", 3}, {"img", ""}, {"quality", "普通"}},
                                   json{{"name", "铁块"}, {"num", 2}, {"img", ""}, {"quality", "普通"}},
                                   json{{"name", "宝石精华"}, {"num", 9}, {"img", ""}, {"quality", "史诗"}}});
    bag::GoodsShow* p = bag::GoodsShow::goodsShow(g, *m, list);
    ASSERT_NE(p, nullptr);
    frame();
    draw();
    const auto* w = window("获得物品");
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->text.find("石块 +3"), std::string::npos) << w->text;
    EXPECT_NE(w->text.find("1 / 3"), std::string::npos) << w->text;
    EXPECT_NE(w->text.find("[ 全部收下 ]"), std::string::npos) << w->text;
    EXPECT_TRUE(bag->has_input()) << "the bag's buttons are held back by the popup";
    EXPECT_TRUE(p->has_input());
    // The bag closes by its own button while the popup stays.
    bag->press_close();
    seconds(0.5);
    draw();
    EXPECT_EQ(window("背包"), nullptr);
    ASSERT_NE(window("获得物品"), nullptr);
    // Over a screen that closes on a tap outside it, a press on the popup's body (away from its
    // button) shows the next page and leaves that screen open.
    m->press_settings();
    m->move_child_to_front(p);
    frame();
    draw();
    w = window("获得物品");
    ASSERT_NE(w, nullptr);
    click(w->x + w->w - 12, w->y + 48);
    draw();
    w = window("获得物品");
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->text.find("2 / 3"), std::string::npos) << w->text;
    EXPECT_TRUE(m->settings_visible()) << "the press on the popup closed the screen under it";
    EXPECT_EQ(hidden, 0);
    // One press takes the rest.
    p->press_take_all();
    frame();
    draw();
    EXPECT_EQ(window("获得物品"), nullptr);
    EXPECT_EQ(hidden, 1);
}

// The offline earnings popup closes in one press on its close button, and a panel opened while it
// shows goes over it and takes the presses.
TEST_F(Layout, OfflineEarningsPopupGoesUnderPanelsAndClosesInOnePress) {
    auto* box = m->make_child<LoginGifs>(g);
    box->showWinBox(7200);
    frame();
    draw();
    const auto* w = window("离线收益");
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->text.find("[ 关闭 ]"), std::string::npos) << w->text;
    EXPECT_NE(w->text.find(box->time_text()), std::string::npos) << w->text;
    // It fits what it holds: no blank band under its last line.
    draw();
    w = window("离线收益");
    ASSERT_NE(w, nullptr);
    const float room = w->h - ImGui::GetStyle().WindowPadding.y;
    EXPECT_LE(w->bottom, room + 0.5f);
    EXPECT_LT(room - w->bottom, ImGui::GetFontSize()) << "height " << w->h << ", content to " << w->bottom;
    m->press_menu(1);
    seconds(0.5);
    draw();
    auto order = [&](const std::string& title) {
        for (size_t i = 0; i < rec->windows.size(); ++i)
            if (rec->windows[i].title == title) return int(i);
        return -1;
    };
    ASSERT_GE(order("背包"), 0);
    EXPECT_GT(order("背包"), order("离线收益")) << "the bag is drawn under the popup";
    auto* bag = dynamic_cast<bag::BagScene*>(m->menu_array()[1]);
    EXPECT_TRUE(bag->has_input());
    bag->press_close();
    seconds(0.5);
    draw();
    w = window("离线收益");
    ASSERT_NE(w, nullptr);
    click_close(*w);
    draw();
    EXPECT_EQ(window("离线收益"), nullptr);
}

namespace {
struct Creation : DrawnShell {
    void SetUp() override {
        ShellFixture::SetUp();
        consent();
        start_ui();
    }
    std::string drawn(const std::string& title) {
        rec->clear();
        ui->draw();
        for (const auto& w : rec->windows)
            if (w.title == title) return w.text;
        return "";
    }
};
}  // namespace

// Each job shows its preview animation, made of the job's own frames, and it plays on virtual time;
// a hero's save slot tile shows the same preview.
TEST_F(Creation, EachJobShowsItsPreviewAnimationAndTheTilesShowTheirHeroes) {
    write_hero(5, "阿飞", 5);
    write_hero(6, "老黑", 1);
    auto* rc = sh->change_to<RoleCreate>(false);
    frame();
    const char* anims[8] = {"idle", "idle", "run", "idle", "idle", "run", "idle", "idle"};
    for (int job = 0; job < 8; ++job) {
        SCOPED_TRACE(job);
        rc->change_sprite(job);
        const std::string set = "picture textrue/anim/hero_" + std::to_string(job) + "/" + anims[job] + "/";
        EXPECT_EQ(rc->preview(), std::string("p") + "12435678"[job]);
        const std::string first = drawn("RoleCreate");
        ASSERT_NE(first.find(set), std::string::npos) << first;
        // One and a half frames of the animation later, another picture shows.
        const eng::SpriteFrames& f = rc->preview_sprite();
        ASSERT_TRUE(f.ok());
        seconds(1.5 / f.fps(anims[job]));
        const std::string later = drawn("RoleCreate");
        const auto frame_of = [&](const std::string& t) { return t.substr(t.find(set), t.find('\n', t.find(set)) - t.find(set)); };
        EXPECT_NE(frame_of(first), frame_of(later)) << later;
    }
    // The tiles, in scan order, each with the preview of its hero's job.
    const std::string text = drawn("RoleCreate");
    for (int k = 1; k <= 2; ++k) {
        RoleSaveItem* t = rc->tile(k);
        const std::string set = "picture textrue/anim/hero_" + std::to_string(t->job()) + "/" + t->preview_anim() + "/";
        EXPECT_NE(text.find(set), std::string::npos) << text;
    }
    EXPECT_EQ(rc->tile(3)->preview_anim(), "");
}
