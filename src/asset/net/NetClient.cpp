/*
 * Connects to the chat relay, announces the device and passes the relay's packets on to groups of
 * the scene. _process() drains the link each frame: a Connected event triggers role_login(), and
 * Data goes to on_packet(), which parses it and either calls on_chat() or broadcasts a login
 * answer. A single chat message is broadcast at once, while an array replaces history_ and is not
 * broadcast.
 */
#include "asset/net/NetClient.h"

#include <cmath>

#include "asset/net/Chat.h"
#include "asset/net/GameWebSocketClient.h"
#include "asset/net/Groups.h"
#include "database/Groups.h"
#include "game/Game.h"

namespace {
std::string lower_ascii(std::string s) {
    // Only A to Z change; the bytes of multi-byte UTF-8 characters are all above 0x7f and stay as
    // they are.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}
}  // namespace

NetClient::NetClient(game::Game& g, const net::ServerConfig& cfg) : eng::Node("NetClient"), game_(g), cfg_(cfg) {}

NetClient::NetClient(game::Game& g) : NetClient(g, net::ServerConfig::from_settings(g)) {}

const std::vector<std::string>& NetClient::BLOCKED_WORDS() {
    static const std::vector<std::string> words = {"SB", "傻逼"};
    return words;
}

bool NetClient::blocked(const std::string& name) {
    const std::string n = lower_ascii(name);
    // Both sides are lowered, so "xSb1" becomes "xsb1" and matches the list's "SB".
    for (const auto& w : BLOCKED_WORDS())
        if (n.find(lower_ascii(w)) != std::string::npos) return true;
    return false;
}

std::optional<double> NetClient::login_back_seconds(const json& m) {
    if (!m.is_object() || !m.contains("type") || m["type"] != "login_back") return std::nullopt;
    if (!m.contains("entity") || !m["entity"].is_object()) return std::nullopt;
    const json& e = m["entity"];
    if (!e.contains("off_line") || !e["off_line"].is_number()) return std::nullopt;
    const double s = e["off_line"].get<double>();
    // NaN, infinities, negative numbers and anything above the cap are refused before the rounding
    // down; 90.7 gives 90.
    if (!std::isfinite(s) || s < 0 || s > GameWebSocketClient::MAX_OFF_LINE_SECONDS) return std::nullopt;
    return std::floor(s);
}

void NetClient::_ready() { link_.connect(cfg_.relay_host, cfg_.relay_port, cfg_.timeout); }

void NetClient::role_login() {
    const json msg = {{"type", "login"}, {"entity", {{"uuid", game_.platform.device_id()}}}};
    link_.send(util::dump(msg), false);
}

void NetClient::_process(double) {
    for (auto& ev : link_.poll(kEventsPerFrame)) {
        switch (ev.kind) {
            case net::RelayLink::Kind::Connected:
                connected_ = true;
                game_.toast("已连接至聊天服务器！");
                role_login();
                break;
            case net::RelayLink::Kind::Dropped:
                connected_ = false;
                game_.toast("服务器已断开连接！");
                break;
            case net::RelayLink::Kind::Failed:
                game_.toast("无法连接到服务器！");
                break;
            case net::RelayLink::Kind::Data:
                on_packet(ev.bytes);
                break;
        }
    }
}

void NetClient::on_packet(const std::string& bytes) {
    auto msg = util::parse(bytes);  // refuses text that is not UTF-8 as well as broken JSON
    if (!msg || !msg->is_object() || !msg->contains("type") || !(*msg)["type"].is_string()) return;
    const json& m = *msg;
    const std::string type = m["type"].get<std::string>();
    if (type == "chat" && m.contains("entity")) {
        on_chat(m["entity"]);
    } else if (type == "login_back") {
        // The seconds serve only as a test here; the group receives the whole message.
        if (login_back_seconds(m)) game_.broadcast(groups::role_data::role_login_gifs, {eng::Value(m)});
    }
}

void NetClient::on_chat(const json& entity) {
    if (entity.is_array()) {
        // The latest of it only, as many as a chat window keeps.
        json kept = json::array();
        // Walks from the newest end so that it can stop once kept is full, which leaves kept in
        // reverse; the second loop turns it round. With room for 2, the valid messages [a, b, c]
        // give kept [c, b] and history [b, c].
        for (size_t i = entity.size(); i-- > 0 && kept.size() < Chat::kMaxMessages;)
            if (Chat::is_message(entity[i])) kept.push_back(entity[i]);
        history_ = json::array();
        for (size_t i = kept.size(); i-- > 0;) history_.push_back(std::move(kept[i]));
        return;
    }
    if (!Chat::is_message(entity)) return;
    // The sender's name: "name" when the relay gives one, and the name the windows show.
    if (entity.contains("name") && !entity["name"].is_string()) return;
    // Both keys are tested, so a blocked nick_name does not get through behind a harmless name.
    for (const char* k : {"name", "nick_name"})
        if (entity.contains(k) && entity[k].is_string() && blocked(entity[k].get<std::string>())) return;
    game_.broadcast(groups::chat::addTextInfo, {eng::Value(entity)});
}
