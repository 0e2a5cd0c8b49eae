#pragma once
// The map catalogue and the current hero's map progress (table "map_table").
#include "util/Json.h"

namespace game { class Game; }

class MapDataBase {
public:
    using json = util::json;
    explicit MapDataBase(game::Game& g);

    json base_data;  // map records in map order, or null when the file could not be read
    json map_data;   // the hero's progress; null until refresh

    json getBaseData();  // reads the map file again
    void refresh();
    void save();

    // The record a new hero starts with: map 1 level 1, only that level open.
    static json new_map_record(const json& role_id);

private:
    game::Game& game_;
};
