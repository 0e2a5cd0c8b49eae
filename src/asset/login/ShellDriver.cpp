/*
 * Plays a script of steps separated by semicolons against the running game, through the press and
 * set calls of its screens. _process tries the current step once per frame; run returns false
 * while the step cannot finish yet, so it is tried again on the next frame. The step "play" spans
 * several scenes: it enters an existing hero or creates one, and keeps its progress in entering_
 * and loading_seen_. An error found by play goes to fail, which drops the remaining steps and
 * quits with code 1.
 */
#include "asset/login/ShellDriver.h"

#include <cstdio>

#include "asset/login/Loading.h"
#include "asset/login/Login.h"
#include "asset/login/SaveSlots.h"
#include "asset/main/MainScene.h"
#include "asset/main/MoreFunctions.h"
#include "asset/main/Popups.h"
#include "asset/role/RoleCreate.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "util/Json.h"
#include "util/Utils.h"

// Empty pieces are dropped, so "agree;;play;" gives two steps. Spaces are kept and there is no
// escape, so a name cannot contain a semicolon.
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

// Clearing steps_ destroys the string that _process still holds by reference, so a caller inside a
// step must return false afterwards: _process then leaves without touching it.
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
        // Login stays current for some frames after a press; without this flag the tile or the new
        // game button would be pressed again on each of them.
        if (entering_) return false;  // the scene change is under way
        if (login->accept_dialog()->shown()) login->accept_dialog()->press_agree();
        if (!login->entry_open()) return false;  // the phone build's login gate
        const auto& slots = login->roleData();
        int tile = 0;
        // Picks the lowest id among the first eight slots, as a tile number counted from 1, with 0
        // for none. Ids 7, 3, 5 give tile 2.
        for (size_t k = 0; k < slots.size() && k < 8; ++k)
            if (!tile || slots[k].id < slots[size_t(tile - 1)].id) tile = int(k) + 1;
        if (tile) {
            entering_ = true;
            login->press_next_game();
            login->press_tile(tile);
            return false;
        }
        // Reached only when no slot is listed. The folders are asked as well, since a hero whose
        // tables cannot be read must still block the creation of a new one.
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
        // Waits until the scene is in the tree, and after a creation until the next scene replaces
        // it, so the form is filled in only once.
        if (!create->is_inside_tree() || create->created_id() >= 0) return false;
        create->set_name(hero_.name);
        create->change_sprite(hero_.job);
        // The creation points spread evenly over the five fighting attributes.
        for (int i = 0, left = create->points_left(); i < 5; ++i) {
            // left is read once, before any point is spent, so each attribute gets the same share.
            // With 23 points each gets 23 / 5 = 4, and the 3 left over go to attribute 0 below.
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
    // On other scenes, Loading included, the step waits until there is a playing scene.
    return shell::playing_scene(g) != nullptr;
}

std::string ShellDriver::report() const {
    const auto& r = shell_.g.role->role_data;
    // snprintf cuts the line at 255 characters, so a long name shortens the report and cannot
    // overrun the buffer.
    char buf[256];
    std::snprintf(buf, sizeof buf, "hero id=%s name=%s lv=%lld gold=%s dims=%s", util::dump(r.value("id", shell::json())).c_str(),
                  util::str(r, "role_name").c_str(), static_cast<long long>(util::whole(r, "role_lv")),
                  util::number_text(util::num(r, "gold")).c_str(), util::number_text(util::num(r, "dims")).c_str());
    return buf;
}

void ShellDriver::_process(double dt) {
    if (finished()) return;
    // Added before the step runs, so waited_ includes the current frame; it counts from the end of
    // the previous step.
    waited_ += dt;
    const std::string& step = steps_[next_];
    if (!run(step)) return;
    std::printf("script: %s\n", step.c_str());
    std::fflush(stdout);
    done_.push_back(step);
    ++next_;
    waited_ = 0;
}

// Returns true when the step is done. A step that needs a scene which is not current returns false
// and so waits for it, which lets a script name steps without timing the scene changes.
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
        // Done even when the dialog is not shown, so one script serves both a first start and
        // later ones.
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
        // No tip counts as closed; a tip whose close button is still disabled is tried again next
        // frame.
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
        // After more than 60 seconds the step ends anyway, without the "fight:" line, so that line
        // tells the two outcomes apart.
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
    // The small margin absorbs rounding in the summed frame times: ten frames of 0.1 add up to
    // just under 1, and "wait=1" still ends on the tenth.
    if (starts("wait=")) return waited_ + 1e-9 >= std::atof(arg("wait=").c_str());
    if (starts("shot=")) {
        if (screenshot) screenshot(arg("shot="));
        return true;
    }
    if (step == "report") {
        std::printf("%s\n", report().c_str());
        return true;
    }
    if (step == "quit") {
        if (!main) return false;
        // The state as the game leaves it (every change after the forced save is posted and
        // written before the program ends).
        auto leave = shell_.on_quit;
        // Wraps the installed handler, so the report is printed before the program is told to
        // quit. This must be in place before press_quit, which may call it at once.
        shell_.on_quit = [this, leave] {
            std::printf("quit: %s\n", report().c_str());
            std::fflush(stdout);
            if (leave) leave();
        };
        main->press_quit();
        return true;
    }
    // An unknown step counts as done; returning false would hold the script here for good.
    std::printf("script: unknown step %s\n", step.c_str());
    return true;
}
