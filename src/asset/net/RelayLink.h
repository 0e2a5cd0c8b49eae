#pragma once
// The chat relay's peer connection: one ENet client host with a single peer, run on its own thread.
// Events are queued and taken by poll() on the main thread, in the order they happened. Only the
// relay's own peer is ever read: the host has no slot for anyone else. A relay that sends faster
// than the game takes cannot grow the queue: beyond kMaxQueued packets or kMaxQueuedBytes the
// oldest packets are dropped (the connection's own events never are).
#include <chrono>
#include <cstddef>
#include <cstdint>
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
    static constexpr size_t kMaxQueued = 256;
    static constexpr size_t kMaxQueuedBytes = 4 << 20;
    static constexpr size_t kMaxOutgoing = 256;  // sends waiting for the link beyond this are dropped
    // At most `max_events` of the oldest events.
    std::vector<Event> poll(size_t max_events = SIZE_MAX);
    uint64_t dropped() const;  // packets dropped so far for want of room
    int local_port() const;  // this end's UDP port once connected, else 0

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace net
