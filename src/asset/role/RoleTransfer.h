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
