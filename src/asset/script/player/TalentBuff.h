#pragma once
// Timed part of the talent effects that the hero takes over (one runner per battle). Its waits
// belong to it: a battle that ends drops them without running their undo.
#include <string>

#include "engine/Value.h"

namespace eng {
class SceneTree;
}

namespace hero {

class Player;

class TalentBuff : public eng::Owner {
public:
    explicit TalentBuff(Player& p) : player_(p) {}
    void addBuff(eng::SceneTree& tree, const std::string& name, const std::string& img);
    void quit() { drop_owned(); }

private:
    Player& player_;
};

}  // namespace hero
