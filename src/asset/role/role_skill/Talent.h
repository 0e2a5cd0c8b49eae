#pragma once
// The talent screen: three grids of the talent catalogue, the info panel of the chosen talent,
// learning with talent points and the reset with the reset potion (a double press).
#include <cstdint>
#include <optional>
#include <string>

#include "asset/login/Shell.h"

class Talent : public eng::Screen {
public:
    static constexpr int64_t kResetPotion = 13;         // 天赋重置药水
    static constexpr double kResetWindow = 0.3;         // a press counts for this long
    static constexpr const char* kDimColour = "#626a6666";  // icon of a talent not learned

    explicit Talent(shell::Shell& s);
    void _gui() override;

    // The three lists of the catalogue ([] when the file could not be read).
    const shell::json& lists() const { return catalogue_; }
    std::string points_text() const;
    bool learned(const std::string& name) const;

    // Icon of list `list`, entry `index`: selects it and shows the info panel.
    void press_icon(int list, int index);
    bool info_visible() const { return selected_.has_value(); }
    const shell::json* selected() const;
    std::string info_text() const;
    std::string lv_text() const;
    std::string name_text() const;
    std::string learn_text() const;
    // The info panel or the panel around the grids: hides the info panel.
    void press_info_panel() { selected_.reset(); }
    void press_panel() { selected_.reset(); }
    // The dimmed area outside the panel: closes the screen.
    void press_backdrop();

    void press_learn();
    void press_reset();
    int reset_presses() const { return presses_; }

private:
    const shell::json& record() const;
    void do_reset();

    shell::Shell& shell_;
    shell::json catalogue_ = shell::json::array();
    std::optional<std::pair<int, int>> selected_;
    int presses_ = 0;
};
