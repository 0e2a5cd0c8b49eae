#pragma once
// The element domain's hand of four skill cards: refilled on a timer from the hero's element
// skills, cast by a tap (or all at once by the auto switch), with a tooltip on a held press.
#include <array>
#include <string>

#include "asset/YsAsset/Groups.h"
#include "engine/Node.h"
#include "engine/SceneTree.h"
#include "util/Json.h"

namespace game { class Game; }
class YsDataBase;
namespace eng { class AnimationPlayer; }

// The tooltip of a held card; closes on `clear` of the group "ys_skill_info".
class card_skill_info : public eng::Node2D {
public:
    card_skill_info();
    void _ready() override { add_to_group(groups::ys_skill_info::group); }
    void setData(const std::string& text) { text_ = text; }
    const std::string& text() const { return text_; }
    void _gui() override;

private:
    std::string text_;
};

class SkillCard : public eng::Node2D {
public:
    static constexpr double kHoldSeconds = 0.5;
    SkillCard(game::Game& g, YsDataBase& ys);
    void _ready() override;
    void setData(const std::string& name, double lv);
    bool has_skill() const { return record_.is_object(); }
    bool shown() const { return shown_; }
    const std::string& skill_name() const { return name_; }
    double lv() const { return lv_; }
    void press();
    void release();
    void do_skill();
    card_skill_info* tooltip() const;
    // info with each "{}" replaced by the next value of json_array.
    static std::string info_text(const util::json& record);

private:
    void close_tooltip();
    game::Game& g_;
    YsDataBase& ys_;
    util::json record_ = nullptr;
    std::string name_;
    double lv_ = 0;
    bool shown_ = false;
    eng::AnimationPlayer* anim_ = nullptr;
    eng::TimerId hold_ = 0;
    eng::NodeRef tip_;
};

class YsSkillCard : public eng::Node2D {
public:
    static constexpr double kRefill = 5;
    static constexpr double kAutoSeconds = 1;
    static constexpr double kShortestRefill = 0.5;  // a skill speed of 100 % or more
    YsSkillCard(game::Game& g, YsDataBase& ys);
    void _ready() override;
    void loadSkill();
    void closeSkill();
    double refill_period() const;
    const std::array<SkillCard*, 4>& cards() const { return cards_; }
    bool auto_on() const { return auto_; }
    void set_auto(bool on);
    void refill();
    void auto_cast();
    void _gui() override;

private:
    std::string draw_skill(double& lv);
    game::Game& g_;
    YsDataBase& ys_;
    std::array<SkillCard*, 4> cards_{};
    eng::AnimationPlayer* anim_ = nullptr;
    eng::TimerId refill_ = 0, auto_timer_ = 0;
    bool auto_ = false;
};
