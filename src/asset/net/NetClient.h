#pragma once
// The chat relay client (node "NetClient" of the main scene, made only when a relay is set). It
// keeps one reliable-UDP connection to the relay: chat broadcasts go to every open chat window
// through the group "chat", and the relay's answer to the login reaches the offline-time sync
// through the group "role_data". Every packet is checked before use; one that is not the UTF-8
// JSON text of {"type", "entity"} of a known type and shape is dropped.
#include <optional>
#include <string>
#include <vector>

#include "asset/net/NetTime.h"
#include "asset/net/RelayLink.h"
#include "engine/Node.h"
#include "util/Json.h"

namespace game { class Game; }

class NetClient : public eng::Node {
public:
    using json = util::json;
    NetClient(game::Game& g, const net::ServerConfig& cfg);
    explicit NetClient(game::Game& g);

    // Names holding one of these, capitals ignored, are not shown.
    static const std::vector<std::string>& BLOCKED_WORDS();
    static bool blocked(const std::string& name);
    // The seconds away carried by a "login_back" message {"type": "login_back", "entity":
    // {"off_line": seconds}}; nullopt for any other shape or a number no time away can be.
    static std::optional<double> login_back_seconds(const json& message);

    // Tells the relay who this device is ({"type": "login", "entity": {"uuid": ...}}), unreliable
    // but in order. Sent when the connection comes up.
    void role_login();

    // A frame takes at most this many of the relay's packets; the rest wait (or are dropped oldest
    // first when the link's queue is full).
    static constexpr size_t kEventsPerFrame = 64;

    bool is_connected() const { return connected_; }
    const json& history() const { return history_; }  // the latest chat history, not shown
    int local_port() const { return link_.local_port(); }

    void _ready() override;
    void _process(double dt) override;

private:
    void on_packet(const std::string& bytes);
    void on_chat(const json& entity);

    game::Game& game_;
    net::ServerConfig cfg_;
    net::RelayLink link_;
    bool connected_ = false;
    json history_ = json::array();
};
