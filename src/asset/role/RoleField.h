#pragma once
// The three field buttons of the main scene: the field screen (`asset/role/RoleField`), the
// achievement screen (`asset/role/RoleAchievement`) and the one-time dialog `asset/other/bug_dialog`.
//
// The field screen: the hero chooses one of the fields of the skill store's field catalogue
// (kept as the role record's field.type, once and for good) and learns that field's talents into
// field.array, each for its level, the talents it builds on and its price in 绿宝石 and 红宝石.
// The attribute pipeline turns the learned names into attributes.
#include <memory>
#include <string>
#include <vector>

#include "asset/login/Shell.h"

// Field button 1, 2 or 3's screen; null for any other.
std::unique_ptr<eng::Node> make_field_screen(shell::Shell& s, int which);

class RoleField : public eng::Screen {
public:
    static constexpr const char* kDamaged = "领域数据异常，无法修改";
    static constexpr const char* kNotChosen = "请先选择领域";
    static constexpr const char* kOtherField = "只能学习已选择领域的天赋";
    static constexpr const char* kLearned = "已学习过该天赋";
    static constexpr const char* kNoGold = "绿宝石不足";
    static constexpr const char* kNoDims = "红宝石不足";

    explicit RoleField(shell::Shell& s);
    void _gui() override;

    // The catalogue's fields ([] when it could not be read).
    const shell::json& fields() const;
    // The field whose talents are listed: the tab last pressed, the chosen field at opening.
    int shown() const { return shown_; }
    void press_tab(int i);
    // Index of the chosen field; -1 before one is chosen or when the record cannot be read.
    int chosen() const;
    // The role record's field is of a shape this screen cannot write without losing it.
    bool damaged() const;

    std::string chosen_text() const;  // "当前领域：寒冰系"
    std::string field_text() const;   // the shown field's description, core attribute and level
    std::string count_text() const;   // "已学习：3/13" of the shown field

    // Choosing is for good, so it asks first.
    bool choose_visible() const;      // the shown field can be chosen (none chosen yet)
    void press_choose();
    bool confirm_visible() const { return confirm_; }
    std::string confirm_text() const;
    void press_confirm();
    void press_cancel() { confirm_ = false; }

    struct Row {
        std::string name, info;
        std::string need_text;   // "需要：Lv.150" with the talents it builds on
        std::string cost_text;   // "花费：绿宝石 300000  红宝石 80"
        bool learned = false;
        bool learnable = false;  // the button is offered (the chosen field, not learned yet)
    };
    std::vector<Row> rows() const;
    void press_learn(int index);

    void press_close() { queue_free(); }

private:
    bool learned(const std::string& name) const;
    void write_done();

    shell::Shell& shell_;
    int shown_ = 0;
    bool confirm_ = false;
};
