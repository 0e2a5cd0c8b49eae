#pragma once
// The hero information screen (menu panel 0 of the main scene): name, worn title, level, combat
// attributes, effective base attributes, elements, adventurer rank, power score and the six slots
// of the active equipment set. It switches sets, spends and resets attribute points, breaks the
// level-1000 seal and opens the equipment popup, the buff list, the skill panel and the screens
// of the rank, the soul artifacts and the titles.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "asset/login/Shell.h"
#include "engine/SceneTree.h"

namespace hero {
class AttrBuff;
class StoreHeroEnv;
}  // namespace hero

class AdventurerLV;

class RoleInfo : public eng::Screen {
public:
    // Length of the opening animation; closing plays it backwards before hiding.
    static constexpr double kAnimSeconds = 0.25;
    // The step selector's buttons; -1 moves as many points as possible.
    static constexpr std::array<int64_t, 4> kSteps{1, 10, 100, -1};

    explicit RoleInfo(shell::Shell& s);
    ~RoleInfo() override;

    void _ready() override;
    void _gui() override;

    // Shows the screen (main scene's hero button and attribute shortcut).
    void _show();
    // Close button: closes the attribute-point panel too, then hides after the animation.
    void press_close();
    bool closing() const { return close_timer_ != 0; }
    // Seconds since the screen was last shown (the view's opening animation).
    double shown_for() const;
    // The elements are filled from the stores when next read: a hidden screen does no work for the
    // many updates it misses, and reads the stores once when it shows again.
    void reload() { stale_ = true; }

    struct Slot {
        std::string frame;  // quality frame, "" for the empty-slot frame
        std::string icon;   // the body's image, or the slot's placeholder
        std::string level;  // "Lv.N", "" when empty
        std::string qh;     // "+N" when enhanced, else ""
        std::string quality;
    };
    const std::string& name_text() const { fresh(); return name_; }
    const std::string& title_text() const { fresh(); return title_; }
    const std::string& title_colour() const { fresh(); return title_colour_; }
    const std::string& level_text() const { fresh(); return level_; }
    const std::string& power_text() const { fresh(); return power_; }
    const std::string& set_text() const { fresh(); return set_; }
    const std::array<std::string, 8>& combat_values() const { fresh(); return combat_; }  // atk hp mtk mp def crit uncrit speed
    const std::array<std::string, 5>& base_values() const { fresh(); return base_; }     // power strong agile spirit intel
    const std::array<std::string, 5>& element_values() const { fresh(); return ys_; }    // fire water flash wind poison
    const std::string& adv_name() const { fresh(); return adv_name_; }
    const std::string& adv_img() const { fresh(); return adv_img_; }
    const std::array<Slot, 6>& slots() const { fresh(); return slots_; }

    // Equipment slot i (0..5): opens the equipment popup on the piece the active set holds there.
    void press_slot(int i);
    // Set button: 1 -> 2 -> 3 -> 1.
    void press_set();
    // Buff-value button: toggles the list of percentage buffs.
    void press_buff();
    hero::AttrBuff* attr_buff() const { return attr_buff_; }
    AdventurerLV* adventurer() const { return adv_; }
    void press_adv();
    void press_skill();
    void press_hq();
    void press_title();

    // Attribute points.
    void _on_re_attr_pressed();
    bool attr_panel_visible() const { return attr_open_; }
    bool attr_panel_closing() const { return attr_close_timer_ != 0; }
    int64_t step() const { return step_; }
    void press_step(int64_t step) { step_ = step; }
    double pending(int i) const;
    double pending_pool() const { return pool_; }
    void press_attr_plus(int i);
    void press_attr_minus(int i);
    void press_attr_save();
    void press_attr_reset();
    void press_attr_close();

    // Level seal.
    const std::string& seal_button_text() const { fresh(); return seal_button_; }
    void press_seal();
    bool seal_panel_visible() const { return seal_open_; }
    const std::string& seal_title() const { fresh(); return seal_title_; }
    const std::string& seal_text() const { fresh(); return seal_text_; }
    const std::string& seal_break_text() const { fresh(); return seal_break_; }
    bool seal_break_enabled() const { fresh(); return seal_break_enabled_; }
    void press_seal_break();
    void press_seal_close() { seal_open_ = false; }
    void press_seal_backdrop() { seal_open_ = false; }

private:
    const shell::json& record() const;
    void fresh() const {
        if (stale_) const_cast<RoleInfo*>(this)->refill();
    }
    void refill();
    void fill_slots();
    void fill_seal();
    void drop_pending();

    shell::Shell& shell_;
    std::unique_ptr<hero::StoreHeroEnv> hero_env_;
    hero::AttrBuff* attr_buff_ = nullptr;
    AdventurerLV* adv_ = nullptr;
    double shown_at_ = 0;
    eng::TimerId close_timer_ = 0;

    std::string name_, title_, title_colour_, level_, power_, set_, adv_name_, adv_img_;
    std::array<std::string, 8> combat_;
    std::array<std::string, 5> base_, ys_;
    std::array<Slot, 6> slots_;

    int64_t step_ = 1;
    bool attr_open_ = false;
    eng::TimerId attr_close_timer_ = 0;
    shell::json pending_ = nullptr;  // copy of the record's role_attr while the panel is open
    double pool_ = 0;
    double open_pool_ = 0;           // the unspent points when the panel opened

    std::string seal_button_, seal_title_, seal_text_, seal_break_;
    bool seal_open_ = false, seal_break_enabled_ = false;
    bool stale_ = true;
};
