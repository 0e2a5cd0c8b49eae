#include "game/Game.h"

#include "database/SqLiteDataBase.h"
#include "database/SettingDataBase.h"
#include "database/RoleDataBase.h"
#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/FireFbDataBase.h"
#include "database/SkillDataBase.h"
#include "database/CampDataBase.h"
#include "database/MapDataBase.h"
#include "database/MosterDataBase.h"
#include "database/CardDataBase.h"
#include "platform/sdk/AdPlugin.h"
#include "platform/sdk/TapTapPlugin.h"

namespace game {

Game::Game() {
    taptap = std::make_unique<plat::TapTapPlugin>(tree);
    ads = std::make_unique<plat::BmobPlugin>();
}

Game::~Game() {
    // Nodes may reference stores: take the tree's children down first.
    while (!tree.root()->children().empty()) tree.root()->remove_child(tree.root()->children().back().get());
}

void Game::toast(const std::string& text) {
    toast_log.push_back(text);
    if (toast_shower) toast_shower(text);
}

}  // namespace game
