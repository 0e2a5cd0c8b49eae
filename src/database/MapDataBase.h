#pragma once
// The map catalogue and the current hero's map progress (table "map_table"). The progress is read
// here and changed only through the operations below, each of which moves the change mark.
#include <cstdint>
#include <optional>

#include "util/Json.h"

namespace game { class Game; }

class MapDataBase {
public:
    using json = util::json;
    explicit MapDataBase(game::Game& g);

    const json& base_data() const { return base_data_; }  // map records in map order, or null when the file could not be read

    // The hero's progress; null until refresh.
    const json& map_data() const { return map_data_; }
    uint64_t mark() const { return mark_; }

    json getBaseData();  // reads the map file again
    void refresh();
    void save();
    // Replace the record whole (a load, a restore).
    void put_map(json record);

    // The hero's place: a map and level chosen (at its start), back to the start of the level,
    // d metres on, or at d metres. Nothing changes while there is no record.
    void set_map_position(int64_t map_id, int64_t level);
    void reset_distance();
    void add_distance(double d);
    void set_distance(double d);

    // The level the hero stands on is cleared: it is marked cleared and the next one opened (the
    // next map's first after a third level) and the hero goes there; after the last map's last
    // level the hero stays. nullopt without a record.
    struct Cleared {
        bool first = false;      // the level had not been cleared before
        bool last_level = false; // it was the last map's last level
    };
    std::optional<Cleared> clear_level();
    // The same rule on a record held elsewhere (the battlefield's test double).
    static std::optional<Cleared> clear_level_of(json& record);

    // The record a new hero starts with: map 1 level 1, only that level open.
    static json new_map_record(const json& role_id);

private:
    friend struct StoreTestAccess;  // tests only: tests/database/StoreTestAccess.h
    game::Game& game_;
    json base_data_;
    json map_data_;
    uint64_t mark_ = 0;
    json& rec() { ++mark_; return map_data_; }
};
