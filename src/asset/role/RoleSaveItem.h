#pragma once
// One save slot tile: occupied or empty; deletes the hero it shows after a double confirm.
#include <functional>
#include <string>
#include <vector>

#include "asset/login/SaveSlots.h"
#include "engine/SpriteFrames.h"

// The frame set of a hero preview, read once per set it is asked for.
class PreviewFrames {
public:
    // The set at a game path "textrue/anim/<set>" under res_root; an empty set for "".
    const eng::SpriteFrames& get(const std::filesystem::path& res_root, const std::string& path);

private:
    std::string path_;
    eng::SpriteFrames frames_;
};

class RoleSaveItem : public eng::Node {
public:
    RoleSaveItem(shell::Shell& s, int number);
    // Fills the tile from entry `index` of `list` (an index past the end shows an empty slot).
    void addData(const std::vector<shell::SaveSlot>& list, int index);

    int number() const { return number_; }  // 1 to 8
    int64_t id() const { return id_; }      // -1 when empty
    int index() const { return i_; }
    bool occupied() const { return id_ != -1; }
    // The damaged file of a hero that cannot be entered; empty for a hero that loads.
    const std::string& damaged() const { return damaged_; }
    const std::string& frame_image() const { return frame_; }
    std::string label() const;
    const std::string& preview_anim() const { return anim_; }  // "" when empty
    std::string preview_frames() const;                         // the job's animation set
    // The job's own animation a preview of the job plays: running for the two jobs whose idle pose
    // shows little, idle for the others.
    static std::string preview_anim_of(int job) { return job == 2 || job == 5 ? "run" : "idle"; }
    // Its frame set, "textrue/anim/hero_<job>" (the hero's own frames).
    static std::string preview_frames_of(int job) { return "textrue/anim/hero_" + std::to_string(job); }
    int job() const { return job_; }
    // The frames of the preview (empty when the tile shows no hero).
    const eng::SpriteFrames& preview_sprite() { return preview_.get(shell_.g.platform.paths.res_root(), preview_frames()); }
    bool delete_visible() const { return delete_visible_; }
    bool confirm_visible() const { return confirm_visible_; }
    int count() const { return count_; }

    void press_delete();
    void press_cancel();
    // Deletes on the second press within 0.3 seconds.
    void press_confirm();
    void removeRole();

    // The screen that filled the tile drops the hero from its list.
    std::function<void(int64_t id)> on_removed;
    std::function<void(RoleSaveItem&)> on_pressed;
    void press() {
        if (on_pressed) on_pressed(*this);
    }
    void _gui() override;

private:
    void show_empty();
    shell::Shell& shell_;
    int number_;
    int i_ = -1;
    int64_t id_ = -1;
    int count_ = 0;
    int job_ = 0;
    std::string name_;
    std::string damaged_;
    std::string frame_ = "bd_1";
    std::string anim_;
    bool delete_visible_ = false;
    bool confirm_visible_ = false;
    PreviewFrames preview_;
};
