/*
 * Holds the display state of one save tile and guards the deletion of its hero. addData() puts the
 * tile in one of three states: empty, damaged or loadable, with id_ == -1 standing for empty.
 * Deleting goes from press_delete() through two quick press_confirm() calls to removeRole(), which
 * empties the tile and then tells its owner.
 */
#include "asset/role/RoleSaveItem.h"

#include "engine/SceneTree.h"
#include "util/Json.h"

const eng::SpriteFrames& PreviewFrames::get(const std::filesystem::path& res_root, const std::string& path) {
    // Loads only when the path changes. The returned reference is to the one cached set, so a call
    // with another path replaces its contents.
    if (path != path_) {
        path_ = path;
        static const std::string kRoot = "textrue/anim/";
        frames_ = path.rfind(kRoot, 0) == 0 ? eng::SpriteFrames::load(res_root, path.substr(kRoot.size()))
                                            : eng::SpriteFrames();
    }
    return frames_;
}

RoleSaveItem::RoleSaveItem(shell::Shell& s, int number)
    : eng::Node("save_" + std::to_string(number)), shell_(s), number_(number) {}

void RoleSaveItem::addData(const std::vector<shell::SaveSlot>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size()) ||
        (!list[index].record.is_object() && list[index].damaged.empty())) {
        show_empty();
        return;
    }
    const auto& slot = list[index];
    i_ = index;
    id_ = slot.id;
    damaged_ = slot.damaged;
    // Damage wins over the record: the tile has no preview but can still be deleted.
    if (!damaged_.empty()) {
        name_.clear();
        job_ = 0;
        frame_ = "bd_5";
        anim_.clear();
        delete_visible_ = true;
        confirm_visible_ = false;
        return;
    }
    name_ = util::str(slot.record, "role_name");
    job_ = static_cast<int>(util::whole(slot.record, "role_job"));
    // An unknown job falls back to 0, so a stored 9 previews hero_0.
    if (job_ < 0 || job_ > 7) job_ = 0;
    frame_ = "bd_5";
    anim_ = preview_anim_of(job_);
    delete_visible_ = true;
    confirm_visible_ = false;
}

void RoleSaveItem::show_empty() {
    i_ = -1;
    id_ = -1;
    damaged_.clear();
    name_.clear();
    frame_ = "bd_1";
    anim_.clear();
    delete_visible_ = false;
    confirm_visible_ = false;
}

std::string RoleSaveItem::label() const {
    if (!occupied()) return "空存档位置";
    return damaged_.empty() ? name_ : "存档已损坏（" + damaged_ + "）";
}

std::string RoleSaveItem::preview_frames() const {
    return occupied() && damaged_.empty() ? preview_frames_of(job_) : "";
}

void RoleSaveItem::press_delete() {
    if (!occupied()) return;
    delete_visible_ = false;
    confirm_visible_ = true;
}

void RoleSaveItem::press_cancel() {
    confirm_visible_ = false;
    delete_visible_ = occupied();
}

void RoleSaveItem::press_confirm() {
    if (!confirm_visible_) return;
    ++count_;
    if (count_ >= 2) {
        count_ = 0;
        removeRole();
    }
    // Each press starts its own reset, so a lone press is forgotten after 0.3 seconds.
    if (tree()) tree()->wait(*this, 0.3, [this] { count_ = 0; });
}

void RoleSaveItem::removeRole() {
    if (!occupied()) return;
    // Copied because show_empty() sets id_ to -1 before the callback needs it.
    int64_t id = id_;
    shell::remove_hero_files(shell_.g, id);
    show_empty();
    if (on_removed) on_removed(id);
}
