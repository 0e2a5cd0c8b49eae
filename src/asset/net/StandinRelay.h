#pragma once
// A stand-in for the chat relay on this machine, for tests and the developer tool: an ENet host
// that speaks the relay's packets, each the UTF-8 JSON text of {"type", "entity"}.
//   - a client that connects gets the chat history (type "chat", an array), then the greeting;
//   - {"type": "login", ...} is answered with {"type": "login_back", "entity": {"off_line": seconds}};
//   - {"type": "chat", "entity": {...}} from a client goes to every client.
// Port 0 picks a free port.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "util/Json.h"

namespace net {

class StandinRelay {
public:
    struct Options {
        std::string address = "127.0.0.1";
        int port = 0;
    };
    StandinRelay();
    explicit StandinRelay(const Options& opt);
    ~StandinRelay();
    StandinRelay(const StandinRelay&) = delete;
    StandinRelay& operator=(const StandinRelay&) = delete;

    int port() const;

    // Behaviour, changeable while running.
    void set_chat_history(const util::json& history);  // the array sent on connecting (null: none)
    void set_greeting(const util::json& message);      // one chat message sent after it (null: none)
    void set_off_line(int64_t seconds);                // "off_line" of the "login_back" reply

    // To every connected client, reliably.
    void send_raw(const std::string& bytes);
    void broadcast_chat(const util::json& message);  // {"type": "chat", "entity": message}
    void drop_all();                                 // the relay ends every connection

    struct Packet {
        util::json message;  // null when the bytes are no JSON
        bool reliable = false;
        bool sequenced = false;  // delivered in order (unsequenced packets are not)
    };
    std::vector<Packet> received() const;  // every packet from a client, in order
    size_t connections() const;            // connections ever accepted
    size_t connected() const;              // clients connected now

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace net
