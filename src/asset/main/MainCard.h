#pragma once
// One event-card slot under the battlefield. The walking events put a card into the first empty
// slot; a press uses it for 2 stamina (a material, currency, chest or potion; a monster to fight;
// an event scene to visit), the discard button throws it away, and the hang-up settings can use
// chosen kinds on every walking tick or discard named cards on arrival. Cards are not saved.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "asset/login/Shell.h"

namespace eng { class AnimationPlayer; }
class WalkEvent;

class MainCard : public eng::Node2D {
public:
    static constexpr double kStaminaCost = 2;
    static constexpr double kDiscardSeconds = 0.3;    // a card on the discard list shows this long
    static constexpr double kAutoCloseSeconds = 0.5;  // the reward popup of an automatic use
    static constexpr const char* kEmptyImg = "textrue/UI/question.png";
    static constexpr const char* kEmptyText = "暂无事件";

    // What the card needs to know of the hero on the field.
    struct HeroState {
        bool atk = false;    // attacking
        bool death = false;  // dead
        bool busy = false;   // in an event
        int world = 0;       // Utils::WorldMode
    };

    // index 0 to 3: the slot card_1 to card_4.
    MainCard(shell::Shell& s, int index);
    ~MainCard() override;

    void set_event(const shell::json& card);  // ignored while the slot holds a card
    void _on_Panel_pressed();                 // use the card
    void _on_Button_pressed() { cardReload(); }  // discard it
    void cardReload();                        // empty the slot

    // The hang-up settings' automatic use, one pass over the slots per walking tick.
    static void auto_use(const std::array<MainCard*, 4>& slots, shell::Shell& s);

    int index() const { return index_; }
    const shell::json& card_data() const { return card_data_; }
    bool is_card_event() const { return is_card_event_; }
    bool is_show_goods = true;
    bool discard_visible() const { return is_card_event_; }
    const std::string& name_text() const { return name_; }
    const std::string& img() const { return img_; }
    eng::AnimationPlayer* anim() const { return anim_; }

    // The hero's state; by default read from the hero node of the field.
    std::function<HeroState()> hero_state;
    HeroState hero() const;

    void _gui() override;

private:
    void use_effect(const shell::json& card);
    void use_event(const shell::json& card);
    void show_goods(const shell::json& list);
    void title(const std::string& text);
    void open_event(const std::string& scene, const shell::json& card, bool in_dialog, bool give_card);
    eng::Node* main_node() const;
    shell::Shell& shell_;
    int index_;
    shell::json card_data_;
    bool is_card_event_ = false;
    std::string name_, img_;
    eng::AnimationPlayer* anim_ = nullptr;
    uint64_t discard_timer_ = 0;
};

// Puts the four card slots into the journey panel and hooks them to its card rolls and tick.
std::array<MainCard*, 4> attach_card_slots(shell::Shell& s, WalkEvent& walk);
