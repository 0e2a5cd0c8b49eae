// ImGui views of the shell's screens: they draw the controllers' state and forward presses.
#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "asset/login/AcceptDialog.h"
#include "asset/views/ViewKit.h"
#include "asset/login/Loading.h"
#include "asset/login/Login.h"
#include "asset/main/WalkEvent.h"
#include "asset/main/Dialog.h"
#include "asset/main/MainScene.h"
#include "asset/main/Popups.h"
#include "asset/role/RoleCreate.h"
#include "asset/role/RoleSaveItem.h"
#include "asset/views/TextWrap.h"
#include "engine/Fonts.h"

using namespace views;

namespace {

// A slot tile: the hero's preview at its left, its number, name and job beside it.
void draw_tile(eng::SceneTree* tree, RoleSaveItem& t, float w) {
    // All eight tiles share button labels such as 删除, so the slot number goes on the ID stack to
    // keep ImGui from mixing them up.
    ImGui::PushID(t.number());
    // The group makes the tile one item, so that SameLine() in draw_tiles() puts the next tile
    // beside the whole of it and not beside its last small button.
    ImGui::BeginGroup();
    ImVec4 col = t.occupied() ? ImVec4(0.25f, 0.35f, 0.55f, 1) : ImVec4(0.2f, 0.2f, 0.2f, 1);
    ImGui::PushStyleColor(ImGuiCol_Button, col);
    char label[128];
    // Kept in a local because it decides both a push and its pop: press() runs between them, and
    // the two must agree whatever the press changes.
    const bool preview = !t.preview_anim().empty();
    // The job table is indexed only for an occupied slot. snprintf cuts a label longer than 127
    // bytes.
    if (t.occupied())
        std::snprintf(label, sizeof label, "%d. %s\n%s", t.number(), t.label().c_str(),
                      RoleCreate::jobs()[t.job()].name);
    else
        std::snprintf(label, sizeof label, "%d. %s", t.number(), t.label().c_str());
    // The preview is drawn over the button, so the button's corner is noted before the button
    // moves the cursor on.
    const ImVec2 at = ImGui::GetCursorPos();
    const float h = 64, pw = 40;
    // With a preview the text moves to the right edge, leaving the left of the button to the 40
    // pixel wide picture.
    if (preview) ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(1.0f, 0.5f));
    if (ImGui::Button(label, ImVec2(w, h))) t.press();
    if (preview) {
        ImGui::PopStyleVar();
        const ImVec2 after = ImGui::GetCursorPos();
        // Drawn after the button so that the picture lies on top of it. The cursor then goes back
        // to where the button left it, so the small buttons below keep their place.
        ImGui::SetCursorPos(ImVec2(at.x + 2, at.y + 4));
        animation(tree, t.preview_sprite(), t.preview_anim(), ImVec2(pw, h - 8));
        ImGui::SetCursorPos(after);
    }
    ImGui::PopStyleColor();
    if (t.delete_visible() && ImGui::SmallButton("删除")) t.press_delete();
    // The two buttons show only while the tile asks for confirmation. The label speaks of two
    // presses, but nothing is counted here: each one goes straight to press_confirm().
    if (t.confirm_visible()) {
        if (ImGui::SmallButton("确认删除(点两次)")) t.press_confirm();
        ImGui::SameLine();
        if (ImGui::SmallButton("取消")) t.press_cancel();
    }
    ImGui::EndGroup();
    ImGui::PopID();
}

// Lays slots 1 to 8 out in two rows of four. The callback must return a tile for each of these
// numbers, since its result is dereferenced unchecked. Three gaps of 8 are taken off first: 504
// pixels of room give tiles of (504 - 24) / 4 = 120.
void draw_tiles(eng::SceneTree* tree, const std::function<RoleSaveItem*(int)>& tile) {
    float w = (ImGui::GetContentRegionAvail().x - 3 * 8) / 4;
    for (int k = 1; k <= 8; ++k) {
        draw_tile(tree, *tile(k), w);
        // Tiles 4 and 8 end their rows; after the others the cursor stays on the same line.
        if (k % 4 != 0) ImGui::SameLine();
    }
}
}  // namespace

// Drawn only while visible. end_window() stands outside the if, as in the other views here,
// following ImGui's rule that a Begin needs its End even when it returned false.
void AcceptDialog::_gui() {
    if (!visible) return;
    static const std::string kText =
        "欢迎来到游戏！在开始之前，请阅读并同意《用户协议》与《隐私政策》。"
        "我们仅在提供登录、防沉迷与存档服务所必需的范围内处理您的信息。";
    // The height is worked out for the text wrapped at 460, so both widths must change together.
    // The extra ItemSpacing.y pays for the Spacing() row under the text.
    if (begin_popup(*this, "用户协议与隐私政策", ImVec2(460, popup_height(460, kText) + ImGui::GetStyle().ItemSpacing.y))) {
        views::wrapped(kText);
        ImGui::Spacing();
        if (ImGui::Button("阅读协议")) press_read();
        ImGui::SameLine();
        if (ImGui::Button("同意")) press_agree();
        ImGui::SameLine();
        if (ImGui::Button("拒绝并退出")) press_refuse();
    }
    end_window();
}

void NextTips::_gui() {
    if (!visible) return;
    static const std::string kText = "英雄会自动前进与战斗，记得常来看看升级、装备与天赋。";
    // The width appears twice, once to measure the wrapped text and once to size the popup; with
    // different values the text would no longer fit its height.
    if (begin_popup(*this, "新手提示", ImVec2(360, popup_height(360, kText)))) {
        views::wrapped(kText);
        if (ImGui::Button("知道了")) press_close();
    }
    end_window();
}

void RoleSaveItem::_gui() {}  // drawn by the screen that holds the tile

// Draws the title window first and closes it, then up to four popups, each a window of its own.
// Their conditions are tested separately, so more than one can be up in the same frame.
void Login::_gui() {
    // A title screen: the game's name high in the middle, the way in below it, the other actions
    // in a row under that and the quit button at the foot.
    if (begin_screen(*this, "Login")) {
        const ImVec2 s = screen();
        // At most 300 wide, and on a narrow screen 40 is left free at each side: a width of 360
        // gives 280.
        const float bw = std::min(300.f, s.x - 80);
        // Places only the next item, because ImGui returns to the left edge after each one. It
        // therefore has to be called again right before every item or row to be centred.
        auto centred = [&s](float w) { ImGui::SetCursorPosX((s.x - w) / 2); };
        ImGui::SetCursorPosY(s.y * 0.2f);
        // Baked large where there is a font atlas; scaled up without one (headless).
        ImFont* big = eng::large_font();
        if (big) ImGui::PushFont(big);
        else ImGui::SetWindowFontScale(Login::kTitleScale);
        // Measured after the font or scale is set; measured earlier, the width would be that of
        // the small text and the title would sit off centre.
        centred(ImGui::CalcTextSize(Login::kGameTitle).x);
        ImGui::TextUnformatted(Login::kGameTitle);
        if (big) ImGui::PopFont();
        else ImGui::SetWindowFontScale(1.0f);
        // The version label may hold two lines (local and latest): each is centred.
        const std::string& v = version_label();
        // Walks the label line by line. For "a\nb" (size 3) the lines start at 0 and 2, then at
        // becomes 4 and the loop ends. Setting nl to the size when no newline is left is what ends
        // it, and an empty label passes once without drawing.
        for (size_t at = 0; at <= v.size();) {
            size_t nl = v.find('\n', at);
            if (nl == std::string::npos) nl = v.size();
            const std::string line = v.substr(at, nl - at);
            if (!line.empty()) {
                centred(ImGui::CalcTextSize(line.c_str()).x);
                ImGui::TextUnformatted(line.c_str());
            }
            at = nl + 1;
        }
        // An absolute height, so the buttons stay put whether the version label above has one line
        // or two.
        ImGui::SetCursorPosY(s.y * 0.45f);
        if (login_button_visible()) {
            centred(bw);
            if (!login_button_enabled()) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.4f);
            if (ImGui::Button("TapTap 登录", ImVec2(bw, 52))) press_taptap_login();
            if (!login_button_enabled()) ImGui::PopStyleVar();
        }
        if (entry_open()) {
            centred(bw);
            if (ImGui::Button("新的游戏", ImVec2(bw, 52))) press_new_game();
            ImGui::Spacing();
            centred(bw);
            if (ImGui::Button("继续游戏", ImVec2(bw, 52))) press_next_game();
        }
        ImGui::Spacing();
        ImGui::Spacing();
        // Three buttons and two gaps together fill bw: with 300 and a gap of 8 each is (300 - 16)
        // / 3, about 94.7. That is why the row is centred by bw and not by sw.
        const float gap = ImGui::GetStyle().ItemSpacing.x, sw = (bw - 2 * gap) / 3;
        centred(bw);
        if (ImGui::Button("云存档恢复", ImVec2(sw, 36))) press_reback();
        ImGui::SameLine();
        if (ImGui::Button("备份存档", ImVec2(sw, 36))) press_reback2();
        ImGui::SameLine();
        if (ImGui::Button("版本检查", ImVec2(sw, 36))) press_version_check();
        ImGui::SetCursorPosY(s.y - 100);
        centred(bw * 0.6f);
        if (ImGui::Button("退出游戏", ImVec2(bw * 0.6f, 40))) press_quit();
    }
    end_window();
    if (continue_panel_visible()) {
        // Filled in while the popup is the current window and used after end_window(), where a
        // press that was not inside counts as one on the backdrop.
        bool inside = false;
        if (begin_popup(*this, "选择存档", ImVec2(520, 240))) {
            inside = hovered();
            if (close_button()) press_continue_backdrop();
            draw_tiles(tree(), [this](int k) { return tile(k); });
        }
        end_window();
        if (backdrop_pressed(*this, inside)) press_continue_backdrop();
    }
    if (waiting_visible()) {
        // No button here: the player cannot dismiss this box, which stays until waiting_visible()
        // turns false.
        if (begin_popup(*this, "请稍候", ImVec2(300, 90))) ImGui::TextUnformatted(waiting_text().c_str());
        end_window();
    }
    if (announcement_visible()) {
        if (begin_popup(*this, "公告", ImVec2(420, 300))) {
            // A negative height means all the room but 36 pixels, which are kept for the close
            // button. Long text scrolls inside the child, and EndChild() is due whatever
            // BeginChild() returned.
            ImGui::BeginChild("text", ImVec2(0, -36));
            eng::want_glyphs(announcement_text());  // the server's text: characters the atlas may lack
            views::wrapped(announcement_text());
            ImGui::EndChild();
            if (ImGui::Button("关闭")) press_lb();
        }
        end_window();
    }
    if (restore_panel_visible()) {
        if (begin_popup(*this, "云存档恢复", ImVec2(420, 300))) {
            ImGui::BeginChild("log", ImVec2(0, -36), true);
            // Unformatted, so a percent sign in the log is printed as it is.
            ImGui::TextUnformatted(restore_log().c_str());
            ImGui::EndChild();
            if (!restore_button_enabled()) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.4f);
            if (ImGui::Button("恢复存档")) press_hf();
            if (!restore_button_enabled()) ImGui::PopStyleVar();
            ImGui::SameLine();
            if (ImGui::Button("关闭")) press_hf_close();
        }
        end_window();
    }
}

void RoleCreate::_gui() {
    if (begin_screen(*this, "RoleCreate")) {
        // Fetched once, before the arrows are handled, so the name and description of one frame
        // belong to the same job even when a press changes the selection. select_id() must be a
        // valid index into jobs().
        const JobInfo& j = jobs()[select_id()];
        // The job between its two arrows, its preview under its name.
        const float w = ImGui::GetContentRegionAvail().x;
        // ImGui draws an arrow button as a square with the frame height as its side, so this one
        // number serves for its width and height.
        const float arrow = ImGui::GetFrameHeight();
        const ImVec2 box(160, 160);
        const ImVec2 top = ImGui::GetCursorPos();
        ImGui::SetCursorPos(ImVec2(top.x + (w - ImGui::CalcTextSize(j.name).x) / 2, top.y));
        ImGui::Text("%s", j.name);
        // The cursor is now just under the name, where the preview starts. With a 160 box and a 20
        // pixel arrow, the arrows' top lies 70 below that, which centres them on the picture.
        const float mid = ImGui::GetCursorPosY() + box.y / 2 - arrow / 2;
        ImGui::SetCursorPosX(top.x + (w - box.x) / 2);
        animation(tree(), preview_sprite(), preview_frames_anim(), box);
        // The arrows are placed by hand beside the preview; going back to this point afterwards
        // starts the description beneath the picture.
        const ImVec2 below = ImGui::GetCursorPos();
        // Each arrow keeps 24 pixels from the preview. With w = 600 and a 20 pixel arrow, the box
        // spans 220 to 380, the left arrow starts at 176 and the right one at 404.
        ImGui::SetCursorPos(ImVec2(top.x + (w - box.x) / 2 - arrow - 24, mid));
        if (ImGui::ArrowButton("left", ImGuiDir_Left)) press_left();
        ImGui::SetCursorPos(ImVec2(top.x + (w + box.x) / 2 + 24, mid));
        if (ImGui::ArrowButton("right", ImGuiDir_Right)) press_right();
        ImGui::SetCursorPos(below);
        views::wrapped(j.info);
        ImGui::Separator();
        // Five buttons to a row with four gaps between them: 632 pixels and a spacing of 8 give
        // 120 each.
        const float aw = (ImGui::GetContentRegionAvail().x - 4 * ImGui::GetStyle().ItemSpacing.x) / 5;
        for (int i = 0; i < 10; ++i) {
            // Read once before the button, so the colour pushed is also popped when press_attr()
            // moves the choice in between.
            bool chosen = choose_index() == i;
            if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.6f, 0.4f, 0.1f, 1));
            if (ImGui::Button(attr_label(i).c_str(), ImVec2(aw, 0))) press_attr(i);
            if (chosen) ImGui::PopStyleColor();
            if (i % 5 != 4) ImGui::SameLine();
        }
        views::wrapped(info_line());
        ImGui::Text("当前：%d", attr_array()[choose_index()]);
        ImGui::SameLine();
        if (ImGui::Button(" - ")) press_minus();
        ImGui::SameLine();
        if (ImGui::Button(" + ")) press_plus();
        ImGui::SameLine();
        ImGui::TextUnformatted(points_label().c_str());
        // Indexed by the mode number, the same 1 to 3 that go to press_mode_box(), so mode() must
        // stay within 0 to 3.
        static const char* modes[4] = {"", "普通", "地狱", "深渊"};
        ImGui::Text("难度：%s", modes[mode()]);
        ImGui::SameLine();
        if (ImGui::Button("选择难度")) press_mode_button();
        if (mode_overlay_visible()) {
            for (int m = 1; m <= 3; ++m) {
                ImGui::SameLine();
                if (ImGui::Button(modes[m])) press_mode_box(m);
            }
        }
        // InputText edits a plain buffer, refilled from name() each frame. It holds 63 bytes and
        // the end mark, which is 21 Chinese characters at three bytes each. set_name() runs only
        // in a frame where the text was edited.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s", name().c_str());
        if (ImGui::InputText("名称", buf, sizeof buf)) set_name(buf);
        if (ImGui::Button("创建角色", ImVec2(200, 40))) press_create();
        ImGui::SameLine();
        ImGui::TextUnformatted(slot_counter().c_str());
        ImGui::Separator();
        draw_tiles(tree(), [this](int k) { return tile(k); });
    }
    end_window();
}

void Loading::_gui() {
    if (begin_screen(*this, "Loading")) {
        ImGui::SetCursorPosY(screen().y / 2 - 30);
        ImGui::Text("正在加载...");
        // A maximum of zero shows a full bar and avoids dividing by zero. The cast comes before
        // the division, so 30 of 120 gives 0.25 for whole numbers too.
        float frac = bar_max() > 0 ? static_cast<float>(bar_value()) / bar_max() : 1.0f;
        ImGui::ProgressBar(frac, ImVec2(-1, 24));
    }
    end_window();
}

void tip_main::_gui() {
    static const std::string kText = "英雄会自动行走并与怪物战斗。离线时也会获得收益。点击底部菜单查看角色、背包与地图。";
    if (begin_popup(*this, "提示", ImVec2(420, popup_height(420, kText)))) {
        views::wrapped(kText);
        if (!close_enabled()) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.4f);
        if (ImGui::Button("我知道了")) press_close();
        if (!close_enabled()) ImGui::PopStyleVar();
    }
    end_window();
}

void Title::_gui() {
    ImVec2 s = screen();
    // Applies to the next window only, so it has to come right before begin_window().
    ImGui::SetNextWindowBgAlpha(0.6f);
    // NoInputs lets the mouse through to whatever lies under the banner.
    if (begin_window("Title", {s.x / 2 - 200, s.y * 0.22f}, {400, 44}, ImGuiWindowFlags_NoInputs))
        ImGui::TextUnformatted(text().c_str());
    end_window();
}

void HelpScene::_gui() {
    bool inside = false;
    if (begin_popup(*this, "帮助", ImVec2(500, 320))) {
        // ChildWindows counts a child of the popup as inside too, so a press there does not close
        // the help.
        inside = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
        views::wrapped(text());
        if (ImGui::Button("关闭")) press_close();
    }
    end_window();
    // A press anywhere on the backdrop closes it too.
    if (has_input() && !inside && ImGui::IsMouseClicked(0) && !pointer_on_modeless_window()) press_backdrop();
}

void Dialog::_gui() {
    // Dialog::add() clears visible for work and mining events when auto_off is set. The dialog
    // then lives on in the tree without a window.
    if (!visible) return;
    if (begin_popup(*this, "事件", ImVec2(480, 320))) {
        // event_scene() is null until add() has put a scene in, and the popup then shows just its
        // button.
        if (event_scene()) ImGui::Text("%s", event_scene()->name().c_str());
        if (!close_enabled()) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.4f);
        if (ImGui::Button("关闭")) press_close();
        if (!close_enabled()) ImGui::PopStyleVar();
    }
    end_window();
}

// Draws three bars, at the top, the right side and the foot, then the popups that are due. All
// positions derive from the screen size of this frame, so a resized window needs no extra step.
void MainScene::_gui() {
    ImVec2 s = screen();
    // Top bar.
    if (begin_bar(*this, "TopBar", ImVec2(0, 0), ImVec2(s.x, kTopBarHeight))) {
        fitted_line(level_label() + "   绿宝石 " + gold_label() + "   红宝石 " + dims_label());
        // Three bars share the width less 40 for gaps and padding: a screen of 1000 gives 320
        // each.
        const float bw = (s.x - 40) / 3;
        auto bar = [bw](const Bar& b, ImVec4 c) {
            // ImGui takes the fill colour of a progress bar from PlotHistogram. A bar without a
            // maximum is drawn empty here, while Loading shows a full one.
            ImGui::PushStyleColor(ImGuiCol_PlotHistogram, c);
            ImGui::ProgressBar(b.max > 0 ? static_cast<float>(b.value / b.max) : 0.f, ImVec2(bw, 18),
                               b.label.c_str());
            ImGui::PopStyleColor();
        };
        bar(hp_bar(), ImVec4(0.8f, 0.2f, 0.2f, 1));
        ImGui::SameLine();
        bar(exp_bar(), ImVec4(0.2f, 0.5f, 0.9f, 1));
        ImGui::SameLine();
        bar(strength_bar(), ImVec4(0.3f, 0.7f, 0.3f, 1));
        // The journey: map, distance walked and distance left to the lord, on the one line left.
        if (const auto* walk = find<WalkEvent>("WalkEvent"))
            fitted_line(walk->map_text + "  " + walk->distance_text + "  " + walk->end_text);
    }
    end_window();
    // Side buttons.
    if (begin_bar(*this, "SideBar", ImVec2(s.x - 118, 90), ImVec2(112, 330))) {
        // The visibility test comes first, so a hidden button is never submitted to ImGui. A gift
        // record without a name falls back to 等级礼包.
        if (lv_gif_visible() && ImGui::Button(lv_gif().value("name", "等级礼包").c_str(), ImVec2(-1, 0)))
            press_lv_gif();
        if (ImGui::Button(go_home_text().c_str(), ImVec2(-1, 0))) press_go_home();
        if (auto_fight_visible()) {
            // The checkbox flips this copy and the new value goes to press_auto_fight(). The
            // controller is read again next frame, so the tick shows what it actually holds.
            bool on = auto_fight_on();
            if (ImGui::Checkbox("自动挑战", &on)) press_auto_fight(on);
        }
        if (ImGui::Button("领域", ImVec2(-1, 0))) press_field(1);
        if (ImGui::Button("成就", ImVec2(-1, 0))) press_field(2);
        if (field3_visible() && ImGui::Button("暗黑领域", ImVec2(-1, 0))) press_field(3);
        if (ImGui::Button("聊天", ImVec2(-1, 0))) press_chat();
        if (ImGui::Button("帮助", ImVec2(-1, 0))) press_help();
        if (ImGui::Button("设置", ImVec2(-1, 0))) press_settings();
        if (ImGui::Button("更多", ImVec2(-1, 0))) press_more();
        if (ImGui::Button("退出游戏", ImVec2(-1, 0))) press_quit();
    }
    end_window();
    // Menu bar.
    if (begin_bar(*this, "MenuBar", ImVec2(0, s.y - 52), ImVec2(s.x, 52))) {
        static const char* labels[5] = {"角色", "背包", "营地", "传奇之书", "地图"};
        // Every one of the five is followed by SameLine(), so the sixth button after the loop
        // joins the row. Hence the division by 6: a width of 1270 gives 200 each.
        for (int i = 0; i < 5; ++i) {
            if (ImGui::Button(labels[i], ImVec2((s.x - 70) / 6, 36))) press_menu(i);
            ImGui::SameLine();
        }
        if (ImGui::Button("属性点", ImVec2((s.x - 70) / 6, 36))) press_role_jd();
    }
    end_window();
    if (need_show_visible()) {
        static const std::string kText = "你选择了更高的难度：怪物更强，奖励与掉落也更丰厚。";
        if (begin_popup(*this, "难度提示", ImVec2(380, popup_height(380, kText)))) {
            views::wrapped(kText);
            if (ImGui::Button("知道了")) press_neednow();
        }
        end_window();
    }
    // There is no close button: the panel stays until new_role_choose_visible() turns false, and
    // the view offers only these two answers.
    if (new_role_choose_visible()) {
        static const std::string kText = "你是新玩家还是老玩家？老玩家将直接升到1000级。";
        if (begin_popup(*this, "新手选择", ImVec2(400, popup_height(400, kText)))) {
            views::wrapped(kText);
            if (ImGui::Button("新玩家")) press_new_player();
            ImGui::SameLine();
            if (ImGui::Button("老玩家")) press_old_player();
        }
        end_window();
    }
}
