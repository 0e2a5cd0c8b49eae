#pragma once
// The skill bar: the panel on which the player enables learned skills for combat and spends skill
// points on their levels. One card per learned skill; the cards show and change the battle copy
// of the hero's skills and write every change through to the stored skill of the same name.
//
// Group "skill_panl", method "reload": the skill store asks for a rebuild whenever the hero's
// skills are loaded or changed.
#include <optional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Screen.h"
#include "util/Json.h"

namespace game {
class Game;
}

class Skill;

class SkillItem : public eng::Node2D {
public:
    SkillItem(game::Game& g, Skill& panel);
    // Binds the card to the battle copy of a skill (looked up by name at every press, since the
    // store may rebuild its list) and draws it.
    void setData(const util::json& skill);
    // The enable switch, already flipped to `on` by the press.
    void _on_CheckButton_pressed(bool on);
    void _on_skill_lvup_pressed();

    // What the card shows.
    std::string skill_name;
    std::string name_line;
    std::string info_text;
    std::string img;
    bool checked = false;
    std::string caption;

    // The info text with each "{}" replaced, first to last, by the values in order.
    static std::string fill_info(const std::string& info, const util::json& values);

private:
    const util::json* data() const;
    void draw(const util::json& s);
    game::Game& game_;
    Skill& panel_;
};

class Skill : public eng::Screen {
public:
    static constexpr int64_t MAX_LV = 150;
    explicit Skill(game::Game& g);

    void _ready() override;
    void _gui() override;

    // Makes a panel and puts it under `parent` (the hero info menu's skill button); null without a parent.
    static Skill* showSkill(game::Game& g, eng::Node* parent);
    // Rebuilds every card (enabled skills first, in the roll's list too).
    void reload();
    // +1 for true, -1 for false, nothing for none; then the header is redrawn.
    void openfunc(std::optional<bool> opened);
    // How many skills may be enabled at once: 2 + the adventurer level.
    int64_t limit() const;
    void show_skill_points();

    void _on_close_pressed();
    void backdrop_pressed() { _on_close_pressed(); }
    void _on_Button_pressed() { help_visible = !help_visible; }
    void help_pressed() { help_visible = false; }

    std::vector<SkillItem*> items() const;
    // What the panel shows while the hero has learned no skill: where skills are learned.
    std::string empty_note() const;

    int64_t is_open = 0;
    std::string skill_num_tv;
    std::string header;
    bool help_visible = false;

private:
    game::Game& game_;
    eng::Node2D* list_ = nullptr;
};
