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
#include "util/EquUtils.h"
#include "asset/net/AdCount.h"
#include "platform/sdk/AdPlugin.h"
#include "platform/sdk/TapTapPlugin.h"

namespace game {

Game::Game(const Options& opt) {
    if (!opt.user_data.empty()) platform.paths.set_user_data(opt.user_data);
    if (!opt.res_root.empty()) platform.paths.set_res_root(opt.res_root);
    if (!opt.os_name.empty()) platform.set_os_name(opt.os_name);
    {
        std::error_code ec;
        std::filesystem::create_directories(platform.paths.user_data(), ec);
        lock_.acquire(platform.paths.user_data());
    }
    taptap = std::make_unique<plat::TapTapPlugin>(tree);
    ads = std::make_unique<plat::BmobPlugin>(tree);
    net::install_ad_count(*this);
    // Settings first: they hold the data-file password and the current hero.
    settings = std::make_unique<SettingDataBase>(*this);
    sqlite = std::make_unique<SqLiteDataBase>(*this);
    role = std::make_unique<RoleDataBase>(*this);
    bag = std::make_unique<BagDataBase>(*this);
    goods = std::make_unique<GoodsDataBase>(*this);
    fb = std::make_unique<FireFbDataBase>(*this);
    skills = std::make_unique<SkillDataBase>(*this);
    camp = std::make_unique<CampDataBase>(*this);
    maps = std::make_unique<MapDataBase>(*this);
    monsters = std::make_unique<MosterDataBase>(*this);
    cards = std::make_unique<CardDataBase>(*this);
    equ = EquUtils::for_game(*this);
}

Game::~Game() {
    // Requests still out end first: none may outlive the game (nor run while the process exits).
    platform.tasks.stop();
    // Nodes may reference stores: take the tree's children down first.
    while (!tree.root()->children().empty()) tree.root()->remove_child(tree.root()->children().back().get());
    // Let the saver finish what was posted before the stores go.
    if (sqlite) sqlite->wait_idle();
}

std::string Game::second_instance_message() const {
    return "另一个游戏正在使用存档文件夹 " + platform.paths.user_data().string() + "，请先关闭它再开始";
}

void Game::toast(const std::string& text) {
    toast_log.push_back(text);
    if (toast_shower) toast_shower(text);
}

}  // namespace game
