/*
 * Keeps one websocket to the game server and hands two results to listeners by signal: the seconds
 * away and the daily sign-in's rewards. _ready makes the first connection, _process drains the
 * socket's events, and a lost or refused connection starts one repeating timer that calls
 * connect_now until it succeeds. The sign-in does not need the socket: it asks for the network
 * time and falls back to the local day.
 */
#include "asset/net/GameWebSocketClient.h"

#include <cmath>

#include "database/RoleDataBase.h"
#include "database/SqLiteDataBase.h"
#include "game/Game.h"
#include "util/DayKey.h"

GameWebSocketClient::GameWebSocketClient(game::Game& g, const net::ServerConfig& cfg)
    : eng::Node("GameNet"), game_(g), cfg_(cfg), gate_(net::MainGate::make(g.tree)) {}

GameWebSocketClient::GameWebSocketClient(game::Game& g) : GameWebSocketClient(g, net::ServerConfig::from_settings(g)) {}

GameWebSocketClient::~GameWebSocketClient() {
    // The gate is shared with time requests still under way and can outlive the node, so it must
    // be closed by hand, not left to the pointer.
    gate_->close();
    if (retry_ && tree()) tree()->stop_timer(retry_);
}

const util::json& GameWebSocketClient::DAILY_SIGN_REWARDS() {
    static const json r = {{"goods", json::array({json::array({72, 20}), json::array({53, 200}), json::array({54, 500}),
                                                  json::array({35, 1000}), json::array({32, 5})})}};
    return r;
}

void GameWebSocketClient::_ready() { connect_now(); }

bool GameWebSocketClient::retry_timer_active() const { return retry_ && tree() && tree()->timer_active(retry_); }

void GameWebSocketClient::connect_now() {
    if (cfg_.host.empty()) return;  // no game server set: the game plays offline, nothing to retry
    // is_connect is set once the attempt is accepted, before Established arrives; an attempt that
    // fails later comes back as Closed or Error and clears it.
    if (ws_.connect(cfg_.user_ws_url(), cfg_.timeout, kMaxMessage)) {
        is_connect = true;
        if (retry_ && tree()) tree()->stop_timer(retry_);
        retry_ = 0;
    } else {
        start_retry();
    }
}

void GameWebSocketClient::start_retry() {
    // A retry that fails comes back here from the running timer and must not start a second one.
    if (!tree() || retry_timer_active()) return;
    eng::TimerOptions opt;
    opt.repeat = true;
    retry_ = tree()->start_timer(*this, retry_period, [this] {
        if (!is_connect) connect_now();
    }, opt);
}

void GameWebSocketClient::_process(double) {
    for (auto& ev : ws_.poll(kEventsPerFrame)) {
        switch (ev.kind) {
            case net::WsClient::Kind::Established: {
                json id = game_.role && game_.role->role_data().is_object() && game_.role->role_data().contains("id")
                              ? game_.role->role_data()["id"]
                              : json(nullptr);
                json msg = {{"msg", "info"}, {"data", {{"uuid", game_.platform.device_id()}, {"role_id", id}}}};
                ws_.send(util::dump(msg));
                break;
            }
            case net::WsClient::Kind::Data:
                on_message(ev.text);
                break;
            case net::WsClient::Kind::Closed:
            case net::WsClient::Kind::Error:
                is_connect = false;
                start_retry();
                break;
        }
    }
}

void GameWebSocketClient::on_message(const std::string& text) {
    auto msg = util::parse(text);
    if (!msg || !msg->is_object()) return;
    const json& m = *msg;
    if (!m.contains("msg") || m["msg"] != "info") return;
    if (!m.contains("success") || m["success"] != true) return;
    if (!m.contains("json_data") || !m["json_data"].is_object()) return;
    const json& d = m["json_data"];
    if (!d.contains("off_line") || !d["off_line"].is_number()) return;
    const double off = d["off_line"].get<double>();
    // The finite test comes first because a NaN would pass both comparisons. The upper bound is
    // 315,360,000 seconds; 90.7 is reported as 90.
    if (!std::isfinite(off) || off < 0 || off > MAX_OFF_LINE_SECONDS) return;
    onLoginSuccess.emit(std::floor(off));
}

void GameWebSocketClient::sign_in() {
    if (sign_in_pending) return;
    sign_in_pending = true;
    const bool started = net::request_network_time(game_.platform.tasks, gate_, *this, cfg_.time_url, cfg_.timeout,
                                                   [this](std::optional<int64_t> t) {
                                                       // Cleared before the signal goes out, so a listener
                                                       // may start the next sign-in from it.
                                                       sign_in_pending = false;
                                                       finish_sign_in(t ? net::network_day_key(*t)
                                                                        : net::local_day_key(game_));
                                                   });
    // Without a request there is no reply to clear the flag, and each later sign_in would return
    // at once.
    if (!started) {
        sign_in_pending = false;
        finish_sign_in(net::local_day_key(game_));
    }
}

bool GameWebSocketClient::request_time(std::function<void(int64_t)> done) {
    return net::request_network_time(game_.platform.tasks, gate_, *this, cfg_.time_url, cfg_.timeout,
                                     [done = std::move(done)](std::optional<int64_t> t) { done(t.value_or(0)); });
}

void GameWebSocketClient::finish_sign_in(const std::string& day_key) {
    if (day_key.empty() || !game_.role || !game_.role->role_data().is_object()) {
        on_day_gifs.emit(nullptr);
        return;
    }
    const util::DayTurn turn = game_.role->turn_sign_in_day(day_key);
    // Changed and fresh are separate: a record may have to be saved though no reward is due. The
    // save is posted before the rewards go out.
    if (turn.changed && game_.sqlite) game_.sqlite->post();
    on_day_gifs.emit(turn.fresh ? DAILY_SIGN_REWARDS() : json(nullptr));
}
