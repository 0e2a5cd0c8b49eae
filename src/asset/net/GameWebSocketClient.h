#pragma once
// The user channel of the main scene (node "GameNet"): keeps a websocket to /user_common open,
// announces the device and hero on every connection, reports the server's offline seconds, and
// carries out the daily sign-in on the network day key.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "asset/net/MainGate.h"
#include "asset/net/NetIo.h"
#include "asset/net/NetTime.h"
#include "engine/Node.h"
#include "engine/SceneTree.h"
#include "engine/Signal.h"
#include "util/Json.h"

namespace game { class Game; }

class GameWebSocketClient : public eng::Node {
public:
    using json = util::json;
    GameWebSocketClient(game::Game& g, const net::ServerConfig& cfg);
    explicit GameWebSocketClient(game::Game& g);
    ~GameWebSocketClient() override;

    static const json& DAILY_SIGN_REWARDS();
    // Days the sign-in's day key was moved back by a clock far behind it (see util::turn_day).
    static constexpr const char* kHeldKey = "daily_sign_in_held";
    // An "off_line" above this is no time away the game can have been closed for.
    static constexpr double MAX_OFF_LINE_SECONDS = 10.0 * 365 * 86400;

    double retry_period = 10.0;  // seconds between reconnection attempts
    // A frame takes at most this many of the channel's events; the rest wait (or are dropped
    // oldest first when the channel's queue is full).
    static constexpr size_t kEventsPerFrame = 32;
    // Nothing the server says on this channel is anywhere near this long.
    static constexpr size_t kMaxMessage = 64 << 10;
    bool is_connect = false;
    bool sign_in_pending = false;

    eng::Signal<double> onLoginSuccess;  // "off_line" of a well-formed "info" reply
    eng::Signal<json> on_day_gifs;       // the rewards when granted, null otherwise

    void sign_in();
    bool retry_timer_active() const;
    // The main scene's one network time request (its offline-time sync): `done` runs on the main
    // thread with the unix time of the reply, 0 on any failure, while this node lives. false when
    // it cannot be sent.
    bool request_time(std::function<void(int64_t)> done);

    void _ready() override;
    void _process(double dt) override;

private:
    void connect_now();
    void start_retry();
    void on_message(const std::string& text);
    void finish_sign_in(const std::string& day_key);

    game::Game& game_;
    net::ServerConfig cfg_;
    net::WsClient ws_;
    std::shared_ptr<net::MainGate> gate_;
    eng::TimerId retry_ = 0;
};
