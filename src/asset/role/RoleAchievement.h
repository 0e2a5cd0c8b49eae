#pragma once
// The achievement screen (`asset/role/RoleAchievement`, field button 2): the hero's counters of
// the role record's ach.ach_count. The game ships no achievement table, so nothing is claimed
// here; the counters are shown as they stand.
#include <string>
#include <utility>
#include <vector>

#include "engine/Screen.h"

namespace game { class Game; }

class RoleAchievement : public eng::Screen {
public:
    explicit RoleAchievement(game::Game& g);
    void _gui() override;

    // (label, value) of kill_count, login_count, ad_count and remake_count, in that order; a
    // missing or unreadable counter shows 0.
    std::vector<std::pair<std::string, std::string>> counters() const;
    void press_close() { queue_free(); }

private:
    game::Game& g_;
};
