#pragma once
// The chat relay's peer connection: one ENet client host with a single peer, run on its own thread.
// Events are queued and taken by poll() on the main thread, in the order they happened. Only the
// relay's own peer is ever read: the host has no slot for anyone else.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace net {

// Set up ENet for this process (once; later calls return the first result).
bool enet_ready();

// A packet from the relay larger than this is refused by ENet before it is assembled.
constexpr size_t kRelayMaxPacket = 1 << 20;

class RelayLink {
public:
    enum class Kind {
        Connected,  // the relay accepted the connection
        Dropped,    // the relay ended an established connection (or stopped answering)
        Failed,     // no connection came about: bad address, no answer in time, refused
        Data,       // one packet from the relay
    };
    struct Event {
        Kind kind;
        std::string bytes;
    };
    RelayLink();
    ~RelayLink();  // says goodbye to the relay and joins
    RelayLink(const RelayLink&) = delete;
    RelayLink& operator=(const RelayLink&) = delete;

    // Starts the attempt; an address that cannot be used gives a Failed event. false when a
    // connection was already started.
    bool connect(const std::string& host, int port, std::chrono::milliseconds timeout);
    // Sent on channel 0 while connected (dropped otherwise): reliable, or unreliable but in order.
    void send(const std::string& bytes, bool reliable);
    std::vector<Event> poll();
    int local_port() const;  // this end's UDP port once connected, else 0

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace net
