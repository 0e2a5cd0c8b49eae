#include "asset/main/Dialog.h"

#include "asset/login/SaveSlots.h"
#include "asset/main/Groups.h"
#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "engine/SceneTree.h"

namespace shell {
void set_hero_busy(game::Game& g, bool busy) {
    if (eng::Node* p = g.tree.find_node("Player")) p->call("set_in_things", {busy});
}
void set_walk_status_walk(game::Game& g) { g.role->set_walk_status(Utils::WALK); }
}  // namespace shell

Dialog::Dialog(shell::Shell& s) : eng::Screen("Dialog"), shell_(s) {
    bind(groups::dialog_base::remove, [this](const eng::Args&) { remove(); });
}

void Dialog::add(std::unique_ptr<eng::Node> scene, std::string title) {
    if (!scene) return;
    title_ = std::move(title);
    // Drawn inside the dialog, not over it: were it a screen of its own, it would hold the input and
    // leave the dialog's close button dead.
    if (auto* sc = dynamic_cast<eng::Screen*>(scene.get())) sc->takes_input = false;
    const std::string& n = scene->name();
    const auto& st = shell::settings_record(shell_.g);
    bool auto_off = st.is_object() && st.value("auto_off", false);
    // Work, training and mining run unseen when the player asked for it.
    if ((n == "DoingEventScene" || n == "MiningEventScene") && auto_off) visible = false;
    node_ = add_child(std::move(scene))->ref();
}

std::string Dialog::message() const {
    const eng::Node* n = node_.get();
    return n && !dynamic_cast<const eng::Screen*>(n) ? n->name() : std::string();
}

void Dialog::_ready() {
    add_to_group(groups::dialog_base::group);
    close_enabled_ = true;
    busy_marked_ = true;
    shell::set_hero_busy(shell_.g, true);
}

void Dialog::_exit_tree() {
    // A dialog torn down with its scene still clears the hero's busy mark.
    if (busy_marked_) shell::set_hero_busy(shell_.g, false);
    busy_marked_ = false;
}

void Dialog::press_close() {
    if (!close_enabled_) return;
    close_enabled_ = false;
    remove();
}

void Dialog::remove() {
    if (removed_) return;  // two close broadcasts in one frame close it once
    removed_ = true;
    const auto& st = shell::settings_record(shell_.g);
    bool auto_off = st.is_object() && st.value("auto_off", false);
    if (!auto_off) {
        shell::set_walk_status_walk(shell_.g);
        shell_.g.broadcast(groups::role_status::roleStatusUpdate);
    }
    if (busy_marked_) shell::set_hero_busy(shell_.g, false);
    busy_marked_ = false;
    queue_free();
}
