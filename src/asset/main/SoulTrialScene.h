#pragma once
// The soul trial screen: progress of the tower, single and automatic challenges through the
// battlefield, soul points on the five base attributes, the rebirth, the blessing tree on two
// pages and the one-time notice of the trial reset. Every rule on the trial record is the role
// store's; this screen reads the record afresh on each refresh and keeps no copy.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "asset/login/Shell.h"
#include "asset/main/ChallengeField.h"

class SoulTrialScene : public eng::Screen {
public:
    static constexpr const char* kCannotEnter = "当前无法进入灵魂试炼";
    static constexpr const char* kNoPoints = "灵魂点不足";
    static constexpr double kAutoPoll = 0.6;  // seconds between automatic attempts
    static constexpr int kSlots = 8;
    static const std::array<const char*, kSlots> BLESS_PAGE_1;
    static const std::array<const char*, kSlots> BLESS_PAGE_2;
    static const std::array<const char*, kSlots> TREE_SLOTS;
    // Offered by the step choice; -1 spends every unspent point.
    static const std::vector<int64_t>& step_values();

    struct Colour {
        float r = 1, g = 1, b = 1, a = 1;
        bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    };
    static Colour QUALITY_COLOR(const std::string& quality);  // white for any other quality
    static Colour locked_tint() { return {0.45f, 0.45f, 0.45f, 0.95f}; }
    static std::string bless_short_name(const std::string& id);
    // Texts of one blessing: the effect at level lv, the per-level text and the max-level bonus.
    static std::string bless_effect_text(const std::string& id, int64_t lv);
    static std::string bless_level_text(const std::string& id);
    static std::string bless_max_text(const std::string& id);
    // Shortest form: no decimal point for a whole value, else at most six decimals.
    static std::string fmt(double v);

    struct Button {
        bool disabled = false;
        std::string text;
    };
    struct Slot {
        std::string id;  // the blessing shown; empty when the table lacks it (slot skipped)
        std::string text, lv_label;
        bool icon_visible = false;
        bool enabled = true;
        Colour quality_bar, tint;
        double scale = 1.0;
    };

    explicit SoulTrialScene(shell::Shell& s);

    void _ready() override;
    void _process(double dt) override;
    void _exit_tree() override;
    void _gui() override;

    // The battlefield finder (the running scene's by default).
    ChallengeFieldFinder field;

    // ---- main panel ----
    void refresh();
    void refresh_buttons();
    const std::string& info_text() const { return info_; }
    const std::string& points_label() const { return points_label_; }
    const std::array<std::string, 5>& attr_labels() const { return attr_labels_; }
    const std::string& reset_label() const { return reset_label_; }
    const Button& challenge_button() const { return challenge_; }
    const Button& auto_button() const { return auto_; }
    const Button& rebirth_button() const { return rebirth_; }
    // Why the greyed buttons are greyed, shown under them; empty when all three could be pressed.
    const std::string& buttons_note() const { return buttons_note_; }

    void press_challenge();
    void press_auto();
    void press_step(int64_t step) { add_num = step; }
    void press_add(int index);  // 0 power, 1 strong, 2 agile, 3 spirit, 4 intel
    void press_reset();
    void press_rebirth();
    void press_close();  // also a press on the mask
    // One automatic attempt (the poll and every roleDataUpdate make one).
    void auto_attempt();
    // Group "soul_trial_ui": a trial fight was lost.
    void soul_trial_auto_stop();

    // ---- notice of the trial reset ----
    bool notice_visible() const { return notice_visible_; }
    void press_notice_close();

    // ---- blessing panel ----
    bool bless_visible() const { return bless_visible_; }
    void press_bless_open();
    void press_bless_close() { bless_visible_ = false; }
    void press_page(int page);
    void press_slot(int slot);
    void press_upgrade();
    void refresh_bless();
    const std::string& essence_label() const { return essence_label_; }
    bool page_button_disabled(int page) const { return page == current_page; }
    const std::array<Slot, kSlots>& slots() const { return slots_; }
    const std::string& quality_label() const { return quality_label_; }
    Colour quality_colour() const { return quality_colour_; }
    const std::string& bless_info() const { return bless_info_; }
    const std::string& bless_tip() const { return bless_tip_; }
    const Button& upgrade_button() const { return upgrade_; }

    // Screen state, as the layout names it.
    int64_t add_num = 1;
    int current_page = 1;
    std::string current_bless_id = "edge";
    bool is_auto_challenge = false;
    double auto_challenge_wait = 0;

private:
    const std::array<const char*, kSlots>& page_ids() const { return current_page == 2 ? BLESS_PAGE_2 : BLESS_PAGE_1; }
    bool in_trial();
    void stop_auto();
    void update_tree();
    void show_detail();

    shell::Shell& shell_;
    std::string info_, points_label_, reset_label_ = "重置灵魂点";
    std::array<std::string, 5> attr_labels_;
    Button challenge_{false, "挑战一次"}, auto_{false, "自动挑战"}, rebirth_{true, "灵魂转生"};
    std::string buttons_note_;
    bool notice_visible_ = false;
    bool bless_visible_ = false;
    std::string essence_label_, quality_label_, bless_info_, bless_tip_;
    Colour quality_colour_;
    Button upgrade_;
    std::array<Slot, kSlots> slots_;
};
