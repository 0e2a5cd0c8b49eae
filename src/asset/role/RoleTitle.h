#pragma once
// The title screen (`asset/role/RoleTitle`) of the hero information screen: the titles the hero
// owns (the role record's title, goods identifiers) with their names and attributes from the goods
// catalogue, and the choice of the worn one (title_up), whose attributes the pipeline adds.
#include <memory>
#include <string>
#include <vector>

#include "asset/login/Shell.h"

std::unique_ptr<eng::Node> make_title_screen(shell::Shell& s);

class RoleTitle : public eng::Screen {
public:
    static constexpr const char* kUnknown = "未知称号";
    static constexpr const char* kMissing = "称号数据不存在";
    static constexpr const char* kDamaged = "称号数据异常";
    static constexpr const char* kEmpty = "暂无称号，使用称号道具即可获得";

    explicit RoleTitle(shell::Shell& s);
    void _gui() override;

    struct Row {
        shell::json id;                 // as the record holds it
        std::string name;               // the goods name, or kUnknown
        std::string colour;             // of its quality, "" when unknown
        std::vector<std::string> attrs; // "攻击 +200", "攻击力提高 5%"
        bool known = false;             // the goods catalogue holds it
        bool worn = false;
    };
    // The owned titles in the record's order; a worn title the list lacks comes first.
    std::vector<Row> rows() const;
    std::string worn_text() const;   // "当前称号：灵魂战士" or "当前称号：无"
    std::string notice() const;      // kDamaged, kEmpty or ""

    void press_wear(int index);
    void press_take_off();
    void press_close() { queue_free(); }

private:
    void write_done();
    shell::Shell& shell_;
};
