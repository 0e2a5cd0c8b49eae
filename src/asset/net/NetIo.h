#pragma once
// Blocking HTTP(S) and websocket transport on Beast. Every operation has a deadline; TLS peers are
// verified against the system's trust store and the host name. Nothing here touches the game:
// callers run it on a worker and hand results to the main thread.
#include <atomic>
#include <chrono>
#include <cstddef>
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
// Blocks until the reply, the time-out, or `stop` turning true (checked every few milliseconds).
HttpReply http_request(const HttpRequest& req, const std::atomic<bool>* stop = nullptr);

// One websocket connection run on its own thread. Events are queued and taken by poll() on the
// main thread, in the order they happened. A peer that sends faster than the game takes cannot
// grow the queue: beyond kMaxQueued messages or kMaxQueuedBytes the oldest messages are dropped
// (the connection's own events never are).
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

    static constexpr size_t kMaxQueued = 256;
    static constexpr size_t kMaxQueuedBytes = 4 << 20;
    static constexpr size_t kMaxMessage = 1 << 20;

    // false when the attempt cannot start (bad address, already open). A message larger than
    // max_message ends the connection with an error.
    bool connect(const std::string& url, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000),
                 size_t max_message = kMaxMessage);
    void send(const std::string& text);
    void close();
    // At most `max_events` of the oldest events.
    std::vector<Event> poll(size_t max_events = SIZE_MAX);
    uint64_t dropped() const;  // messages dropped so far for want of room

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace net
