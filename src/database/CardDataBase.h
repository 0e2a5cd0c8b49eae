#pragma once
// The catalogue of walking-event cards.
#include "util/Json.h"

namespace game { class Game; }

class CardDataBase {
public:
    using json = util::json;
    explicit CardDataBase(game::Game& g);
    void load();

    const json& card_data() const { return card_data_; }  // list, or null when the file could not be read

private:
    game::Game& game_;
    json card_data_;
};
