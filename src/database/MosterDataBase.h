#pragma once
// The monster catalogue; records are handed out as independent copies.
#include <string>

#include "util/Json.h"

namespace game { class Game; }

class MosterDataBase {
public:
    using json = util::json;
    explicit MosterDataBase(game::Game& g);
    void load();

    const json& moster_data() const { return moster_data_; }  // list, or null when the file could not be read

    json findMoster(const std::string& name) const;  // copy or null

private:
    game::Game& game_;
    json moster_data_;
};
