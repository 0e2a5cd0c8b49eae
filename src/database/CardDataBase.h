#pragma once
// Placeholder until the store is built: the Game context owns one of each.
namespace game { class Game; }

class CardDataBase {
public:
    explicit CardDataBase(game::Game& g) : game_(g) {}

private:
    game::Game& game_;
};
