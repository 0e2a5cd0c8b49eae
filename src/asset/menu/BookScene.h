#pragma once
// The legend book, menu panel 3 of the main scene: the book level raised with insight stones by a
// chance roll (each level adds to all five base attributes), and the book skills of the hero's job.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "asset/login/Shell.h"
#include "engine/SceneTree.h"


// One book skill of the hero's job: learned once the book is high enough, for the entry's goods.
class BookSkillItem {
public:
    BookSkillItem(shell::Shell& s, const shell::json& entry) : shell_(s) { setData(entry); }
    void setData(const shell::json& entry) { entry_ = entry; }

    std::string name() const;
    std::string info() const;
    std::string img() const;
    std::string need_text() const;  // "传奇之书Lv.50 领悟之石*25"
    bool held() const;
    std::string button_text() const { return held() ? "已领悟" : "领悟"; }
    void press_learn();

private:
    shell::Shell& shell_;
    shell::json entry_;
};

class BookScene : public eng::Screen {
public:
    static constexpr int64_t kStone = 53;  // 领悟之石
    static constexpr double kMaxLv = 5000;
    static constexpr double kPrgFrom = 150;  // failures from this level on raise the extra chance
    static constexpr double kPrgStep = 0.1;
    static constexpr double kAnimSeconds = 0.25;

    // `hide_menus` hides the main scene's menu panels on opening; empty when the screen stands alone.
    BookScene(shell::Shell& s, std::function<void()> hide_menus);
    void _ready() override;
    void _process(double dt) override;
    void _gui() override;

    // The book curve.
    static int64_t attr_bonus(double lv);
    static int64_t stones_needed(double lv);
    static double success_chance(double lv);

    // Opens (hiding the other menu panels) or closes with the animation backwards.
    void _on_show();
    void press_backdrop();
    bool closing() const { return close_timer_ != 0; }
    double shown_for() const;

    double book_lv() const;
    double book_prg() const;
    std::string level_text() const;
    std::string attempt_text() const;
    std::string attr_text() const;  // the same bonus on all five attribute labels
    std::vector<std::unique_ptr<BookSkillItem>>& items() { return items_; }

    void press_upgrade();

private:
    const shell::json& book();
    void close_now();

    shell::Shell& shell_;
    std::function<void()> hide_menus_;
    std::vector<std::unique_ptr<BookSkillItem>> items_;
    eng::TimerId close_timer_ = 0;
    double shown_at_ = 0;
    bool seen_visible_ = false;
};
