#pragma once
// Small helpers shared by the catalogue and hero stores: reading game data, the current hero's
// tables, save posts and numeric identifier comparison (ids come back from files as reals).
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "util/Json.h"

namespace game { class Game; }

namespace stores {

using json = util::json;

// A game-data file under res/ ("database/GoodsDataBase.json"); null when it cannot be read or parsed.
json read_game_data(game::Game& g, const std::string& rel);

// The current hero's table through the save store; null when none is stored.
json load_table(game::Game& g, const std::string& table);
// The identifier of the current hero (the settings store's `role`).
json current_role_id(game::Game& g);
// Asks the save thread for one full save of the current hero.
void post_save(game::Game& g);
// The role record of the current hero, or nullptr before it is loaded.
const json* role_record(game::Game& g);
// Recomputes the hero's derived attributes (the role store's refresh).
void refresh_role(game::Game& g);

// The catalogue files that could not be read (or hold nothing) when the stores started, so that
// the hero is not entered as if the game data were whole.
std::vector<std::string> unreadable_catalogues(game::Game& g);

// An amount a currency, experience or goods operation accepts: finite and not negative. Anything
// else is refused with nothing changed, so a NaN can never reach a table (it would be saved as null).
inline bool is_amount(double n) { return std::isfinite(n) && n >= 0; }
// Stored amounts stay within the 64-bit whole range, which is what the loader accepts.
inline constexpr double kMaxAmount = 9223372036854775807.0;
// `held + n` when it stays a storable amount.
inline std::optional<double> add_amount(double held, double n) {
    const double sum = held + n;
    if (!is_amount(n) || !is_amount(sum) || sum >= kMaxAmount) return std::nullopt;
    return sum;
}

// Identifiers compare by numeric value, whether stored whole or as reals.
inline bool same_id(const json& v, double id) { return v.is_number() && v.get<double>() == id; }

}  // namespace stores
