#include "testing/ShellDriver.h"

#include <cstdio>

#include "asset/login/Loading.h"
#include "asset/login/Login.h"
#include "asset/login/SaveSlots.h"
#include "asset/camp/CampBuild.h"
#include "asset/camp/CampSence.h"
#include "asset/camp/CampShop.h"
#include "asset/main/MainCard.h"
#include "asset/main/MainScene.h"
#include "asset/main/MoreFunctions.h"
#include "asset/main/OfflineEarnings.h"
#include "asset/main/Popups.h"
#include "asset/main/Setting.h"
#include "asset/map/MapScene.h"
#include "asset/net/Chat.h"
#include "asset/net/TapTapLeaderboardScene.h"
#include "asset/main/SySence.h"
#include "asset/menu/HangupSetting.h"
#include "asset/role/RoleCreate.h"
#include "asset/role/RoleInfo.h"
#include "asset/role/RoleSaveItem.h"
#include "asset/script/bag/BagScene.h"
#include "asset/script/bag/GoodsShow.h"
#include "asset/script/bag/RewardBox.h"
#include "asset/script/equ/Gems.h"
#include "database/RoleDataBase.h"
#include "engine/SceneTree.h"
#include "game/Game.h"
#include "database/SettingDataBase.h"
#include "util/Json.h"
#include "util/Utils.h"

namespace {
// The last node of type T under `n` (depth first, in child order) that is not on its way out: the
// popup opened most recently.
template <class T>
T* last_of(eng::Node* n) {
    if (!n) return nullptr;
    T* found = nullptr;
    for (const auto& c : n->children()) {
        if (c->is_queued_for_deletion()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) found = t;
        if (T* deeper = last_of<T>(c.get())) found = deeper;
    }
    return found;
}

template <class T>
std::vector<T*> all_of(eng::Node* n) {
    std::vector<T*> out;
    if (!n) return out;
    for (const auto& c : n->children()) {
        if (c->is_queued_for_deletion()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (T* d : all_of<T>(c.get())) out.push_back(d);
    }
    return out;
}

// A close step: presses the close button of the most recent popup of type T that shows; waits
// until one shows.
template <class T, class F>
bool close_last(eng::Node* scene, F&& press) {
    T* t = last_of<T>(scene);
    if (!t) return false;
    press(*t);
    return true;
}
}  // namespace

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
    : eng::Node("ShellDriver"), shell_(s), hero_(std::move(hero)), steps_(split(script)) {}

void ShellDriver::fail(const std::string& why) {
    std::fprintf(stderr, "heroidle: %s\n", why.c_str());
    steps_.clear();
    next_ = 0;
    shell_.g.tree.quit(1);
}

bool ShellDriver::play() {
    game::Game& g = shell_.g;
    eng::Node* scene = shell_.current_scene();
    if (dynamic_cast<Loading*>(scene)) loading_seen_ = true;
    if (auto* login = dynamic_cast<Login*>(scene)) {
        if (loading_seen_) {
            // The loading screen gave up on the hero and said why (a toast); nothing else is tried.
            fail(g.toast_log.empty() ? std::string("the hero could not be opened") : g.toast_log.back());
            return false;
        }
        if (entering_) return false;  // the scene change is under way
        if (login->accept_dialog()->shown()) login->accept_dialog()->press_agree();
        if (!login->entry_open()) return false;  // the phone build's login gate
        const auto& slots = login->roleData();
        int tile = 0;
        for (size_t k = 0; k < slots.size() && k < 8; ++k)
            if (slots[k].damaged.empty() && (!tile || slots[k].id < slots[size_t(tile - 1)].id)) tile = int(k) + 1;
        if (tile) {
            entering_ = true;
            login->press_next_game();
            login->press_tile(tile);
            return false;
        }
        // A damaged hero is never replaced by a new one: its slot names the file, and the run stops.
        for (const auto& slot : slots)
            if (!slot.damaged.empty()) {
                fail(shell::damaged_message(slot));
                return false;
            }
        const auto folders = shell::hero_folder_ids(g);
        if (!folders.empty()) {
            fail("the hero in " + shell::hero_folder(folders.front()) +
                 " cannot be read; its files are left as they are and no new hero is created");
            return false;
        }
        entering_ = true;
        login->press_new_game();
        return false;
    }
    if (auto* create = dynamic_cast<RoleCreate*>(scene)) {
        if (!create->is_inside_tree() || create->created_id() >= 0) return false;
        create->set_name(hero_.name);
        create->change_sprite(hero_.job);
        // The creation points spread evenly over the five fighting attributes.
        for (int i = 0, left = create->points_left(); i < 5; ++i) {
            create->press_attr(i);
            for (int n = 0; n < left / 5; ++n) create->press_plus();
        }
        create->press_attr(0);
        while (create->points_left() > 0) create->press_plus();
        create->press_mode_button();
        create->press_mode_box(hero_.mode);
        if (!create->press_create())
            fail(g.toast_log.empty() ? std::string("the hero could not be created") : g.toast_log.back());
        return false;
    }
    return shell::playing_scene(g) != nullptr;
}

std::string ShellDriver::report() const {
    const auto& r = shell_.g.role->role_data;
    char buf[256];
    std::snprintf(buf, sizeof buf, "hero id=%s name=%s lv=%lld gold=%s dims=%s", util::dump(r.value("id", shell::json())).c_str(),
                  util::str(r, "role_name").c_str(), static_cast<long long>(util::whole(r, "role_lv")),
                  util::number_text(util::num(r, "gold")).c_str(), util::number_text(util::num(r, "dims")).c_str());
    return buf;
}

void ShellDriver::_process(double dt) {
    if (finished()) return;
    waited_ += dt;
    const std::string& step = steps_[next_];
    if (!run(step)) return;
    if (echo) {
        std::printf("script: %s\n", step.c_str());
        std::fflush(stdout);
    }
    done_.push_back(step);
    ++next_;
    waited_ = 0;
}

bool ShellDriver::run(const std::string& step) {
    eng::Node* scene = shell_.current_scene();
    auto* login = dynamic_cast<Login*>(scene);
    auto* create = dynamic_cast<RoleCreate*>(scene);
    auto* main = dynamic_cast<MainScene*>(scene);
    auto arg = [&](const char* key) { return step.substr(std::string(key).size()); };
    auto starts = [&](const char* key) { return step.rfind(key, 0) == 0; };

    if (step == "play") return play();
    if (step == "agree") {
        if (!login) return false;
        if (login->accept_dialog()->shown()) login->accept_dialog()->press_agree();
        return true;
    }
    if (step == "taptap_login") {
        if (!login || !login->login_button_enabled()) return false;
        login->press_taptap_login();
        return true;
    }
    if (step == "new_game") {
        if (!login || !login->entry_open()) return false;
        login->press_new_game();
        return true;
    }
    if (starts("name=")) {
        if (!create) return false;
        create->set_name(arg("name="));
        return true;
    }
    if (starts("job=")) {
        if (!create) return false;
        create->change_sprite(std::atoi(arg("job=").c_str()));
        return true;
    }
    if (step == "spend") {
        if (!create) return false;
        while (create->points_left() > 0) create->press_plus();
        return true;
    }
    if (step == "create") {
        if (!create) return false;
        create->press_create();
        return true;
    }
    if (starts("continue=")) {
        if (!login || !login->entry_open()) return false;
        login->press_next_game();
        login->press_tile(std::atoi(arg("continue=").c_str()));
        return true;
    }
    if (step == "wait_main") return main != nullptr && main->is_inside_tree();
    if (step == "close_tip") {
        if (!main) return false;
        auto* tip = dynamic_cast<tip_main*>(main->find_node("tip_main"));
        if (!tip) return true;
        if (!tip->close_enabled()) return false;
        tip->press_close();
        return true;
    }
    if (step == "new_player") {
        if (!main) return false;
        if (main->new_role_choose_visible()) main->press_new_player();
        return true;
    }
    if (step == "wait_fight") {
        if (!main) return false;
        int w = shell_.g.role->walk_status();
        if (w == Utils::ATK || w == Utils::WAIT_ATK) {
            std::printf("fight: the hero fought after %.1f s\n", waited_);
            return true;
        }
        return waited_ > 60;
    }
    // Opening screens, for screenshots of them.
    if (starts("menu=")) {
        if (!main) return false;
        main->press_menu(std::atoi(arg("menu=").c_str()));
        return true;
    }
    if (starts("more=")) {
        if (!main) return false;
        main->press_more();  // the popup is made on its first opening
        auto* more = dynamic_cast<MoreFunctions*>(main->find_node("more_bg"));
        if (more) more->press_entry(std::atoi(arg("more=").c_str()));
        return true;
    }
    if (starts("field=")) {
        if (!main) return false;
        main->press_field(std::atoi(arg("field=").c_str()));
        return true;
    }
    if (starts("wait=")) return waited_ + 1e-9 >= std::atof(arg("wait=").c_str());
    if (starts("shot=")) {
        if (screenshot) screenshot(arg("shot="));
        return true;
    }
    if (starts("close=")) return close(arg("close="));

    // ---- login: consent, cloud restore, backup, version check, save slot tiles
    if (step == "refuse" || step == "read_terms") {
        if (!login || !login->accept_dialog()->shown()) return false;
        if (step == "refuse") login->accept_dialog()->press_refuse();
        else login->accept_dialog()->press_read();
        return true;
    }
    if (step == "cloud" || step == "cloud_restore" || step == "backup" || step == "version_check") {
        if (!login) return false;
        if (step == "cloud") login->press_reback();
        else if (step == "cloud_restore") login->press_hf();
        else if (step == "backup") login->press_reback2();
        else login->press_version_check();
        return true;
    }
    if (starts("delete=") || starts("delete_confirm=") || starts("delete_cancel=")) {
        if (!login && !create) return false;
        const std::string key = step.substr(0, step.find('=') + 1);
        const int k = std::atoi(arg(key.c_str()).c_str());
        if (k < 1 || k > 8) return true;
        if (login && !login->continue_panel_visible()) login->press_next_game();  // the tiles show on it
        RoleSaveItem* t = login ? login->tile(k) : create->tile(k);
        if (key == "delete=") t->press_delete();
        else if (key == "delete_confirm=") t->press_confirm();
        else t->press_cancel();
        return true;
    }
    // ---- creation: the difficulty button and its boxes
    if (step == "mode_button") {
        if (!create) return false;
        create->press_mode_button();
        return true;
    }
    if (starts("mode=")) {
        if (!create) return false;
        create->press_mode_box(std::atoi(arg("mode=").c_str()));
        return true;
    }

    // ---- main scene: side and menu bar buttons, popups, panels and their buttons
    if (!main && (step == "chat" || step == "help" || step == "settings" || step == "role_jd" || step == "lv_gift" ||
                  step == "go_home" || step == "old_player" || step == "notice_ok" || step == "gems" ||
                  step == "use" || step == "use_all" || step == "throw" || step == "camp_create" ||
                  starts("bag_tab=") || starts("goods=") || starts("building=") || starts("map_detail=") ||
                  starts("map_level=") || starts("card=") || starts("card_discard=")))
        return false;
    if (step == "chat") return main->press_chat(), true;
    if (step == "help") return main->press_help(), true;
    if (step == "settings") return main->press_settings(), true;
    if (step == "role_jd") return main->press_role_jd(), true;
    if (step == "lv_gift") return main->press_lv_gif(), true;
    if (step == "go_home") return main->press_go_home(), true;
    if (step == "notice_ok") return main->press_neednow(), true;
    if (step == "old_player") {
        if (main->new_role_choose_visible()) main->press_old_player();
        return true;
    }
    auto* bag = main ? dynamic_cast<bag::BagScene*>(main->menu_array()[1]) : nullptr;
    // A button inside the bag: the bag opens first, the press comes on a later frame.
    auto open_bag = [&] {
        if (bag->visible) return true;
        main->press_menu(1);
        return false;
    };
    if (starts("bag_tab=")) {
        if (!bag) return true;
        if (!open_bag()) return false;
        const std::string tab = arg("bag_tab=");
        bag->press_tab(tab == "equ" || tab == "1" ? bag::BagScene::EQUIPMENT : bag::BagScene::GOODS);
        return true;
    }
    if (step == "gems") {
        if (!bag) return true;
        if (!open_bag()) return false;
        bag->press_gems();
        return true;
    }
    if (starts("goods=")) {
        if (!bag) return true;
        if (!open_bag()) return false;
        bag->press_tab(bag::BagScene::GOODS);
        bag->press_tile(std::atoi(arg("goods=").c_str()) - 1);
        return true;
    }
    if (step == "use" || step == "use_all" || step == "throw") {
        if (!bag) return true;
        if (step == "use") bag->press_use();
        else if (step == "use_all") bag->press_use_all();
        else bag->press_remove();
        return true;
    }
    auto* camp = main ? dynamic_cast<CampSence*>(main->menu_array()[2]) : nullptr;
    if (step == "camp_create" || starts("building=")) {
        if (!camp) return true;
        if (!camp->visible) main->press_menu(2);
        if (step == "camp_create") camp->press_create();
        else camp->press_building(arg("building="));
        return true;
    }
    auto* map = main ? dynamic_cast<MapScene*>(main->menu_array()[4]) : nullptr;
    if (starts("map_detail=")) {
        if (!map) return true;
        if (!map->visible) main->press_menu(4);
        map->press_map(std::atoi(arg("map_detail=").c_str()));
        return true;
    }
    if (starts("map_level=")) {
        auto* d = last_of<MapDialog>(main);
        if (!d) return false;
        d->_on_btn_lv1_pressed(std::atoi(arg("map_level=").c_str()) - 1);
        return true;
    }
    if (starts("card=") || starts("card_discard=")) {
        const bool use = starts("card=");
        const int k = std::atoi(arg(use ? "card=" : "card_discard=").c_str());
        for (MainCard* c : all_of<MainCard>(main))
            if (c->index() == k - 1) {
                // Waits for a card in the slot (the walking world hands them out).
                if (!c->is_card_event()) return false;
                if (use) c->_on_Panel_pressed();
                else c->_on_Button_pressed();
                return true;
            }
        return true;
    }
    if (step == "report") {
        std::printf("%s\n", report().c_str());
        return true;
    }
    if (step == "quit") {
        if (login) {
            login->press_quit();
            return true;
        }
        if (!main) return false;
        // The state as the game leaves it (every change after the forced save is posted and
        // written before the program ends).
        auto leave = shell_.on_quit;
        shell_.on_quit = [this, leave] {
            std::printf("quit: %s\n", report().c_str());
            std::fflush(stdout);
            if (leave) leave();
        };
        main->press_quit();
        return true;
    }
    std::printf("script: unknown step %s\n", step.c_str());
    return true;
}

bool ShellDriver::close(const std::string& what) {
    eng::Node* scene = shell_.current_scene();
    auto* login = dynamic_cast<Login*>(scene);
    auto* create = dynamic_cast<RoleCreate*>(scene);
    auto* main = dynamic_cast<MainScene*>(scene);
    if (login) {
        if (what == "continue") return login->press_continue_backdrop(), true;
        if (what == "announcement") {
            if (!login->announcement_visible()) return false;
            login->press_lb();
            return true;
        }
        if (what == "cloud") {
            if (!login->restore_panel_visible()) return false;
            login->press_hf_close();
            return true;
        }
        if (what == "tips") return login->next_tips()->press_close(), true;
    }
    if (create && what == "mode") {
        create->press_mode_overlay();
        return true;
    }
    if (!main) return false;
    if (what == "chat") return close_last<Chat>(main, [](Chat& c) { c.backdrop_tapped(); });
    if (what == "help") return close_last<HelpScene>(main, [](HelpScene& h) { h.press_close(); });
    if (what == "tip") {
        // Its close button works two seconds after it shows.
        tip_main* t = last_of<tip_main>(main);
        if (!t || !t->close_enabled()) return false;
        t->press_close();
        return true;
    }
    if (what == "offline") return close_last<LoginGifs>(main, [](LoginGifs& l) { l.press_close(); });
    if (what == "goods") return close_last<bag::GoodsShow>(main, [](bag::GoodsShow& p) { p.press_take_all(); });
    if (what == "reward") return close_last<bag::CdkBox>(main, [](bag::CdkBox& b) { b.press_close(); });
    if (what == "winbox") return close_last<bag::WinBox>(main, [](bag::WinBox& b) { b.press_button(); });
    if (what == "gems") return close_last<equ::YsEquGems>(main, [](equ::YsEquGems& y) { y.press_backdrop(); });
    if (what == "map_detail") return close_last<MapDialog>(main, [](MapDialog& d) { d.press_backdrop(); });
    if (what == "building") {
        if (close_last<BuildShop>(main, [](BuildShop& b) { b.press_close(); })) return true;
        return close_last<BuildDialog>(main, [](BuildDialog& b) { b.press_backdrop(); });
    }
    if (what == "notice") return main->press_neednow(), true;
    if (what == "hp") return main->press_close_hp(), true;
    if (what == "more") return close_last<MoreFunctions>(main, [](MoreFunctions& m) { m.press_close(); });
    if (what == "settings") return close_last<Setting>(main, [](Setting& st) { st.press_backdrop(); });
    if (what == "lord") return close_last<SySence>(main, [](SySence& s) { s.press_mask(); });
    if (what == "hangup") return close_last<HangupSetting>(main, [](HangupSetting& h) { h.press_backdrop(); });
    if (what == "leaderboard")
        return close_last<TapTapLeaderboardScene>(main, [](TapTapLeaderboardScene& l) { l.press_backdrop(); });
    auto panel = [&](int i) { return main->menu_array()[size_t(i)]; };
    if (what == "role" || what == "attr") {
        auto* info = dynamic_cast<RoleInfo*>(panel(0));
        if (!info) return true;
        if (what == "role") info->press_close();
        else info->press_attr_close();
        return true;
    }
    if (what == "bag") {
        if (auto* b = dynamic_cast<bag::BagScene*>(panel(1))) b->press_close();
        return true;
    }
    if (what == "camp") {
        if (auto* c = dynamic_cast<CampSence*>(panel(2))) c->press_backdrop();
        return true;
    }
    if (what == "map") {
        if (auto* m = dynamic_cast<MapScene*>(panel(4))) m->press_backdrop();
        return true;
    }
    std::printf("script: nothing to close called %s\n", what.c_str());
    return true;
}

void testkit::run_script(shell::Shell& shell, eng::Node& host, game::Game& g, const std::string& script,
                         const shell::ShellArgs& args) {
    auto* d = host.make_child<ShellDriver>(shell, script, args.hero);
    d->echo = !args.script.empty();  // the game entering play by itself is no script to follow
    d->screenshot = [&g](const std::string& path) { g.tree.screenshot_requests.push_back(path); };
}
