#pragma once
// The job transfer (`RoleTransfer`) and, once it is done, the transfer-skill screen
// (`RoleTransferSkill`), both opened from more-functions entry 8.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "asset/login/Shell.h"

// The transfer-skill screen when the role record holds `trans`, the job-transfer screen otherwise.
std::unique_ptr<eng::Node> make_transfer_screen(shell::Shell& s);

namespace transfer {

constexpr int64_t kStartLv = 1;  // level of every transfer skill right after the transfer

// Job j owns the transfer skills 3j + 1 to 3j + 3.
std::vector<int64_t> skill_ids(int64_t job);
// `info` with each "{}" filled by the next value of `row`. A row shorter than the text starts
// over from its first value: one value may serve two effects of the same skill.
std::string fill_info(const std::string& info, const shell::json& row);
// Row `lv` (1-based, kept inside the table) of a transfer skill record's `array`; null without rows.
shell::json row_of(const shell::json& skill, int64_t lv);
// Number of level rows of a transfer skill record.
int64_t max_lv(const shell::json& skill);

}  // namespace transfer

class RoleTransfer : public eng::Screen {
public:
    // One skill the job gains, at its starting level.
    struct Line {
        int64_t id = 0;
        std::string name, img, info;
    };

    explicit RoleTransfer(shell::Shell& s);
    void _gui() override;

    std::string job_text() const;       // the current job
    std::string new_job_text() const;   // the job it becomes
    std::string need_text() const;      // what the transfer requires
    const std::vector<Line>& lines() const { return lines_; }

    // Writes `trans` with the job's three transfer skills, then shows the transfer-skill screen.
    void press_transfer();
    void press_close() { queue_free(); }

private:
    shell::Shell& shell_;
    std::vector<Line> lines_;  // the job's skills that the catalogue holds, in id order
};
