/*
 * Keeps the hero's map progress and loads the map, monster and card catalogues from game data
 * files. Progress changes go through rec(), which moves the change mark handed to the SQLite store
 * with a pointer to the live record. refresh() has to run before the position and distance setters
 * do anything, since they ignore a null record. Clearing a level rewrites the lock grid and the
 * hero's place in one step. The catalogues hold either an array or null.
 */
#include "database/MapDataBase.h"

#include <algorithm>

#include "database/CardDataBase.h"
#include "database/MosterDataBase.h"
#include "database/SaveTables.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreSupport.h"
#include "game/Game.h"

using json = util::json;

// ---- maps -----------------------------------------------------------------------------------

MapDataBase::MapDataBase(game::Game& g) : game_(g) {
    getBaseData();
    // Both callbacks capture this, so the store must stay at its address for as long as the table
    // registration can be used.
    game_.sqlite->register_table(SqLiteDataBase::map_table, [this]() -> const json* { return &map_data_; },
                                 [this] { return mark_; });
}

json MapDataBase::getBaseData() {
    base_data_ = stores::read_game_data(game_, "database/MapDataBase.json");
    // Anything but an array becomes null, so readers have one failure value to test for.
    if (!base_data_.is_array()) base_data_ = nullptr;
    return base_data_;
}

json MapDataBase::new_map_record(const json& role_id) {
    json m = savetables::new_record(*savetables::find(SqLiteDataBase::map_table));
    m["role_id"] = role_id;
    return m;
}

void MapDataBase::refresh() {
    json data = stores::load_table(game_, "map_table");
    // A hero without a stored table gets the starting record. The mark moves in both cases because
    // the assignment goes through rec().
    rec() = data.is_object() ? std::move(data) : new_map_record(stores::current_role_id(game_));
}

void MapDataBase::save() { stores::post_save(game_); }

void MapDataBase::put_map(json record) { rec() = std::move(record); }

// The values are stored unchecked; clear_level_of clamps its own copies before indexing with them.
void MapDataBase::set_map_position(int64_t map_id, int64_t level) {
    if (!map_data_.is_object()) return;
    json& m = rec();
    m["local_lv"] = level;
    m["local_distance"] = 0;
    m["local_id"] = map_id;
}

void MapDataBase::reset_distance() {
    if (map_data_.is_object()) rec()["local_distance"] = 0;
}

void MapDataBase::add_distance(double d) {
    if (map_data_.is_object()) rec()["local_distance"] = util::num(map_data_, "local_distance") + d;
}

void MapDataBase::set_distance(double d) {
    if (map_data_.is_object()) rec()["local_distance"] = d;
}

std::optional<MapDataBase::Cleared> MapDataBase::clear_level() {
    if (!map_data_.is_object()) return std::nullopt;
    return clear_level_of(rec());
}

std::optional<MapDataBase::Cleared> MapDataBase::clear_level_of(json& map) {
    if (!map.is_object()) return std::nullopt;
    int id = static_cast<int>(util::num(map, "local_id", 1)), lv = static_cast<int>(util::num(map, "local_lv", 1));
    // The grid has ten maps of three levels, and the clamp keeps the zero-based indexes below in
    // 0..9 and 0..2.
    id = std::clamp(id, 1, 10);
    lv = std::clamp(lv, 1, 3);
    // A missing row or cell is made (null) as it is read, so the record keeps the shape it always had.
    json& lock = map["map_lock"];
    auto cell = [&lock](int r, int c) -> json& { return lock[static_cast<size_t>(r)][static_cast<size_t>(c)]; };
    Cleared out;
    // Must be read before the branches below write 1 into this cell. An open cell (0) or a null
    // one counts as a first clear, a 1 does not.
    out.first = util::num(cell(id - 1, lv - 1), -1) != 1;
    // The next level is opened afresh even when cleared before: replaying an earlier level earns
    // the first-clear bonus of the following ones again.
    auto open = [&](int r, int c) { cell(r, c) = 0; };
    if (lv < 3) {
        cell(id - 1, lv - 1) = 1;
        map["local_lv"] = lv + 1;
        open(id - 1, lv);
        map["local_distance"] = 0;
    } else if (id < 10) {
        // Map 2 level 3 marks row 1 column 2 as cleared, opens row 2 column 0 and moves the hero
        // to map 3 level 1.
        cell(id - 1, 2) = 1;
        map["local_id"] = id + 1;
        open(id, 0);
        map["local_lv"] = 1;
        map["local_distance"] = 0;
    } else {
        // There is no next level to open, so only the distance goes back to 0.
        cell(9, 2) = 1;
        map["local_distance"] = 0;
        out.last_level = true;
    }
    return out;
}

// ---- monsters -------------------------------------------------------------------------------

MosterDataBase::MosterDataBase(game::Game& g) : game_(g) { load(); }

void MosterDataBase::load() {
    moster_data_ = stores::read_game_data(game_, "database/mosterData.json");
    if (!moster_data_.is_array()) moster_data_ = nullptr;
}

json MosterDataBase::findMoster(const std::string& name) const {
    if (!moster_data_.is_array()) return nullptr;
    for (auto& m : moster_data_) {
        // The first record with the name wins if several share it.
        if (m.is_object() && util::str(m, "name") == name) return m;
    }
    return nullptr;
}

// ---- cards ----------------------------------------------------------------------------------

CardDataBase::CardDataBase(game::Game& g) : game_(g) { load(); }

void CardDataBase::load() {
    card_data_ = stores::read_game_data(game_, "database/CardDataBase.json");
    if (!card_data_.is_array()) card_data_ = nullptr;
}
