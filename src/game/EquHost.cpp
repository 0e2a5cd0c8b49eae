// The equipment generator wired to the game's stores: the bag keeps the pieces, the role store pays
// the auto-sell gold, the dungeon store names the sets.
#include "util/EquUtils.h"

#include "database/BagDataBase.h"
#include "database/FireFbDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/StoreSupport.h"
#include "game/Game.h"
#include "platform/Platform.h"

using json = util::json;

namespace {

// Holds the game by reference and looks its stores up on each call. A missing store gives a
// neutral answer: null, 0, false or nothing done.
struct GameHost : EquUtils::Host {
    game::Game& g;
    explicit GameHost(game::Game& game) : g(game) {}
    const json* role() override { return stores::role_record(g); }
    const json* settings() override { return g.settings ? &g.settings->setting_data() : nullptr; }
    int64_t new_equ_id() override { return g.bag ? g.bag->unique_equ_id() : 0; }
    // On success body is overwritten with the "last_equ" of the bag's last entry, so the caller
    // goes on with the piece as the bag recorded it. With no list or an empty one, body is not
    // replaced.
    bool add_equ(json& body) override {
        if (!g.bag || !g.bag->addEqu(body)) return false;
        if (const json* list = g.bag->equ_list(); list && !list->empty()) body = list->back().value("last_equ", json());
        return true;
    }
    void add_gold(double amount) override {
        if (g.role) g.role->addGold("绿宝石", amount);
    }
    // A missing store and an unknown kind look the same to the caller: a null json.
    json tz_buff(const std::string& kind) override {
        if (!g.fb) return nullptr;
        auto n = g.fb->get_tz_buff(kind);
        return n ? json(*n) : json(nullptr);
    }
    void set_tz_img(json& body, const std::string& kind) override { FireFbDataBase::set_tz_img(body, nullptr, kind); }
    std::vector<std::string> tz_array() override { return FireFbDataBase::tz_array(); }
    std::vector<std::string> angel_tz_array() override { return FireFbDataBase::angel_tz_array(); }
};

}  // namespace

std::unique_ptr<EquUtils> EquUtils::for_game(game::Game& g) {
    auto host = std::make_unique<GameHost>(g);
    auto equ = std::make_unique<EquUtils>(g.platform.random, *host);
    // Moving the pointer leaves the GameHost at its address, so the reference given to the
    // constructor stays valid and host and generator are freed together.
    equ->owned_host_ = std::move(host);
    equ->set_bands(stores::read_game_data(g, "EquDataBase.json"));
    equ->load_icons(g.platform.paths.res_root());
    return equ;
}
