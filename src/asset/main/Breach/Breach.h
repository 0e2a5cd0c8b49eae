#pragma once
// Breakthrough: a hero of level 200 or more trades its level and allocated points for +60 on each
// base attribute, two skill points and maybe a talent point, with an association certificate.
#include <cstdint>
#include <string>

#include "asset/login/Shell.h"

class Breach : public eng::Screen {
public:
    static constexpr int64_t kCertificate = 20;  // 协会突破证书
    static constexpr double kNeedLv = 200;
    static constexpr double kMaxTp = 30;
    static constexpr double kAttrGain = 60;
    static constexpr double kSkillGain = 2;
    static constexpr size_t kTalentCap = 10;  // learned + unspent talents below this gain one
    static constexpr double kAnimSeconds = 0.25;

    explicit Breach(shell::Shell& s);
    void _ready() override;
    void _gui() override;

    // "突破次数:N" once the hero has broken through; "" before.
    const std::string& count_text() const { return count_; }
    double shown_for() const;
    void press_breach();
    void press_backdrop() { queue_free(); }

private:
    void fill();
    shell::Shell& shell_;
    std::string count_;
    double shown_at_ = 0;
};
