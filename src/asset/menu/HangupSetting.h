#pragma once
// Hang-up settings: what the idle game does without the player. It edits five keys of the
// device-wide settings record, each saved at once: qualities sold on sight (`hp_array`), sets kept
// (`auto_tz_array`), card kinds used by themselves (`sq_array`), cards discarded on arrival
// (`auto_array`) and moving on after a stage's lord (`boss_check`).
#include <string>
#include <vector>

#include "asset/login/Shell.h"
#include "util/Json.h"

class HangupSetting : public eng::Screen {
public:
    struct Box {
        const char* box;   // the check box
        const char* name;  // the name it stands for in its list
    };
    static const std::vector<Box>& quality_boxes();  // hp_array
    static const std::vector<Box>& kind_boxes();     // sq_array

    explicit HangupSetting(shell::Shell& s);
    void _ready() override;

    // The toggles of the card list (`card_name` of every card, in table order) and of the set list
    // (the dungeon sets, then the angel sets, each name once).
    const std::vector<std::string>& card_names() const { return cards_; }
    const std::vector<std::string>& set_names() const { return sets_; }
    static std::vector<std::string> all_set_names();

    bool listed(const std::string& key, const std::string& name) const;
    void toggle(const std::string& key, const std::string& name);  // adds or removes, saves
    bool boss_check() const;
    void press_boss(bool on);

    bool card_list_visible() const { return card_list_; }
    bool set_list_visible() const { return set_list_; }
    void press_card_list() { card_list_ = true, set_list_ = false; }
    void press_set_list() { set_list_ = !set_list_, card_list_ = false; }
    void press_list_empty() { card_list_ = set_list_ = false; }
    void press_backdrop() { queue_free(); }
    void _gui() override;

private:
    shell::Shell& shell_;
    std::vector<std::string> cards_, sets_;
    bool card_list_ = false, set_list_ = false;
};
