#pragma once
// The field forge: up to four materials from the bag, a level no higher than the hero's and 1000
// "绿宝石" make one piece of equipment through the forging generator. Its quality follows the
// crystal put in and its slot the component blueprint. It stays open until its dialog closes.
#include <array>
#include <string>

#include "asset/login/Shell.h"
#include "util/Json.h"

namespace events {

using json = util::json;

class WorkEventScene : public eng::Screen {
public:
    static constexpr double kGold = 1000;
    static constexpr const char* kSame = "不能添加相同的材料！";
    static constexpr const char* kNotNumber = "请输入数字！";
    static constexpr const char* kTooHigh = "等级不可超过当前人物等级";
    static constexpr const char* kNoLevel = "请输入锻造等级";
    static constexpr const char* kNoGold = "这点绿宝石我可不给你干活！";
    static constexpr const char* kNoMaterial = "没有材料可不干活的！";
    static constexpr const char* kOnlyParts = "只放入部件图纸是无法打造装备的！";
    static constexpr const char* kShort = "材料不足，无法给你打造装备！";
    static constexpr const char* kIdle = "开始锻造";
    static constexpr const char* kBusy = "锻造中...";

    explicit WorkEventScene(game::Game& g);
    void _ready() override;

    // The count of each material a level needs (a blueprint always counts 1).
    static int64_t material_count(int64_t level);
    int64_t level() const;  // the whole number in the level field, 0 when none
    const std::string& level_text() const { return level_text_; }
    void set_level_text(const std::string& text);  // every change of the field

    const std::array<json, 4>& slots() const { return slots_; }
    std::string slot_text(size_t i) const;  // name of the goods, or "材料*%s" with the count
    std::string slot_frame(size_t i) const;
    int chosen() const { return chosen_; }
    void press_slot(size_t i);   // chooses the slot and opens the bag popup
    void press_cancel(size_t i); // empties the slot
    bool bag_open() const { return bag_open_; }
    const json& bag_goods() const { return bag_goods_; }  // materials, crystals and blueprints held
    void press_bag_goods(size_t index);
    void close_bag() { bag_open_ = false; }

    bool forge_enabled() const { return forge_enabled_; }
    const std::string& forge_text() const { return forge_text_; }
    const std::string& animation() const { return anim_; }
    void press_forge();
    const json& last_piece() const { return last_piece_; }
    void _gui() override;

private:
    void offer(const json& goods);
    void reset_level();
    game::Game& g_;
    std::array<json, 4> slots_{nullptr, nullptr, nullptr, nullptr};
    std::string level_text_;
    int chosen_ = -1;
    bool bag_open_ = false;
    json bag_goods_ = json::array();
    bool forge_enabled_ = true;
    std::string forge_text_ = kIdle;
    std::string anim_ = "idle";
    json last_piece_ = nullptr;
};

}  // namespace events
