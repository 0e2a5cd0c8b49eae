#pragma once
// Blocking HTTP(S) and websocket transport on Beast. Every operation has a deadline; TLS peers are
// verified against the system's trust store and the host name. Nothing here touches the game:
// callers run it on a worker and hand results to the main thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace net {

struct Url {
    std::string scheme;  // "http", "https", "ws"
    std::string host;
    std::string port;
    std::string target;  // starts with "/"
};
// Only the schemes above, a host of letters, digits, '.', '-' (or "[v6]") and a numeric port.
std::optional<Url> parse_url(const std::string& text);

struct HttpReply {
    int status = 0;                         // 0: no reply (time-out, refused, TLS failure, bad URL)
    std::string body;
    std::vector<std::string> header_lines;  // "Name: value", as sent
    std::string error;                      // why status is 0 (never shown to the player)
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds timeout{5000};
    bool verify_tls = true;
    std::string extra_ca_pem;  // trusted beside the system's store (a pinned or a test authority)
};
HttpReply http_request(const HttpRequest& req);

// One websocket connection run on its own thread. Events are queued and taken by poll() on the
// main thread, in the order they happened.
class WsClient {
public:
    enum class Kind { Established, Data, Closed, Error };
    struct Event {
        Kind kind;
        std::string text;
    };
    WsClient();
    ~WsClient();  // closes and joins
    WsClient(const WsClient&) = delete;
    WsClient& operator=(const WsClient&) = delete;

    // false when the attempt cannot start (bad address, already open).
    bool connect(const std::string& url, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    void send(const std::string& text);
    void close();
    std::vector<Event> poll();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace net
