#pragma once
// The current hero's camp: population, workers and seven buildings. Null while the hero has none.
#include <string>

#include "util/Json.h"

namespace game { class Game; }

class CampDataBase {
public:
    using json = util::json;
    explicit CampDataBase(game::Game& g);

    json camp_data;

    void create();
    json reload();                               // the camp record (copy of what is held) or null
    json* findName(const std::string& building); // live building record or nullptr
    void save();

    static json new_camp(const json& role_id);

private:
    game::Game& game_;
};
