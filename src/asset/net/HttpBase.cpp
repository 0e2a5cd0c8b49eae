/*
 * Sends one GET or POST to an endpoint under a base address, reports by signal and then frees its
 * own node. http_get() and http_post() fill the fields, and start() checks the endpoint and hands
 * the request to the task pool. The worker's reply comes back through the gate to finish() on the
 * main thread.
 */
#include "asset/net/HttpBase.h"


#include "asset/net/NetIo.h"
#include "game/Game.h"

namespace {
// An endpoint is a relative path under the API: no scheme, no host, no climbing out of /api/.
bool endpoint_ok(const std::string& url) {
    // The base address already ends with a slash, so "a/b" passes and "/a/b" does not.
    if (url.empty() || url.size() > 256 || url.front() == '/') return false;
    if (url.find("..") != std::string::npos || url.find("://") != std::string::npos) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7f || c == '\\' || c == '#' || c == '@') return false;
    return true;
}
}  // namespace

HttpBase::HttpBase(game::Game& g, const net::ServerConfig& cfg)
    : eng::Node("HttpBase"), http_url(cfg.api_base()), timeout(cfg.timeout), tasks_(g.platform.tasks),
      gate_(net::MainGate::make(g.tree)) {}

HttpBase::~HttpBase() { gate_->close(); }

HttpBase* HttpBase::create(game::Game& g) { return create(g, net::ServerConfig::from_settings(g)); }

HttpBase* HttpBase::create(game::Game& g, const net::ServerConfig& cfg) {
    return g.tree.root()->make_child<HttpBase>(g, cfg);
}

void HttpBase::http_get(const std::string& url) {
    if (is_connect) return;
    mode = "GET";
    req_url = url;
    start();
}

void HttpBase::http_post(const std::string& url, const std::string& _query) {
    if (is_connect) return;
    mode = "POST";
    req_url = url;
    query = _query;
    start();
}

void HttpBase::start() {
    // Not set back anywhere here, so a client carries one request in its life.
    is_connect = true;
    if (!endpoint_ok(req_url)) {
        // Reported like a failed connection, on the main thread as any other outcome.
        auto life = this->life();
        // Posted instead of called directly, so that the signal does not fire inside the caller's
        // own http_get() or http_post().
        gate_->post([this, life] {
            if (!life.expired()) finish(0, "");
        });
        return;
    }
    net::HttpRequest rq;
    rq.method = mode;
    rq.url = http_url + req_url;
    rq.timeout = timeout;
    if (mode == "POST") {
        const auto colon = header.find(':');
        rq.headers.emplace_back(header.substr(0, colon), header.substr(colon + 1));
        rq.body = query;
    }
    auto gate = gate_;
    auto life = this->life();
    const bool started = tasks_.run([rq, gate, life, this](const std::atomic<bool>& stop) {
        net::HttpReply r = net::http_request(rq, &stop);
        if (stop) return;
        gate->post([this, life, status = r.status, body = std::move(r.body)] {
            if (!life.expired()) finish(status, body);
        });
    });
    if (!started)  // too many requests out, or the game is leaving: a failed connection
        gate_->post([this, life] {
            if (!life.expired()) finish(0, "");
        });
}

void HttpBase::finish(int status, const std::string& body) {
    if (status == 200) {
        auto parsed = util::parse(body);
        // A body that does not parse still counts as an answer: handlers of http_res must expect
        // null.
        http_res.emit(req_url, parsed ? *parsed : json(nullptr));
    } else {
        http_err.emit();
    }
    // Comes after the signals, so handlers run while the client still exists.
    queue_free();
}
