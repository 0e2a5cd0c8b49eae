#pragma once
// Wires the rewarded-video layer to the server's count of every video that starts showing
// ("sign/ad_add", the reply is not read).
namespace game { class Game; }

namespace net {
void install_ad_count(game::Game& g);
// Posts one count now.
void post_ad_count(game::Game& g);
}  // namespace net
