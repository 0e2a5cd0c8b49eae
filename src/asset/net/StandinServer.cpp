/*
 * Runs an HTTP and websocket server and a one-request HTTPS server inside the process. An I/O
 * thread accepts connections and hands each to a session thread that uses blocking calls; replies
 * are built from settings in the shared Impl, and what clients send is recorded there, both under
 * mu. Open chat sockets work differently: their reads and writes are handlers on the I/O thread
 * while the session thread waits. Teardown has a fixed order: stop the I/O thread, shut the
 * sockets down to wake blocked sessions, then join them.
 */
#include "asset/net/StandinServer.h"

#include <sys/socket.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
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

namespace {
// Stops accepting, wakes every session blocked on its socket and waits for them all.
template <class Impl>
void stop_server(Impl& impl) {
    // Set before the rest: a session that takes mu after this returns without registering, while
    // one that registered earlier is in open_fds and is shut down below.
    impl.stopping = true;
    impl.ioc.stop();
    // After this join no accept handler can add to sessions and no chat handler can run, so the
    // steps below work on a settled list.
    impl.acceptor_thread.join();
    // Compiled only for an Impl that has a chat_cv; for TlsStandin::Impl the branch drops out.
    if constexpr (requires { impl.chat_cv; }) {
        // Holding mu closes the gap in which a session has tested its wait condition but is not
        // yet asleep, where the notice would be lost.
        std::lock_guard lk(impl.mu);
        impl.chat_cv.notify_all();  // a chat session waits on the relay, which has stopped
    }
    // Taken out under the lock but joined without it: a session needs mu to remove its descriptor
    // before it ends, so joining with mu held would deadlock. A session sleeping in its reply
    // delay is waited for too.
    std::list<std::thread> sessions;
    {
        std::lock_guard lk(impl.mu);
        // shutdown ends a blocked read but leaves the descriptor open, so the session still closes
        // its own socket.
        for (int fd : impl.open_fds) ::shutdown(fd, SHUT_RDWR);
        sessions.swap(impl.sessions);
    }
    for (auto& t : sessions) t.join();
}
}  // namespace

// State shared by the I/O thread, the session threads and the callers of the setters. The threads
// hold a plain pointer to it, so it must outlive them, which the destructor ensures by joining
// them first.
struct StandinServer::Impl {
    asio::io_context ioc;
    // Held by pointer because a pending accept keeps a reference to its acceptor, which must not
    // move when the vector grows.
    std::vector<std::unique_ptr<tcp::acceptor>> acceptors;
    std::vector<int> ports;
    std::thread acceptor_thread;
    std::atomic<bool> stopping{false};

    // Guards the settings, counters, recorded messages, session list and descriptor lists below,
    // but not chat_peers, which belongs to one thread.
    mutable std::mutex mu;
    std::string date = "Thu, 01 Jan 1970 16:00:00 GMT";
    int time_status = 200;
    std::map<std::string, std::pair<int, std::string>> api_replies;
    int delay_ms = 0;
    StandinServer::Framing framing = StandinServer::Framing::ContentLength;
    std::string version = "1.0.0", announcement = "";
    // 0 means the reply is built from version and announcement; any other value is sent as the
    // status, with version_body.
    int version_status = 0;
    std::string version_body;
    std::vector<std::string> user_reply;
    int64_t off_line = 0;
    json chat_history = nullptr;
    int64_t ads = 0;
    std::vector<json> bodies, user_msgs;
    size_t user_conns = 0, chat_conns = 0;

    // A finished thread stays here, still joinable, until stop_server joins it.
    std::list<std::thread> sessions;
    std::list<int> open_fds;                       // sockets of running sessions
    // The part of open_fds that is inside user_channel, for drop_user_connections.
    std::vector<int> user_fds;
    // The chat relay runs on the I/O thread alone, as a stream may not be read on one thread and
    // written on another; a session's thread only waits until its peer has finished.
    struct ChatPeer {
        websocket::stream<tcp::socket&>* ws;
        beast::flat_buffer in;
        // The front text is the one being written. Its buffer points into the deque, so it is
        // popped only on completion; push_back leaves references to it valid.
        std::deque<std::string> out;
        // reading starts out true so that a queue running dry, say after the history is sent, does
        // not end the session of a client that is still connected.
        bool writing = false, reading = true;
        bool done = false;  // under mu: nothing of the relay uses the stream any more
    };
    std::list<std::shared_ptr<ChatPeer>> chat_peers;  // I/O thread only
    std::condition_variable chat_cv;

    // Keeps one accept pending per acceptor by arming the next from the handler. An error ends the
    // chain, and that port then takes no more connections.
    void accept(tcp::acceptor& a) {
        a.async_accept([this, &a](beast::error_code ec, tcp::socket s) {
            if (ec || stopping) return;
            // The new thread's first step also takes mu, so it cannot register before it is in the
            // list.
            std::lock_guard lk(mu);
            sessions.emplace_back([this, sock = std::move(s)]() mutable { session(std::move(sock)); });
            accept(a);
        });
    }

    // Builds the reply to one plain HTTP request and records API POSTs. mu is held throughout, so
    // a reply never mixes settings from before and after a setter call.
    http::response<http::string_body> handle(const http::request<http::string_body>& req) {
        http::response<http::string_body> res{http::status::ok, req.version()};
        res.set(http::field::content_type, "application/json");
        res.keep_alive(req.keep_alive());
        std::string target(req.target());
        std::lock_guard lk(mu);
        if (req.method() == http::verb::head && target == "/") {
            res.result(static_cast<unsigned>(time_status));
            if (!date.empty()) res.set(http::field::date, date);
            // This path skips prepare_payload, so the length is set by hand.
            res.content_length(0);
            return res;
        }
        if (req.method() == http::verb::get && target == "/version_and_announcement") {
            if (version_status != 0) {
                res.result(static_cast<unsigned>(version_status));
                res.body() = version_body;
            } else {
                res.body() = util::dump(json{{"json_data", {{"version", version}, {"announcement", announcement}}}});
            }
        } else if (target.rfind("/api/", 0) == 0) {
            // Drops the five characters of "/api/": "/api/sign/ad_add" gives "sign/ad_add". The
            // rest must match a key of api_replies exactly, so a query string would count as part
            // of the name.
            const std::string ep = target.substr(5);
            if (req.method() == http::verb::post) {
                auto parsed = util::parse(req.body());
                // A body that does not parse still adds an entry, which keeps the list in step
                // with the POSTs.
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
            // Both special framings return early because prepare_payload would set a
            // Content-Length.
            if (framing == StandinServer::Framing::Chunked) {
                res.chunked(true);
                return res;
            }
            if (framing == StandinServer::Framing::UntilClose) {
                // With neither a length nor chunks, only the end of the connection marks the end
                // of the body, so the session must close after writing; it does so on seeing
                // keep_alive false.
                res.keep_alive(false);
                res.erase(http::field::content_length);
                return res;
            }
        } else {
            res.result(http::status::not_found);
            res.body() = R"({"ok":false})";
        }
        res.prepare_payload();
        return res;
    }

    // Serves one user websocket until a read or write fails, which is also how a client's close,
    // drop_user_connections and teardown end it.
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
                // Other messages are recorded but get no answer.
                if (!msg || !msg->is_object() || util::str(*msg, "msg") != "info") continue;
                // Copied under the lock and written after it is released, so a slow client cannot
                // hold up the setters or other sessions.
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

    // Hands the stream to the I/O thread and blocks until that thread is done with it. The stream
    // lives on the calling session's stack, so returning early would leave handlers with a
    // dangling pointer.
    void chat_channel(websocket::stream<tcp::socket&>& ws) {
        ws.text(true);
        auto peer = std::make_shared<ChatPeer>();
        peer->ws = &ws;
        std::string history;
        {
            std::lock_guard lk(mu);
            if (!chat_history.is_null()) history = util::dump(chat_history);
        }
        // Joining the list and queueing the history happen in one handler, so no relayed message
        // can get ahead of the history.
        asio::post(ioc, [this, peer, history] {
            chat_peers.push_back(peer);
            if (!history.empty()) chat_send(peer, history);
            chat_read(peer);
        });
        std::unique_lock lk(mu);
        // The second condition covers teardown: once the I/O thread has stopped, no handler is
        // left to set done.
        chat_cv.wait(lk, [&] { return peer->done || stopping; });
    }

    // Reads one message, relays it, then arms the next read. Runs on the I/O thread, like the
    // other chat_ methods below.
    void chat_read(const std::shared_ptr<ChatPeer>& peer) {
        peer->ws->async_read(peer->in, [this, peer](beast::error_code ec, std::size_t) {
            if (ec) {
                peer->reading = false;
                peer->out.clear();
                // Out of the list first, so that later messages are no longer queued for this
                // peer.
                chat_peers.remove(peer);
                return chat_finish(peer);
            }
            const std::string text = beast::buffers_to_string(peer->in.data());
            peer->in.consume(peer->in.size());
            if (util::parse(text))  // relays only JSON
                for (auto& p : chat_peers) chat_send(p, text);
            chat_read(peer);
        });
    }

    // A websocket stream allows one write at a time, so a text that arrives during a write just
    // waits in the queue.
    void chat_send(const std::shared_ptr<ChatPeer>& peer, std::string text) {
        peer->out.push_back(std::move(text));
        if (!peer->writing) chat_write(peer);
    }

    // Writes the queue one text per completion. With A and B queued, A's completion pops it and
    // starts B; B's completion finds the queue empty, clears writing and lets chat_finish check
    // whether the session may end.
    void chat_write(const std::shared_ptr<ChatPeer>& peer) {
        peer->writing = !peer->out.empty();
        if (!peer->writing) return chat_finish(peer);
        peer->ws->async_write(asio::buffer(peer->out.front()), [this, peer](beast::error_code ec, std::size_t) {
            if (ec) peer->out.clear();
            else peer->out.pop_front();
            chat_write(peer);
        });
    }

    // Once neither a read nor a write is under way on a peer whose reading has ended, its session
    // may end and take the stream with it.
    void chat_finish(const std::shared_ptr<ChatPeer>& peer) {
        // Called from both the read and the write side, as either may be the last to stop.
        if (peer->reading || peer->writing) return;
        {
            std::lock_guard lk(mu);
            peer->done = true;
        }
        chat_cv.notify_all();
    }

    // Runs one connection on its own thread: HTTP requests in a loop until an error, a close or a
    // websocket upgrade, which takes over the connection for good.
    void session(tcp::socket sock) {
        const int fd = sock.native_handle();
        {
            std::lock_guard lk(mu);
            if (stopping) return;
            open_fds.push_back(fd);
        }
        // Outlives the single request, since a read may already have taken in bytes of the next
        // one.
        beast::flat_buffer buf;
        for (;;) {
            http::request<http::string_body> req;
            beast::error_code ec;
            http::read(sock, buf, req, ec);
            if (ec) break;
            if (websocket::is_upgrade(req)) {
                // Only refers to sock, so the session keeps ownership and the descriptor stays
                // valid for the lists.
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
                    // Removed while the socket is still open; afterwards the system may give the
                    // same number to another connection, which drop_user_connections would then
                    // hit.
                    std::lock_guard lk(mu);
                    std::erase(user_fds, fd);
                } else if (target == "/chatsocket") {
                    {
                        std::lock_guard lk(mu);
                        ++chat_conns;
                    }
                    chat_channel(ws);
                }
                // An upgrade on another path completes its handshake and is then closed here.
                break;
            }
            int delay;
            {
                std::lock_guard lk(mu);
                delay = delay_ms;
            }
            // Sleeps without mu, so other sessions carry on. The reply is built afterwards and
            // reflects settings changed during the pause.
            if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            auto res = handle(req);
            http::write(sock, res, ec);
            if (ec || !res.keep_alive()) break;
        }
        beast::error_code ec;
        sock.shutdown(tcp::socket::shutdown_both, ec);
        // The guard is destroyed before the sock parameter, so the descriptor leaves the list
        // before it is closed and stop_server cannot shut down a reused number.
        std::lock_guard lk(mu);
        open_fds.remove(fd);
    }
};

StandinServer::StandinServer() : StandinServer(Options{}) {}

// Opens the three listeners, then starts the I/O thread. An address that does not parse or a port
// that cannot be bound throws before a thread exists.
StandinServer::StandinServer(const Options& opt) : impl_(std::make_shared<Impl>()) {
    const auto addr = asio::ip::make_address(opt.address);
    // This order fixes the indices that api_port, user_port and chat_port read from ports.
    for (int p : {opt.api_port, opt.user_port, opt.chat_port}) {
        auto a = std::make_unique<tcp::acceptor>(impl_->ioc);
        tcp::endpoint ep(addr, static_cast<unsigned short>(p));
        a->open(ep.protocol());
        // Lets a fixed port be bound again while connections of an earlier run linger in
        // TIME_WAIT.
        a->set_option(asio::socket_base::reuse_address(true));
        a->bind(ep);
        a->listen();
        // Asked of the socket, because a requested 0 has become a real number by now.
        impl_->ports.push_back(a->local_endpoint().port());
        impl_->accept(*a);
        impl_->acceptors.push_back(std::move(a));
    }
    // Started after the accepts are armed: run returns at once when there is no work.
    impl_->acceptor_thread = std::thread([impl = impl_.get()] { impl->ioc.run(); });
}

StandinServer::~StandinServer() {
    stop_server(*impl_);
}

// Read without mu, as ports does not change after construction.
int StandinServer::api_port() const { return impl_->ports[0]; }
int StandinServer::user_port() const { return impl_->ports[1]; }
int StandinServer::chat_port() const { return impl_->ports[2]; }

// The guard lives until the function returns, so the getters below copy their result while still
// holding mu.
#define LOCKED std::lock_guard lk(impl_->mu)
void StandinServer::set_date(const std::string& v) { LOCKED; impl_->date = v; }
void StandinServer::set_time_status(int s) { LOCKED; impl_->time_status = s; }
void StandinServer::set_api_reply(const std::string& ep, int status, const std::string& body) {
    LOCKED;
    impl_->api_replies[ep] = {status, body};
}
void StandinServer::set_delay_ms(int ms) { LOCKED; impl_->delay_ms = ms; }
void StandinServer::set_api_framing(Framing f) { LOCKED; impl_->framing = f; }
void StandinServer::set_version(const std::string& v, const std::string& a) {
    LOCKED;
    impl_->version = v;
    impl_->announcement = a;
}
void StandinServer::set_version_reply(int status, const std::string& body) {
    LOCKED;
    impl_->version_status = status;
    impl_->version_body = body;
}
// An empty list brings back the built "info" reply.
void StandinServer::set_user_reply(const std::vector<std::string>& raw) { LOCKED; impl_->user_reply = raw; }
void StandinServer::set_off_line(int64_t s) { LOCKED; impl_->off_line = s; }
// Read once as a chat connection opens, so clients already connected see no change.
void StandinServer::set_chat_history(const json& h) { LOCKED; impl_->chat_history = h; }
int64_t StandinServer::ad_count() const { LOCKED; return impl_->ads; }
std::vector<json> StandinServer::api_bodies() const { LOCKED; return impl_->bodies; }
std::vector<json> StandinServer::user_messages() const { LOCKED; return impl_->user_msgs; }
size_t StandinServer::user_connections() const { LOCKED; return impl_->user_conns; }
size_t StandinServer::chat_connections() const { LOCKED; return impl_->chat_conns; }
void StandinServer::drop_user_connections() {
    LOCKED;
    // Shuts down without closing: each session's read fails, and the session then cleans up after
    // itself.
    for (int fd : impl_->user_fds) ::shutdown(fd, SHUT_RDWR);
}
#undef LOCKED

}  // namespace net

// ---------------------------------------------------------------- HTTPS stand-in

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>

namespace net {

namespace {

// A fresh P-256 key and a self-signed certificate for the loopback names, both as PEM.
std::pair<std::string, std::string> make_loopback_cert() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // The field counts from zero, so 2 means X.509 version 3, which extensions require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago, which tolerates a client clock slightly behind, until a day from
    // now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1,
                               0);
    // Issuer equal to subject, together with signing by its own key, makes the certificate
    // self-signed.
    X509_set_issuer_name(cert, name);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    // The CA flag and keyCertSign let a client take the certificate as its own trust root; the
    // alternative names are what clients match the host against, and url() uses the IP address.
    for (auto [nid, value] : {std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                              std::pair{NID_key_usage, "critical,digitalSignature,keyCertSign"},
                              std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
        X509_add_ext(cert, ext, -1);
        // X509_add_ext stores a copy, so this one is still ours to free.
        X509_EXTENSION_free(ext);
    }
    // Last, because the signature covers the fields and extensions set above.
    X509_sign(cert, key, EVP_sha256());
    auto pem = [](auto write) {
        BIO* bio = BIO_new(BIO_s_mem());
        write(bio);
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        // Copied out before the BIO is freed, since data points into its memory.
        std::string out(data, static_cast<size_t>(n));
        BIO_free(bio);
        return out;
    };
    std::string cert_pem = pem([&](BIO* b) { PEM_write_bio_X509(b, cert); });
    std::string key_pem = pem([&](BIO* b) { PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr); });
    X509_free(cert);
    EVP_PKEY_free(key);
    return {cert_pem, key_pem};
}

}  // namespace

// The same accept and session scheme as StandinServer::Impl, with the member names stop_server
// relies on. Each connection serves one request.
struct TlsStandin::Impl {
    asio::io_context ioc;
    asio::ssl::context ctx{asio::ssl::context::tls_server};
    std::unique_ptr<tcp::acceptor> acceptor;
    std::thread acceptor_thread;
    std::atomic<bool> stopping{false};
    std::string ca;
    int port = 0;

    mutable std::mutex mu;
    int status = 200;
    std::string body = "{}";
    int delay_ms = 0;
    std::vector<Request> requests;
    std::list<std::thread> sessions;
    std::list<int> open_fds;

    void accept() {
        acceptor->async_accept([this](beast::error_code ec, tcp::socket s) {
            if (ec || stopping) return;
            std::lock_guard lk(mu);
            sessions.emplace_back([this, sock = std::move(s)]() mutable { session(std::move(sock)); });
            accept();
        });
    }

    void session(tcp::socket sock) {
        const int fd = sock.native_handle();
        {
            std::lock_guard lk(mu);
            if (stopping) return;
            open_fds.push_back(fd);
        }
        asio::ssl::stream<tcp::socket&> stream(sock, ctx);
        beast::error_code ec;
        stream.handshake(asio::ssl::stream_base::server, ec);
        // A failed handshake, as when the client refuses the certificate, leaves nothing in
        // requests.
        if (!ec) {
            beast::flat_buffer buf;
            http::request<http::string_body> req;
            http::read(stream, buf, req, ec);
            if (!ec) {
                Request r{std::string(req.method_string()), std::string(req.target()), req.body(), {}};
                for (const auto& f : req) r.header_lines.push_back(std::string(f.name_string()) + ": " + std::string(f.value()));
                int delay;
                http::response<http::string_body> res;
                {
                    std::lock_guard lk(mu);
                    requests.push_back(std::move(r));
                    res.result(static_cast<unsigned>(status));
                    res.body() = body;
                    // Status, body and delay are taken together before the pause, so a set_reply
                    // during it affects only later requests.
                    delay = delay_ms;
                }
                if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                res.version(11);
                res.set(http::field::content_type, "application/json");
                // Tells the client that the connection ends after this reply, as there is no loop
                // for a second request.
                res.keep_alive(false);
                res.prepare_payload();
                http::write(stream, res, ec);
                // Sends the TLS closing notice, so that the client can tell a complete reply from
                // a cut connection.
                stream.shutdown(ec);
            }
        }
        sock.shutdown(tcp::socket::shutdown_both, ec);
        std::lock_guard lk(mu);
        open_fds.remove(fd);
    }
};

// The certificate and key go into ctx before the first accept, because sessions use ctx without a
// lock.
TlsStandin::TlsStandin() : impl_(std::make_shared<Impl>()) {
    auto [cert, key] = make_loopback_cert();
    impl_->ca = cert;
    impl_->ctx.use_certificate_chain(asio::buffer(cert.data(), cert.size()));
    impl_->ctx.use_private_key(asio::buffer(key.data(), key.size()), asio::ssl::context::pem);
    impl_->acceptor = std::make_unique<tcp::acceptor>(impl_->ioc);
    tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor->open(ep.protocol());
    impl_->acceptor->bind(ep);
    impl_->acceptor->listen();
    impl_->port = impl_->acceptor->local_endpoint().port();
    impl_->accept();
    impl_->acceptor_thread = std::thread([impl = impl_.get()] { impl->ioc.run(); });
}

TlsStandin::~TlsStandin() {
    stop_server(*impl_);
}

int TlsStandin::port() const { return impl_->port; }
std::string TlsStandin::url() const { return "https://127.0.0.1:" + std::to_string(impl_->port); }
// A reference without a lock is enough: ca is set in the constructor only. It is valid as long as
// this object.
const std::string& TlsStandin::ca_pem() const { return impl_->ca; }
void TlsStandin::set_reply(int status, const std::string& body) {
    std::lock_guard lk(impl_->mu);
    impl_->status = status;
    impl_->body = body;
}
void TlsStandin::set_delay_ms(int ms) {
    std::lock_guard lk(impl_->mu);
    impl_->delay_ms = ms;
}
std::vector<TlsStandin::Request> TlsStandin::requests() const {
    std::lock_guard lk(impl_->mu);
    return impl_->requests;
}

}  // namespace net
