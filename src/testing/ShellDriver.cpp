/*
 * Plays a semicolon-separated script against the running game by finding buttons on the drawn UI
 * and tapping them. _process hands the current step to run(), which looks it up in the table of
 * step kinds; a step returns false until it is finished, so it is entered again and again and
 * keeps its progress in tapping_, phase_ and waited_. Most steps end in press(), which looks an
 * item up in a new enough frame, queues a tap and then waits for its delivery. The play step picks
 * further steps from the scene shown and sends them through the same run().
 */
#include "testing/ShellDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "asset/camp/CampBuild.h"
#include "asset/camp/CampSence.h"
#include "asset/camp/CampShop.h"
#include "asset/login/Loading.h"
#include "asset/login/Login.h"
#include "asset/login/SaveSlots.h"
#include "asset/main/MainCard.h"
#include "asset/main/MainScene.h"
#include "asset/main/MoreFunctions.h"
#include "asset/main/Popups.h"
#include "asset/map/MapScene.h"
#include "asset/role/RoleCreate.h"
#include "asset/role/RoleSaveItem.h"
#include "asset/script/bag/BagScene.h"
#include "asset/script/equ/Gems.h"
#include "database/RoleDataBase.h"
#include "engine/SceneTree.h"
#include "game/Game.h"
#include "engine/UiInput.h"
#include "util/Json.h"
#include "util/Utils.h"

namespace {
// The last node of type T under `n` (depth first, in child order) that is not on its way out: the
// popup opened most recently.
template <class T>
T* last_of(eng::Node* n) {
    // Lets a caller pass a scene that is not there, as s_map_level does with a null main.
    if (!n) return nullptr;
    T* found = nullptr;
    for (const auto& c : n->children()) {
        // A node being deleted is skipped with everything under it, so a popup that is closing
        // cannot hide an older one still open.
        if (c->is_queued_for_deletion()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) found = t;
        // A match inside a child replaces the child itself, and later children replace earlier
        // ones. With T nodes A, B inside A, and a sibling C after A, the result is C; without C it
        // is B.
        if (T* deeper = last_of<T>(c.get())) found = deeper;
    }
    return found;
}

// Text that does not start with a number gives 0: attr=x acts as attr=0, while mode=x falls
// outside 1 to 3 and is skipped.
int number(const std::string& s) { return std::atoi(s.c_str()); }

// The menu bar's buttons, as menu=N counts them.
const char* const kMenuLabels[5] = {"角色", "背包", "营地", "传奇之书", "地图"};

// close=WHAT: the buttons that close each popup, tried in order (the first that shows is pressed).
const std::map<std::string, std::vector<std::string>>& close_buttons() {
    static const std::map<std::string, std::vector<std::string>> m = {
        // login
        {"continue", {"选择存档/关闭"}},
        {"announcement", {"公告/关闭"}},
        {"cloud", {"云存档恢复/关闭"}},
        {"tips", {"新手提示/知道了"}},
        // creation
        {"mode", {"选择难度/关闭"}},
        // main scene
        {"chat", {"聊天/关闭"}},
        {"help", {"帮助/关闭"}},
        {"settings", {"设置/关闭"}},
        {"offline", {"离线收益/关闭"}},
        {"reward", {"获得奖励/确定"}},
        {"winbox", {"通关奖励/继续"}},
        {"gems", {"宝石镶嵌/关闭", "宝石背包/关闭"}},
        {"map", {"地图/关闭"}},
        {"camp", {"营地/关闭"}},
        {"bag", {"背包/关闭"}},
        {"role", {"RoleInfo/关闭"}},
        {"attr", {"属性加点/关闭"}},
        {"more", {"更多功能/关闭"}},
        {"book", {"BookScene/关闭"}},
        {"notice", {"难度提示/知道了"}},
        {"lord", {"深渊领主/关闭"}},
        {"hangup", {"挂机设置/关闭"}},
        {"leaderboard", {"排行榜/关闭"}},
        {"goods", {"获得物品/全部收下", "获得物品/收下"}},
    };
    return m;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// The steps.

const std::vector<ShellDriver::StepKind>& ShellDriver::step_kinds() {
    using D = ShellDriver;
    // A name ending in '=' matches as a prefix and passes on the text after it, and since the '='
    // is part of the prefix, tap= does not catch tap_at=5,5. Any other name must match whole and
    // is passed on itself, which is how s_login_button, s_side and s_bag_button tell their steps
    // apart. The flag asks for UI frames while the step runs; the steps with false press nothing.
    static const std::vector<StepKind> kinds = {
        {"play", &D::s_play, true},  // taps: headless draws every frame, as the window does
        {"press=", &D::s_press, true},
        {"tap=", &D::s_tap, true},
        {"tap_at=", &D::s_tap_at, true},
        {"type=", &D::s_type, true},
        {"agree", &D::s_agree, true},
        {"refuse", &D::s_refuse, true},
        {"read_terms", &D::s_read_terms, true},
        {"taptap_login", &D::s_taptap_login, true},
        {"new_game", &D::s_new_game, true},
        {"name=", &D::s_name, true},
        {"job=", &D::s_job, true},
        {"attr=", &D::s_attr, true},
        {"plus=", &D::s_plus, true},
        {"spend", &D::s_spend, true},
        {"create", &D::s_create, true},
        {"continue=", &D::s_continue, true},
        {"wait_main", &D::s_wait_main, false},
        {"close_tip", &D::s_close_tip, true},
        {"new_player", &D::s_new_player, true},
        {"old_player", &D::s_old_player, true},
        {"notice_ok", &D::s_notice_ok, true},
        {"wait_fight", &D::s_wait_fight, false},
        {"wait_walk", &D::s_wait_walk, false},
        {"wait=", &D::s_wait, false},
        {"shot=", &D::s_shot, false},
        {"report", &D::s_report, false},
        {"quit", &D::s_quit, true},
        {"cloud", &D::s_login_button, true},
        {"cloud_restore", &D::s_login_button, true},
        {"backup", &D::s_login_button, true},
        {"version_check", &D::s_login_button, true},
        {"delete=", &D::s_delete, true},
        {"delete_confirm=", &D::s_delete_confirm, true},
        {"delete_cancel=", &D::s_delete_cancel, true},
        {"mode_button", &D::s_mode_button, true},
        {"mode=", &D::s_mode, true},
        {"menu=", &D::s_menu, true},
        {"role_jd", &D::s_role_jd, true},
        {"field=", &D::s_field, true},
        {"more=", &D::s_more, true},
        {"chat", &D::s_side, true},
        {"help", &D::s_side, true},
        {"settings", &D::s_side, true},
        {"lv_gift", &D::s_lv_gift, true},
        {"go_home", &D::s_go_home, true},
        {"bag_tab=", &D::s_bag_tab, true},
        {"gems", &D::s_gems, true},
        {"goods=", &D::s_goods, true},
        {"use", &D::s_bag_button, true},
        {"use_all", &D::s_bag_button, true},
        {"throw", &D::s_bag_button, true},
        {"camp_create", &D::s_camp_create, true},
        {"building=", &D::s_building, true},
        {"map_detail=", &D::s_map_detail, true},
        {"map_level=", &D::s_map_level, true},
        {"card=", &D::s_card, true},
        {"card_discard=", &D::s_card_discard, true},
        {"close=", &D::s_close, true},
    };
    return kinds;
}

// The keys of the button table in sorted order, then the three targets that s_close finds through
// the main scene's nodes. A new special case there has to be added to this list by hand.
std::vector<std::string> ShellDriver::close_targets() {
    std::vector<std::string> out;
    for (const auto& [k, v] : close_buttons()) out.push_back(k);
    for (const char* k : {"tip", "map_detail", "building"}) out.push_back(k);
    return out;
}

// Empty pieces are dropped, so "play;;report;" gives play and report. Spaces are kept: "play;
// report" yields " report", which matches no step. An argument cannot contain a ';'.
std::vector<std::string> ShellDriver::split(const std::string& script) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : script) {
        if (c == ';') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

ShellDriver::ShellDriver(shell::Shell& s, const std::string& script, shell::HeroChoice hero)
    : eng::Node("ShellDriver"), shell_(s), hero_(std::move(hero)), steps_(split(script)),
      fresh_after_(s.g.tree.ui_input().frames()) {}  // a frame drawn before the script began shows nothing of it

// Ends the whole run rather than the one step: the steps not yet run are dropped, and the tree is
// told to quit with 1.
void ShellDriver::fail(const std::string& why) {
    std::fprintf(stderr, "heroidle: %s\n", why.c_str());
    steps_.clear();
    next_ = 0;
    shell_.g.tree.quit(1);
}

std::string ShellDriver::report() const {
    const auto& r = shell_.g.role->role_data();
    char buf[256];
    // snprintf cuts the line at 255 bytes, so a very long hero name loses the fields after it
    // instead of overrunning the buffer.
    std::snprintf(buf, sizeof buf, "hero id=%s name=%s lv=%lld gold=%s dims=%s", util::dump(r.value("id", shell::json())).c_str(),
                  util::str(r, "role_name").c_str(), static_cast<long long>(util::whole(r, "role_lv")),
                  util::number_text(util::num(r, "gold")).c_str(), util::number_text(util::num(r, "dims")).c_str());
    return buf;
}

void ShellDriver::_process(double dt) {
    if (finished()) return;
    // Added before the step runs, so waited_ already includes the current dt. wait= and the 60
    // second limits of wait_fight and wait_walk read it.
    waited_ += dt;
    const std::string& step = steps_[next_];
    if (!run(step)) {
        // A step that waits long says on what, once: a test that times out shows where.
        if (waited_ > 20 && !told_waiting_ && echo && step.rfind("wait=", 0) != 0) {
            told_waiting_ = true;
            std::printf("script: still at %s%s%s\n", step.c_str(), waiting_for_.empty() ? "" : ", waiting for ",
                        waiting_for_.c_str());
            std::fflush(stdout);
        }
        return;
    }
    if (echo) {
        std::printf("script: %s\n", step.c_str());
        std::fflush(stdout);
    }
    done_.push_back(step);
    ++next_;
    // The next step looks at a frame drawn after this one is done, never at one from before it.
    fresh_after_ = std::max(fresh_after_, shell_.g.tree.ui_input().frames());
    // Cleared only when a script step completes, so each step can count on phase_ starting at 0.
    // Inner steps of play share one waited_, which measures the whole entry into the game.
    waited_ = 0;
    phase_ = 0;
    told_waiting_ = false;
    waiting_for_.clear();
}

bool ShellDriver::run(const std::string& step) {
    const StepKind* kind = nullptr;
    std::string arg;
    for (const StepKind& k : step_kinds()) {
        const std::string name = k.name;
        if (name.back() == '=' ? step.rfind(name, 0) == 0 : step == name) {
            kind = &k;
            if (name.back() == '=') arg = step.substr(name.size());
            else arg = step;
            break;
        }
    }
    if (!kind) {
        // An unknown step counts as done: it is named in the output and the rest of the script
        // still runs.
        std::printf("script: unknown step %s\n", step.c_str());
        return true;
    }
    // Asked for again on each call. fresh() finds nothing until the frame count moves on, so a
    // press step depends on frames being drawn, and an outstanding tap keeps the request up even
    // for a step that needs no UI itself.
    if (kind->needs_ui || tapping_) shell_.g.tree.ui_input().want_frames();
    return (this->*kind->run)(arg);
}

// ---------------------------------------------------------------------------------------------------
// Presses.

bool ShellDriver::tap_settled() {
    if (!tapping_) return true;
    eng::UiInput& ui = shell_.g.tree.ui_input();
    // The target is a running total noted when the tap was queued: with 7 delivered at that moment
    // it is 8, and the step waits while the count still reads 7.
    if (ui.taps_delivered() < tap_target_) return false;
    tapping_ = false;
    // Frames up to this one may show the screen as it was before the tap, so the next lookup has
    // to wait for a later one.
    fresh_after_ = ui.frames();
    return true;
}

// Null stands for four cases that callers treat alike: no new enough frame, no such item, an item
// that cannot be reached, or a dimmed one without greyed_ok. They return false and ask again on
// the next call, which is how a step waits for a popup. The pointer is used within the same call
// and not kept.
const eng::UiItem* ShellDriver::fresh(const std::string& what, bool greyed_ok) const {
    const eng::UiInput& ui = shell_.g.tree.ui_input();
    // With fresh_after_ at 120, frame 120 itself is still refused and 121 is the first one
    // accepted.
    if (ui.frames() <= fresh_after_) return nullptr;
    const eng::UiItem* it = ui.find(what);
    if (!it || !it->reachable() || (!greyed_ok && it->dimmed)) return nullptr;
    return it;
}

// The result is always false so that callers can return it directly: the tap is only queued here,
// and the step completes when tap_settled() sees it delivered.
bool ShellDriver::tap_item(const eng::UiItem& item) {
    eng::UiInput& ui = shell_.g.tree.ui_input();
    if (std::getenv("HEROIDLE_SCRIPT_TAPS"))
        std::printf("script: tap %s/%s at %.0f,%.0f\n", item.window.c_str(), item.id.c_str(), item.centre().x,
                    item.centre().y);
    ui.tap(item.centre());
    tapping_ = true;
    // Adding one is right only if no other tap is outstanding; callers keep to that by coming here
    // only while tapping_ is false.
    tap_target_ = ui.taps_delivered() + 1;
    return false;
}

// The first successful call queues the tap; later calls ignore their arguments and only wait for
// it. True comes once for each tap, and a call after that would look the item up and tap again. A
// step with more than one press therefore has to move phase_ on when it gets true.
bool ShellDriver::press(const std::string& what, bool greyed_ok) {
    if (tapping_) return tap_settled();
    waiting_for_ = "\"" + what + "\" to show";
    const eng::UiItem* it = fresh(what, greyed_ok);
    if (!it) return false;
    return tap_item(*it);
}

bool ShellDriver::s_tap_at(const std::string& a) {
    if (tapping_) return tap_settled();
    const size_t comma = a.find(',');
    if (comma == std::string::npos) {
        std::printf("script: tap_at needs X,Y: %s\n", a.c_str());
        return true;
    }
    eng::UiInput& ui = shell_.g.tree.ui_input();
    // No item is looked up, so the tap goes out at once, whatever is drawn there. tap_at=120,45.5
    // taps at x 120, y 45.5.
    ui.tap({std::atof(a.substr(0, comma).c_str()), std::atof(a.substr(comma + 1).c_str())});
    tapping_ = true;
    tap_target_ = ui.taps_delivered() + 1;
    return false;
}

bool ShellDriver::s_type(const std::string& a) {
    if (tapping_) return tap_settled();
    eng::UiInput& ui = shell_.g.tree.ui_input();
    // Picks no field of its own, so a field has to be tapped first, as s_name does. Delivery is
    // awaited on the same counter as taps.
    ui.type(a);
    tapping_ = true;
    tap_target_ = ui.taps_delivered() + 1;
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Entering play.

bool ShellDriver::s_play(const std::string&) {
    // Works from the scene shown: login and creation each fill play_steps_, later calls run those
    // one at a time, and the step is done once playing_scene() finds a scene. loading_seen_,
    // entering_ and creating_ remember what has been tried, so that a screen seen again afterwards
    // reads as a refusal or a change still under way and not as a first visit.
    game::Game& g = shell_.g;
    eng::Node* scene = shell_.current_scene();
    if (dynamic_cast<Loading*>(scene)) loading_seen_ = true;
    // The presses chosen for the screen shown, one after the other, each as its own step would.
    if (!play_steps_.empty()) {
        if (!run(play_steps_.front())) return false;
        if (std::getenv("HEROIDLE_SCRIPT_TAPS")) std::printf("script: play: %s at UI frame %llu\n", play_steps_.front().c_str(), (unsigned long long)g.tree.ui_input().frames());
        // These inner steps never reach the end of _process, so the resets it makes between steps
        // are repeated here. Without them the next inner step would start in the phase the last
        // one ended in.
        play_steps_.erase(play_steps_.begin());
        phase_ = 0;
        fresh_after_ = std::max(fresh_after_, g.tree.ui_input().frames());
        return false;
    }
    if (auto* login = dynamic_cast<Login*>(scene)) {
        if (loading_seen_) {
            // The loading screen gave up on the hero and said why (a toast); nothing else is tried.
            fail(g.toast_log.empty() ? std::string("the hero could not be opened") : g.toast_log.back());
            return false;
        }
        if (entering_) return false;  // the scene change is under way
        // Checked before any slot is chosen; once agree has run, a later call comes through here
        // again and goes on to the slots.
        if (login->accept_dialog()->shown()) {
            play_steps_ = {"agree"};
            return false;
        }
        if (!login->entry_open()) return false;  // the phone build's login gate
        const auto& slots = login->roleData();
        int tile = 0;
        // Finds the readable slot with the lowest id among the first eight and keeps its position
        // counted from 1, with 0 for none. Ids 5, 2, 9 give tile 2, and if the slot with id 2 is
        // damaged, tile 1. The result is a place in the list, not an id, because s_continue looks
        // tiles up by their number.
        for (size_t k = 0; k < slots.size() && k < 8; ++k)
            if (slots[k].damaged.empty() && (!tile || slots[k].id < slots[size_t(tile - 1)].id)) tile = int(k) + 1;
        if (tile) {
            entering_ = true;
            play_steps_ = {"continue=" + std::to_string(tile)};
            return false;
        }
        // A damaged hero is never replaced by a new one: its slot names the file, and the run stops.
        for (const auto& slot : slots)
            if (!slot.damaged.empty()) {
                fail(shell::damaged_message(slot));
                return false;
            }
        // Reached only when no slot can be continued and none is marked damaged. A hero folder
        // that still exists stops the run too, so new_game is chosen only when there is none.
        const auto folders = shell::hero_folder_ids(g);
        if (!folders.empty()) {
            fail("the hero in " + shell::hero_folder(folders.front()) +
                 " cannot be read; its files are left as they are and no new hero is created");
            return false;
        }
        entering_ = true;
        play_steps_ = {"new_game"};
        return false;
    }
    if (auto* create = dynamic_cast<RoleCreate*>(scene)) {
        // An id of 0 or more means the hero has been made, and play just waits for the scene to
        // change. Testing this before creating_ keeps a success from being taken for a refusal.
        if (!create->is_inside_tree() || create->created_id() >= 0) return false;
        if (creating_) {
            // Every press was made and 创建角色 refused: the toast says why.
            fail(g.toast_log.empty() ? std::string("the hero could not be created") : g.toast_log.back());
            return false;
        }
        creating_ = true;
        // The creation points spread evenly over the five fighting attributes, the rest on the first.
        play_steps_ = {"name=" + hero_.name, "job=" + std::to_string(hero_.job)};
        // The division rounds down: were kPoints 52, each attribute would get 10, and the 2 left
        // over would go to attribute 0 through attr=0 and spend.
        const int each = RoleCreate::kPoints / 5;
        for (int i = 0; i < 5; ++i) {
            play_steps_.push_back("attr=" + std::to_string(i));
            play_steps_.push_back("plus=" + std::to_string(each));
        }
        // The order matters: spend adds to the attribute selected last, mode= presses a button in
        // the window 选择难度 after mode_button has been pressed, and create comes when everything
        // else is set.
        play_steps_.insert(play_steps_.end(), {"attr=0", "spend", "mode_button", "mode=" + std::to_string(hero_.mode),
                                               "create"});
        return false;
    }
    return shell::playing_scene(g) != nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Login and creation.

namespace {
Login* login_of(shell::Shell& s) { return dynamic_cast<Login*>(s.current_scene()); }
RoleCreate* create_of(shell::Shell& s) { return dynamic_cast<RoleCreate*>(s.current_scene()); }
MainScene* main_of(shell::Shell& s) {
    auto* m = dynamic_cast<MainScene*>(s.current_scene());
    // A main scene that has not entered the tree yet counts as absent, so steps wait for it
    // instead of reading it half set up.
    return m && m->is_inside_tree() ? m : nullptr;
}
}  // namespace

bool ShellDriver::s_agree(const std::string&) {
    Login* login = login_of(shell_);
    if (!login) return false;
    // A dialog that is not shown counts as agreed, so the step also fits runs where it does not
    // appear. tapping_ is tested first because the dialog may vanish as soon as the tap lands, and
    // the tap still has to be settled by press().
    if (!tapping_ && !login->accept_dialog()->shown()) return true;
    return press("用户协议与隐私政策/同意");
}

bool ShellDriver::s_refuse(const std::string&) {
    if (!login_of(shell_)) return false;
    return press("用户协议与隐私政策/拒绝并退出");
}

bool ShellDriver::s_read_terms(const std::string&) {
    if (!login_of(shell_)) return false;
    return press("用户协议与隐私政策/阅读协议");
}

bool ShellDriver::s_taptap_login(const std::string&) {
    Login* login = login_of(shell_);
    if (!login) return false;
    // A disabled button is waited for, not treated as done.
    if (!tapping_ && !login->login_button_enabled()) return false;
    return press("Login/TapTap 登录");
}

bool ShellDriver::s_new_game(const std::string&) {
    if (!login_of(shell_)) return false;
    return press("Login/新的游戏");
}

bool ShellDriver::s_name(const std::string& a) {
    if (!create_of(shell_) && !tapping_) return false;
    // Phase 0 taps the name field and phase 1 types into it. False is returned even when the tap
    // has settled, so typing starts on the next call with tapping_ clear.
    if (phase_ == 0) {
        if (press("RoleCreate/名称")) phase_ = 1;
        return false;
    }
    return s_type(a);
}

bool ShellDriver::s_job(const std::string& a) {
    RoleCreate* create = create_of(shell_);
    if (!create) return false;
    const int want = number(a);
    // A job that does not exist is skipped, since the selection could never equal it and the
    // pressing below would not end.
    if (want < 0 || want >= int(RoleCreate::jobs().size())) return true;
    if (!tapping_ && create->select_id() == want) return true;
    // The result is dropped because a delivered tap does not finish the step. It ends when
    // select_id() reads the wanted job, and until then each settled tap is followed by another.
    press("RoleCreate/right");
    return false;
}

bool ShellDriver::s_attr(const std::string& a) {
    if (!create_of(shell_) && !tapping_) return false;
    // Indexed by the number after attr=. The first five are the ones play spreads its points over,
    // so a change of order here changes the hero it creates.
    static const char* labels[10] = {"力量：", "体质：", "敏捷：", "精神：", "智力：",
                                     "幸运：", "锻造：", "建筑：", "耐力：", "管理："};
    const int i = number(a);
    if (i < 0 || i > 9) return true;
    return press(std::string("RoleCreate/") + labels[i] + "*");  // the label carries the value
}

// " + " tapped n times in a row at one place, as a quick finger does (it stays where it is while
// the value grows): true once every tap is delivered.
bool ShellDriver::tap_plus(int n) {
    if (tapping_) return tap_settled();
    RoleCreate* create = create_of(shell_);
    if (!create) return false;
    // Never more taps than points: plus=10 with 4 left taps 4 times, and with none left the step
    // is done without a tap.
    n = std::min(n, create->points_left());
    if (n <= 0) return true;
    waiting_for_ = "\"RoleCreate/ + \" to show";
    const eng::UiItem* it = fresh("RoleCreate/ + ", false);
    if (!it) return false;
    eng::UiInput& ui = shell_.g.tree.ui_input();
    for (int i = 0; i < n; ++i) ui.tap(it->centre());
    tapping_ = true;
    // All n taps have to arrive: with 7 delivered so far and n = 4, the target is 11. The points
    // are not counted again afterwards, because a settled batch ends the step.
    tap_target_ = ui.taps_delivered() + uint64_t(n);
    return false;
}

bool ShellDriver::s_plus(const std::string& a) {
    if (!create_of(shell_) && !tapping_) return false;
    return tap_plus(number(a));
}

bool ShellDriver::s_spend(const std::string&) {
    RoleCreate* create = create_of(shell_);
    if (!create && !tapping_) return false;
    // The 0 is passed only when the scene is gone while a tap is outstanding, and tap_plus()
    // settles that tap before it looks at n.
    return tap_plus(create ? create->points_left() : 0);
}

bool ShellDriver::s_create(const std::string&) {
    if (!create_of(shell_) && !tapping_) return false;
    return press("RoleCreate/创建角色");
}

bool ShellDriver::s_mode_button(const std::string&) {
    if (!create_of(shell_)) return false;
    return press("RoleCreate/选择难度");
}

bool ShellDriver::s_mode(const std::string& a) {
    if (!create_of(shell_) && !tapping_) return false;
    // The empty first entry lets the step's number, 1 to 3, serve as the index; the range test
    // below keeps it from being pressed.
    static const char* modes[4] = {"", "普通", "地狱", "深渊"};
    const int m = number(a);
    if (m < 1 || m > 3) return true;
    return press(std::string("选择难度/") + modes[m]);
}

bool ShellDriver::s_continue(const std::string& a) {
    Login* login = login_of(shell_);
    // The tap on a tile can replace the login scene before the step is called again. A missing
    // scene therefore means waiting only while no tap is outstanding; otherwise the step could
    // never settle its own tap.
    if (!login && !tapping_) return false;
    if (!tapping_ && login && !login->entry_open()) return false;
    // Phase 0 gets the slot panel open, or notes that it already is, and phase 1 presses the tile.
    // continue=2 looks for "2. *" in the window 选择存档.
    if (phase_ == 0) {
        if (login && login->continue_panel_visible() && !tapping_) phase_ = 1;
        else if (press("Login/继续游戏")) phase_ = 1;
        return false;
    }
    return press("选择存档/" + std::to_string(number(a)) + ". *");
}

bool ShellDriver::s_login_button(const std::string& a) {
    if (!login_of(shell_) && !tapping_) return false;
    if (a == "cloud") return press("Login/云存档恢复");
    // Pressed even when dimmed, unlike the other three buttons here, which are waited for until
    // they are lit.
    if (a == "cloud_restore") return press("云存档恢复/恢复存档", true);
    if (a == "backup") return press("Login/备份存档");
    return press("Login/版本检查");
}

// A slot tile's own small button: the one with `label` lying under tile K.
bool ShellDriver::tile_button(const std::string& arg, const std::string& label) {
    Login* login = login_of(shell_);
    if (!login && !create_of(shell_) && !tapping_) return false;
    if (tapping_) {
        // The tile's button was tapped (phase 1), or the panel the tiles show on was opened.
        if (!tap_settled()) return false;
        // Two different taps can settle here. Phase 1 means the tile's own button, which ends the
        // step; phase 0 means the button that opened the panel, and the search for the tile comes
        // next.
        return phase_ == 1;
    }
    const int k = number(arg);
    if (k < 1 || k > 8) return true;
    if (login && !login->continue_panel_visible()) {
        press("Login/继续游戏");  // the tiles show on it
        return false;
    }
    const std::string window = login ? "选择存档" : "RoleCreate";
    // Greyed tiles are accepted, as the tile is only used for its position and is not itself
    // tapped.
    const eng::UiItem* tile = fresh(window + "/" + std::to_string(k) + ". *", true);
    waiting_for_ = "slot " + std::to_string(k) + "'s \"" + label + "\"";
    if (!tile) return false;
    // The same label can appear under several tiles, so the button is matched by place: its centre
    // within the tile's width, its top no higher than one unit above the tile's lower edge. For a
    // tile at x 100, y 200, 80 wide and 60 high, a centre at x 140 with a top at y 259 fits, while
    // a centre at x 180 does not.
    for (const eng::UiItem* b : shell_.g.tree.ui_input().find_all(window + "/" + label)) {
        const double x = b->centre().x;
        if (b->reachable() && x >= tile->rect.pos.x && x < tile->rect.pos.x + tile->rect.size.x &&
            b->rect.pos.y >= tile->rect.pos.y + tile->rect.size.y - 1) {
            phase_ = 1;
            return tap_item(*b);
        }
    }
    return false;
}

bool ShellDriver::s_delete(const std::string& a) { return tile_button(a, "删除"); }
bool ShellDriver::s_delete_confirm(const std::string& a) { return tile_button(a, "双击删除"); }
bool ShellDriver::s_delete_cancel(const std::string& a) { return tile_button(a, "取消"); }

// ---------------------------------------------------------------------------------------------------
// The main scene.

bool ShellDriver::s_wait_main(const std::string&) { return main_of(shell_) != nullptr; }

bool ShellDriver::s_close_tip(const std::string&) {
    MainScene* main = main_of(shell_);
    if (!main) return false;
    auto* tip = dynamic_cast<tip_main*>(main->find_node("tip_main"));
    // No tip means done, whereas close=tip waits until one shows. A tip whose button is not
    // enabled yet is waited for.
    if (!tapping_ && !tip) return true;
    if (!tapping_ && !tip->close_enabled()) return false;
    return press("提示/我知道了");
}

bool ShellDriver::s_new_player(const std::string&) {
    MainScene* main = main_of(shell_);
    if (!main) return false;
    // Done at once when the choice is not on screen, so a script can name this step whether or not
    // the game asks; s_old_player and s_notice_ok work the same way.
    if (!tapping_ && !main->new_role_choose_visible()) return true;
    return press("新手选择/新玩家");
}

bool ShellDriver::s_old_player(const std::string&) {
    MainScene* main = main_of(shell_);
    if (!main) return false;
    if (!tapping_ && !main->new_role_choose_visible()) return true;
    return press("新手选择/老玩家");
}

bool ShellDriver::s_notice_ok(const std::string&) {
    MainScene* main = main_of(shell_);
    if (!main) return false;
    if (!tapping_ && !main->need_show_visible()) return true;
    return press("难度提示/知道了");
}

bool ShellDriver::s_wait_fight(const std::string&) {
    if (!main_of(shell_)) return false;
    const int w = shell_.g.role->walk_status();
    if (w == Utils::ATK || w == Utils::WAIT_ATK) {
        std::printf("fight: the hero fought after %.1f s\n", waited_);
        return true;
    }
    // After 60 seconds the step counts as done too, so the script goes on either way. Only the
    // line printed above tells that a fight was really seen.
    return waited_ > 60;
}

bool ShellDriver::s_wait_walk(const std::string&) {
    if (!main_of(shell_)) return false;
    return shell_.g.role->walk_status() == Utils::WALK || waited_ > 60;
}

// The small margin absorbs rounding in the sum: ten steps of 0.1 add up to 0.9999999999999999, and
// wait=1 would otherwise last one frame longer.
bool ShellDriver::s_wait(const std::string& a) { return waited_ + 1e-9 >= std::atof(a.c_str()); }

bool ShellDriver::s_shot(const std::string& a) {
    // Without a callback the step passes and takes no picture.
    if (screenshot) screenshot(a);
    return true;
}

bool ShellDriver::s_report(const std::string&) {
    std::printf("%s\n", report().c_str());
    return true;
}

bool ShellDriver::s_quit(const std::string&) {
    if (login_of(shell_)) return press("Login/退出游戏");
    MainScene* main = main_of(shell_);
    if (!main && !tapping_) return false;
    if (!tapping_ && phase_ == 0) {
        // The state as the game leaves it (every change after the forced save is posted and
        // written before the program ends).
        auto leave = shell_.on_quit;
        // Wraps the earlier hook, which still runs after the report is printed. Phase 0 ends right
        // here, so repeated calls do not wrap it a second time. The hook captures this, so the
        // driver has to be alive when the game quits.
        shell_.on_quit = [this, leave] {
            std::printf("quit: %s\n", report().c_str());
            std::fflush(stdout);
            if (leave) leave();
        };
        phase_ = 1;
    }
    if (phase_ == 1) {
        if (press("SideBar/退出游戏")) phase_ = 2;
        return false;
    }
    // The side bar's button asks once; the game leaves on the answer.
    if (!tapping_ && (!main || !main->quit_asking())) return true;
    return press("退出");
}

// True only when the panel is seen to be visible, not when the tap on its button has settled, so
// callers stay in phase 0 until there is something to press in it. The index is not checked and
// must be 0 to 4, in the order of kMenuLabels.
bool ShellDriver::open_menu(int panel) {
    MainScene* main = main_of(shell_);
    if (!main) return false;
    eng::Node* p = main->menu_array()[size_t(panel)];
    if (!tapping_ && p && p->visible) return true;
    press(std::string("MenuBar/") + kMenuLabels[panel]);
    return false;
}

bool ShellDriver::s_menu(const std::string& a) {
    if (!main_of(shell_) && !tapping_) return false;
    const int i = number(a);
    if (i < 0 || i > 4) return true;
    // Unlike open_menu(), this is done when the tap is delivered, whatever the panel then does,
    // and it presses even if the panel is already open.
    return press(std::string("MenuBar/") + kMenuLabels[i]);
}

bool ShellDriver::s_role_jd(const std::string&) {
    if (!main_of(shell_) && !tapping_) return false;
    return press("MenuBar/属性点");
}

bool ShellDriver::s_field(const std::string& a) {
    if (!main_of(shell_) && !tapping_) return false;
    static const char* fields[4] = {"", "领域", "成就", "暗黑领域"};
    const int i = number(a);
    if (i < 1 || i > 3) return true;
    return press(std::string("SideBar/") + fields[i]);
}

bool ShellDriver::s_more(const std::string& a) {
    MainScene* main = main_of(shell_);
    if (!main && !tapping_) return false;
    if (phase_ == 0) {
        auto* more = main ? dynamic_cast<MoreFunctions*>(main->find_node("more_bg")) : nullptr;
        // A panel that is already open counts as the first press done.
        if (!tapping_ && more && more->visible) phase_ = 1;
        else if (press("SideBar/更多")) phase_ = 1;
        return false;
    }
    return press("更多功能/##more" + std::to_string(number(a)), true);  // a locked entry says why
}

bool ShellDriver::s_side(const std::string& a) {
    if (!main_of(shell_) && !tapping_) return false;
    static const std::map<std::string, std::string> labels = {{"chat", "聊天"}, {"help", "帮助"}, {"settings", "设置"}};
    // The step's own name is the key. at() throws on a name it does not hold, so a new step routed
    // here in the table also needs a label above; s_bag_button has the same tie.
    return press("SideBar/" + labels.at(a));
}

bool ShellDriver::s_lv_gift(const std::string&) {
    MainScene* main = main_of(shell_);
    if (!main && !tapping_) return false;
    // Has to come before main is used: main can be null at this point only while a tap is
    // outstanding.
    if (tapping_) return tap_settled();
    if (!main->lv_gif_visible()) return false;
    return press("SideBar/" + main->lv_gif().value("name", std::string("等级礼包")));
}

bool ShellDriver::s_go_home(const std::string&) {
    MainScene* main = main_of(shell_);
    if (!main && !tapping_) return false;
    if (tapping_) return tap_settled();
    // The label is read from the scene on each call, so the lookup follows the text the scene
    // gives at that moment.
    return press("SideBar/" + main->go_home_text());
}

bool ShellDriver::s_bag_tab(const std::string& a) {
    MainScene* main = main_of(shell_);
    if (!main && !tapping_) return false;
    if (phase_ == 0) {
        if (open_menu(1)) phase_ = 1;
        return false;
    }
    auto* bag = dynamic_cast<bag::BagScene*>(main ? main->menu_array()[1] : nullptr);
    // Only "equ" and "1" mean equipment; any other text selects the goods tab.
    const int want = a == "equ" || a == "1" ? bag::BagScene::EQUIPMENT : bag::BagScene::GOODS;
    if (!tapping_ && bag && bag->tab() == want) return true;
    return press(want == bag::BagScene::EQUIPMENT ? "背包/装备" : "背包/物品");
}

bool ShellDriver::s_gems(const std::string&) {
    if (!main_of(shell_) && !tapping_) return false;
    if (phase_ == 0) {
        if (open_menu(1)) phase_ = 1;
        return false;
    }
    return press("背包/宝石");
}

bool ShellDriver::s_goods(const std::string& a) {
    MainScene* main = main_of(shell_);
    if (!main && !tapping_) return false;
    if (phase_ == 0) {
        if (s_bag_tab("goods")) phase_ = 2;
        else return false;
    }
    if (phase_ == 1) phase_ = 2;
    // Scripts count from 1 and the item ids from 0: goods=1 presses ##item0.
    return press("背包/##item" + std::to_string(number(a) - 1));
}

bool ShellDriver::s_bag_button(const std::string& a) {
    if (!main_of(shell_) && !tapping_) return false;
    static const std::map<std::string, std::string> labels = {{"use", "使用"}, {"use_all", "全部使用"}, {"throw", "丢弃"}};
    return press("背包/" + labels.at(a));
}

bool ShellDriver::s_camp_create(const std::string&) {
    if (!main_of(shell_) && !tapping_) return false;
    if (phase_ == 0) {
        if (open_menu(2)) phase_ = 1;
        return false;
    }
    return press("营地/创建营地（100红宝石）");
}

bool ShellDriver::s_building(const std::string& a) {
    if (!main_of(shell_) && !tapping_) return false;
    if (phase_ == 0) {
        if (open_menu(2)) phase_ = 1;
        return false;
    }
    // The text after building= is used as it stands, so it has to match the label drawn in the
    // camp window.
    return press("营地/" + a);
}

bool ShellDriver::s_map_detail(const std::string& a) {
    if (!main_of(shell_) && !tapping_) return false;
    if (phase_ == 0) {
        if (open_menu(4)) phase_ = 1;
        return false;
    }
    return press("地图/##map" + std::to_string(number(a)));
}

bool ShellDriver::s_map_level(const std::string& a) {
    MainScene* main = main_of(shell_);
    if (tapping_) return tap_settled();
    // The dialog supplies the window's name for the lookup, so the step waits until one is open.
    // With several open, the last one found is used.
    auto* d = last_of<MapDialog>(main);
    if (!d) return false;
    // Levels are counted from 1 in scripts, so map_level=1 presses ##lv0, while map_detail= passes
    // its number on unchanged.
    return press(d->name_text() + "/##lv" + std::to_string(number(a) - 1));
}

bool ShellDriver::s_card(const std::string& a) {
    if (tapping_) return tap_settled();
    MainScene* main = main_of(shell_);
    if (!main) return false;
    // Waits for a card in the slot (the walking world hands them out).
    return press("card" + std::to_string(number(a)) + "/use");
}

bool ShellDriver::s_card_discard(const std::string& a) {
    if (tapping_) return tap_settled();
    if (!main_of(shell_)) return false;
    return press("card" + std::to_string(number(a)) + "/丢弃");
}

bool ShellDriver::s_close(const std::string& what) {
    // Settled before anything is searched for: the popup may be gone once its tap has landed, and
    // the tests below would then wait for another one.
    if (tapping_) return tap_settled();
    MainScene* main = main_of(shell_);
    if (main && what == "tip") {
        // Its close button works two seconds after it shows; waits for one to show.
        auto* tip = last_of<tip_main>(main);
        if (!tip || !tip->close_enabled()) return false;
        return press("提示/我知道了");
    }
    if (main) {
        auto panel_hidden = [&](int i) {
            eng::Node* p = main->menu_array()[size_t(i)];
            return !p || !p->visible;
        };
        // The indexes are places in the menu bar. A hidden panel ends the step at once, while
        // other popups are waited for until they show.
        if ((what == "role" && panel_hidden(0)) || (what == "bag" && panel_hidden(1)) ||
            (what == "camp" && panel_hidden(2)) || (what == "map" && panel_hidden(4)))
            return true;  // nothing open to close
        if (what == "map_detail") {
            auto* d = last_of<MapDialog>(main);
            // With no dialog open this is false, so the step waits for one.
            return d && press(d->name_text() + "/关闭");
        }
        if (what == "building") {
            // The shop is tried before the building's own dialog, so with both open the first
            // close=building closes the shop and a second one the dialog.
            if (last_of<BuildShop>(main)) return press("商会/关闭");
            auto* d = last_of<BuildDialog>(main);
            return d && press(d->building_name() + "/关闭");
        }
    }
    const auto& m = close_buttons();
    auto it = m.find(what);
    if (it == m.end()) {
        std::printf("script: nothing to close called %s\n", what.c_str());
        return true;
    }
    // press() on a name that is not showing would only wait, so each alternative is tried with
    // fresh() first. With both gem windows showing, 宝石镶嵌 is closed and 宝石背包 needs another
    // close=gems.
    for (const std::string& q : it->second)
        if (fresh(q, true)) return press(q, true);
    // Reached when none of the alternatives shows. Only the first is named in the message about a
    // step that waits long, though any of them would do.
    waiting_for_ = "\"" + it->second.front() + "\" to show";
    return false;
}

// Runs no step itself: the driver becomes a child of host and works through the script from its
// own _process.
void testkit::run_script(shell::Shell& shell, eng::Node& host, game::Game& g, const std::string& script,
                         const shell::ShellArgs& args) {
    auto* d = host.make_child<ShellDriver>(shell, script, args.hero);
    d->echo = !args.script.empty();  // the game entering play by itself is no script to follow
    // Only queues the path, so shot= is done before the picture need exist. The callback holds g
    // by reference, so g has to outlive the driver.
    d->screenshot = [&g](const std::string& path) { g.tree.screenshot_requests.push_back(path); };
}
