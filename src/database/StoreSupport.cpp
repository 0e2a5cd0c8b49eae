#include "database/StoreSupport.h"

#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"
#include "game/Game.h"
#include "util/Utils.h"

namespace stores {

json read_game_data(game::Game& g, const std::string& rel) { return Utils::FileLoad(g.platform, rel); }

json load_table(game::Game& g, const std::string& table) {
    if (!g.sqlite || !g.settings) return nullptr;
    return g.sqlite->LoadData(table, g.settings->role);
}

json current_role_id(game::Game& g) { return g.settings ? g.settings->role : json(""); }

void post_save(game::Game& g) {
    if (g.sqlite) g.sqlite->post();
}

json* role_record(game::Game& g) {
    if (!g.role || !g.role->role_data.is_object()) return nullptr;
    return &g.role->role_data;
}

void refresh_role(game::Game& g) {
    (void)g;  // the attribute pipeline's refresh is wired in once it lands
}

}  // namespace stores
