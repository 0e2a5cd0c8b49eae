#pragma once
// A stand-in for the game server on this machine, for tests and the developer tool: the HTTP API
// (/api/...), the version endpoint, a "Date" header on HEAD / and the user and chat websockets.
// Port 0 picks a free port. Every port answers every route; the client picks the port.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "util/Json.h"

namespace net {

class StandinServer {
public:
    struct Options {
        std::string address = "127.0.0.1";
        int api_port = 0;
        int user_port = 0;
        int chat_port = 0;
    };
    StandinServer();
    explicit StandinServer(const Options& opt);
    ~StandinServer();
    StandinServer(const StandinServer&) = delete;
    StandinServer& operator=(const StandinServer&) = delete;

    int api_port() const;
    int user_port() const;
    int chat_port() const;

    // Behaviour, changeable while running.
    void set_date(const std::string& value);  // the "Date" value sent with HEAD / ("" sends none)
    void set_time_status(int status);         // status of HEAD / (200)
    // Raw reply of one API endpoint, e.g. "sign/ad_add"; others answer {"ok": true}.
    void set_api_reply(const std::string& endpoint, int status, const std::string& body);
    void set_delay_ms(int ms);                          // before every HTTP reply
    // How API reply bodies are framed: a Content-Length header, chunks, or until the connection closes.
    enum class Framing { ContentLength, Chunked, UntilClose };
    void set_api_framing(Framing f);
    void set_version(const std::string& version, const std::string& announcement);
    // Raw reply of the version endpoint instead of the one built from set_version (status 0: off).
    void set_version_reply(int status, const std::string& body);
    void set_user_reply(const std::vector<std::string>& raw);  // sent in order instead of the "info" reply
    void set_off_line(int64_t seconds);                  // "off_line" of the default "info" reply
    void set_chat_history(const util::json& history);   // sent to each chat connection on opening

    int64_t ad_count() const;                         // POSTs to sign/ad_add
    std::vector<util::json> api_bodies() const;       // every API POST body, parsed (null if not JSON)
    std::vector<util::json> user_messages() const;    // every message on the user channel
    size_t user_connections() const;
    size_t chat_connections() const;                  // chat connections ever opened
    void drop_user_connections();                     // server-side close of every user websocket

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// A stand-in HTTPS service on loopback with a certificate made at start for 127.0.0.1 and
// localhost, signed by itself: clients that trust ca_pem() reach it, others refuse it.
class TlsStandin {
public:
    TlsStandin();
    ~TlsStandin();
    TlsStandin(const TlsStandin&) = delete;
    TlsStandin& operator=(const TlsStandin&) = delete;

    int port() const;
    std::string url() const;  // "https://127.0.0.1:<port>"
    const std::string& ca_pem() const;
    void set_reply(int status, const std::string& body);
    void set_delay_ms(int ms);
    struct Request {
        std::string method, target, body;
        std::vector<std::string> header_lines;
    };
    std::vector<Request> requests() const;  // every request read, in order

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace net
