#pragma once
// The adventurer rank panel of the hero information screen: rank picture and name, the four rank
// bonuses, the grade and the progress to the next grade. It follows "role_data".
#include <string>

#include "asset/login/Shell.h"

class AdventurerLV : public eng::Screen {
public:
    explicit AdventurerLV(shell::Shell& s);
    void _ready() override;
    void _gui() override;

    void _show();
    void roleDataUpdate() { reload(); }
    void _dismiss() { visible = false; }
    void press_backdrop() { _dismiss(); }
    void reload();

    static std::string grade_name(double grade);  // "一阶" .. "十阶", "" otherwise

    const std::string& img() const { return img_; }
    const std::string& rank_name() const { return name_; }
    const std::string& atk_text() const { return atk_; }
    const std::string& hp_text() const { return hp_; }
    const std::string& def_text() const { return def_; }
    const std::string& speed_text() const { return speed_; }
    const std::string& grade_text() const { return grade_; }
    double bar_max() const { return bar_max_; }
    double bar_value() const { return bar_value_; }

private:
    shell::Shell& shell_;
    std::string img_, name_, atk_, hp_, def_, speed_, grade_;
    double bar_max_ = 0, bar_value_ = 0;
};
