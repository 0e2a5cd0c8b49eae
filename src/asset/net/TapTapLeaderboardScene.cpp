/*
 * Connects the panel to the platform plugin: _ready submits scores from the role data, and a
 * button press opens one board's page. Both reach a board through its index in config_ and its
 * trimmed identifier.
 */
#include "asset/net/TapTapLeaderboardScene.h"

#include "database/RoleDataBase.h"
#include "platform/sdk/TapTapPlugin.h"
#include "util/Json.h"

namespace {
// Strips spaces only, not tabs: "  a b " has its first other character at 2 and last at 4, so 3
// characters, "a b", remain. Without the npos test, substr would throw on a blank string.
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}
}  // namespace

const TapTapLeaderboardScene::Config& TapTapLeaderboardScene::BOARD_CONFIG() {
    // Identifiers of the game's platform registration.
    static const Config c = {Board{"dark", "hidle0board0dark00"}, Board{"soul_trial", "hidle0board0soul00"},
                             Board{"sy", "hidle0board0abyss0"}, Board{"fb5", "hidle0board0fb5000"}};
    return c;
}

TapTapLeaderboardScene::TapTapLeaderboardScene(shell::Shell& s) : TapTapLeaderboardScene(s, BOARD_CONFIG()) {}

TapTapLeaderboardScene::TapTapLeaderboardScene(shell::Shell& s, Config config)
    : eng::Screen("TapTapLeaderboardScene"), shell_(s), config_(std::move(config)) {}

// Skips a board that is off and a score of zero or less.
void TapTapLeaderboardScene::submit(const Board& b, int64_t score) {
    const std::string id = trimmed(b.id);
    if (id.empty() || score <= 0) return;
    shell_.g.taptap->submit_single_score(id, score);
}

void TapTapLeaderboardScene::_ready() {
    RoleDataBase& role = *shell_.g.role;
    if (role.role_data().is_object()) {
        // Indices follow the order of BOARD_CONFIG.
        submit(config_[0], util::whole(role.role_data(), "dark_map_max"));
        submit(config_[2], util::whole(role.role_data(), "sy"));
    }
    if (const util::json* st = role.get_soul_trial_data()) submit(config_[1], util::whole(*st, "max_layer"));
}

bool TapTapLeaderboardScene::button_enabled(int i) const {
    // The range test comes first, as it protects the array access.
    return i >= 0 && i < kBoards && !trimmed(config_[i].id).empty() && shell_.g.taptap->is_available();
}

std::string TapTapLeaderboardScene::note() const { return shell_.g.taptap->is_available() ? "" : kNeedsPhone; }

std::string TapTapLeaderboardScene::button_label(int i) const {
    static const char* labels[kBoards] = {"暗黑世界", "灵魂试炼", "深渊", "天使之怒"};
    return i >= 0 && i < kBoards ? labels[i] : "";
}

void TapTapLeaderboardScene::press_board(int i) {
    // Repeats the button's condition, so a press on a disabled board does nothing.
    if (!button_enabled(i)) return;
    shell_.g.taptap->open_leaderboard(trimmed(config_[i].id), "public");
}
