/*
 * Thin access functions over the stores that hang off a Game. Those that reach a store test its
 * pointer first, so they can be called before the stores exist and then give null, an empty string
 * or no effect. unreadable_catalogues() is the broad check: it goes through whichever catalogue
 * stores are present and collects the names of the files behind the empty ones.
 */
#include "database/StoreSupport.h"

#include "database/CardDataBase.h"
#include "database/FireFbDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/MapDataBase.h"
#include "database/MosterDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SkillDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"
#include "game/Game.h"
#include "util/Utils.h"

namespace stores {

json read_game_data(game::Game& g, const std::string& rel) { return Utils::FileLoad(g.platform, rel); }

json load_table(game::Game& g, const std::string& table) {
    // Both stores are needed: settings names the role whose rows are wanted, and sqlite does the
    // loading.
    if (!g.sqlite || !g.settings) return nullptr;
    return g.sqlite->LoadData(table, g.settings->role());
}

json current_role_id(game::Game& g) { return g.settings ? g.settings->role() : json(""); }

std::vector<std::string> unreadable_catalogues(game::Game& g) {
    std::vector<std::string> out;
    auto check = [&](bool ok, const char* file) {
        if (!ok) out.push_back(file);
    };
    // A null value fails is_array(), so a catalogue that could not be read and one that is an
    // empty list are reported alike.
    auto list_ok = [](const json& j) { return j.is_array() && !j.empty(); };
    if (g.goods) {
        check(list_ok(g.goods->GoodsData()), "database/GoodsDataBase.json");
        check(list_ok(g.goods->HqData()), "database/HqDataBase.json");
    }
    if (g.fb) {
        // Paired by position with fb_kinds(): the names must stay in the order of the kinds, with
        // one name for each kind.
        const char* files[] = {"database/FireFbDataBase.json", "database/SwFbDataBase.json", "database/FkFbDataBase.json",
                               "database/LegFbDataBase.json", "database/AngelFbDataBase.json"};
        size_t i = 0;
        for (const auto& kind : FireFbDataBase::fb_kinds()) check(list_ok(g.fb->fb_list(kind)), files[i++]);
    }
    if (g.skills) {
        check(list_ok(g.skills->all_skill()), "database/SkillData.json");
        check(!g.skills->all_book().empty(), "database/BookData.json");
        check(!g.skills->all_transkill().empty(), "database/TransferData.json");
    }
    if (g.maps) check(list_ok(g.maps->base_data()), "database/MapDataBase.json");
    if (g.monsters) check(list_ok(g.monsters->moster_data()), "database/mosterData.json");
    if (g.cards) check(list_ok(g.cards->card_data()), "database/CardDataBase.json");
    if (g.role) check(!g.role->get_blessing_data_list().empty(), "BlessingDataBase.json");
    return out;
}

void post_save(game::Game& g) {
    if (g.sqlite) g.sqlite->post();
}

const json* role_record(game::Game& g) {
    if (!g.role || !g.role->role_data().is_object()) return nullptr;
    // The address of the store's own record, not a copy, so it is valid no longer than that
    // record.
    return &g.role->role_data();
}

void refresh_role(game::Game& g) {
    if (g.role) g.role->refresh();
}

}  // namespace stores
