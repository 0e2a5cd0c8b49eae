#pragma once
// The transfer-skill screen: the three transfer skills of the transferred job with their level and
// what the current level does, raised one level at a time with eternal crystals.
#include <cstdint>
#include <string>
#include <vector>

#include "asset/login/Shell.h"

class RoleTransferSkill : public eng::Screen {
public:
    // Eternal crystals come only to transferred heroes and nothing else spends them.
    static constexpr int64_t kCrystal = 72;    // 永恒水晶
    static constexpr int64_t kCostPerLv = 10;  // crystals per current level for the next one

    struct Line {
        int64_t id = 0;
        std::string name, img;
        int64_t lv = 0;         // 0: not held
        int64_t max_lv = 0;     // rows of the catalogue; 0 when the catalogue lacks the skill
        std::string lv_text;    // "Lv.3/10", "未获得"
        std::string info;       // what the current level does
        std::string next_info;  // what the next level does; "" at the top
        std::string cost_text;  // "升级消耗：永恒水晶×30", "已满级"
        int64_t cost = 0;
        bool can_upgrade = false;  // held, below the top level
    };

    explicit RoleTransferSkill(shell::Shell& s);
    void _gui() override;

    std::string job_text() const;      // the transferred job
    std::string crystal_text() const;  // the crystals held
    // The three skills of the job, read from the role record as it is now.
    std::vector<Line> lines() const;

    // Raises skill `index` (0 to 2) by one level, paying its cost.
    void press_upgrade(int index);
    void press_close() { queue_free(); }

private:
    shell::Shell& shell_;
};
