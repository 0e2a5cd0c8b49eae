/*
 * Posts the device id and the current save to the server each time the advert layer reports a
 * video on show.
 */
#include "asset/net/AdCount.h"

#include "asset/login/SaveSlots.h"
#include "asset/net/HttpBase.h"
#include "database/SettingDataBase.h"
#include "game/Game.h"
#include "platform/sdk/AdPlugin.h"

namespace net {

void post_ad_count(game::Game& g) {
    util::json body = util::json::object();
    body["uuid"] = shell::device_id(g);
    body["save_id"] = g.settings->role();
    HttpBase* http = HttpBase::create(g);
    http->http_post("sign/ad_add", util::dump(body));
}

void install_ad_count(game::Game& g) {
    game::Game* gp = &g;
    // The hook keeps a plain pointer, so the game object must outlive it.
    g.ads->on_ad_show = [gp] { post_ad_count(*gp); };
}

}  // namespace net
