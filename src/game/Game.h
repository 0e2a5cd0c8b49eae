#pragma once
// The one context of a running game: the scene tree, the platform services and every store.
// Tests build a fresh Game on a temporary user-data folder; nothing here is global.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/SceneTree.h"
#include "platform/Files.h"
#include "platform/Platform.h"

class SqLiteDataBase;
class SettingDataBase;
class RoleDataBase;
class BagDataBase;
class GoodsDataBase;
class FireFbDataBase;
class SkillDataBase;
class CampDataBase;
class MapDataBase;
class MosterDataBase;
class CardDataBase;
class EquUtils;
namespace plat {
class TapTapPlugin;
class BmobPlugin;
}

namespace game {

class Game {
    // First member, so the lock is the last thing to go: the saver may still write as the stores end.
    plat::FolderLock lock_;

public:
    // Set before any store is created (the settings store reads its file at once).
    struct Options {
        std::filesystem::path user_data;  // empty: the platform default
        std::filesystem::path res_root;   // empty: the platform default
        std::string os_name;              // empty: the desktop build
    };
    Game() : Game(Options{}) {}
    explicit Game(const Options& opt);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    eng::SceneTree tree;
    plat::Platform platform;

    // One game per user data folder: the lock is taken before any store touches the folder and held
    // until the context ends. A second game on the same folder writes nothing and plays no hero.
    bool second_instance() const { return lock_.state() == plat::FolderLock::State::taken; }
    std::string second_instance_message() const;

    // Stores, created with the context (each takes the Game it belongs to).
    std::unique_ptr<SqLiteDataBase> sqlite;
    std::unique_ptr<SettingDataBase> settings;
    std::unique_ptr<RoleDataBase> role;
    std::unique_ptr<BagDataBase> bag;
    std::unique_ptr<GoodsDataBase> goods;
    std::unique_ptr<FireFbDataBase> fb;
    std::unique_ptr<SkillDataBase> skills;
    std::unique_ptr<CampDataBase> camp;
    std::unique_ptr<MapDataBase> maps;
    std::unique_ptr<MosterDataBase> monsters;
    std::unique_ptr<CardDataBase> cards;
    std::unique_ptr<EquUtils> equ;  // the equipment generator, wired to the stores

    // Platform SDK and advert layers (no native plugin bound: the desktop build).
    std::unique_ptr<plat::TapTapPlugin> taptap;
    std::unique_ptr<plat::BmobPlugin> ads;

    // One-line message over every screen. The toast layer installs the shower; every toast is
    // also kept in toast_log so that controllers can be tested without a window.
    void toast(const std::string& text);
    std::function<void(const std::string&)> toast_shower;
    std::vector<std::string> toast_log;

    // Broadcasts to a group at the end of the frame; the groups and their methods are named once
    // beside each group's owner (the Groups.h of its folder).
    void broadcast(eng::GroupMethod method, eng::Args args = {}) {
        tree.call_group(method, std::move(args));
    }
};

}  // namespace game
