#pragma once
// A fresh game context on its own temporary user-data folder.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ScratchDir.h"
#include "database/StoreTestAccess.h"
#include "game/Game.h"
#include "platform/Files.h"
#include "util/Json.h"

namespace testsupport {

namespace fs = std::filesystem;
using json = util::json;

using scratch::fresh_dir;
using scratch::ScratchDir;

inline std::unique_ptr<game::Game> make_game(const fs::path& dir, const std::string& os = "") {
    game::Game::Options o;
    o.user_data = dir;
    o.os_name = os;
    return std::make_unique<game::Game>(o);
}

// A file that cannot be read gives a marker text, which stays distinct from the empty string of an
// empty file.
inline std::string read_raw(const fs::path& p) { return plat::read_file(p).value_or(std::string("<missing>")); }
inline void write_raw(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    plat::write_file_synced(p, s);
}

}  // namespace testsupport

#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"

namespace testsupport {

// A hero with every table registered: the role store's own two, and stand-ins for the others.
struct HeroWorld {
    fs::path dir;
    std::unique_ptr<game::Game> g;
    json id;
    json map = json{{"role_id", ""}, {"local_id", 1}, {"local_lv", 1}};
    json bag = json{{"role_id", ""}, {"item_array", json::array()}, {"max_size", 999}};
    json skill = json::array();
    json equ = json{{"equ_array", json::array({json{{"id", 1}, {"last_equ", json::object()}}})}, {"role_id", ""}};
    json camp = nullptr;
    std::vector<std::string> serialised;  // order in which the tables were serialised

    explicit HeroWorld(const std::string& tag, const std::string& os = "", int64_t hero = 1001)
        : dir(fresh_dir(tag)), g(make_game(dir, os)), id(hero) {
        attach();
    }
    void attach() {
        auto reg = [this](const char* name, json* rec) {
            // The callback copies the record when it is called, so changes made after registration
            // are seen. It holds this and a pointer to a member, so the HeroWorld must stay where
            // it was built.
            g->sqlite->register_table(name, [this, name, rec] {
                serialised.push_back(name);
                return *rec;
            });
        };
        // Registered out of order on purpose: the store keeps its own order.
        reg(SqLiteDataBase::camp_table, &camp);
        reg(SqLiteDataBase::equ_table, &equ);
        reg(SqLiteDataBase::skill_table, &skill);
        reg(SqLiteDataBase::bag_table, &bag);
        reg(SqLiteDataBase::map_table, &map);
        g->settings->set_role(id);
        g->sqlite->make_hero_folder(id);
        StoreTestAccess::role(*g->role) = RoleDataBase::new_role_record(id.get<int64_t>(), "dev", "阿尔", 0,
                                                           json::array({5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), 1);
        g->role->put_hq(json{{"role_id", id}, {"hq_array", json::array()}});
    }
    fs::path file(const std::string& table) const {
        // Spelled out here and not taken from get_save_file_path, so a change of the naming scheme
        // has to be made in both.
        return dir / ("v1role_" + util::number_text(id.get<double>())) / ("batev3" + table + ".json");
    }
    json on_disk(const std::string& table) const {
        // Failures come back as JSON strings, which compare unequal to any object or array a test
        // expects.
        auto t = g->platform.read_text(file(table));
        if (!t) return json("<unreadable>");
        auto p = util::parse(*t);
        return p ? *p : json("<bad>");
    }
};

}  // namespace testsupport
