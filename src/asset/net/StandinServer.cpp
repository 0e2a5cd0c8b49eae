#include "asset/net/StandinServer.h"

#include <sys/socket.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <list>
#include <mutex>
#include <thread>

namespace net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using json = util::json;

struct StandinServer::Impl {
    asio::io_context ioc;
    std::vector<std::unique_ptr<tcp::acceptor>> acceptors;
    std::vector<int> ports;
    std::thread acceptor_thread;
    std::atomic<bool> stopping{false};

    mutable std::mutex mu;
    std::string date = "Thu, 01 Jan 1970 16:00:00 GMT";
    int time_status = 200;
    std::map<std::string, std::pair<int, std::string>> api_replies;
    int delay_ms = 0;
    std::string version = "1.0.0", announcement = "";
    std::vector<std::string> user_reply;
    int64_t off_line = 0;
    json chat_history = nullptr;
    int64_t ads = 0;
    std::vector<json> bodies, user_msgs;
    size_t user_conns = 0, chat_conns = 0;

    std::list<std::thread> sessions;
    std::list<int> open_fds;                       // sockets of running sessions
    std::vector<int> user_fds;
    struct ChatPeer {
        websocket::stream<tcp::socket&>* ws;
        std::mutex* wmu;
    };
    std::list<ChatPeer> chat_peers;

    void accept(tcp::acceptor& a) {
        a.async_accept([this, &a](beast::error_code ec, tcp::socket s) {
            if (ec || stopping) return;
            std::lock_guard lk(mu);
            sessions.emplace_back([this, sock = std::move(s)]() mutable { session(std::move(sock)); });
            accept(a);
        });
    }

    http::response<http::string_body> handle(const http::request<http::string_body>& req) {
        http::response<http::string_body> res{http::status::ok, req.version()};
        res.set(http::field::content_type, "application/json");
        res.keep_alive(req.keep_alive());
        std::string target(req.target());
        std::lock_guard lk(mu);
        if (req.method() == http::verb::head && target == "/") {
            res.result(static_cast<unsigned>(time_status));
            if (!date.empty()) res.set(http::field::date, date);
            res.content_length(0);
            return res;
        }
        if (req.method() == http::verb::get && target == "/version_and_announcement") {
            res.body() = util::dump(json{{"json_data", {{"version", version}, {"announcement", announcement}}}});
        } else if (target.rfind("/api/", 0) == 0) {
            const std::string ep = target.substr(5);
            if (req.method() == http::verb::post) {
                auto parsed = util::parse(req.body());
                bodies.push_back(parsed ? *parsed : json(nullptr));
                if (ep == "sign/ad_add") ++ads;
            }
            auto it = api_replies.find(ep);
            if (it != api_replies.end()) {
                res.result(static_cast<unsigned>(it->second.first));
                res.body() = it->second.second;
            } else {
                res.body() = R"({"ok":true})";
            }
        } else {
            res.result(http::status::not_found);
            res.body() = R"({"ok":false})";
        }
        res.prepare_payload();
        return res;
    }

    void user_channel(websocket::stream<tcp::socket&>& ws) {
        for (;;) {
            beast::flat_buffer buf;
            beast::error_code ec;
            ws.read(buf, ec);
            if (ec) return;
            auto msg = util::parse(beast::buffers_to_string(buf.data()));
            std::vector<std::string> replies;
            {
                std::lock_guard lk(mu);
                user_msgs.push_back(msg ? *msg : json(nullptr));
                if (!msg || !msg->is_object() || util::str(*msg, "msg") != "info") continue;
                replies = !user_reply.empty() ? user_reply
                                              : std::vector<std::string>{util::dump(
                                                    json{{"msg", "info"},
                                                         {"success", true},
                                                         {"json_data", {{"off_line", off_line}}}})};
            }
            ws.text(true);
            for (const auto& r : replies) {
                ws.write(asio::buffer(r), ec);
                if (ec) return;
            }
        }
    }

    void chat_channel(websocket::stream<tcp::socket&>& ws) {
        std::mutex wmu;
        std::string history;
        {
            std::lock_guard lk(mu);
            if (!chat_history.is_null()) history = util::dump(chat_history);
            chat_peers.push_back({&ws, &wmu});
        }
        ws.text(true);
        beast::error_code ec;
        if (!history.empty()) {
            std::lock_guard wl(wmu);
            ws.write(asio::buffer(history), ec);
        }
        while (!ec) {
            beast::flat_buffer buf;
            ws.read(buf, ec);
            if (ec) break;
            const std::string text = beast::buffers_to_string(buf.data());
            if (!util::parse(text)) continue;  // relays only JSON
            std::lock_guard lk(mu);
            for (auto& p : chat_peers) {
                std::lock_guard wl(*p.wmu);
                beast::error_code wec;
                p.ws->write(asio::buffer(text), wec);
            }
        }
        std::lock_guard lk(mu);
        chat_peers.remove_if([&](const ChatPeer& p) { return p.ws == &ws; });
    }

    void session(tcp::socket sock) {
        const int fd = sock.native_handle();
        {
            std::lock_guard lk(mu);
            if (stopping) return;
            open_fds.push_back(fd);
        }
        beast::flat_buffer buf;
        for (;;) {
            http::request<http::string_body> req;
            beast::error_code ec;
            http::read(sock, buf, req, ec);
            if (ec) break;
            if (websocket::is_upgrade(req)) {
                websocket::stream<tcp::socket&> ws(sock);
                ws.accept(req, ec);
                if (ec) break;
                const std::string target(req.target());
                if (target == "/user_common") {
                    {
                        std::lock_guard lk(mu);
                        ++user_conns;
                        user_fds.push_back(fd);
                    }
                    user_channel(ws);
                    std::lock_guard lk(mu);
                    std::erase(user_fds, fd);
                } else if (target == "/chatsocket") {
                    {
                        std::lock_guard lk(mu);
                        ++chat_conns;
                    }
                    chat_channel(ws);
                }
                break;
            }
            int delay;
            {
                std::lock_guard lk(mu);
                delay = delay_ms;
            }
            if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            auto res = handle(req);
            http::write(sock, res, ec);
            if (ec || !res.keep_alive()) break;
        }
        beast::error_code ec;
        sock.shutdown(tcp::socket::shutdown_both, ec);
        std::lock_guard lk(mu);
        open_fds.remove(fd);
    }
};

StandinServer::StandinServer() : StandinServer(Options{}) {}

StandinServer::StandinServer(const Options& opt) : impl_(std::make_shared<Impl>()) {
    const auto addr = asio::ip::make_address(opt.address);
    for (int p : {opt.api_port, opt.user_port, opt.chat_port}) {
        auto a = std::make_unique<tcp::acceptor>(impl_->ioc);
        tcp::endpoint ep(addr, static_cast<unsigned short>(p));
        a->open(ep.protocol());
        a->set_option(asio::socket_base::reuse_address(true));
        a->bind(ep);
        a->listen();
        impl_->ports.push_back(a->local_endpoint().port());
        impl_->accept(*a);
        impl_->acceptors.push_back(std::move(a));
    }
    impl_->acceptor_thread = std::thread([impl = impl_.get()] { impl->ioc.run(); });
}

StandinServer::~StandinServer() {
    impl_->stopping = true;
    impl_->ioc.stop();
    impl_->acceptor_thread.join();
    std::list<std::thread> sessions;
    {
        std::lock_guard lk(impl_->mu);
        for (int fd : impl_->open_fds) ::shutdown(fd, SHUT_RDWR);
        sessions.swap(impl_->sessions);
    }
    for (auto& t : sessions) t.join();
}

int StandinServer::api_port() const { return impl_->ports[0]; }
int StandinServer::user_port() const { return impl_->ports[1]; }
int StandinServer::chat_port() const { return impl_->ports[2]; }

#define LOCKED std::lock_guard lk(impl_->mu)
void StandinServer::set_date(const std::string& v) { LOCKED; impl_->date = v; }
void StandinServer::set_time_status(int s) { LOCKED; impl_->time_status = s; }
void StandinServer::set_api_reply(const std::string& ep, int status, const std::string& body) {
    LOCKED;
    impl_->api_replies[ep] = {status, body};
}
void StandinServer::set_delay_ms(int ms) { LOCKED; impl_->delay_ms = ms; }
void StandinServer::set_version(const std::string& v, const std::string& a) {
    LOCKED;
    impl_->version = v;
    impl_->announcement = a;
}
void StandinServer::set_user_reply(const std::vector<std::string>& raw) { LOCKED; impl_->user_reply = raw; }
void StandinServer::set_off_line(int64_t s) { LOCKED; impl_->off_line = s; }
void StandinServer::set_chat_history(const json& h) { LOCKED; impl_->chat_history = h; }
int64_t StandinServer::ad_count() const { LOCKED; return impl_->ads; }
std::vector<json> StandinServer::api_bodies() const { LOCKED; return impl_->bodies; }
std::vector<json> StandinServer::user_messages() const { LOCKED; return impl_->user_msgs; }
size_t StandinServer::user_connections() const { LOCKED; return impl_->user_conns; }
size_t StandinServer::chat_connections() const { LOCKED; return impl_->chat_conns; }
void StandinServer::drop_user_connections() {
    LOCKED;
    for (int fd : impl_->user_fds) ::shutdown(fd, SHUT_RDWR);
}
#undef LOCKED

}  // namespace net
