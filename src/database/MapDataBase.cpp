#include "database/MapDataBase.h"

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
    game_.sqlite->register_table(SqLiteDataBase::map_table, [this]() -> const json* { return &map_data; });
}

json MapDataBase::getBaseData() {
    base_data = stores::read_game_data(game_, "database/MapDataBase.json");
    if (!base_data.is_array()) base_data = nullptr;
    return base_data;
}

json MapDataBase::new_map_record(const json& role_id) {
    json m = savetables::new_record(*savetables::find(SqLiteDataBase::map_table));
    m["role_id"] = role_id;
    return m;
}

void MapDataBase::refresh() {
    json data = stores::load_table(game_, "map_table");
    map_data = data.is_object() ? std::move(data) : new_map_record(stores::current_role_id(game_));
}

void MapDataBase::save() { stores::post_save(game_); }

// ---- monsters -------------------------------------------------------------------------------

MosterDataBase::MosterDataBase(game::Game& g) : game_(g) { load(); }

void MosterDataBase::load() {
    moster_data = stores::read_game_data(game_, "database/mosterData.json");
    if (!moster_data.is_array()) moster_data = nullptr;
}

json MosterDataBase::findMoster(const std::string& name) const {
    if (!moster_data.is_array()) return nullptr;
    for (auto& m : moster_data) {
        if (m.is_object() && util::str(m, "name") == name) return m;
    }
    return nullptr;
}

// ---- cards ----------------------------------------------------------------------------------

CardDataBase::CardDataBase(game::Game& g) : game_(g) { load(); }

void CardDataBase::load() {
    card_data = stores::read_game_data(game_, "database/CardDataBase.json");
    if (!card_data.is_array()) card_data = nullptr;
}
