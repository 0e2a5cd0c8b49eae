#pragma once
// Hero creation: job, points, difficulty mode and name; writes the new hero's first tables.
#include <array>
#include <string>
#include <vector>

#include "asset/login/SaveSlots.h"
#include "asset/role/RoleSaveItem.h"

struct JobInfo {
    const char* name;
    const char* info;
    std::array<int, 10> base;
    const char* preview;
};

class RoleCreate : public eng::Screen {
public:
    static constexpr int kPoints = 20;
    static constexpr size_t kMaxNameChars = 12;
    static const std::array<JobInfo, 8>& jobs();
    static std::string attr_info(int index);  // the filled description of an attribute

    explicit RoleCreate(shell::Shell& s);
    void _ready() override;
    void _gui() override;

    // State shown.
    int select_id() const { return select_id_; }
    int choose_index() const { return choose_index_; }
    int points_left() const { return base_attr_; }
    const std::array<int, 10>& attr_array() const { return attr_array_; }
    int mode() const { return mode_; }
    bool mode_overlay_visible() const { return mode_overlay_; }
    const std::string& name() const { return name_; }
    std::string points_label() const { return "剩余属性点：" + std::to_string(base_attr_); }
    std::string attr_label(int i) const;
    const std::string& info_line() const { return info_line_; }
    std::string slot_counter() const { return slot_counter_; }
    const std::vector<shell::SaveSlot>& role_array() const { return role_array_; }
    RoleSaveItem* tile(int k) const { return tiles_.at(k - 1); }
    // The hero preview: the job's preview animation ("p1" to "p8"), made of the job's own frames.
    const char* preview() const { return jobs()[size_t(select_id_)].preview; }
    std::string preview_frames() const { return RoleSaveItem::preview_frames_of(select_id_); }
    std::string preview_frames_anim() const { return RoleSaveItem::preview_anim_of(select_id_); }
    const eng::SpriteFrames& preview_sprite() { return preview_.get(shell_.g.platform.paths.res_root(), preview_frames()); }

    // Presses.
    void press_left();
    void press_right();
    void change_sprite(int job);
    void press_attr(int i);
    void press_plus();
    void press_minus();
    void press_mode_button() { mode_overlay_ = true; }
    void press_mode_overlay() { mode_overlay_ = false; }
    void press_mode_box(int mode);
    void set_name(const std::string& typed);  // the field keeps at most kMaxNameChars characters
    void press_tile(int k);
    // Checks, writes the hero and goes on to the loading screen; false when it stays here.
    bool press_create();

    // The new hero's identifier (after a successful create).
    int64_t created_id() const { return created_id_; }


private:
    bool role_create();

    shell::Shell& shell_;
    int select_id_ = 0;
    int choose_index_ = 0;
    int base_attr_ = kPoints;
    std::array<int, 10> attr_array_{};
    int mode_ = 1;
    bool mode_overlay_ = false;
    std::string name_;
    std::string info_line_;
    std::string slot_counter_;
    std::vector<shell::SaveSlot> role_array_;
    std::array<RoleSaveItem*, 8> tiles_{};
    int64_t created_id_ = -1;
    bool leaving_ = false;
    PreviewFrames preview_;
};

namespace shell {
// The starter weapon body for a difficulty mode, and its slot index.
json starter_weapon(int mode);
int equipment_slot(const json& body);
}  // namespace shell
