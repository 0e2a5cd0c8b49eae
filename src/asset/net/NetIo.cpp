/*
 * Runs blocking HTTP and HTTPS requests and a background WebSocket on Boost.Asio and Beast.
 * http_request() drives its own io_context on the calling thread until run_request() ends, the
 * guard fires or stop is set. WsClient gives each connection an Impl with its own io_context and
 * worker thread: callers post sends and closes to it and collect what it queued through poll().
 * Both take their addresses through parse_url().
 */
#include "asset/net/NetIo.h"
#include "asset/net/BoundedEvents.h"

#include <utility>  // before asio: its awaitable uses std::exchange without including it

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <cctype>
#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>

namespace net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using asio::use_awaitable;

namespace {

constexpr size_t kBodyLimit = 1 << 20;  // no reply the game reads is anywhere near this

bool host_ok(const std::string& h) {
    if (h.empty() || h.size() > 253) return false;
    if (h.front() == '[') return h.back() == ']' && h.size() > 2;
    for (unsigned char c : h)
        if (!(std::isalnum(c) || c == '.' || c == '-')) return false;
    return true;
}

}  // namespace

// Cuts the text at "://", then at the first slash, then at the port's colon. After the scheme,
// "host:8443/x" gives host "host", port "8443" and target "/x". Without a slash the target is "/",
// and without a port it is 443 for https and 80 otherwise. Schemes match in lower case only.
std::optional<Url> parse_url(const std::string& text) {
    Url u;
    const auto sep = text.find("://");
    if (sep == std::string::npos) return std::nullopt;
    u.scheme = text.substr(0, sep);
    if (u.scheme != "http" && u.scheme != "https" && u.scheme != "ws") return std::nullopt;
    std::string rest = text.substr(sep + 3);
    const auto slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    u.target = slash == std::string::npos ? "/" : rest.substr(slash);
    for (unsigned char c : u.target)
        if (c <= 0x20 || c == 0x7f) return std::nullopt;  // no header splitting through the path
    std::string port;
    const auto colon = authority.rfind(':');
    // A colon starts the port only if no ']' follows it: in "[::1]:8080" the last colon does, in
    // "[::1]" it belongs to the address.
    if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
        port = authority.substr(colon + 1);
        authority = authority.substr(0, colon);
        // At most five digits, so stoi cannot overflow; 0 and 65536 are left to the range test.
        if (port.empty() || port.size() > 5) return std::nullopt;
        for (unsigned char c : port)
            if (!std::isdigit(c)) return std::nullopt;
        if (std::stoi(port) < 1 || std::stoi(port) > 65535) return std::nullopt;
    } else {
        port = u.scheme == "https" ? "443" : "80";
    }
    if (!host_ok(authority)) return std::nullopt;
    // The resolver takes a bare IPv6 address, so the brackets come off.
    u.host = authority.front() == '[' ? authority.substr(1, authority.size() - 2) : authority;
    u.port = port;
    return u;
}

namespace {

template <class Stream>
asio::awaitable<void> exchange(Stream& stream, const HttpRequest& req, const Url& u, HttpReply& out) {
    http::request<http::string_body> rq{http::string_to_verb(req.method), u.target, 11};
    rq.set(http::field::host, u.host);
    for (const auto& [k, v] : req.headers) rq.set(k, v);
    if (rq.method() == http::verb::post) {
        rq.body() = req.body;
        // Sets Content-Length from the body, so it has to follow the assignment of the body.
        rq.prepare_payload();
    }
    co_await http::async_write(stream, rq, use_awaitable);
    beast::flat_buffer buf;
    http::response_parser<http::string_body> parser;
    parser.body_limit(kBodyLimit);
    // A reply to HEAD may name a length but carries no body; without the skip the read would wait
    // for bytes that never come.
    if (rq.method() == http::verb::head) parser.skip(true);
    // The parser's own limit misses a body framed by Content-Length: check the header and the
    // result as well, so the cap holds however the body is framed.
    co_await http::async_read_header(stream, buf, parser, use_awaitable);
    if (auto n = parser.content_length(); n && *n > kBodyLimit) throw beast::system_error(http::error::body_limit);
    co_await http::async_read(stream, buf, parser, use_awaitable);
    auto& res = parser.get();
    if (res.body().size() > kBodyLimit) throw beast::system_error(http::error::body_limit);
    out.status = static_cast<int>(res.result_int());
    out.body = std::move(res.body());
    for (const auto& f : res) out.header_lines.push_back(std::string(f.name_string()) + ": " + std::string(f.value()));
}

// The references are kept across suspensions, so the caller's req, u and out must outlive the
// coroutine.
asio::awaitable<void> run_request(const HttpRequest& req, const Url& u, HttpReply& out) {
    auto ex = co_await asio::this_coro::executor;
    tcp::resolver resolver(ex);
    auto hosts = co_await resolver.async_resolve(u.host, u.port, use_awaitable);
    if (u.scheme == "https") {
        ssl::context ctx(ssl::context::tls_client);
        if (req.verify_tls) {
            ctx.set_default_verify_paths();
            if (!req.extra_ca_pem.empty())
                ctx.add_certificate_authority(asio::buffer(req.extra_ca_pem.data(), req.extra_ca_pem.size()));
            ctx.set_verify_mode(ssl::verify_peer);
            // verify_peer alone checks the certificate's chain; this callback also ties the
            // certificate to the host that was asked for.
            ctx.set_verify_callback(ssl::host_name_verification(u.host));
        } else {
            ctx.set_verify_mode(ssl::verify_none);
        }
        beast::ssl_stream<beast::tcp_stream> stream(ex, ctx);
        // Set once, so connect, handshake and exchange share one deadline and do not each get
        // their own.
        beast::get_lowest_layer(stream).expires_after(req.timeout);
        // The server name travels in the first handshake message, so it has to be set before
        // async_handshake; servers with several hosts pick their certificate by it.
        if (!SSL_set_tlsext_host_name(stream.native_handle(), u.host.c_str()))
            throw beast::system_error(beast::error_code(static_cast<int>(::ERR_get_error()),
                                                        asio::error::get_ssl_category()));
        co_await beast::get_lowest_layer(stream).async_connect(hosts, use_awaitable);
        co_await stream.async_handshake(ssl::stream_base::client, use_awaitable);
        co_await exchange(stream, req, u, out);
        beast::error_code ec;
        beast::get_lowest_layer(stream).socket().shutdown(tcp::socket::shutdown_both, ec);
    } else {
        beast::tcp_stream stream(ex);
        stream.expires_after(req.timeout);
        co_await stream.async_connect(hosts, use_awaitable);
        co_await exchange(stream, req, u, out);
        beast::error_code ec;
        stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    }
}

}  // namespace

HttpReply http_request(const HttpRequest& req, const std::atomic<bool>* stop) {
    HttpReply out;
    auto u = parse_url(req.url);
    if (!u || u->scheme == "ws") {
        out.error = "bad address";
        return out;
    }
    if (http::string_to_verb(req.method) == http::verb::unknown) {
        out.error = "bad method";
        return out;
    }
    // Declared after out and u, so it is destroyed before them: a coroutine still suspended in it
    // refers to both.
    asio::io_context ioc;
    // The resolver is outside the stream's deadline: bound the whole run as well.
    asio::steady_timer guard(ioc, req.timeout + std::chrono::milliseconds(200));
    bool finished = false;
    asio::co_spawn(ioc, run_request(req, *u, out), [&](std::exception_ptr e) {
        finished = true;
        // Without this the pending timer would keep the context at work, and a quick reply would
        // still wait out the full guard time.
        guard.cancel();
        if (!e) return;
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            out.error = ex.what();
        }
        // Status 0 marks a failed exchange, so nothing partly filled is left beside it.
        out.status = 0;
        out.body.clear();
        out.header_lines.clear();
    });
    guard.async_wait([&](beast::error_code ec) {
        if (!ec && !finished) ioc.stop();
    });
    // In slices, so that a game leaving ends the request at once, in the middle of a handshake too.
    while (!ioc.stopped() && !(stop && *stop)) ioc.run_for(std::chrono::milliseconds(10));
    // The guard or stop ended the run before the coroutine did. out is replaced as a whole, since
    // the coroutine may have filled part of it.
    if (!finished) {
        ioc.stop();
        out = HttpReply{};
        out.error = stop && *stop ? "cancelled" : "timed out";
    }
    return out;
}

// ---------------------------------------------------------------- websocket

// Handlers hold a plain pointer: they run only on the worker, which is joined before Impl ends, so
// no handler left in the stopped context keeps the connection alive.
struct WsClient::Impl {
    asio::io_context ioc;
    std::optional<websocket::stream<beast::tcp_stream>> ws;
    std::thread worker;
    // Guards events, which the worker fills and the polling thread empties. outbox, writing and
    // open need no lock, because only the worker touches them.
    std::mutex mu;
    BoundedEvents<Event, &Event::text, Kind::Data, kMaxQueued, kMaxQueuedBytes> events;
    std::deque<std::string> outbox;
    bool writing = false;
    bool open = false;
    bool ended = false;  // one terminal event only

    void push(Kind k, std::string text = {}) {
        std::lock_guard lk(mu);
        if (ended) return;
        if (k == Kind::Closed || k == Kind::Error) ended = true;
        events.push({k, std::move(text)});
    }

    asio::awaitable<void> run(Url u, std::chrono::milliseconds timeout) {
        try {
            tcp::resolver resolver(ioc);
            // The stream's deadline starts after the lookup: bound the lookup on its own.
            asio::steady_timer lookup_deadline(ioc, timeout);
            lookup_deadline.async_wait([&resolver](beast::error_code ec) {
                if (!ec) resolver.cancel();
            });
            auto hosts = co_await resolver.async_resolve(u.host, u.port, use_awaitable);
            lookup_deadline.cancel();
            // One deadline for the TCP connect and the WebSocket upgrade together.
            beast::get_lowest_layer(*ws).expires_after(timeout);
            co_await beast::get_lowest_layer(*ws).async_connect(hosts, use_awaitable);
            co_await ws->async_handshake(u.host + ":" + u.port, u.target, use_awaitable);
            // Without this the connect deadline would go on running and cut off an open
            // connection.
            beast::get_lowest_layer(*ws).expires_never();
            ws->set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
            ws->text(true);
            open = true;
            push(Kind::Established);
            // Texts sent before the connection came up have waited in outbox and go out now.
            flush();
            for (;;) {
                beast::flat_buffer buf;
                co_await ws->async_read(buf, use_awaitable);
                push(Kind::Data, beast::buffers_to_string(buf.data()));
            }
        } catch (const beast::system_error& e) {
            open = false;
            // A closed WebSocket session is reported as Closed and any other failure as Error;
            // either way the read loop is over.
            push(e.code() == websocket::error::closed ? Kind::Closed : Kind::Error, e.code().message());
        } catch (const std::exception& e) {
            open = false;
            push(Kind::Error, e.what());
        }
    }

    void flush() {
        // The stream allows one write at a time, so a text queued meanwhile waits until the
        // handler below calls flush() again.
        if (writing || !open || outbox.empty()) return;
        writing = true;
        Impl* self = this;
        // The buffer only points at the text. It stays at the front until the handler pops it, and
        // push_back on a deque leaves references to its elements valid.
        ws->async_write(asio::buffer(outbox.front()), [self](beast::error_code ec, size_t) {
            self->writing = false;
            if (ec) return;  // the read loop reports the failure
            self->outbox.pop_front();
            self->flush();
        });
    }
};

WsClient::WsClient() = default;

WsClient::~WsClient() {
    if (!impl_) return;
    // Stop comes before join: the read loop would otherwise keep ioc.run() going and the join
    // would wait on it.
    impl_->ioc.stop();
    if (impl_->worker.joinable()) impl_->worker.join();
}

bool WsClient::connect(const std::string& url, std::chrono::milliseconds timeout, size_t max_message) {
    auto u = parse_url(url);
    if (!u || u->scheme != "ws") return false;
    if (impl_) {
        // The old worker must be gone before its Impl is replaced; events not yet polled from the
        // old connection are lost with it.
        impl_->ioc.stop();
        if (impl_->worker.joinable()) impl_->worker.join();
    }
    impl_ = std::make_shared<Impl>();
    impl_->ws.emplace(impl_->ioc);
    impl_->ws->read_message_max(std::min(max_message, kBodyLimit));
    Impl* impl = impl_.get();
    // Spawned before the thread starts, because ioc.run() returns at once on a context that has no
    // work.
    asio::co_spawn(impl->ioc, impl->run(*u, timeout), asio::detached);
    impl->worker = std::thread([impl] { impl->ioc.run(); });
    return true;
}

void WsClient::send(const std::string& text) {
    if (!impl_) return;
    Impl* impl = impl_.get();
    // Handed to the worker, so that outbox and the stream are used on one thread only. The text is
    // captured by value, as the caller's string may be gone by then.
    asio::post(impl->ioc, [impl, text] {
        impl->outbox.push_back(text);
        impl->flush();
    });
}

void WsClient::close() {
    if (!impl_) return;
    Impl* impl = impl_.get();
    asio::post(impl->ioc, [impl] {
        // A close asked for before the connection is open has no effect.
        if (!impl->open) return;
        impl->ws->async_close(websocket::close_code::normal, [impl](beast::error_code) {});
    });
}

std::vector<WsClient::Event> WsClient::poll(size_t max_events) {
    if (!impl_) return {};
    std::lock_guard lk(impl_->mu);
    return impl_->events.take(max_events);
}

uint64_t WsClient::dropped() const {
    if (!impl_) return 0;
    std::lock_guard lk(impl_->mu);
    return impl_->events.dropped();
}

}  // namespace net
